import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The budget consumption: expenses against income as a bar, the physical progress as a chip.
// Nothing is shown when income and expenses are both 0.
//   receitas, despesas, fracaoUsada (0..1), progressoFisico (percent), moedas (the
//   controller that writes the money texts).
GlassCard {
    id: root

    property real receitas: 0
    property real despesas: 0
    property real fracaoUsada: 0
    property real progressoFisico: 0
    // Writes the money texts (none: the plain number).
    property FinanceiroController moedas: null

    function formatar(valor) { return moedas ? moedas.moeda(valor, L10n.localeName) : String(valor) }
    readonly property var colors: App.theme.colors
    readonly property color acento: App.theme.dark ? colors.brandCyan : colors.brandBlue

    objectName: "FinanceiroGraficos"
    visible: receitas !== 0 || despesas !== 0
    radius: AppTheme.radius12
    padding: AppTheme.space20

    ColumnLayout {
        width: root.availableWidth
        spacing: AppTheme.space12
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: L10n.t.financeChartBudgetConsumption
                font.bold: true
                color: root.colors.text
            }
            Rectangle {
                objectName: "chipFisico"
                visible: root.progressoFisico > 0
                radius: AppTheme.radius8
                color: AppTheme.alpha(root.colors.success, 0.15)
                implicitWidth: chip.implicitWidth + 16
                implicitHeight: chip.implicitHeight + 8
                Label {
                    id: chip
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: L10n.t.financeChartPhysicalPrefix + " " + root.progressoFisico.toFixed(1) + "%"
                    font.pixelSize: AppTheme.fontSize11
                    font.bold: true
                    color: root.colors.success
                }
            }
        }
        BarraProgresso {
            objectName: "barraConsumo"
            Layout.fillWidth: true
            altura: 12
            fracao: root.fracaoUsada
            cor: root.acento
            gradiente: true
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "usado"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: L10n.t.financeChartUsedPercentage((root.fracaoUsada * 100).toFixed(1))
                font.pixelSize: AppTheme.fontSize12
                color: root.acento
            }
            Label {
                objectName: "disponivel"
                textFormat: Text.PlainText
                text: L10n.t.financeChartAvailableSpace(root.formatar(root.receitas - root.despesas))
                font.pixelSize: AppTheme.fontSize12
                color: root.colors.hint
            }
        }
    }
}
