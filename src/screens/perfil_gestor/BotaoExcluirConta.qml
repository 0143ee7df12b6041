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
    padding: 16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.5
    Accessible.name: text
    onClicked: estado.excluirContaPermanentemente()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        AppIcon {
            name: "warning"
            size: 20
            color: "#FF5252"
        }
        Text {
            text: root.text
            font.pixelSize: 14
            font.bold: true
            color: "#FF5252"
        }
        Item { Layout.fillWidth: true }
    }

    background: Rectangle {
        radius: 12
        color: Qt.rgba(1, 0.32, 0.32, root.hovered ? 0.14 : 0.08)
        border.width: 1
        border.color: Qt.rgba(1, 0.32, 0.32, 0.4)
    }
}
