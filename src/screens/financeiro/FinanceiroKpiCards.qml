pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Three figure cards: income, expenses and the balance (cyan from 0 up, red below).
//   entradas, saidas, saldo; moedas: the controller that writes the money texts.
RowLayout {
    id: root

    property real entradas: 0
    property real saidas: 0
    property real saldo: 0
    // Writes the money texts (none: the plain number).
    property FinanceiroController moedas: null

    function formatar(valor) { return moedas ? moedas.moeda(valor, L10n.localeName) : String(valor) }
    readonly property var colors: App.theme.colors

    objectName: "FinanceiroKpiCards"
    spacing: AppTheme.space10

    component Cartao: GlassCard {
        id: cartao
        property string icone
        property string rotulo
        property string valor
        property color cor
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        radius: AppTheme.radius8
        padding: AppTheme.space12
        accessibleName: rotulo + " " + valor
        ColumnLayout {
            width: cartao.availableWidth
            spacing: AppTheme.space4
            RowLayout {
                spacing: AppTheme.space4
                AppIcon { name: cartao.icone; size: 14; color: cartao.cor }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: cartao.rotulo
                    font.pixelSize: AppTheme.fontSize10
                    font.bold: true
                    color: root.colors.hint
                    elide: Text.ElideRight
                }
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: cartao.valor
                font.bold: true
                font.pixelSize: AppTheme.fontSize16
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                color: cartao.cor
            }
        }
    }

    Cartao { objectName: "kpiEntradas"; icone: "arrow_downward"; rotulo: L10n.t.financeKpiEntries; valor: root.formatar(root.entradas); cor: root.colors.success }
    Cartao { objectName: "kpiSaidas"; icone: "arrow_upward"; rotulo: L10n.t.financeKpiExits; valor: root.formatar(root.saidas); cor: root.colors.redAccent }
    Cartao {
        objectName: "kpiSaldo"
        icone: "account_balance_wallet"
        rotulo: L10n.t.financeKpiBalance
        valor: root.formatar(root.saldo)
        cor: root.saldo >= 0 ? root.colors.brandCyan : root.colors.redAccent
    }
}
