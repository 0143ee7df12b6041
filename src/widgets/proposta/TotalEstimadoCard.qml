import QtQuick
import QtQuick.Layouts
import Vindral

// The proposal's total: the caption with the acronym " CUB" and its tooltip, the total as money
// in large type (scaled down to fit; glowing softly in the dark theme), and a chip with the state
// and the standard.
//   total, uf, nomePadrao.
GlassCard {
    id: root

    property real total: 0
    property string uf: ""
    property string nomePadrao: ""
    readonly property var colors: App.theme.colors

    ColumnLayout {
        width: parent.width
        spacing: AppTheme.space8

        Row {
            Layout.alignment: Qt.AlignHCenter
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.t.propCompTotalCostLabel
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                font.letterSpacing: 1.2
                color: root.colors.grey
            }
            SiglaTooltipInline {
                anchors.verticalCenter: parent.verticalCenter
                sigla: " CUB"
                tooltip: "Custo Unitário Básico (Sinduscon)"
                tamanho: AppTheme.fontSize10
                corTexto: root.colors.grey
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: valor.height
            RectangularShadow {
                anchors.centerIn: valor
                width: valor.paintedWidth
                height: valor.paintedHeight
                visible: App.theme.dark
                radius: AppTheme.radius16
                blur: 20
                color: AppTheme.alpha(root.colors.primary, 0.25)
            }
            Text {
                id: valor
                objectName: "totalValue"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: PropostaComponentsUtils.moeda(L10n.localeName, root.total)
                font.pixelSize: AppTheme.fontSize32
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: AppTheme.fontSize12
                color: root.colors.text
            }
        }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            implicitWidth: chip.implicitWidth + 24
            implicitHeight: chip.implicitHeight + 10
            radius: height / 2
            color: AppTheme.alpha(root.colors.primary, 0.12)
            Text {
                id: chip
                objectName: "refChip"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.parent.width - 24)
                textFormat: Text.PlainText
                text: L10n.t.propCompRefLabel(root.uf, root.nomePadrao)
                elide: Text.ElideRight
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                color: root.colors.primary
            }
        }
    }
}
