import QtQuick
import QtQuick.Layouts
import Vindral

// Asks before an empty custom folder is deleted; answers true for the red delete label.
//   dialogId, pasta.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property string pasta: ""

    implicitWidth: 380
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    title: L10n.t.filesDeleteFolderTitle

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: L10n.t.filesDeleteFolderDesc(dialogo.pasta)
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    DialogButtons {
        cancelName: "excluirPastaCancelar"
        confirmName: "excluirPastaConfirmar"
        confirmText: L10n.t.commonBtnDeleteCaps
        confirmStyle: "flatBold"
        confirmColor: dialogo.colors.error
        onCanceled: App.dialogs.close(dialogo.dialogId, false)
        onConfirmed: App.dialogs.close(dialogo.dialogId, true)
    }
}
