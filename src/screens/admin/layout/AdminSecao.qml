import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The scaffold of a console section: one scrolling column 24 from the edges, headed by the
// section's title (24, bold), its subtitle and the header's own controls at its right; the
// section's items follow in their order.
//   pageId (of the console's page, for the section's state), titulo, subtitulo (none when empty),
//   acoes (the header's controls), espacamento (16) between the column's items, larguraMaxima
//   (the column's widest; 0: none), carregando (false: while true a spinner stands in for the
//   column), nomeCarregando (the spinner's object name).
Item {
    id: secao

    property int pageId: 0
    property string titulo: ""
    property string subtitulo: ""
    property alias acoes: acoesCabecalho.data
    property alias espacamento: coluna.spacing
    property real larguraMaxima: 0
    property bool carregando: false
    property string nomeCarregando: ""
    default property alias conteudo: coluna.data

    readonly property var colors: App.theme.colors

    BusyIndicator {
        objectName: secao.nomeCarregando
        anchors.centerIn: parent
        running: secao.carregando
        visible: running
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        visible: !secao.carregando
        clip: true
        contentWidth: width
        contentHeight: coluna.implicitHeight + 2 * AppTheme.space24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            x: AppTheme.space24
            y: AppTheme.space24
            width: secao.larguraMaxima > 0 ? Math.min(rolagem.width - 2 * AppTheme.space24, secao.larguraMaxima)
                                           : rolagem.width - 2 * AppTheme.space24
            spacing: AppTheme.space16

            // The title, the subtitle and the header's controls.
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space4
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: secao.titulo
                        wrapMode: Text.WordWrap
                        font.pixelSize: AppTheme.fontSize24
                        font.bold: true
                        color: secao.colors.text
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: secao.subtitulo !== ""
                        textFormat: Text.PlainText
                        text: secao.subtitulo
                        wrapMode: Text.WordWrap
                        font.pixelSize: AppTheme.fontSize14
                        color: AppTheme.alpha(secao.colors.text, 0.6)
                    }
                }
                RowLayout {
                    id: acoesCabecalho
                    visible: children.length > 0
                    spacing: AppTheme.space8
                }
            }
        }
    }
}
