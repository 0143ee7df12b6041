import QtQuick
import QtQuick.Layouts
import Vindral

// A bold section title followed by an information icon whose tip stays 4 seconds.
//   titulo, dica.
RowLayout {
    id: root

    property string titulo: ""
    property string dica: ""

    spacing: AppTheme.space4

    Text {
        textFormat: Text.PlainText
        text: root.titulo
        font.pixelSize: AppTheme.fontSize15
        font.bold: true
        color: App.theme.colors.text
    }
    CalcInfoIcon {
        dica: root.dica
        duracao: 4000
        nome: root.titulo
    }
    Item { Layout.fillWidth: true }
}
