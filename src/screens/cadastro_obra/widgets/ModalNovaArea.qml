import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A new area part: its name and size in square metres. The add button hands both to the
// registration controller (`cadastro`), which adds the part only when the name is filled and the
// size reads as a number above 0; the dialog then closes, else it stays open with the reason.
Pane {
    id: root

    property int dialogId: 0
    property CadastroObraController cadastro: null
    property string erro: ""
    readonly property var colors: App.theme.colors

    function adicionar() {
        if (!root.cadastro)
            return
        root.erro = root.cadastro.confirmarNovaArea(nome.text, metragem.text)
        if (root.erro === "")
            App.dialogs.close(root.dialogId)
    }

    padding: AppTheme.space24
    implicitWidth: 400

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space16

        RowLayout {
            spacing: AppTheme.space8
            AppIcon {
                size: 22
                name: "add"
                color: root.colors.primary
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.modalAreaTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
            }
        }
        CampoCadastro {
            id: nome
            objectName: "areaNome"
            Layout.fillWidth: true
            label: L10n.t.modalAreaNameLabel
            Component.onCompleted: field.forceActiveFocus()
        }
        CampoCadastro {
            id: metragem
            objectName: "areaMetragem"
            Layout.fillWidth: true
            label: L10n.t.modalAreaSizeLabel
            suffixText: "m²"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
            field.onAccepted: root.adicionar()
        }
        Label {
            objectName: "areaErro"
            Layout.fillWidth: true
            visible: root.erro !== ""
            textFormat: Text.PlainText
            text: root.erro
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.fontSize12
            color: root.colors.error
        }
        DialogButtons {
            cancelName: "areaCancelar"
            confirmName: "areaAdicionar"
            cancelText: L10n.t.modalAreaBtnCancel
            confirmText: L10n.t.modalAreaBtnAdd
            confirmStyle: "flat"
            onCanceled: App.dialogs.close(root.dialogId)
            onConfirmed: root.adicionar()
        }
    }
}
