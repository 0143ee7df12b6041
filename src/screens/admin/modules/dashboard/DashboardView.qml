pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console dashboard: the business figures of the service (subscriptions, storage add-on,
// courtesies, client-portal add-ons) with their revenue as monthly recurring revenue or as cash,
// and the card to the business-intelligence screen. Its logic is DashboardViewState's.
//   pageId (of the console's page).
AdminSecao {
    id: root

    readonly property bool dark: App.theme.dark
    readonly property alias estado: estado
    readonly property color azul: estado.cor("azul", root.dark)

    objectName: "DashboardView"
    espacamento: AppTheme.space24
    titulo: L10n.t.adminDashTitle
    subtitulo: L10n.t.adminDashSubtitleAnalytics
    carregando: estado.carregando
    nomeCarregando: "dashboardLoading"

    DashboardViewState {
        id: estado
        app: App
        pageId: root.pageId
    }
    onPageIdChanged: if (root.pageId > 0) estado.start()
    Component.onCompleted: if (root.pageId > 0) estado.start()

    acoes: ToolButton {
        objectName: "dashboardRefresh"
        Accessible.name: L10n.t.adminDashRefresh
        ToolTip.visible: hovered
        ToolTip.text: L10n.t.adminDashRefresh
        onClicked: estado.carregar()
        contentItem: AppIcon {
            name: "refresh"
            color: root.colors.icon
        }
    }

    // The MRR / cash switch: side by side from 600 wide, one above the other below.
    GridLayout {
        objectName: "dashboardToggle"
        Layout.fillWidth: true
        columns: root.width >= 600 ? 2 : 1
        columnSpacing: AppTheme.space12
        rowSpacing: AppTheme.space12

        Repeater {
            model: [
                { mrr: true, texto: L10n.t.adminDashToggleMRR, icone: "analytics", nome: "toggleMrr" },
                { mrr: false, texto: L10n.t.adminDashToggleCaixa, icone: "account_balance_wallet", nome: "toggleCaixa" }
            ]
            delegate: AbstractButton {
                id: segmento
                required property var modelData
                readonly property bool selecionado: estado.visaoMrr === segmento.modelData.mrr
                readonly property color fundo: segmento.modelData.mrr ? root.colors.primary : estado.cor("caixa", root.dark)
                readonly property color conteudo: segmento.selecionado ? root.colors.white
                                                                       : AppTheme.alpha(root.dark ? root.colors.white : root.colors.black, 0.54)
                objectName: segmento.modelData.nome
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                checkable: true
                checked: segmento.selecionado
                // A radio button to screen readers: the button itself would read as a check box.
                Accessible.ignored: true
                Accessible.name: segmento.modelData.texto
                onClicked: estado.visaoMrr = segmento.modelData.mrr
                AccessibleStandIn {
                    role: Accessible.RadioButton
                    name: segmento.modelData.texto
                    checked: segmento.selecionado
                }
                background: Item {
                    RectangularShadow {
                        anchors.fill: parent
                        visible: segmento.selecionado
                        radius: AppTheme.radius12
                        blur: 12
                        color: AppTheme.alpha(segmento.fundo, 0.4)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: AppTheme.radius12
                        color: segmento.selecionado ? segmento.fundo : "transparent"
                        border.width: segmento.selecionado ? 0 : 1
                        border.color: root.colors.divider
                    }
                }
                contentItem: RowLayout {
                    spacing: AppTheme.space8
                    Item { Layout.fillWidth: true }
                    AppIcon {
                        name: segmento.modelData.icone
                        size: 20
                        color: segmento.conteudo
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: segmento.modelData.texto
                        font.pixelSize: AppTheme.fontSize14
                        font.bold: true
                        color: segmento.conteudo
                        elide: Text.ElideRight
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    GrupoKpi {
        objectName: "groupSaaS"
        titulo: L10n.t.adminDashGroupSaaS
        icone: "bar_chart"
        cor: root.azul
        tiles: [
            { t: L10n.t.adminDashSaaSRevenue(estado.visaoMrr ? "MRR" : L10n.t.adminDashCaixa), v: estado.receitaPlanos, i: "monetization_on", c: root.azul },
            { t: L10n.t.adminDashSaaSBase, v: String(estado.base), i: "groups", c: estado.cor("azulAcento", root.dark) },
            { t: L10n.t.adminDashSaaSProMensal, v: L10n.t.adminDashActiveSuffix(estado.mensais), i: "calendar_today", c: estado.cor("verde", root.dark) },
            { t: L10n.t.adminDashSaaSProAnual, v: L10n.t.adminDashActiveSuffix(estado.anuais), i: "date_range", c: estado.cor("ambar", root.dark) },
            { t: L10n.t.adminDashSaaSProOferta, v: L10n.t.adminDashActiveSuffix(estado.oferta), i: "star", c: estado.cor("roxo", root.dark) },
            { t: L10n.t.adminDashSaaSStorage, v: L10n.t.adminDashActiveSuffix(estado.storage), i: "cloud", c: estado.cor("indigo", root.dark) },
            { t: L10n.t.adminDashSaaSCortesias, v: L10n.t.adminDashActiveSuffix(estado.cortesias), i: "verified", c: estado.cor("ambarForte", root.dark) }
        ]
    }

    GrupoKpi {
        objectName: "groupAddons"
        titulo: L10n.t.adminDashGroupAddons
        icone: "shopping_cart"
        cor: estado.cor("grupoAddons", root.dark)
        tiles: [
            { t: L10n.t.adminDashAddonsRevenue(estado.visaoMrr ? L10n.t.adminDashExcludedMRR : L10n.t.adminDashCaixa), v: estado.receitaAddons, i: "attach_money", c: estado.cor("verde", root.dark) },
            { t: L10n.t.adminDashAddonsSells, v: L10n.t.adminDashUnitSuffix(estado.addonsVendidos), i: "shopping_cart", c: estado.cor("teal", root.dark) },
            { t: L10n.t.adminDashAddonsFree, v: L10n.t.adminDashUnitSuffix(estado.addonsCedidos), i: "handshake", c: estado.cor("ambarForte", root.dark) }
        ]
    }

    // The card to the business-intelligence screen.
    AbstractButton {
        id: cartaoBi
        objectName: "dashboardBiCard"
        readonly property color acento: estado.cor("azulAcento", root.dark)
        Layout.fillWidth: true
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.adminBiTitle
        onClicked: estado.abrirBi()
        padding: AppTheme.space20
        background: Rectangle {
            radius: AppTheme.radius20
            color: AppTheme.alpha(cartaoBi.acento, 0.1)
            border.width: 1
            border.color: AppTheme.alpha(cartaoBi.acento, 0.5)
        }
        contentItem: RowLayout {
            spacing: AppTheme.space16
            AppIcon {
                name: "pie_chart"
                size: 32
                color: cartaoBi.acento
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space4
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.adminBiTitle
                    font.pixelSize: AppTheme.fontSize16
                    font.bold: true
                    color: root.colors.text
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    text: L10n.t.adminDashBiDesc
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize12
                    color: AppTheme.alpha(root.colors.text, 0.7)
                }
            }
            AppIcon {
                name: "arrow_forward_ios"
                size: 18
                color: cartaoBi.acento
            }
        }
    }

    // A group of tiles in a card: its icon and title in the group's colour, then the tiles in a
    // grid of 4 columns above 1000 wide, 3 above 700, 2 above 400, else 1, 16 apart.
    component GrupoKpi: GlassCard {
        id: grupo
        property string titulo: ""
        property string icone: ""
        property color cor: root.azul
        property var tiles: []
        readonly property int colunas: grupo.availableWidth > 1000 ? 4 : grupo.availableWidth > 700 ? 3 : grupo.availableWidth > 400 ? 2 : 1
        readonly property real larguraTile: (grupo.availableWidth - (grupo.colunas - 1) * 16) / grupo.colunas
        Layout.fillWidth: true
        accessibleName: grupo.titulo

        ColumnLayout {
            width: grupo.availableWidth
            spacing: AppTheme.space16
            RowLayout {
                spacing: AppTheme.space8
                AppIcon {
                    name: grupo.icone
                    size: 22
                    color: grupo.cor
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: grupo.titulo
                    wrapMode: Text.WordWrap
                    font.pixelSize: AppTheme.fontSize14
                    font.bold: true
                    color: grupo.cor
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 16
                Repeater {
                    model: grupo.tiles
                    delegate: AdminKpiCard {
                        required property var modelData
                        width: grupo.larguraTile
                        title: modelData.t
                        value: modelData.v
                        icon: modelData.i
                        cor: modelData.c
                    }
                }
            }
        }
    }
}
