import QtQuick
import Vindral

// The manager's general tool store, opened from the home's side menus (its option off); a
// stand-in until the tool store arrives.
TelaProvisoria {
    property bool opcao: false
    titulo: L10n.t.sidebarMenuGeneralInventory
    icone: "inventory"
}
