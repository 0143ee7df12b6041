import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The first screen: shown while start-up decides where the user goes.
Page {
    id: page

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Vindral"
            font.pixelSize: 32
            font.bold: true
        }

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: true
        }
    }
}
