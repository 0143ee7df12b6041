import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A stage's details, read only: planned value, weight, completion, dates and sub-stages.
//   dialogId, etapa.
Pane {
    id: root

    property int dialogId: 0
    property var etapa: ({})
    readonly property var colors: App.theme.colors
    readonly property var subs: etapa && etapa.sub_etapas ? etapa.sub_etapas : []

    padding: AppTheme.space24
    implicitWidth: 440
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space8
        Label {
            text: L10n.t.scheduleActionDetailsTech
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.hint
        }
        Label {
            Layout.fillWidth: true
            text: root.etapa && root.etapa.nome ? root.etapa.nome : L10n.t.etapaCardNoName
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
            wrapMode: Text.Wrap
        }
        Label {
            text: L10n.t.scheduleActionDetailsInv + ": "
                  + CurrencyHelper.formatarComLocale(L10n.localeName, root.etapa.valor_orcado || 0)
            color: root.colors.text
        }
        Label {
            text: L10n.t.scheduleActionDetailsWeight + ": " + Number(root.etapa.peso || 0).toFixed(2) + "%"
            color: root.colors.text
        }
        Label {
            text: L10n.t.etapaCardPhysicalProgress + ": " + Number(root.etapa.concluido || 0).toFixed(1) + "%"
            color: root.colors.text
        }
        Label {
            text: L10n.t.scheduleExpectedStart + ": " + CronogramaActions.dataParaTexto(root.etapa.data_inicio)
                  + "   " + L10n.t.scheduleExpectedEnd + ": " + CronogramaActions.dataParaTexto(root.etapa.data_fim)
            color: root.colors.text
        }
        Label {
            visible: root.subs.length > 0
            text: L10n.t.scheduleActionDetailsSubTitle
            font.pixelSize: AppTheme.fontSize12
            font.bold: true
            color: root.colors.hint
        }
        Repeater {
            model: root.subs
            delegate: Label {
                required property var modelData
                Layout.fillWidth: true
                text: "• " + (typeof modelData === "string" ? modelData : (modelData.nome || ""))
                color: root.colors.text
                wrapMode: Text.Wrap
            }
        }
        Button {
            objectName: "detalhesFechar"
            Layout.alignment: Qt.AlignRight
            text: L10n.t.scheduleActionDetailsBtnClose
            flat: true
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId)
        }
    }
}
