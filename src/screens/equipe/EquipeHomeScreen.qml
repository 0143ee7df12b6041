import QtQuick
import Vindral

// The manager's collaborators, opened from the home's side menus; a stand-in until the team area
// arrives.
TelaProvisoria {
    titulo: L10n.t.sidebarMenuTeam
    icone: "groups"
}
