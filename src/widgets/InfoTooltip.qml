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
    property color dialogColor: App.theme.colors.surfaceDark
    property color titleColor: App.theme.colors.brandCyan
    property color messageColor: AppTheme.alpha(App.theme.colors.white, 0.7)
    readonly property alias dialog: dialog

    implicitWidth: 18 + 2 * padding
    implicitHeight: 18 + 2 * padding
    padding: AppTheme.space4
    hoverEnabled: true
    Accessible.name: title
    onClicked: dialog.open()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: AppIcon {
        size: 18
        name: "info"
        color: App.theme.colors.grey
    }

    Popup {
        id: dialog

        parent: Overlay.overlay
        modal: true
        focus: true
        width: Math.min(parent ? parent.width - 80 : 400, 400)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        padding: AppTheme.space24

        background: Rectangle {
            radius: AppTheme.radius8
            color: root.dialogColor
        }

        contentItem: Column {
            spacing: AppTheme.space16

            Text {
                width: dialog.availableWidth
                textFormat: Text.PlainText
                text: root.title
                font.bold: true
                font.pixelSize: AppTheme.fontSize18
                color: root.titleColor
                wrapMode: Text.Wrap
            }
            Text {
                width: dialog.availableWidth
                textFormat: Text.PlainText
                text: root.message
                font.pixelSize: AppTheme.fontSize14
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
