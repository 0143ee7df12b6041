import QtQuick
import QtQuick.Layouts
import Vindral

// The delete confirmation of a note: answers true for the delete button, false for cancel; a tap
// outside answers nothing (and deletes nothing).
//   dialogId.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0

    implicitWidth: 420
    columnSpacing: AppTheme.space16
    borderWidth: 1
    borderColor: colors.error
    title: L10n.t.notesDeleteTitle
    warning: true
    titleIconColor: dialogo.colors.error

    Text {
        Layout.fillWidth: true
        text: L10n.t.notesDeleteDesc
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    DialogButtons {
        cancelName: "noteDeleteCancel"
        confirmName: "noteDeleteConfirm"
        cancelText: L10n.t.commonBtnCancelCaps
        confirmText: L10n.t.notesBtnDelete
        confirmStyle: "accent"
        confirmColor: dialogo.colors.error
        onCanceled: App.dialogs.close(dialogo.dialogId, false)
        onConfirmed: App.dialogs.close(dialogo.dialogId, true)
    }
}
