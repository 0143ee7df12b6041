import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The top bar of a legal document: the title centred over a transparent background, with a back
// arrow that closes the screen unless `voltar` is off.
ToolBar {
    id: bar

    property string titulo: ""
    property bool voltar: true

    background: Item {}

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "backButton"
            visible: bar.voltar
            Accessible.name: L10n.t.commonBtnBack
            onClicked: App.navigator.pop()
            contentItem: AppIcon {
                name: "arrow_back"
                size: 24
            }
        }

        Label {
            objectName: "documentTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: bar.titulo
            font.pixelSize: AppTheme.fontSize16
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        // Keeps the title centred when the back arrow is shown.
        Item {
            visible: bar.voltar
            implicitWidth: 48
        }
    }
}
