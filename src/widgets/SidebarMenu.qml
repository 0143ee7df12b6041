pragma ComponentBehavior: Bound
import QtQuick
import Vindral

// The side menu of the desktop home: the logo, the profile card, the entries (projects, tools,
// team, general tool store, help centre, about, and the console for the super administrator) and
// the sign-out, which needs a connection. Drawn by SideMenu; its logic is SidebarMenuState's.
//   nomeUsuario, fotoUrl, isAdmin, menuIndex, pageId; menuTap(index), logout(), perfilTap(),
//   adminTap().
SideMenu {
    id: menu

    look: "home"
    // The home's sections as the narrow menu and the mobile tabs number them: 0 the projects,
    // 1 the tools (a window resized across layouts keeps its section).
    entries: [
        { name: "menuProjects", icon: "folder_open", label: L10n.t.sidebarMenuProjects, section: 0 },
        { name: "menuTools", icon: "dashboard", label: L10n.t.sidebarMenuTools, section: 1 },
        { name: "menuTeam", icon: "groups", label: L10n.t.sidebarMenuTeam, action: "team" },
        { name: "menuInventory", icon: "inventory", label: L10n.t.sidebarMenuGeneralInventory, action: "inventory" },
        { name: "menuHelp", icon: "help", label: L10n.t.sidebarMenuHelp, section: 2 },
        { name: "menuAbout", icon: "info", label: L10n.t.aboutAppTitle, action: "about" },
        { name: "menuAdmin", icon: "admin_panel_settings", label: L10n.t.sidebarMenuAdmin, action: "admin", adminOnly: true, line: true }
    ]

    header: Item {
        implicitHeight: 80
        Image {
            id: logo
            anchors.centerIn: parent
            height: 80
            width: Math.min(parent.width, 250)
            fillMode: Image.PreserveAspectFit
            source: menu.menuState.assetUrl("assets/images/logo_transparente.png")
            visible: String(source) !== ""
        }
        Text {
            anchors.centerIn: parent
            visible: !logo.visible
            text: "Vindral"
            font.pixelSize: AppTheme.fontSize26
            font.weight: Font.Black
            font.letterSpacing: 2
            color: menu.colors.primary
        }
    }
}
