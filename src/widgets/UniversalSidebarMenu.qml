pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vindral

// The universal side menu, 280 wide: from a width of 800 on its wide variant (drawn header,
// profile card, the entries of the desktop menu, sign-out); narrower, the variant built for the
// mobile drawer (profile card with the administrator tag, projects, team, tool store, tools, help
// centre, about, the console under its caption, sign-out). The narrow variant closes the drawer
// (fecharGaveta) before it opens the team, the tool store, the about screen, the profile or the
// console. Drawn by SideMenu; its logic is SidebarMenuState's.
//   nomeUsuario, fotoUrl, isAdmin, menuIndex, pageId, larguraDisponivel (the width the parent
//   allows); menuTap(index), logout(), perfilTap(), adminTap(), fecharGaveta().
SideMenu {
    id: menu

    property real larguraDisponivel: width

    readonly property bool larga: menuState.isWide(larguraDisponivel)

    look: larga ? "wide" : "drawer"
    accent: larga ? colors.brandCyan : colors.brandBlue
    defaultName: larga
    edgeLine: larga
    inset: larga ? AppTheme.space16 : 0
    entrySpacing: larga ? AppTheme.space6 : AppTheme.space8
    headerShown: larga
    entries: larga ? wideEntries : narrowEntries

    readonly property var wideEntries: [
        { name: "menuTools", icon: "dashboard", label: L10n.t.sidebarMenuTools, section: 0 },
        { name: "menuProjects", icon: "folder_open", label: L10n.t.sidebarMenuProjects, section: 1 },
        { name: "menuTeam", icon: "groups", label: L10n.t.sidebarMenuTeam, action: "team" },
        { name: "menuInventory", icon: "inventory", label: L10n.t.sidebarMenuGeneralInventory, action: "inventory" },
        { name: "menuHelp", icon: "help", label: L10n.t.sidebarMenuHelp, section: 2 },
        { name: "menuAbout", icon: "info", label: L10n.t.aboutAppTitle, action: "about" },
        { name: "menuAdmin", icon: "admin_panel_settings", label: L10n.t.sidebarMenuAdmin, action: "admin", adminOnly: true, line: true }
    ]
    // The drawer is drawn above every page: it closes before the about screen opens, as it does
    // for the other screens.
    readonly property var narrowEntries: [
        { name: "menuProjects", icon: "folder_open", label: L10n.t.sidebarMenuProjects, section: 0 },
        { name: "menuTeam", icon: "groups", label: L10n.t.sidebarMenuTeam, action: "team" },
        { name: "menuInventory", icon: "inventory", label: L10n.t.sidebarMenuGeneralInventory, action: "inventory" },
        { name: "menuTools", icon: "handyman", label: L10n.t.sidebarMenuTools, section: 1 },
        { name: "menuHelp", icon: "help", label: L10n.t.sidebarMenuHelp, section: 2 },
        { name: "menuAbout", icon: "info", label: L10n.t.aboutAppTitle, action: "about" },
        { name: "menuAdmin", icon: "admin_panel_settings", label: L10n.t.sidebarMenuAdmin, action: "admin", adminOnly: true,
          caption: L10n.t.sidebarAdminSection, iconColor: colors.gold }
    ]

    header: RowLayout {
        spacing: AppTheme.space12
        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: menu.colors.brandCyan
            AppIcon { anchors.centerIn: parent; name: "architecture"; size: 24; color: menu.colors.brandCyan }
        }
        ColumnLayout {
            spacing: 0
            Text {
                text: "Vindral"
                font.family: "Inter"
                font.pixelSize: AppTheme.fontSize20
                font.bold: true
                color: menu.colors.text
            }
            Text {
                text: L10n.t.sidebarLogoSubtitle.toUpperCase()
                font.pixelSize: AppTheme.fontSize10
                font.letterSpacing: 1.5
                color: menu.colors.grey
            }
        }
    }
}
