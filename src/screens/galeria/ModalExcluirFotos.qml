import QtQuick
import QtQuick.Layouts
import Vindral

// Asks before the album photos selected are deleted; answers true for the red button.
//   dialogId, quantidade.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property int quantidade: 0

    implicitWidth: 420
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    title: L10n.t.galleryDeleteDialogTitle

    Text {
        objectName: "excluirFotosTexto"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: L10n.t.galleryDeleteDialogDesc(dialogo.quantidade)
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    DialogButtons {
        cancelName: "excluirFotosCancelar"
        confirmName: "excluirFotosConfirmar"
        // The same word in every language.
        confirmText: "Excluir"
        confirmStyle: "filled"
        confirmColor: dialogo.colors.error
        onCanceled: App.dialogs.close(dialogo.dialogId, false)
        onConfirmed: App.dialogs.close(dialogo.dialogId, true)
    }
}
