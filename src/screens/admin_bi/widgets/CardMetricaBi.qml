import QtQuick
import QtQuick.Layouts
import Vindral

// One business figure: the icon and the title in the card's colour above the value, which is
// scaled down until it fits the card's width.
//   titulo, valor, icone (an AppIcons name), cor.
GlassCard {
    id: card

    property string titulo: ""
    property string valor: ""
    property string icone: ""
    property color cor: App.theme.colors.primary

    padding: AppTheme.space16
    radius: AppTheme.radius16
    accessibleName: card.titulo + ": " + card.valor

    ColumnLayout {
        width: parent ? parent.width : implicitWidth
        spacing: AppTheme.space8
        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            AppIcon {
                name: card.icone
                color: card.cor
                implicitWidth: 18
                implicitHeight: 18
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.titulo
                elide: Text.ElideRight
                font.pixelSize: AppTheme.fontSize12
                font.bold: true
                color: card.cor
            }
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: valorTexto.height
            Text {
                id: valorTexto
                objectName: "metricValue"
                textFormat: Text.PlainText
                text: card.valor
                font.pixelSize: AppTheme.fontSize24
                font.bold: true
                color: App.theme.colors.text
                // Scaled down, never up, to fit the card.
                scale: Math.min(1, parent.width / Math.max(1, implicitWidth))
                transformOrigin: Item.Left
            }
        }
    }
}
