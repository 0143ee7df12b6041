import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A custom scope item for one category ("Novo item em Projetos"). The add button does nothing
// while the field is empty; otherwise the registration controller (`cadastro`) adds and selects
// the text as typed and the dialog closes.
Pane {
    id: root

    property int dialogId: 0
    property CadastroObraController cadastro: null
    property string categoria: ""
    property string titulo: ""
    // What was typed asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: campo.text !== ""

    function adicionar() {
        if (root.cadastro && root.cadastro.servicos.confirmarItemCustomizado(root.categoria, campo.text))
            App.dialogs.close(root.dialogId)
    }

    padding: AppTheme.space24
    implicitWidth: 400

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space16

        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.titulo
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            wrapMode: Text.Wrap
        }
        TextField {
            id: campo
            objectName: "itemEscopo"
            Layout.fillWidth: true
            placeholderText: L10n.t.modalScopeHint
            Accessible.name: placeholderText
            focus: true
            onAccepted: root.adicionar()
            Component.onCompleted: forceActiveFocus()
        }
        DialogButtons {
            cancelName: "itemCancelar"
            confirmName: "itemAdicionar"
            cancelText: L10n.t.modalScopeBtnCancel
            confirmText: L10n.t.modalScopeBtnAdd
            confirmStyle: "flat"
            onCanceled: App.dialogs.close(root.dialogId)
            onConfirmed: root.adicionar()
        }
    }
}
