pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The client's finance tab, read-only. The detailed view (the manager gave the full finance):
// the collapsible header (efficiency and costs), the filter row with the export button, the
// filter panel and the cards. The simple view: physical progress, contract value and the total
// paid. The export runs when the manager allows statements; otherwise a notice says so.
//   controller (the client home's ClienteController), pageId (the client home's page).
Flickable {
    id: root

    property ClienteController controller: null
    property int pageId: 0
    property bool headerAberto: false
    property int headerVista: 0
    property bool filtrosAbertos: false
    readonly property alias estado: estado
    readonly property var colors: App.theme.colors
    readonly property color acento: App.theme.dark ? colors.brandCyan : colors.navyBlue
    readonly property var fig: estado.figuras
    readonly property color corStatus: fig.eficiencia === "adiantado" ? colors.orangeAccent
                                       : fig.eficiencia === "seguranca" ? colors.success : acento

    objectName: "ClienteFinanceiroTab"
    contentHeight: coluna.implicitHeight + 80
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ClienteFinanceiroState {
        id: estado
        controller: root.controller
        pageId: root.pageId
        Component.onCompleted: { app = App; start() }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !estado.obraRecebida || (estado.detalhado && !estado.lancamentosRecebidos)
        running: visible
    }

    ColumnLayout {
        id: coluna
        width: root.width
        spacing: AppTheme.space12

        // ---- simple view ----
        ColumnLayout {
            objectName: "modoSimples"
            visible: estado.obraRecebida && !estado.detalhado
            Layout.fillWidth: true
            Layout.margins: AppTheme.space16
            spacing: AppTheme.space12
            BotaoExportar {
                objectName: "exportarResumo"
                Layout.alignment: Qt.AlignRight
                text: L10n.t.clientFinExportSummary
                onClicked: estado.exportar(true)
            }
            GlassCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: AppTheme.space8
                    Label { text: L10n.t.clientFinSimplePhysicalAdv; font.family: "Inter"; color: root.colors.text }
                    Label {
                        objectName: "fisicoSimples"
                        textFormat: Text.PlainText
                        text: root.fig.fisicoTexto || CurrencyHelper.numero(L10n.localeName, 0, 1) + "%"
                        font.family: "Inter"
                        font.pixelSize: AppTheme.fontSize32
                        font.bold: true
                        color: root.acento
                    }
                    BarraProgresso { Layout.fillWidth: true; fracao: root.fig.fracaoFisica || 0; cor: root.acento }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { text: L10n.t.clientFinSimpleContractVal; font.family: "Inter"; font.pixelSize: AppTheme.fontSize12; color: root.colors.hint }
                            Label { objectName: "contratoSimples"; textFormat: Text.PlainText; text: root.fig.contratoSimples || ""; font.family: "Inter"; font.bold: true; color: root.colors.text }
                        }
                        Rectangle { implicitWidth: 1; implicitHeight: 36; color: root.colors.divider }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { text: L10n.t.clientFinSimpleTotalPaid; font.family: "Inter"; font.pixelSize: AppTheme.fontSize12; color: root.colors.hint }
                            Label { objectName: "totalPagoSimples"; textFormat: Text.PlainText; text: root.fig.totalPago || ""; font.family: "Inter"; font.bold: true; color: root.colors.successForest }
                        }
                    }
                }
            }
            GlassCard {
                objectName: "avisoRestrito"
                visible: !estado.downloadPermitido
                Layout.fillWidth: true
                RowLayout {
                    width: parent ? parent.width : 0
                    spacing: AppTheme.space12
                    AppIcon { name: "lock"; size: 22; color: root.colors.grey }
                    Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: L10n.t.clientFinSimpleRestricted; font.family: "Inter"; color: root.colors.text }
                }
            }
        }

        // ---- detailed view ----
        Rectangle {
            objectName: "cabecalhoCliente"
            visible: estado.obraRecebida && estado.detalhado && estado.lancamentosRecebidos
            Layout.fillWidth: true
            implicitHeight: cab.implicitHeight
            color: root.colors.surface
            radius: AppTheme.radius24
            ColumnLayout {
                id: cab
                width: parent.width
                spacing: 0
                RowLayout {
                    visible: !root.headerAberto
                    Layout.fillWidth: true
                    Layout.margins: AppTheme.space16
                    ColumnLayout {
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            Label { text: L10n.t.clientFinSimpleTotalPaid.toUpperCase(); font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.colors.hint }
                            InfoTooltip { title: L10n.t.clientFinSimpleTotalPaid; message: L10n.t.clientFinTooltipTotalPaid; Accessible.name: title }
                        }
                        Label { objectName: "totalPagoCabecalho"; Layout.alignment: Qt.AlignHCenter; textFormat: Text.PlainText; text: root.fig.totalGeral || ""; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.acento }
                    }
                    Rectangle { implicitWidth: 1; implicitHeight: 36; color: root.colors.divider }
                    ColumnLayout {
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            Label { text: L10n.t.clientFinContract; font.pixelSize: AppTheme.fontSize11; font.bold: true; color: root.colors.hint }
                            InfoTooltip { title: L10n.t.clientFinContract; message: L10n.t.clientFinTooltipContract; Accessible.name: title }
                        }
                        Label { objectName: "contratoCabecalho"; Layout.alignment: Qt.AlignHCenter; textFormat: Text.PlainText; text: root.fig.contratoCabecalho || ""; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: root.colors.text }
                    }
                }
                ColumnLayout {
                    visible: root.headerAberto
                    Layout.fillWidth: true
                    Layout.margins: AppTheme.space16
                    spacing: AppTheme.space12
                    RowLayout {
                        visible: estado.eficienciaOferecida
                        Layout.fillWidth: true
                        BotaoVista { objectName: "vistaEficienciaCliente"; indice: 0; icone: "speed"; text: L10n.t.clientFinTabEfficiency }
                        BotaoVista { objectName: "vistaCustosCliente"; indice: 1; icone: "attach_money"; text: L10n.t.clientFinTabCosts }
                    }
                    // Efficiency.
                    ColumnLayout {
                        visible: estado.eficienciaOferecida && root.headerVista !== 1
                        Layout.fillWidth: true
                        spacing: AppTheme.space12
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            spacing: AppTheme.space24
                            ColumnLayout {
                                ProgressRing {
                                    id: anelFisico
                                    Layout.alignment: Qt.AlignHCenter; value: root.fig.fisico || 0; color: root.acento
                                    trackColor: AppTheme.alpha(root.acento, 0.15); thickness: 8
                                    Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: CurrencyHelper.numero(L10n.localeName, anelFisico.value, 1) + "%"; font.bold: true; color: root.colors.text }
                                }
                                RowLayout {
                                    Label { text: L10n.t.cronogramaPhysicalProgressLabel; font.pixelSize: AppTheme.fontSize12; color: root.colors.text }
                                    InfoTooltip { title: L10n.t.cronogramaPhysicalProgressLabel; message: L10n.t.clientFinTooltipPhysicalProg; Accessible.name: title }
                                }
                            }
                            Rectangle { implicitWidth: 1; implicitHeight: 80; color: root.colors.divider }
                            ColumnLayout {
                                ProgressRing {
                                    id: anelFinanceiro
                                    objectName: "anelFinanceiroCliente"
                                    Layout.alignment: Qt.AlignHCenter; value: root.fig.financeiroPct || 0; color: root.corStatus
                                    trackColor: AppTheme.alpha(root.corStatus, 0.15); thickness: 8
                                    Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: CurrencyHelper.numero(L10n.localeName, anelFinanceiro.value, 1) + "%"; font.bold: true; color: root.colors.text }
                                }
                                RowLayout {
                                    Label { text: L10n.t.financeViewLabelFinanceProj; font.pixelSize: AppTheme.fontSize12; color: root.colors.text }
                                    InfoTooltip { title: L10n.t.financeViewLabelFinanceProj; message: L10n.t.clientFinTooltipFinProg(root.fig.etapasTexto || ""); Accessible.name: title }
                                }
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: st.implicitHeight + 24
                            radius: AppTheme.radius12
                            color: AppTheme.alpha(root.corStatus, 0.12)
                            border.color: root.corStatus
                            RowLayout {
                                id: st
                                anchors.fill: parent
                                anchors.margins: AppTheme.space12
                                AppIcon { name: root.fig.eficiencia === "adiantado" ? "warning" : root.fig.eficiencia === "seguranca" ? "shield" : "balance"; size: 26; color: root.corStatus }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Label {
                                        objectName: "statusCliente"
                                        textFormat: Text.PlainText
                                        text: root.fig.eficiencia === "adiantado" ? L10n.t.clientFinStatusAhead
                                              : root.fig.eficiencia === "seguranca" ? L10n.t.clientFinStatusSafe : L10n.t.clientFinStatusBalanced
                                        font.bold: true
                                        color: root.corStatus
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        font.pixelSize: AppTheme.fontSize12
                                        color: root.colors.text
                                        textFormat: Text.PlainText
                                        text: root.fig.eficiencia === "adiantado" ? L10n.t.clientFinStatusAheadMsg
                                              : root.fig.eficiencia === "seguranca" ? L10n.t.clientFinStatusSafeMsg : L10n.t.clientFinStatusBalancedMsg
                                    }
                                }
                            }
                        }
                    }
                    // Costs.
                    ColumnLayout {
                        visible: !estado.eficienciaOferecida || root.headerVista === 1
                        Layout.fillWidth: true
                        spacing: AppTheme.space12
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space12
                            Kpi {
                                objectName: "kpiCustoM2Cliente"
                                icone: "straighten"; cor: root.acento; titulo: L10n.t.clientFinKpiCostM2
                                valor: root.fig.custoM2 || "--"; subtitulo: root.fig.areaTexto || ""
                                dica: root.fig.temArea ? L10n.t.clientFinTooltipCostM2Valid : L10n.t.clientFinTooltipCostM2Invalid
                                iconeDica: root.fig.temArea ? "info_outline" : "help"
                            }
                            Kpi {
                                icone: "work"; cor: root.colors.orangeAccent; titulo: L10n.t.clientFinKpiAdmCosts
                                valor: root.fig.totalAdm || ""; subtitulo: L10n.t.clientFinKpiUnlinked
                                dica: L10n.t.clientFinTooltipAdmCosts(root.fig.etapasTexto || "")
                                iconeDica: "info_outline"
                            }
                        }
                        Kpi {
                            Layout.fillWidth: true
                            icone: "attach_money"; cor: root.acento; titulo: L10n.t.clientFinTotalInvestment
                            valor: root.fig.totalGeral || ""; subtitulo: L10n.t.clientFinTotalLinkedAndAdm
                            dica: L10n.t.clientFinTooltipTotalPaid; iconeDica: "info_outline"
                        }
                    }
                }
                T.AbstractButton {
                    objectName: "alternarCabecalhoCliente"
                    Layout.fillWidth: true
                    implicitHeight: 28
                    text: L10n.t.clientFinTabEfficiency + " / " + L10n.t.clientFinTabCosts
                        Accessible.name: text
                    onClicked: root.headerAberto = !root.headerAberto
                    contentItem: Item {
                        AppIcon { anchors.centerIn: parent; name: root.headerAberto ? "expand_less" : "expand_more"; size: 22; color: root.colors.hint }
                    }
                }
            }
        }

        RowLayout {
            visible: estado.obraRecebida && estado.detalhado && estado.lancamentosRecebidos
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space16
            Layout.rightMargin: AppTheme.space16
            Button {
                objectName: "alternarFiltrosCliente"
                flat: true
                text: root.filtrosAbertos ? L10n.t.clientFinFilterHide : L10n.t.clientFinFilterShow
                Accessible.name: text
                onClicked: root.filtrosAbertos = !root.filtrosAbertos
                contentItem: RowLayout {
                    AppIcon { name: root.filtrosAbertos ? "filter_list_off" : "filter_list"; size: 18; color: root.filtrosAbertos ? root.acento : root.colors.grey }
                    Label { text: root.filtrosAbertos ? L10n.t.clientFinFilterHide : L10n.t.clientFinFilterShow; color: root.filtrosAbertos ? root.acento : root.colors.grey }
                }
            }
            Item { Layout.fillWidth: true }
            BotaoExportar {
                objectName: "exportarDetalhado"
                text: L10n.t.supplyBtnExport
                onClicked: estado.exportar(false)
            }
        }

        ClienteFinanceiroFiltros {
            visible: opacity > 0
            opacity: estado.detalhado && root.filtrosAbertos ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space16
            Layout.rightMargin: AppTheme.space16
            estado: estado
        }

        EstadoVazio {
            objectName: "clienteSemLancamentos"
            visible: estado.detalhado && estado.lancamentosRecebidos && estado.cartoes.count === 0
            Layout.fillWidth: true
            Layout.preferredHeight: 260
            icon: "attach_money"
            title: L10n.t.clientFinEmptyListTitle
            subtitle: L10n.t.clientFinEmptyListDesc
        }

        Repeater {
            model: estado.detalhado ? estado.cartoes : []
            delegate: ClienteTransacaoCard {
                required receita
                required descricao
                required dataTexto
                required etapa
                required valor
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.space16
                Layout.rightMargin: AppTheme.space16
            }
        }
    }

    component BotaoExportar: Button {
        id: exp
        flat: true
        Accessible.name: text
        contentItem: RowLayout {
            AppIcon { name: estado.downloadPermitido ? "download" : "lock"; size: 18; color: estado.downloadPermitido ? root.acento : root.colors.grey }
            Label { textFormat: Text.PlainText; text: exp.text; font.family: "Inter"; color: estado.downloadPermitido ? root.acento : root.colors.grey }
        }
    }

    component BotaoVista: Button {
        id: vista
        property int indice
        property string icone
        readonly property bool selecionada: root.headerVista === indice
        Layout.fillWidth: true
        Accessible.name: text
        onClicked: root.headerVista = indice
        background: Rectangle {
            radius: AppTheme.radius10
            color: vista.selecionada ? root.acento : "transparent"
            border.color: vista.selecionada ? root.acento : root.colors.divider
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: RowLayout {
            Item { Layout.fillWidth: true }
            AppIcon { name: vista.icone; size: 16; color: vista.selecionada ? root.colors.white : root.colors.text }
            Label { textFormat: Text.PlainText; text: vista.text; color: vista.selecionada ? root.colors.white : root.colors.text }
            Item { Layout.fillWidth: true }
        }
    }

    component Kpi: Rectangle {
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
        implicitHeight: ck.implicitHeight + 24
        radius: AppTheme.radius12
        color: AppTheme.alpha(kpi.cor, 0.08)
        border.color: AppTheme.alpha(kpi.cor, 0.4)
        ColumnLayout {
            id: ck
            anchors.fill: parent
            anchors.margins: AppTheme.space12
            RowLayout {
                AppIcon { name: kpi.icone; size: 16; color: kpi.cor }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: kpi.titulo; font.family: "Inter"; font.pixelSize: AppTheme.fontSize12; font.bold: true; color: root.colors.text; elide: Text.ElideRight }
                InfoTooltip { title: kpi.titulo; message: kpi.dica; Accessible.name: kpi.titulo }
            }
            Label { objectName: kpi.objectName + "Valor"; textFormat: Text.PlainText; text: kpi.valor; font.family: "Inter"; font.pixelSize: AppTheme.fontSize18; font.bold: true; color: kpi.cor }
            Label { objectName: kpi.objectName + "Sub"; textFormat: Text.PlainText; text: kpi.subtitulo; font.family: "Inter"; font.pixelSize: AppTheme.fontSize11; color: root.colors.hint }
        }
    }
}
