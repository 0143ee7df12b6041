import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The project's daily reports in their least form: the newest ten, each with its date, activities
// and observations, and the new-report control. A tap opens the report.
//   obraId; novoRelatorio() and abrirRelatorio(dados, id) go back to the hub.
Column {
    id: root

    property string obraId: ""
    readonly property alias lista: estado
    readonly property var colors: App.theme.colors

    signal novoRelatorio()
    signal abrirRelatorio(var dados, string id)

    // The hub restarts the list after a new report.
    function iniciarStream() { estado.iniciarStream() }

    objectName: "DiariosView"
    spacing: AppTheme.space8
    padding: AppTheme.space16

    DiariosViewState {
        id: estado
        visivel: root.visible
        obraId: root.obraId
        app: App
    }

    Button {
        objectName: "diariosNovo"
        text: L10n.t.hubRdoNew
        flat: true
        Accessible.name: text
        onClicked: root.novoRelatorio()
    }

    BusyIndicator {
        visible: estado.carregando && estado.relatorios.length === 0
        running: visible
    }

    Label {
        objectName: "diariosVazio"
        visible: !estado.carregando && estado.relatorios.length === 0
        text: L10n.t.hubRdoEmpty
        color: root.colors.hint
    }

    Repeater {
        model: estado.relatorios
        delegate: Rectangle {
            id: item
            required property var modelData
            required property int index
            objectName: "diario_" + index
            width: root.width - 2 * root.padding
            implicitHeight: conteudo.implicitHeight + 24
            radius: AppTheme.radius12
            color: root.colors.surface
            border.color: root.colors.divider
            border.width: 1
            Accessible.role: Accessible.Button
            Accessible.name: item.modelData.atividades
            Accessible.onPressAction: root.abrirRelatorio(item.modelData.dados, item.modelData.id)

            ColumnLayout {
                id: conteudo
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                spacing: AppTheme.space4
                Label {
                    text: item.modelData.data
                    font.pixelSize: AppTheme.fontSize12
                    color: root.colors.hint
                }
                Label {
                    Layout.fillWidth: true
                    text: item.modelData.atividades
                    font.bold: true
                    color: root.colors.text
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: item.modelData.observacoes
                    color: root.colors.text
                    wrapMode: Text.Wrap
                }
            }
            TapHandler {
                onTapped: root.abrirRelatorio(item.modelData.dados, item.modelData.id)
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
