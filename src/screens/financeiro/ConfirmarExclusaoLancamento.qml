import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The list's delete confirmation: cancel (or closing) answers nothing, delete answers true.
ConfirmFrame {
    id: root

    property int dialogId: 0

    implicitWidth: 380
    title: L10n.t.financeListDeleteTitle

    Label { Layout.fillWidth: true; text: L10n.t.financeListDeleteDesc; wrapMode: Text.Wrap; color: root.colors.text }
    DialogButtons {
        cancelName: "exclusaoCancelar"
        confirmName: "exclusaoConfirmar"
        cancelText: L10n.t.adminCommsDialogCancel
        confirmText: L10n.t.financeListDeleteBtn
        confirmStyle: "flatBold"
        confirmColor: root.colors.redAccent
        onCanceled: App.dialogs.close(root.dialogId)
        onConfirmed: App.dialogs.close(root.dialogId, true)
    }
}
