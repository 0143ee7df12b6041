import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The report deletion's confirmation: cancel (or a tap outside) answers nothing, the definitive
// deletion answers true.
ConfirmFrame {
    id: root

    property int dialogId: 0

    title: L10n.t.rdoViewDetailsDeleteDialogTitle

    Label {
        Layout.fillWidth: true
        text: L10n.t.rdoViewDetailsDeleteDialogDesc
        color: root.colors.text
        wrapMode: Text.Wrap
    }
    DialogButtons {
        Layout.topMargin: AppTheme.space8
        fill: true
        cancelName: "exclusaoRdoCancelar"
        confirmName: "exclusaoRdoConfirmar"
        cancelText: L10n.t.commonBtnCancel.toUpperCase()
        confirmText: L10n.t.hubBtnDeleteDefinitive.toUpperCase()
        confirmStyle: "dangerFlat"
        onCanceled: App.dialogs.close(root.dialogId)
        onConfirmed: App.dialogs.close(root.dialogId, true)
    }
}
