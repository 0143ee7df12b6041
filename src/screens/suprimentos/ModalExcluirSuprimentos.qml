import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The deletion of the selected purchases: cancel closes, "Excluir" answers true.
//   dialogId, quantidade (how many are selected).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property int quantidade: 0

    objectName: "ModalExcluirSuprimentos"
    implicitWidth: 440
    title: L10n.t.supplyDeleteDialogTitle

    Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: L10n.t.supplyDeleteDialogDesc(root.quantidade); wrapMode: Text.Wrap; color: root.colors.text }
    DialogButtons {
        cancelName: "exclusaoCancelar"
        confirmName: "exclusaoConfirmar"
        confirmText: L10n.t.commonBtnDelete
        onCanceled: App.dialogs.close(root.dialogId)
        onConfirmed: App.dialogs.close(root.dialogId, true)
    }
}
