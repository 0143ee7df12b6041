import QtQuick
import Vindral

// The drawer menu of the mobile home in its first form: the entries of the desktop side menu.
// The universal menu (wide and narrow variants, team, tool store, about) replaces it.
//   nomeUsuario, fotoUrl, isAdmin, menuIndex; menuTap(index), logout(), perfilTap(), adminTap().
SidebarMenu {
    implicitWidth: 300
}
