import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The side menu of the desktop home in its first form: the profile card, the home's three
// sections, the administration console for the super administrator and the sign-out. The full
// menu (team, tool store, about, its own look) replaces it.
//   nomeUsuario, fotoUrl, isAdmin, menuIndex; menuTap(index), logout(), perfilTap(), adminTap().
Rectangle {
    id: menu

    property string nomeUsuario: ""
    property string fotoUrl: ""
    property bool isAdmin: false
    property int menuIndex: 0

    signal menuTap(int index)
    signal logout()
    signal perfilTap()
    signal adminTap()

    readonly property var colors: App.theme.colors

    implicitWidth: 280
    color: colors.background

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: menu.colors.divider
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space16
        spacing: AppTheme.space8

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: AppTheme.space12
            text: "Vindral"
            font.pixelSize: AppTheme.fontSize26
            font.weight: Font.Black
            font.letterSpacing: 2
            color: menu.colors.primary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: AppTheme.space16
            text: L10n.t.sidebarLogoSubtitle
            font.pixelSize: AppTheme.fontSize12
            color: menu.colors.grey
        }

        Entrada {
            objectName: "menuProfile"
            icone: "person"
            text: menu.nomeUsuario !== "" ? menu.nomeUsuario : L10n.t.profileTitle
            onClicked: menu.perfilTap()
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: menu.colors.divider }
        Entrada {
            objectName: "menuTools"
            icone: "grid_view"
            text: L10n.t.sidebarMenuTools
            selecionada: menu.menuIndex === 0
            onClicked: menu.menuTap(0)
        }
        Entrada {
            objectName: "menuProjects"
            icone: "folder_open"
            text: L10n.t.sidebarMenuProjects
            selecionada: menu.menuIndex === 1
            onClicked: menu.menuTap(1)
        }
        Entrada {
            objectName: "menuHelp"
            icone: "help"
            text: L10n.t.sidebarMenuHelp
            selecionada: menu.menuIndex === 2
            onClicked: menu.menuTap(2)
        }
        Entrada {
            objectName: "menuAdmin"
            visible: menu.isAdmin
            icone: "admin_panel_settings"
            text: L10n.t.sidebarMenuAdmin
            onClicked: menu.adminTap()
        }
        Item { Layout.fillHeight: true }
        Entrada {
            objectName: "menuLogout"
            icone: "logout"
            text: L10n.t.sidebarMenuLogout
            onClicked: menu.logout()
        }
    }

    component Entrada: T.AbstractButton {
        id: entrada
        property string icone: ""
        property bool selecionada: false
        Layout.fillWidth: true
        implicitHeight: 44
        hoverEnabled: true
        Accessible.name: text
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius10
            color: entrada.selecionada ? AppTheme.alpha(menu.colors.primary, 0.12)
                                       : (entrada.hovered ? AppTheme.alpha(menu.colors.primary, 0.06) : "transparent")
            border.width: entrada.selecionada || entrada.hovered ? 1 : 0
            border.color: AppTheme.alpha(menu.colors.primary, 0.3)
        }
        contentItem: RowLayout {
            spacing: AppTheme.space12
            AppIcon {
                Layout.leftMargin: AppTheme.space12
                name: entrada.icone
                size: 20
                color: entrada.selecionada ? menu.colors.primary : menu.colors.icon
            }
            Text {
                Layout.fillWidth: true
                text: entrada.text
                font.pixelSize: AppTheme.fontSize14
                font.bold: entrada.selecionada
                color: menu.colors.text
                elide: Text.ElideRight
            }
        }
    }
}
