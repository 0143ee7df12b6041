import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vindral

// The notification bell: a red dot while the user has an unread notification; a tap opens the
// notification panel.
//   controller (the home's DashboardController).
T.AbstractButton {
    id: bell

    property DashboardController controller: null

    objectName: "notificationBell"
    implicitWidth: 44
    implicitHeight: 44
    hoverEnabled: true
    text: L10n.t.dashboardControllerNotifTitle
    Accessible.name: text
    ToolTip.visible: hovered
    ToolTip.text: text
    onClicked: if (controller) controller.mostrarNotificacoes()
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: width / 2
        color: bell.hovered ? AppTheme.alpha(App.theme.colors.midGrey, 0.15) : "transparent"
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: "notifications_none"
            size: 24
            color: App.theme.colors.icon
        }
        PontoVermelho {
            objectName: "unreadDot"
            visible: bell.controller ? bell.controller.temNaoLidas : false
        }
    }
}
