import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Asks before the proposal opens a project's registration: a rocket, the question with the
// project's name and a hint in italics. Cancel answers false, "IR PARA CADASTRO" true; closing it
// answers nothing.
//   dialogId, nomeObra.
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string nomeObra: ""

    objectName: "ModalCriarObra"
    implicitWidth: 420

    RowLayout {
        spacing: AppTheme.space8
        AppIcon { name: "rocket_launch"; size: 26; color: root.colors.primary }
        Label {
            Layout.fillWidth: true
            text: L10n.t.proposalDialogCreateTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
            wrapMode: Text.Wrap
        }
    }
    Label {
        objectName: "criarObraPergunta"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: L10n.t.proposalDialogCreateDesc(root.nomeObra)
        wrapMode: Text.Wrap
        color: root.colors.text
    }
    Label {
        Layout.fillWidth: true
        text: L10n.t.proposalDialogCreateHint
        font.italic: true
        font.pixelSize: AppTheme.fontSize12
        wrapMode: Text.Wrap
        color: root.colors.grey
    }
    DialogButtons {
        cancelName: "criarObraCancelar"
        confirmName: "criarObraConfirmar"
        cancelText: L10n.t.commonBtnCancelCaps
        confirmText: L10n.t.proposalBtnGoToRegister
        confirmStyle: "accent"
        onCanceled: App.dialogs.close(root.dialogId, false)
        onConfirmed: App.dialogs.close(root.dialogId, true)
    }
}
