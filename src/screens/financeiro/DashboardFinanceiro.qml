pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Planned against paid over the contract value: two bars, the spending efficiency and the
// contract balance. Its texts are the same in every language.
//   previsto, pago, contrato (already 1 when missing), eficienciaGasto, saldoContrato, moedas
//   (the controller that writes the money texts).
Rectangle {
    id: root

    property real previsto: 0
    property real pago: 0
    property real contrato: 1
    property real eficienciaGasto: 0
    property real saldoContrato: 0
    // Writes the money texts (none: the plain number).
    property FinanceiroController moedas: null

    function formatar(valor) { return moedas ? moedas.moeda(valor, L10n.localeName) : String(valor) }
    readonly property var colors: App.theme.colors

    objectName: "DashboardFinanceiro"
    implicitHeight: coluna.implicitHeight + 40
    radius: AppTheme.radius12
    color: App.theme.dark ? colors.surfaceDark : colors.white
    border.color: App.theme.dark ? "transparent" : colors.greyLighter
    border.width: 1

    component Barra: ColumnLayout {
        id: barra
        property string rotulo
        property real valor
        property color cor
        Layout.fillWidth: true
        spacing: AppTheme.space4
        RowLayout {
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: barra.rotulo; font.pixelSize: AppTheme.fontSize12; color: root.colors.text }
            Label { textFormat: Text.PlainText; text: root.formatar(barra.valor); font.pixelSize: AppTheme.fontSize12; font.bold: true; color: barra.cor }
        }
        BarraProgresso {
            Layout.fillWidth: true
            fracao: root.contrato > 0 ? barra.valor / root.contrato : 0
            cor: barra.cor
        }
    }

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        anchors.margins: AppTheme.space20
        spacing: AppTheme.space12
        Label {
            text: "VISÃO GERAL: PREVISTO X REALIZADO"
            font.pixelSize: AppTheme.fontSize11
            font.bold: true
            font.letterSpacing: 1.2
            color: root.colors.hint
        }
        Barra { objectName: "barraOrcado"; rotulo: "Orçado (Etapas)"; valor: root.previsto; cor: root.colors.slate }
        Barra { objectName: "barraPago"; rotulo: "Pago (Financeiro)"; valor: root.pago; cor: root.colors.success }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.colors.divider }
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Label { text: "Eficiência de Gasto"; font.pixelSize: AppTheme.fontSize11; color: root.colors.hint }
                Label { objectName: "eficienciaGasto"; textFormat: Text.PlainText; text: root.eficienciaGasto.toFixed(1) + "%"; font.bold: true; color: root.colors.text }
            }
            ColumnLayout {
                Label { text: "Saldo Contrato"; font.pixelSize: AppTheme.fontSize11; color: root.colors.hint }
                Label { objectName: "saldoContrato"; textFormat: Text.PlainText; text: root.formatar(root.saldoContrato); font.bold: true; color: root.colors.text }
            }
        }
    }
}
