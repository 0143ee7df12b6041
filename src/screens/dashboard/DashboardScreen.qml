pragma ComponentBehavior: Bound

import QtQuick
import Vindral

// The manager's home (route "/dashboard"). It owns the home's one DashboardController and shows
// the desktop layout (side menu beside the content) from a body width of 1024, the mobile layout
// (drawer, top bar, three tabs) below. The choice follows every resize; the controller, with its
// section, search text and status filter, stays.
BasePage {
    id: page
    screenState: home

    readonly property alias controller: home
    readonly property bool desktop: home.layoutDesktop(width)

    DashboardController {
        id: home
    }

    background: Rectangle { color: App.theme.colors.background }

    ComponentHost {
        id: layout
        anchors.fill: parent
        sourceComponent: page.desktop ? desktopLayout : mobileLayout
    }

    Component {
        id: desktopLayout
        DashboardDesktopLayout { controller: home }
    }
    Component {
        id: mobileLayout
        DashboardMobileLayout { controller: home }
    }
}
