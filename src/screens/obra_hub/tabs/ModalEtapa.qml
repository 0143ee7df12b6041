import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A stage's dialog, new or edited: name, planned value (up to the limit), sub-stages one per line,
// start and end dates and the micromanagement flag. Cancel answers nothing; save answers
// {nome, valor_orcado, sub_etapas, data_inicio, data_fim, microgerenciamento} once the fields
// pass CronogramaActions.validar.
//   dialogId, limite (the most the planned value may be), etapa (the stage edited; none: new).
Pane {
    id: root

    property int dialogId: 0
    property real limite: 0
    property var etapa: null

    readonly property var colors: App.theme.colors
    readonly property bool edicao: etapa !== null && etapa !== undefined
    property string erro: ""

    padding: AppTheme.space24
    implicitWidth: 460
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    CurrencyInputFormatter {
        id: formatador
        languageCode: L10n.localeName.split("_")[0]
    }

    function centavos() {
        const digitos = valor.text.replace(/[^0-9]/g, "")
        return digitos === "" ? 0 : parseInt(digitos)
    }

    function textoSubEtapas() {
        if (!edicao || !etapa.sub_etapas)
            return ""
        return etapa.sub_etapas.filter(s => typeof s === "string").join("\n")
    }

    function confirmar() {
        const chave = CronogramaActions.validar(nome.text, centavos(), limite, inicio.text, fim.text)
        if (chave !== "") {
            erro = chave === "registerFieldRequired" ? L10n.t.registerFieldRequired : L10n.t.scheduleActionLimitReached
            return
        }
        const mapas = edicao && etapa.sub_etapas ? etapa.sub_etapas.filter(s => typeof s === "object") : []
        const linhas = subEtapas.text.split("\n").map(l => l.trim()).filter(l => l !== "")
        App.dialogs.close(dialogId, {
            nome: nome.text,
            valor_orcado: centavos() / 100,
            sub_etapas: micro.checked && mapas.length > 0 ? mapas : linhas,
            data_inicio: inicio.text,
            data_fim: fim.text,
            microgerenciamento: micro.checked
        })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12

        Label {
            text: root.edicao ? L10n.t.scheduleActionEditStep : L10n.t.scheduleActionNewStep
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
        TextField {
            id: nome
            objectName: "etapaNome"
            Layout.fillWidth: true
            placeholderText: L10n.t.scheduleActionStepName
            Accessible.name: placeholderText
            text: root.edicao && root.etapa.nome ? root.etapa.nome : ""
        }
        TextField {
            id: valor
            objectName: "etapaValor"
            Layout.fillWidth: true
            placeholderText: L10n.t.scheduleActionStepValue
            Accessible.name: placeholderText
            inputMethodHints: Qt.ImhDigitsOnly
            Component.onCompleted: {
                const v = root.edicao && root.etapa.valor_orcado ? Math.round(root.etapa.valor_orcado * 100) : 0
                text = v > 0 ? formatador.formatEdit(String(v), String(v).length).text : ""
            }
            onTextEdited: {
                const r = formatador.formatEdit(text, cursorPosition)
                text = r.text
                cursorPosition = r.cursorPosition
            }
        }
        Label {
            objectName: "etapaLimite"
            Layout.fillWidth: true
            text: L10n.t.scheduleActionBalanceLimit + " " + CurrencyHelper.formatarComLocale(L10n.localeName, root.limite)
            font.pixelSize: AppTheme.fontSize12
            color: root.colors.hint
            wrapMode: Text.Wrap
        }
        TextArea {
            id: subEtapas
            objectName: "etapaSubEtapas"
            Layout.fillWidth: true
            Layout.preferredHeight: 80
            placeholderText: L10n.t.scheduleActionSubSteps
            Accessible.name: placeholderText
            text: root.textoSubEtapas()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space8
            TextField {
                id: inicio
                objectName: "etapaInicio"
                Layout.fillWidth: true
                placeholderText: L10n.t.hubStageStart
                Accessible.name: placeholderText
                text: root.edicao ? CronogramaActions.dataParaCampo(root.etapa.data_inicio) : ""
            }
            TextField {
                id: fim
                objectName: "etapaFim"
                Layout.fillWidth: true
                placeholderText: L10n.t.hubStageEnd
                Accessible.name: placeholderText
                text: root.edicao ? CronogramaActions.dataParaCampo(root.etapa.data_fim) : ""
            }
        }
        Switch {
            id: micro
            objectName: "etapaMicro"
            text: L10n.t.scheduleMicroLabel
            Accessible.name: text
            checked: root.edicao && root.etapa.microgerenciamento === true
        }
        Label {
            objectName: "etapaErro"
            Layout.fillWidth: true
            visible: root.erro !== ""
            text: root.erro
            color: root.colors.error
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "etapaCancelar"
                text: L10n.t.commonBtnCancel
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId)
            }
            Button {
                objectName: "etapaSalvar"
                text: L10n.t.hubBtnSave
                highlighted: true
                Accessible.name: text
                Material.accent: root.colors.primary
                onClicked: root.confirmar()
            }
        }
    }
}
