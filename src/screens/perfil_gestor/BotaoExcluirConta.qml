import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The full-width red bar that schedules the account's deletion (after a confirmation).
//   controller: the page's PerfilController.
T.AbstractButton {
    id: root

    property PerfilController controller: null
    readonly property SecaoSegurancaState estado: controller ? controller.seguranca : null

    text: L10n.t.profileBtnDeleteAccount
    enabled: controller !== null && !controller.loading
    hoverEnabled: true
    padding: AppTheme.space16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.5
    Accessible.name: text
    onClicked: estado.excluirContaPermanentemente()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: RowLayout {
        spacing: AppTheme.space8
        Item { Layout.fillWidth: true }
        AppIcon {
            name: "warning"
            size: 20
            color: App.theme.colors.error
        }
        Text {
            textFormat: Text.PlainText
            text: root.text
            font.pixelSize: AppTheme.fontSize14
            font.bold: true
            color: App.theme.colors.error
        }
        Item { Layout.fillWidth: true }
    }

    background: Rectangle {
        radius: AppTheme.radius12
        color: AppTheme.alpha(App.theme.colors.error, root.hovered ? 0.14 : 0.08)
        border.width: 1
        border.color: AppTheme.alpha(App.theme.colors.error, 0.4)
    }
}
