import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A custom folder's new name, filled with the current one. "SALVAR" answers the typed text when,
// trimmed, it is neither blank nor the current name; otherwise the dialog stays open.
//   dialogId, atual, estado.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property string atual: ""
    property ArquivosViewState estado: null
    // A changed name asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: campo.text !== dialogo.atual

    function salvar() {
        if (dialogo.estado && dialogo.estado.aceitaNovoNome(campo.text, dialogo.atual))
            App.dialogs.close(dialogo.dialogId, campo.text)
    }

    implicitWidth: 380
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    title: L10n.t.filesRenameFolderTitle

    Label {
        text: L10n.t.filesRenameFolderLabel
        font.pixelSize: AppTheme.fontSize12
        color: dialogo.colors.primary
    }
    TextField {
        id: campo
        objectName: "renomearNome"
        Layout.fillWidth: true
        text: dialogo.atual
        placeholderText: L10n.t.filesRenameFolderLabel
        Accessible.name: L10n.t.filesRenameFolderLabel
        focus: true
        Component.onCompleted: forceActiveFocus()
        onAccepted: dialogo.salvar()
    }
    DialogButtons {
        cancelName: "renomearCancelar"
        confirmName: "renomearSalvar"
        confirmText: L10n.t.hubBtnSave
        confirmStyle: "filled"
        onCanceled: App.dialogs.close(dialogo.dialogId)
        onConfirmed: dialogo.salvar()
    }
}
