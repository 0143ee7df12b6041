import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The exit alert of a stage dialog with unsaved changes: leave without saving ("descartar") or
// save and leave ("salvar"). A click outside does not close it.
//   dialogId.
ConfirmFrame {
    id: root

    property int dialogId: 0

    implicitWidth: 420
    borderColor: colors.warning
    borderWidth: 1.5
    title: L10n.t.scheduleUnsavedTitle
    warning: true
    titleIconColor: root.colors.warning

    Label {
        Layout.fillWidth: true
        text: L10n.t.scheduleUnsavedDesc
        color: root.colors.text
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space8
        Button {
            id: botaoDescartar
            objectName: "saidaDescartar"
            Layout.fillWidth: true
            text: L10n.t.scheduleBtnDiscard
            Accessible.name: text
            flat: true
            onClicked: App.dialogs.close(root.dialogId, "descartar")
            background: Rectangle { radius: AppTheme.radius8; color: "transparent"; border.color: root.colors.error; border.width: 1 }
            contentItem: Label { textFormat: Text.PlainText; text: botaoDescartar.text; horizontalAlignment: Text.AlignHCenter; color: root.colors.error; font.bold: true }
        }
        Button {
            id: botaoSalvar
            objectName: "saidaSalvar"
            Layout.fillWidth: true
            text: L10n.t.scheduleBtnSaveAndExit
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId, "salvar")
            background: Rectangle { radius: AppTheme.radius8; color: root.colors.primary }
            contentItem: Label { textFormat: Text.PlainText; text: botaoSalvar.text; horizontalAlignment: Text.AlignHCenter; color: root.colors.onPrimary; font.bold: true }
        }
    }
}
