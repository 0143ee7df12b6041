pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The month groups of a gallery: each group's label in bold above a grid of square tiles at most
// 100 pixels wide with 4-pixel gaps, laid out in full (the grid does not scroll by itself).
//   grupos (a model of month groups: rotulo, and fotos, a model of photos with docId, thumb,
//   indice, dataCurta), selecao (selected ids), alinharDataDireita, nomeTile (the tiles' object
//   name prefix); clicado(docId, indice, modifiers), pressionadoLongo(docId).
ColumnLayout {
    id: root

    property var grupos: null
    property var selecao: []
    property bool alinharDataDireita: false
    property string nomeTile: "foto"

    signal clicado(string docId, int indice, int modifiers)
    signal pressionadoLongo(string docId)

    readonly property int colunas: Math.max(1, Math.ceil((width + 4) / 104))
    readonly property real lado: Math.floor((width - (colunas - 1) * 4) / colunas)

    spacing: AppTheme.space16

    Repeater {
        model: root.grupos
        delegate: ColumnLayout {
            id: grupo
            required property string rotulo
            required property var fotos
            Layout.fillWidth: true
            spacing: AppTheme.space8
            Label {
                textFormat: Text.PlainText
                text: grupo.rotulo
                font.pixelSize: AppTheme.fontSize14
                font.bold: true
                color: App.theme.colors.text
            }
            Flow {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: grupo.fotos
                    delegate: FotoGaleriaTile {
                        id: tile
                        required thumb
                        required property string docId
                        required property int indice
                        required property string dataCurta
                        objectName: root.nomeTile + "_" + tile.indice
                        width: root.lado
                        height: root.lado
                        dataTexto: tile.dataCurta
                        alinharDataDireita: root.alinharDataDireita
                        selecionado: root.selecao.indexOf(tile.docId) >= 0
                        onClicado: modifiers => root.clicado(tile.docId, tile.indice, modifiers)
                        onPressionadoLongo: root.pressionadoLongo(tile.docId)
                    }
                }
            }
        }
    }
}
