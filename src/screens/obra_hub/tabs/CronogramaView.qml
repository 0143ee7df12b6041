import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The schedule section in its least form: one card per stage of the hub's working list (name,
// planned value, weight, completion with a slider) with its details, edit and delete buttons. It
// writes nothing: every change goes back to the hub through its signals.
//   obraId, etapas (the working list), valorContrato.
Column {
    id: root

    property string obraId: ""
    property var etapas: []
    property real valorContrato: 0

    signal conclusaoAlterada(int indice, real valor)
    signal detalhes(int indice)
    signal editar(int indice)
    signal excluir(int indice)

    readonly property var colors: App.theme.colors

    objectName: "CronogramaView"
    spacing: AppTheme.space8
    padding: AppTheme.space16

    Repeater {
        model: root.etapas
        delegate: Rectangle {
            id: cartao
            required property var modelData
            required property int index
            objectName: "etapa_" + index
            width: root.width - 2 * root.padding
            implicitHeight: conteudo.implicitHeight + 24
            radius: AppTheme.radius12
            color: root.colors.surface
            border.color: root.colors.divider
            border.width: 1

            ColumnLayout {
                id: conteudo
                anchors.fill: parent
                anchors.margins: AppTheme.space12
                spacing: AppTheme.space4
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: cartao.modelData.nome || L10n.t.etapaCardNoName
                        font.bold: true
                        color: root.colors.text
                        elide: Text.ElideRight
                    }
                    ToolButton {
                        objectName: "etapaDetalhes_" + cartao.index
                        Accessible.name: L10n.t.scheduleActionDetailsTech
                        onClicked: root.detalhes(cartao.index)
                        contentItem: AppIcon { name: "info_outline"; size: 20; color: root.colors.icon }
                    }
                    ToolButton {
                        objectName: "etapaEditar_" + cartao.index
                        Accessible.name: L10n.t.scheduleActionEditStep
                        onClicked: root.editar(cartao.index)
                        contentItem: AppIcon { name: "edit"; size: 20; color: root.colors.icon }
                    }
                    ToolButton {
                        objectName: "etapaExcluir_" + cartao.index
                        Accessible.name: L10n.t.scheduleActionDeleteStep
                        onClicked: root.excluir(cartao.index)
                        contentItem: AppIcon { name: "delete"; size: 20; color: root.colors.error }
                    }
                }
                RowLayout {
                    spacing: AppTheme.space12
                    Label {
                        objectName: "etapaValor_" + cartao.index
                        text: CurrencyHelper.formatarComLocale(L10n.localeName, cartao.modelData.valor_orcado || 0)
                        font.pixelSize: AppTheme.fontSize12
                        color: root.colors.hint
                    }
                    Label {
                        text: L10n.t.etapaCardWeight(Number(cartao.modelData.peso || 0).toFixed(2))
                        font.pixelSize: AppTheme.fontSize12
                        color: root.colors.hint
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Slider {
                        id: conclusao
                        objectName: "etapaConclusao_" + cartao.index
                        Layout.fillWidth: true
                        from: 0
                        to: 100
                        stepSize: 1
                        value: cartao.modelData.concluido || 0
                        enabled: cartao.modelData.microgerenciamento !== true
                        Accessible.name: L10n.t.etapaCardPhysicalProgress + " " + (cartao.modelData.nome || "")
                        onMoved: root.conclusaoAlterada(cartao.index, value)
                    }
                    Label {
                        text: Number(cartao.modelData.concluido || 0).toFixed(0) + "%"
                        font.bold: true
                        color: root.colors.text
                    }
                }
            }
        }
    }
}
