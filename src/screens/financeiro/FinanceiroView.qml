pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The finance section of the hub. Full layout: the collapsible header (two figures; opened, the
// efficiency, costs and bars views), the filter bar and the list. Summary layout (a client whose
// finance access is "resumido"): the figure cards, the budget bar and the expenses per stage.
//   obraId, nomesEtapas (the stages' names in schedule order), resumo, podeEditar (the owner and
//   managers), pageId (the hub's page).
ColumnLayout {
    id: root

    property string obraId: ""
    property var nomesEtapas: []
    property bool resumo: false
    property bool podeEditar: true
    property int pageId: 0
    property bool headerExpandido: false
    property int abaSelecionada: 1
    readonly property alias controller: ctrl
    readonly property var colors: App.theme.colors
    readonly property color acento: App.theme.dark ? colors.brandCyan : colors.brandBlue
    readonly property var painel: ctrl.painel
    readonly property color corStatus: painel.eficiencia === "adiantado" ? colors.orangeAccent
                                       : painel.eficiencia === "seguranca" ? colors.success : acento

    objectName: "FinanceiroView"
    spacing: AppTheme.space12

    FinanceiroController {
        id: ctrl
        pageId: root.pageId
        obraId: root.obraId
        Component.onCompleted: { app = App; start() }
    }

    function moeda(v) { return ctrl.moeda(v, L10n.localeName) }

    BusyIndicator {
        objectName: "financeiroCarregando"
        Layout.alignment: Qt.AlignHCenter
        visible: !ctrl.obraRecebida
        running: visible
    }

    // ---- summary layout ----
    ColumnLayout {
        objectName: "layoutResumo"
        visible: ctrl.obraRecebida && root.resumo
        Layout.fillWidth: true
        Layout.bottomMargin: 40
        spacing: AppTheme.space20
        FinanceiroKpiCards {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            Layout.topMargin: AppTheme.space10
            entradas: ctrl.totalEntradas
            saidas: ctrl.totalSaidas
            saldo: ctrl.saldo
            moedas: ctrl
        }
        FinanceiroGraficos {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            receitas: root.painel.receitasGrafico || 0
            despesas: root.painel.despesasGrafico || 0
            fracaoUsada: root.painel.fracaoUsada || 0
            progressoFisico: ctrl.progressoFisico
            moedas: ctrl
        }
        ColumnLayout {
            objectName: "gastosPorEtapa"
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space20
            Layout.rightMargin: AppTheme.space20
            spacing: AppTheme.space8
            readonly property RecordListModel gastos: ctrl.gastosPorEtapa
            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: parent.gastos.count === 0
                text: L10n.t.financeViewResumoNoExpenses
                color: root.colors.disabled
            }
            Label {
                visible: parent.gastos.count > 0
                text: L10n.t.financeViewResumoGastosEtapa
                font.bold: true
                color: root.colors.text
            }
            Repeater {
                model: parent.gastos
                delegate: RowLayout {
                    id: linhaDespesa
                    required property string nome
                    required property string texto
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: linhaDespesa.nome; color: root.colors.text; elide: Text.ElideRight }
                    Label { textFormat: Text.PlainText; text: linhaDespesa.texto; font.bold: true; color: root.colors.redAccent }
                }
            }
        }
    }

    // ---- full layout ----
    Rectangle {
        id: cabecalho
        objectName: "cabecalhoFinanceiro"
        visible: ctrl.obraRecebida && !root.resumo
        Layout.fillWidth: true
        implicitHeight: conteudoCabecalho.implicitHeight
        color: root.colors.surface
        radius: AppTheme.radius30

        ColumnLayout {
            id: conteudoCabecalho
            width: parent.width
            spacing: 0

            // Collapsed: two mini figures.
            RowLayout {
                objectName: "cabecalhoFechado"
                visible: !root.headerExpandido
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
                MiniFigura {
                    objectName: "miniTotalPago"
                    icone: "check_circle"
                    rotulo: L10n.t.clientFinSimpleTotalPaid.toUpperCase()
                    valor: root.moeda(root.painel.totalGeral)
                    dica: L10n.t.financeViewTooltipTotalPaid
                }
                Rectangle { implicitWidth: 1; implicitHeight: 36; color: root.colors.divider }
                MiniFigura {
                    objectName: "miniContrato"
                    icone: "description"
                    rotulo: L10n.t.hubHeaderTotalContract
                    valor: root.moeda(root.painel.contrato || 1)
                    dica: L10n.t.financeViewTooltipContract
                }
            }

            // Expanded: the three views.
            ColumnLayout {
                objectName: "cabecalhoAberto"
                visible: root.headerExpandido
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                Layout.fillWidth: true
                Layout.margins: AppTheme.space16
                spacing: AppTheme.space12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space8
                    BotaoAba { objectName: "abaEficiencia"; indice: 0; icone: "speed"; text: L10n.t.clientFinTabEfficiency }
                    BotaoAba { objectName: "abaCustos"; indice: 1; icone: "attach_money"; text: L10n.t.clientFinTabCosts }
                    BotaoAba { objectName: "abaBarras"; indice: 2; icone: "bar_chart"; text: L10n.t.financeViewTabBars }
                }

                // Efficiency.
                ColumnLayout {
                    objectName: "vistaEficiencia"
                    visible: root.abaSelecionada === 0
                    Layout.fillWidth: true
                    spacing: AppTheme.space12
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: AppTheme.space32
                        Medidor {
                            objectName: "medidorFisico"
                            rotulo: L10n.t.cronogramaPhysicalProgressLabel
                            cor: root.acento
                            valor: ctrl.progressoFisico
                            dica: L10n.t.financeViewTooltipPhysical
                        }
                        Medidor {
                            objectName: "medidorFinanceiro"
                            rotulo: L10n.t.financeViewLabelFinanceProj
                            cor: root.corStatus
                            valor: root.painel.financeiroPct || 0
                            dica: L10n.t.financeViewTooltipFinance + "\n\n" + (root.painel.etapasTexto || "") + "\n"
                        }
                    }
                    Rectangle {
                        objectName: "caixaStatus"
                        Layout.fillWidth: true
                        implicitHeight: linhaStatus.implicitHeight + 24
                        radius: AppTheme.radius12
                        color: AppTheme.alpha(root.corStatus, 0.12)
                        border.color: root.corStatus
                        border.width: 1
                        RowLayout {
                            id: linhaStatus
                            anchors.fill: parent
                            anchors.margins: AppTheme.space12
                            spacing: AppTheme.space12
                            AppIcon {
                                name: root.painel.eficiencia === "adiantado" ? "warning"
                                      : root.painel.eficiencia === "seguranca" ? "shield" : "balance"
                                size: 28
                                color: root.corStatus
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label {
                                    objectName: "tituloStatus"
                                    textFormat: Text.PlainText
                                    text: root.painel.eficiencia === "adiantado" ? L10n.t.clientFinStatusAhead
                                          : root.painel.eficiencia === "seguranca" ? L10n.t.financeViewStatusSafe
                                          : L10n.t.clientFinStatusBalanced
                                    font.bold: true
                                    color: root.corStatus
                                }
                                Label {
                                    Layout.fillWidth: true
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                    text: root.painel.eficiencia === "adiantado" ? L10n.t.financeViewStatusAheadMsg
                                          : root.painel.eficiencia === "seguranca" ? L10n.t.financeViewStatusSafeMsg
                                          : L10n.t.financeViewStatusBalancedMsg
                                    font.pixelSize: AppTheme.fontSize12
                                    color: root.colors.text
                                }
                            }
                        }
                    }
                }

                // Costs.
                ColumnLayout {
                    id: blocoArea
                    objectName: "vistaCustos"
                    visible: root.abaSelecionada === 1
                    Layout.fillWidth: true
                    spacing: AppTheme.space12
                    readonly property bool temArea: root.painel.area > 0
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space12
                        CartaoKpi {
                            objectName: "kpiCustoM2"
                            icone: "straighten"
                            cor: root.acento
                            titulo: L10n.t.clientFinKpiCostM2
                            valor: blocoArea.temArea ? root.moeda(root.painel.custoM2) : "--"
                            subtitulo: blocoArea.temArea ? L10n.t.clientFinKpiAreaValid(Number(root.painel.area).toFixed(1))
                                                             : L10n.t.financeViewKpiAreaNotInf
                            dica: blocoArea.temArea ? L10n.t.financeViewTooltipCostSqM : L10n.t.financeViewTooltipCostSqMNoArea
                            iconeDica: blocoArea.temArea ? "info_outline" : "help"
                        }
                        CartaoKpi {
                            objectName: "kpiAdm"
                            icone: "work"
                            cor: root.colors.orangeAccent
                            titulo: L10n.t.clientFinKpiAdmCosts
                            valor: root.moeda(root.painel.totalAdm)
                            subtitulo: L10n.t.financeViewKpiNotLinked
                            dica: L10n.t.financeViewTooltipAdm + "\n\n" + (root.painel.etapasTexto || "") + "\n"
                            iconeDica: "info_outline"
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 64
                        radius: AppTheme.radius12
                        color: "transparent"
                        border.color: root.colors.divider
                        border.width: 1
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: AppTheme.space8
                            Figura { objectName: "figuraEntradas"; rotulo: L10n.t.financeViewKpiEntries; valor: root.moeda(ctrl.totalEntradas); cor: root.colors.navyBlue }
                            Rectangle { implicitWidth: 1; Layout.fillHeight: true; color: root.colors.divider }
                            Figura { objectName: "figuraSaidas"; rotulo: L10n.t.financeViewKpiExits; valor: root.moeda(ctrl.totalSaidas); cor: root.colors.redDeep }
                            Rectangle { implicitWidth: 1; Layout.fillHeight: true; color: root.colors.divider }
                            Figura { objectName: "figuraSaldo"; rotulo: L10n.t.financeViewKpiBalance; valor: root.moeda(ctrl.saldo); cor: root.colors.successForest }
                        }
                    }
                }

                // Bars.
                DashboardFinanceiro {
                    visible: root.abaSelecionada === 2
                    Layout.fillWidth: true
                    previsto: root.painel.previsto || 0
                    pago: root.painel.pago || 0
                    contrato: root.painel.contrato || 1
                    eficienciaGasto: root.painel.eficienciaGasto || 0
                    saldoContrato: root.painel.saldoContrato || 0
                    moedas: ctrl
                }
            }

            // The strip that opens and closes the header.
            T.AbstractButton {
                objectName: "alternarCabecalho"
                Layout.fillWidth: true
                implicitHeight: 28
                text: L10n.t.clientFinTabEfficiency + " / " + L10n.t.clientFinTabCosts
                Accessible.name: text
                onClicked: root.headerExpandido = !root.headerExpandido
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        name: "expand_less"
                        size: 22
                        color: root.colors.hint
                        rotation: root.headerExpandido ? 0 : 180
                        Behavior on rotation { NumberAnimation { duration: 300 } }
                    }
                }
            }
        }
    }

    FinanceiroFiltros {
        visible: ctrl.obraRecebida && !root.resumo
        Layout.fillWidth: true
        tipoSelecionado: ctrl.filtroTipo
        etapaSelecionada: ctrl.filtroEtapa
        nomesEtapas: root.nomesEtapas
        gerando: ctrl.gerandoPdf
        podeEditar: root.podeEditar
        onTipo: valor => ctrl.setFiltroTipo(valor)
        onEtapa: valor => ctrl.setFiltroEtapa(valor)
        onBusca: texto => ctrl.setFiltroTexto(texto)
        onAdicionar: ctrl.abrirModal("")
        onExtrato: ctrl.escolherExtrato()
        onFolha: ctrl.abrirFolha()
    }

    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        visible: ctrl.obraRecebida && !root.resumo && ctrl.isLoading
        running: visible
    }

    FinanceiroLista {
        visible: ctrl.obraRecebida && !root.resumo && !ctrl.isLoading
        Layout.fillWidth: true
        // Closer to the buttons above in a short window, so that an empty list's add button shows
        // under the hub's header.
        Layout.topMargin: root.Window.height > 0 && root.Window.height < 820 ? 0 : AppTheme.space10
        Layout.bottomMargin: AppTheme.space10
        linhas: ctrl.linhas
        podeEditar: root.podeEditar
        onEditar: id => ctrl.abrirModal(id)
        onAdicionar: ctrl.abrirModal("")
        onExcluir: id => ctrl.confirmarExclusao(id)
    }

    // ---- the header's pieces ----
    component MiniFigura: ColumnLayout {
        id: mini
        property string icone
        property string rotulo
        property string valor
        property string dica
        Layout.fillWidth: true
        spacing: AppTheme.space2
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: AppTheme.space4
            AppIcon { name: mini.icone; size: 14; color: root.acento }
            Label { textFormat: Text.PlainText; text: mini.rotulo; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.colors.hint }
            InfoTooltip { title: mini.rotulo; message: mini.dica; Accessible.name: mini.rotulo }
        }
        Label {
            objectName: mini.objectName + "Valor"
            Layout.alignment: Qt.AlignHCenter
            textFormat: Text.PlainText
            text: mini.valor
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
    }

    component BotaoAba: Button {
        id: aba
        property int indice
        property string icone
        readonly property bool selecionada: root.abaSelecionada === indice
        Layout.fillWidth: true
        Accessible.name: text
        onClicked: root.abaSelecionada = indice
        background: Rectangle {
            radius: AppTheme.radius10
            color: aba.selecionada ? root.acento : "transparent"
            border.color: aba.selecionada ? root.acento : root.colors.divider
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: RowLayout {
            spacing: AppTheme.space4
            Item { Layout.fillWidth: true }
            AppIcon { name: aba.icone; size: 16; color: aba.selecionada ? root.colors.white : root.colors.text }
            Label { textFormat: Text.PlainText; text: aba.text; font.pixelSize: AppTheme.fontSize12; color: aba.selecionada ? root.colors.white : root.colors.text }
            Item { Layout.fillWidth: true }
        }
    }

    component Medidor: ColumnLayout {
        id: medidor
        property string rotulo
        property color cor
        property real valor
        property string dica
        spacing: AppTheme.space4
        ProgressRing {
            Layout.alignment: Qt.AlignHCenter
            value: medidor.valor
            color: medidor.cor
            trackColor: AppTheme.alpha(medidor.cor, 0.15)
            thickness: 8
            Label {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: medidor.valor.toFixed(1) + "%"
                font.pixelSize: AppTheme.fontSize16
                font.bold: true
                color: root.colors.text
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Label { textFormat: Text.PlainText; text: medidor.rotulo; font.pixelSize: AppTheme.fontSize12; color: root.colors.text }
            InfoTooltip { title: medidor.rotulo; message: medidor.dica; Accessible.name: medidor.rotulo }
        }
    }

    component CartaoKpi: Rectangle {
        id: kpi
        property string icone
        property color cor
        property string titulo
        property string valor
        property string subtitulo
        property string dica
        property string iconeDica
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: colunaKpi.implicitHeight + 24
        radius: AppTheme.radius12
        color: AppTheme.alpha(kpi.cor, 0.08)
        border.color: AppTheme.alpha(kpi.cor, 0.4)
        ColumnLayout {
            id: colunaKpi
            anchors.fill: parent
            anchors.margins: AppTheme.space12
            spacing: AppTheme.space4
            RowLayout {
                AppIcon { name: kpi.icone; size: 16; color: kpi.cor }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: kpi.titulo; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: root.colors.text; elide: Text.ElideRight }
                InfoTooltip { title: kpi.titulo; message: kpi.dica; Accessible.name: kpi.titulo }
            }
            Label { objectName: kpi.objectName + "Valor"; textFormat: Text.PlainText; text: kpi.valor; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: kpi.cor }
            Label { objectName: kpi.objectName + "Sub"; textFormat: Text.PlainText; text: kpi.subtitulo; font.pixelSize: AppTheme.fontSize11; color: root.colors.hint }
        }
    }

    component Figura: ColumnLayout {
        id: figura
        property string rotulo
        property string valor
        property color cor
        Layout.fillWidth: true
        spacing: AppTheme.space2
        Label { Layout.alignment: Qt.AlignHCenter; textFormat: Text.PlainText; text: figura.rotulo; font.pixelSize: AppTheme.fontSize11; color: root.colors.hint }
        Label { objectName: figura.objectName + "Valor"; Layout.alignment: Qt.AlignHCenter; textFormat: Text.PlainText; text: figura.valor; font.bold: true; color: figura.cor }
    }
}
