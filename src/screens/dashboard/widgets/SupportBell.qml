import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vindral

// The super administrator's support bell: a red dot while a support message is unread or a
// support request is open; a tap opens the administration console. Nobody else sees it.
//   controller (the home's DashboardController).
T.AbstractButton {
    id: bell

    property DashboardController controller: null

    objectName: "supportBell"
    visible: controller ? controller.isAdmin : false
    implicitWidth: 44
    implicitHeight: 44
    hoverEnabled: true
    text: L10n.t.adminSupportBellTooltip
    Accessible.name: text
    ToolTip.visible: hovered
    ToolTip.text: text
    onClicked: if (controller) controller.abrirAdmin()
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: width / 2
        color: bell.hovered ? AppTheme.alpha(App.theme.colors.midGrey, 0.15) : "transparent"
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: "support_agent"
            size: 24
            color: App.theme.colors.icon
        }
        PontoVermelho {
            objectName: "supportDot"
            visible: bell.controller ? bell.controller.temSuportePendente : false
        }
    }
}
