import QtQuick
import Vindral

// The incident list, opened from the home's quick actions with no project chosen and embedded in
// the hub's incidents section; a stand-in until the incidents area arrives.
//   obraId (none: the user chooses a project first), modoCliente, embutido (no back button).
PlaceholderScreen {
    property string obraId: ""
    property bool modoCliente: false
    property bool embutido: false
    showBack: !embutido
    heading: L10n.t.dashboardQuickActionOccurrences
    iconName: "warning"
}
