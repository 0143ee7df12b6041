pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Vindral

// The home on a wide window: the side menu (250 wide) beside a column with the header and the
// bells, and under them the section of `menuIndex`: 0 the projects (filter bar and the grid of
// projects scrolling, the quick actions fixed at the bottom), 1 the tools (as the mobile layout's
// tools tab), 2 the help centre, anything else nothing. The side menu names them so.
//   controller (the home's DashboardController).
Item {
    id: root

    property DashboardController controller: null

    readonly property var colors: App.theme.colors
    readonly property int secao: controller ? controller.menuIndex : 0

    // A faint glow of the primary colour from the top-left corner.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: 0
                centerY: 0
                centerRadius: Math.max(root.width, root.height) * 0.6
                focalX: 0
                focalY: 0
                GradientStop { position: 0.0; color: AppTheme.alpha(root.colors.primary, 0.08) }
                GradientStop { position: 1.0; color: AppTheme.alpha(root.colors.primary, 0) }
            }
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SidebarMenu {
            Layout.preferredWidth: 250
            Layout.fillHeight: true
            nomeUsuario: root.controller ? root.controller.nomeUsuario : ""
            fotoUrl: root.controller ? root.controller.fotoUrl : ""
            isAdmin: root.controller ? root.controller.isAdmin : false
            menuIndex: root.secao
            pageId: root.controller ? root.controller.pageId : 0
            onMenuTap: index => { if (root.controller) root.controller.setMenuIndex(index) }
            onLogout: if (root.controller) root.controller.fazerLogout()
            onPerfilTap: if (root.controller) root.controller.abrirPerfil()
            onAdminTap: if (root.controller) root.controller.abrirAdmin()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: AppTheme.space24
            spacing: AppTheme.space20

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space16

                DashboardHeader {
                    Layout.fillWidth: true
                    controller: root.controller
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space8
                    SupportBell { controller: root.controller }
                    NotificationBell { controller: root.controller }
                }
            }

            ComponentHost {
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: root.secao === 0 ? overview : root.secao === 1 ? tools : root.secao === 2 ? help : null
            }
        }
    }

    Component {
        id: overview
        ColumnLayout {
            spacing: AppTheme.space16
            Flickable {
                id: rolagem
                objectName: "overviewScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: overviewColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: overviewColumn
                    width: rolagem.width
                    spacing: AppTheme.space16
                    FilterBar {
                        Layout.fillWidth: true
                        controller: root.controller
                        mobile: false
                    }
                    ProjectList {
                        Layout.fillWidth: true
                        controller: root.controller
                        lista: false
                    }
                }
            }
            QuickActions {
                Layout.fillWidth: true
                mobile: false
                controller: root.controller
            }
        }
    }

    // The tools, as the mobile layout's second tab shows them.
    Component {
        id: tools
        Flickable {
            id: rolagemFerramentas
            objectName: "toolsScroll"
            clip: true
            contentWidth: width
            contentHeight: ferramentas.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: ferramentas
                width: rolagemFerramentas.width
                spacing: AppTheme.space8
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.dashboardToolsTitle
                    font.pixelSize: AppTheme.fontSize24
                    font.bold: true
                    color: root.colors.text
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.dashboardToolsDesc
                    font.pixelSize: AppTheme.fontSize14
                    color: root.colors.grey
                    wrapMode: Text.Wrap
                }
                // The phone's grid, at a phone's width: its cells are squares.
                QuickActions {
                    Layout.preferredWidth: Math.min(ferramentas.width, 480)
                    Layout.topMargin: AppTheme.space16
                    mobile: true
                    controller: root.controller
                }
            }
        }
    }

    Component {
        id: help
        HelpSectionNew { mobile: false; controller: root.controller }
    }
}
