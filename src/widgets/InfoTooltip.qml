import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Vindral

// The information button: a small grey "i" that opens a dialog with a title, a message and one
// button that closes it.
//   title, message, dialogColor (0xFF1E1E1E), titleColor (cyan 0xFF00E5FF), messageColor
//   (white at 70 %).
T.AbstractButton {
    id: root

    property string title: ""
    property string message: ""
    property color dialogColor: "#1E1E1E"
    property color titleColor: "#00E5FF"
    property color messageColor: Qt.rgba(1, 1, 1, 0.7)
    readonly property alias dialog: dialog

    implicitWidth: 18 + 2 * padding
    implicitHeight: 18 + 2 * padding
    padding: 4
    hoverEnabled: true
    Accessible.name: title
    onClicked: dialog.open()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: AppIcon {
        size: 18
        name: "info"
        color: "#9E9E9E"
    }

    Popup {
        id: dialog

        parent: Overlay.overlay
        modal: true
        focus: true
        width: Math.min(parent ? parent.width - 80 : 400, 400)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        padding: 24

        background: Rectangle {
            radius: 8
            color: root.dialogColor
        }

        contentItem: Column {
            spacing: 16

            Text {
                width: dialog.availableWidth
                text: root.title
                font.bold: true
                font.pixelSize: 18
                color: root.titleColor
                wrapMode: Text.Wrap
            }
            Text {
                width: dialog.availableWidth
                text: root.message
                font.pixelSize: 14
                lineHeight: 1.5
                color: root.messageColor
                wrapMode: Text.Wrap
            }
            Button {
                objectName: "closeButton"
                anchors.right: parent.right
                flat: true
                Material.foreground: App.theme.colors.primary
                text: L10n.t.infoTooltipBtnClose
                Accessible.name: text
                onClicked: dialog.close()
            }
        }
    }
}
