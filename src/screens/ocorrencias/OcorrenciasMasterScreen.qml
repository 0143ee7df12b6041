import QtQuick
import Vindral

// The incident list, opened from the home's quick actions with no project chosen; a stand-in
// until the incidents area arrives.
//   modoCliente, embutido.
TelaProvisoria {
    property bool modoCliente: false
    property bool embutido: false
    titulo: L10n.t.dashboardQuickActionOccurrences
    icone: "warning"
}
