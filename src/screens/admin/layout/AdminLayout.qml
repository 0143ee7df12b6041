pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The administration console: the side menu (at the left from 900 wide, else in a drawer opened
// from the top bar), the top bar with the section's title, and the section's view below it. The
// view is made anew each time another section is chosen.
BasePage {
    id: page

    readonly property var colors: App.theme.colors
    readonly property bool naGaveta: estado.menuNaGaveta(page.width)
    readonly property alias estado: estado

    objectName: "AdminLayout"
    screenState: estado
    AdminLayoutState { id: estado }

    background: Rectangle { color: page.colors.background }

    function escolher(indice: int) {
        estado.selecionar(indice)
        gaveta.close()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        AdminSidebar {
            Layout.fillHeight: true
            Layout.preferredWidth: 250
            visible: !page.naGaveta
            selecionado: estado.secao
            onSelecionar: indice => page.escolher(indice)
            onSair: estado.sair()
        }
        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 1
            visible: !page.naGaveta
            color: page.colors.divider
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // The top bar.
            RowLayout {
                objectName: "adminTopBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 70
                Layout.leftMargin: AppTheme.space16
                Layout.rightMargin: AppTheme.space16
                spacing: AppTheme.space8

                ToolButton {
                    objectName: "adminMenuButton"
                    visible: page.naGaveta
                    Accessible.name: L10n.t.adminPanelTitle
                    Accessible.ignored: !visible
                    icon.source: ""
                    onClicked: gaveta.open()
                    contentItem: AppIcon {
                        name: "menu"
                        color: page.colors.icon
                    }
                }
                Label {
                    objectName: "adminTopBarTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: estado.titulo
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: AppTheme.fontSize20
                    font.bold: true
                    color: page.colors.text
                }
                // The console has no notifications of its own yet: the bell answers a press with
                // nothing.
                ToolButton {
                    objectName: "adminTopBarBell"
                    Accessible.name: L10n.t.dashboardControllerNotifTitle
                    contentItem: AppIcon {
                        name: "notifications_none"
                        color: page.colors.grey
                    }
                }
            }

            // The section: its view, or a stand-in while this build has none.
            Loader {
                id: secao
                objectName: "adminSectionHost"
                Layout.fillWidth: true
                Layout.fillHeight: true
                source: estado.secaoUrl
                active: estado.secaoPronta
            }
            Binding {
                target: secao.item
                property: "pageId"
                value: page.pageId
                when: secao.item !== null
            }
            PlaceholderScreen {
                objectName: "adminSectionStandIn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !secao.active
                showBack: false
                heading: estado.titulo
            }
        }
    }

    Drawer {
        id: gaveta
        objectName: "adminDrawer"
        width: 250
        height: page.height
        edge: Qt.LeftEdge
        interactive: page.naGaveta
        AdminSidebar {
            anchors.fill: parent
            selecionado: estado.secao
            onSelecionar: indice => page.escolher(indice)
            onSair: estado.sair()
        }
    }
}
