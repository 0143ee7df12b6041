import QtQuick
import QtQuick.Controls
import Vindral

// The manager's home (route "/dashboard"): the first place a manager, engineer or team member
// lands. When first shown it starts the silent sweep of the deferred-deletion collector.
Page {
    id: page

    background: Rectangle { color: App.theme.colors.background }

    Label {
        anchors.centerIn: parent
        text: L10n.t.dashboardMenuProjects
        font.pixelSize: 24
        font.bold: true
    }

    // HOOK deferred-deletion sweep: on first show, GarbageCollectorService::instance(app).iniciarLimpezaSilenciosa().
}
