import QtQuick
import QtQuick.Controls
import Vindral

// The bell at the end of the client home's header: an active bell with a red dot while the
// client has notifications not read, an empty bell otherwise; a tap opens the panel.
//   pageId (the client home's page).
ToolButton {
    id: root

    property int pageId: 0
    readonly property alias estado: sino
    readonly property var colors: App.theme.colors

    objectName: "clienteSino"
    Accessible.name: L10n.t.dashboardControllerNotifTitle
    onClicked: sino.abrirPainel()

    ClienteNotificacoesState { id: sino; pageId: root.pageId; app: App }

    contentItem: Item {
        implicitWidth: 28
        implicitHeight: 28
        AppIcon {
            anchors.centerIn: parent
            name: sino.temNaoLidas ? "notifications_active" : "notifications_none"
            size: 26
            color: root.colors.text
        }
        Rectangle {
            objectName: "clienteSinoPonto"
            visible: sino.temNaoLidas
            width: 9; height: 9; radius: width / 2
            color: root.colors.error
            anchors.right: parent.right
            anchors.top: parent.top
        }
    }
}
