import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The reminders screen, opened from the reminders announcement; the reminders themselves come
// with the dashboard's own screens.
BasePage {
    id: page

    background: Rectangle { color: App.theme.colors.background }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: AppTheme.space16

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.novidadeLembretesTitle
            font.pixelSize: AppTheme.fontSize22
            font.bold: true
        }

        Button {
            Layout.alignment: Qt.AlignHCenter
            text: L10n.t.commonBtnBack
            Accessible.name: text
            onClicked: App.navigator.pop()
        }
    }
}
