import QtQuick
import Vindral

// The cost estimate, opened from the home's quick actions; a stand-in until the estimate arrives.
PlaceholderScreen {
    heading: L10n.t.dashboardQuickActionCalc
    iconName: "calculate"
}
