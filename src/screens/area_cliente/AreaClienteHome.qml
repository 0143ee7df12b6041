pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The client's home for one project: four pages kept while the home is shown (news feed,
// finance, daily reports, schedule) under a floating glass header (the menu button, the project's
// name with the portal's badge, the notification bell) and, while the client's access runs out,
// the orange notice of the days left; the bottom navigation between the pages; and the client's
// side menu as a drawer, whose choices the home routes.
//   obraId, nomeObra.
BasePage {
    id: page
    screenState: estado

    property string obraId: ""
    property string nomeObra: ""
    // The page's name for assistive tools (a page is a "page tab" to them): the project's.
    title: nomeObra
    Accessible.name: title

    readonly property var colors: App.theme.colors
    readonly property alias estado: estado

    AreaClienteHomeState {
        id: estado
        obraId: page.obraId
        nomeObra: page.nomeObra
    }

    background: Rectangle { color: page.colors.background }

    Drawer {
        id: gaveta
        objectName: "clienteGaveta"
        width: Math.min(300, page.width * 0.85)
        height: page.height
        edge: Qt.LeftEdge
        // Each opening reads again the logo and whether the client has other projects.
        onAboutToShow: menuCliente.estado.atualizar()
        // The drawer's name for screen readers, on its own item.
        Binding {
            target: gaveta.contentItem ? gaveta.contentItem.parent : null
            property: "Accessible.name"
            value: L10n.t.clientSidebarMenuName
        }
        ClienteSidebar {
            id: menuCliente
            anchors.fill: parent
            obraId: page.obraId
            pageId: page.pageId
            onFecharMenu: gaveta.close()
            onNavegar: nome => estado.onSidebarNavigate(nome)
        }
    }

    StackLayout {
        id: paginas
        objectName: "clientePaginas"
        anchors.fill: parent
        anchors.topMargin: estado.avisoCarencia ? 160 : 85
        currentIndex: estado.aba
        // The feed: the album's photos as the manager's posts.
        ClienteFeedTab {
            objectName: "clienteFeed"
            controller: estado.controller
            obra: estado.obra
            pageId: page.pageId
        }
        ClienteFinanceiroTab { controller: estado.controller; pageId: page.pageId }
        ClienteRdosTab { objectName: "clienteRdos"; controller: estado.controller }
        CronogramaFuturistaTab { obraId: page.obraId }
    }

    // The header floats over the pages: the menu button, the project's name above the portal's
    // badge, and the bell.
    GlassCard {
        id: cabecalho
        objectName: "clienteCabecalho"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: AppTheme.space12
        padding: AppTheme.space8
        radius: AppTheme.radius20
        blurSource: paginas
        // As wide as the card: a long name is cut, and the bell stays at the end in view.
        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: AppTheme.space12
            RoundButton {
                objectName: "clienteMenu"
                Accessible.name: L10n.t.dashboardMenuOpen
                flat: true
                onClicked: gaveta.open()
                contentItem: AppIcon { name: "menu"; size: 24; color: page.colors.text }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Label {
                    objectName: "clienteNomeObra"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: page.nomeObra.toUpperCase()
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: page.colors.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    implicitWidth: selo.implicitWidth + 12
                    implicitHeight: selo.implicitHeight + 4
                    radius: AppTheme.radius4
                    color: AppTheme.alpha(page.colors.primary, 0.15)
                    Label {
                        id: selo
                        anchors.centerIn: parent
                        text: L10n.t.clientPortalBadge
                        font.pixelSize: AppTheme.fontSize10
                        font.bold: true
                        color: page.colors.primary
                    }
                }
            }
            SinoCliente { pageId: page.pageId }
        }
    }

    // The notice while the client's access runs out.
    Rectangle {
        objectName: "clienteAvisoCarencia"
        visible: estado.avisoCarencia
        anchors.top: cabecalho.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: AppTheme.space12
        implicitHeight: avisoLinha.implicitHeight + 20
        radius: AppTheme.radius12
        color: AppTheme.alpha(page.colors.orangeAccent, 0.15)
        border.color: page.colors.orangeAccent
        RowLayout {
            id: avisoLinha
            anchors.fill: parent
            anchors.margins: AppTheme.space10
            spacing: AppTheme.space10
            AppIcon { name: "timer"; size: 24; color: page.colors.orangeAccent }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space2
                Label {
                    text: L10n.t.clientGracePeriodTitle
                    font.bold: true
                    font.pixelSize: AppTheme.fontSize13
                    color: page.colors.orangeAccent
                }
                Label {
                    objectName: "clienteAvisoCarenciaTexto"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: L10n.t.clientGracePeriodDesc(estado.diasCarencia)
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSize11
                    color: page.colors.text
                }
            }
        }
    }

    footer: TabBar {
        id: navegacao
        objectName: "clienteNavegacao"
        implicitHeight: 65
        currentIndex: estado.aba
        onCurrentIndexChanged: estado.aba = currentIndex
        background: Rectangle { color: page.colors.surface }
        Repeater {
            model: [
                { nome: "navFeed", texto: L10n.t.clientNavFeed, icone: "home", cheio: "home" },
                { nome: "navFinanceiro", texto: L10n.t.clientNavFinance, icone: "pie_chart", cheio: "pie_chart" },
                { nome: "navRdos", texto: L10n.t.clientNavRDOs, icone: "description", cheio: "description" },
                { nome: "navCronograma", texto: L10n.t.clientNavSchedule, icone: "timeline", cheio: "trending_up" }
            ]
            delegate: TabButton {
                id: aba
                required property var modelData
                required property int index
                readonly property bool selecionada: navegacao.currentIndex === index
                objectName: modelData.nome
                text: modelData.texto
                Accessible.name: modelData.texto
                height: navegacao.height
                display: AbstractButton.TextUnderIcon
                icon.source: ""
                contentItem: ColumnLayout {
                    spacing: AppTheme.space2
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: aba.selecionada ? aba.modelData.cheio : aba.modelData.icone
                        size: 24
                        color: aba.selecionada ? page.colors.primary : page.colors.grey
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        textFormat: Text.PlainText
                        text: aba.modelData.texto
                        font.pixelSize: AppTheme.fontSize11
                        font.bold: aba.selecionada
                        color: aba.selecionada ? page.colors.primary : page.colors.grey
                    }
                }
            }
        }
    }
}
