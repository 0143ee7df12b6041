import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The progress regression dialog: the reason, as typed (an empty reason is accepted). Cancel (or
// a tap outside) answers nothing; confirm answers {motivo}.
ConfirmFrame {
    id: root

    property int dialogId: 0
    // What was typed asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: motivo.text !== ""

    title: L10n.t.hubRegressTitle
    columnSpacing: AppTheme.space16

    TextField {
        id: motivo
        objectName: "regressoMotivo"
        Layout.fillWidth: true
        placeholderText: L10n.t.hubRegressHint
        Accessible.name: placeholderText
        Component.onCompleted: forceActiveFocus()
    }
    DialogButtons {
        cancelName: "regressoCancelar"
        confirmName: "regressoConfirmar"
        confirmText: L10n.t.hubBtnConfirm
        confirmStyle: "accent"
        onCanceled: App.dialogs.close(root.dialogId)
        onConfirmed: App.dialogs.close(root.dialogId, { motivo: motivo.text })
    }
}
