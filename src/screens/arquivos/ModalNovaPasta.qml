import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A new folder's name. "Criar" hands the typed text to the files section, which saves the
// folders and then closes the dialog; a blank name leaves it open.
//   dialogId, estado.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property ArquivosViewState estado: null
    // What was typed asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: campo.text !== ""

    function criar() {
        if (dialogo.estado)
            dialogo.estado.criarPasta(dialogo.dialogId, campo.text)
    }

    implicitWidth: 380
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    title: L10n.t.filesNewFolderTitle

    Label {
        text: L10n.t.filesNewFolderLabel
        font.pixelSize: AppTheme.fontSize12
        color: dialogo.colors.primary
    }
    TextField {
        id: campo
        objectName: "novaPastaNome"
        Layout.fillWidth: true
        placeholderText: L10n.t.filesNewFolderHint
        Accessible.name: L10n.t.filesNewFolderLabel
        inputMethodHints: Qt.ImhNone
        focus: true
        Component.onCompleted: forceActiveFocus()
        onAccepted: dialogo.criar()
    }
    DialogButtons {
        cancelName: "novaPastaCancelar"
        confirmName: "novaPastaCriar"
        confirmText: L10n.t.filesNewFolderBtnCreate
        confirmStyle: "filled"
        onCanceled: App.dialogs.close(dialogo.dialogId)
        onConfirmed: dialogo.criar()
    }
}
