pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vindral

// The finance entry form, a bottom sheet: the type halves, description, amount, the stage and,
// for expenses, the team member the expense advances; save, and delete when editing.
//   obraId, nomesEtapas, lancamento (the edited entry, none for a new one), pageId (the hub's).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string obraId: ""
    property var nomesEtapas: []
    property lancamento lancamento
    property int pageId: 0
    // Set once the user types: what was typed asks before the sheet is dismissed (DialogLayer).
    property bool temEntrada: false
    readonly property alias estado: estado

    objectName: "ModalLancamento"
    padding: AppTheme.space20
    implicitWidth: 560
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20

    ModalLancamentoState {
        id: estado
        obraId: root.obraId
        nomesEtapas: root.nomesEtapas
        onFechar: App.dialogs.close(root.dialogId)
        Component.onCompleted: {
            lancamento = root.lancamento
            pageId = root.pageId
            app = App
            start()
        }
    }

    component MetadeTipo: T.AbstractButton {
        id: metade
        property string valor
        property color cor
        readonly property bool selecionada: estado.tipoSelecionado === valor
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 44
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: selecionada
        onClicked: estado.tipoSelecionado = valor
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius8
            color: metade.selecionada ? AppTheme.alpha(metade.cor, 0.2) : "transparent"
            border.color: metade.selecionada ? metade.cor : root.colors.divider
            border.width: 1
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: Label {
            textFormat: Text.PlainText
            text: metade.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.bold: true
            color: metade.selecionada ? metade.cor : root.colors.grey
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            objectName: "tituloModal"
            Layout.fillWidth: true
            text: estado.edicao ? L10n.t.financeModalEdit : L10n.t.financeModalNew
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
        ToolButton {
            objectName: "excluirLancamento"
            visible: estado.edicao
            text: L10n.t.financeModalDeleteTooltip
            display: AbstractButton.IconOnly
            Accessible.name: text
            ToolTip.visible: hovered
            ToolTip.text: text
            onClicked: estado.deletar()
            contentItem: AppIcon { name: "delete"; size: 22; color: root.colors.redAccent }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space8
        MetadeTipo { objectName: "tipoDespesa"; valor: "despesa"; cor: root.colors.redAccent; text: L10n.t.financeModalTypeExpense }
        MetadeTipo { objectName: "tipoReceita"; valor: "receita"; cor: root.colors.success; text: L10n.t.financeModalTypeIncome }
    }

    TextField {
        objectName: "campoDescricao"
        Layout.fillWidth: true
        placeholderText: L10n.t.financeModalDescLabel
        Accessible.name: placeholderText
        text: estado.descricao
        onTextEdited: {
            root.temEntrada = true
            estado.descricao = text
        }
    }

    TextField {
        objectName: "campoValor"
        Layout.fillWidth: true
        placeholderText: L10n.t.financeModalValueLabel + " (" + estado.simboloMoeda + ")"
        Accessible.name: placeholderText
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: estado.valorTexto
        onTextEdited: {
            root.temEntrada = true
            estado.valorTexto = text
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space4
        Label { text: L10n.t.financeModalStepLabel; font.pixelSize: AppTheme.fontSize12; color: root.colors.hint }
        ComboBox {
            id: comboEtapa
            objectName: "campoEtapa"
            Layout.fillWidth: true
            model: root.nomesEtapas
            currentIndex: root.nomesEtapas.indexOf(estado.etapaVinculada)
            displayText: currentIndex < 0 ? L10n.t.financeModalStepHint : estado.traduzir(currentText)
            Accessible.name: L10n.t.financeModalStepLabel
            onActivated: index => estado.etapaVinculada = root.nomesEtapas[index]
            delegate: PlainMenuItem {
                required property var modelData
                required property int index
                width: comboEtapa.width
                text: estado.traduzir(modelData)
                highlighted: comboEtapa.highlightedIndex === index
                Accessible.name: text
            }
        }
    }

    ColumnLayout {
        objectName: "blocoAdiantamento"
        visible: estado.tipoSelecionado === "despesa"
        Layout.fillWidth: true
        spacing: AppTheme.space4
        Label { text: L10n.t.financeModalAdvanceLabel; font.pixelSize: AppTheme.fontSize12; color: root.colors.hint }
        BusyIndicator {
            visible: estado.carregandoEquipe
            running: visible
            implicitWidth: 24
            implicitHeight: 24
        }
        AccessibleComboBox {
            objectName: "campoColaborador"
            visible: !estado.carregandoEquipe
            Layout.fillWidth: true
            readonly property var ids: ["", ...estado.equipeIds]
            model: [L10n.t.financeModalAdvanceNone, ...estado.equipeTextos]
            currentIndex: estado.indiceColaborador
            Accessible.name: L10n.t.financeModalAdvanceLabel
            onActivated: index => estado.escolherColaborador(ids[index])
        }
    }

    T.AbstractButton {
        id: salvar
        objectName: "salvarLancamento"
        Layout.fillWidth: true
        implicitHeight: 50
        text: L10n.t.financeModalBtnSave
        Accessible.name: text
        onClicked: estado.salvar()
        HoverHandler { id: pairar; cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: AppTheme.radius8
            color: App.theme.dark ? AppTheme.alpha(root.colors.white, pairar.hovered ? 0.1 : 0.05)
                                  : (pairar.hovered ? AppTheme.alpha(root.colors.primary, 0.8) : root.colors.primary)
            border.color: App.theme.dark ? root.colors.white : "transparent"
            border.width: App.theme.dark ? 1 : 0
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        contentItem: RowLayout {
            spacing: AppTheme.space8
            Item { Layout.fillWidth: true }
            AppIcon { name: "save"; size: 20; color: root.colors.white }
            Label { textFormat: Text.PlainText; text: salvar.text; font.bold: true; color: root.colors.white }
            Item { Layout.fillWidth: true }
        }
    }
}
