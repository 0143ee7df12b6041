import QtQuick
import Vindral

// The cost estimate, opened from the home's quick actions; a stand-in until the estimate arrives.
TelaProvisoria {
    titulo: L10n.t.dashboardQuickActionCalc
    icone: "calculate"
}
