import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The entry form's delete confirmation: cancel (or closing) answers nothing, delete answers true.
ConfirmFrame {
    id: root

    property int dialogId: 0

    implicitWidth: 400
    title: L10n.t.financeModalDeleteTooltip

    Label { Layout.fillWidth: true; text: L10n.t.financeModalDeleteDesc; wrapMode: Text.Wrap; color: root.colors.text }
    DialogButtons {
        cancelName: "exclusaoCancelar"
        confirmName: "exclusaoConfirmar"
        confirmText: L10n.t.financeListDeleteBtn
        onCanceled: App.dialogs.close(root.dialogId)
        onConfirmed: App.dialogs.close(root.dialogId, true)
    }
}
