pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The home on a narrow window: a top card (menu button, logo, bells), three tabs kept alive of
// which one shows (projects, tools, help; sections above 2 show the first) and a bottom
// navigation bar. The drawer holds the universal side menu.
//   controller (the home's DashboardController).
Item {
    id: root

    property DashboardController controller: null

    readonly property var colors: App.theme.colors
    readonly property int aba: controller ? controller.abaMobile(controller.menuIndex) : 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        GlassCard {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space12
            padding: AppTheme.space8
            radius: AppTheme.radius16

            RowLayout {
                anchors.fill: parent
                spacing: AppTheme.space8

                T.AbstractButton {
                    objectName: "menuButton"
                    implicitWidth: 44
                    implicitHeight: 44
                    text: L10n.t.dashboardMenuOpen
                    Accessible.name: text
                    onClicked: drawer.open()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    contentItem: Item {
                        AppIcon { anchors.centerIn: parent; name: "menu"; size: 24; color: root.colors.icon }
                    }
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: 28
                    Image {
                        id: logo
                        anchors.centerIn: parent
                        height: 28
                        fillMode: Image.PreserveAspectFit
                        source: root.controller ? root.controller.assetUrl("assets/logo_transparente_horizontal.png") : ""
                        visible: String(source) !== ""
                        Accessible.role: Accessible.Graphic
                        Accessible.name: "Vindral"
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !logo.visible
                        text: "Vindral"
                        font.pixelSize: AppTheme.fontSize20
                        font.weight: Font.Black
                        font.letterSpacing: 2
                        color: root.colors.primary
                    }
                }
                SupportBell { controller: root.controller }
                NotificationBell { controller: root.controller }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.aba

            // Projects.
            Flickable {
                id: abaProjetos
                objectName: "projectsTab"
                clip: true
                contentWidth: width
                contentHeight: projetosColumn.implicitHeight + AppTheme.space24
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: projetosColumn
                    x: AppTheme.space12
                    width: abaProjetos.width - 2 * AppTheme.space12
                    spacing: AppTheme.space16
                    DashboardHeader {
                        Layout.fillWidth: true
                        controller: root.controller
                    }
                    FilterBar {
                        Layout.fillWidth: true
                        controller: root.controller
                        mobile: true
                    }
                    ProjectList {
                        Layout.fillWidth: true
                        controller: root.controller
                        lista: true
                        visible: root.aba === 0
                    }
                }
            }

            // Tools.
            Flickable {
                id: abaFerramentas
                clip: true
                contentWidth: width
                contentHeight: ferramentasColumn.implicitHeight + AppTheme.space24
                boundsBehavior: Flickable.StopAtBounds
                ColumnLayout {
                    id: ferramentasColumn
                    x: AppTheme.space16
                    width: abaFerramentas.width - 2 * AppTheme.space16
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
                    QuickActions {
                        Layout.fillWidth: true
                        Layout.topMargin: AppTheme.space16
                        mobile: true
                        controller: root.controller
                    }
                }
            }

            // Help.
            HelpSectionNew { mobile: true; controller: root.controller }
        }

        // The bottom navigation bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 64
            color: root.colors.surface
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: root.colors.divider
            }
            RowLayout {
                anchors.fill: parent
                spacing: 0
                Repeater {
                    model: [
                        { rotulo: L10n.t.dashboardMenuProjects, icone: "folder_outline", iconeCheio: "folder" },
                        { rotulo: L10n.t.dashboardMenuTools, icone: "build", iconeCheio: "build_filled" },
                        { rotulo: L10n.t.dashboardMenuHelp, icone: "help", iconeCheio: "help_filled" }
                    ]
                    delegate: T.AbstractButton {
                        id: destino
                        required property var modelData
                        required property int index
                        readonly property bool selecionado: root.aba === index
                        objectName: "navDestination" + index
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: modelData.rotulo
                        // A page tab to screen readers: the button itself would read as a push button.
                        Accessible.ignored: true
                        Accessible.name: text
                        onClicked: if (root.controller) root.controller.setMenuIndex(index)
                        AccessibleStandIn {
                            role: Accessible.PageTab
                            name: destino.text
                            selected: destino.selecionado
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        contentItem: ColumnLayout {
                            spacing: AppTheme.space2
                            AppIcon {
                                Layout.alignment: Qt.AlignHCenter
                                name: destino.selecionado ? destino.modelData.iconeCheio : destino.modelData.icone
                                size: 24
                                color: destino.selecionado ? root.colors.primary : root.colors.disabled
                            }
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                textFormat: Text.PlainText
                                text: destino.text
                                font.pixelSize: AppTheme.fontSize12
                                font.bold: destino.selecionado
                                color: destino.selecionado ? root.colors.primary : root.colors.disabled
                            }
                        }
                    }
                }
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "drawer"
        width: Math.min(300, root.width * 0.85)
        height: root.height
        edge: Qt.LeftEdge

        UniversalSidebarMenu {
            anchors.fill: parent
            larguraDisponivel: drawer.width
            pageId: root.controller ? root.controller.pageId : 0
            onFecharGaveta: drawer.close()
            nomeUsuario: root.controller ? root.controller.nomeUsuario : ""
            fotoUrl: root.controller ? root.controller.fotoUrl : ""
            isAdmin: root.controller ? root.controller.isAdmin : false
            menuIndex: root.aba
            onMenuTap: index => {
                drawer.close()
                if (root.controller)
                    root.controller.setMenuIndex(index)
            }
            onLogout: if (root.controller) root.controller.fazerLogout()
            onPerfilTap: if (root.controller) root.controller.abrirPerfil()
            onAdminTap: if (root.controller) root.controller.abrirAdmin()
        }
    }
}
