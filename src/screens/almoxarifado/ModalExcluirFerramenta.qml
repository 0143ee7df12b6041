import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The tool delete confirmation: cancel answers no (false), delete answers yes (true); closing it
// answers nothing.
//   dialogId, nome (the tool's name).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string nome: ""

    objectName: "ModalExcluirFerramenta"
    title: L10n.t.deleteToolTitle
    warning: true

    Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: L10n.t.deleteToolConfirmation(root.nome); wrapMode: Text.Wrap; color: root.colors.text }
    DialogButtons {
        cancelName: "exclusaoCancelar"
        confirmName: "exclusaoConfirmar"
        cancelGrey: true
        confirmText: L10n.t.commonBtnDelete
        onCanceled: App.dialogs.close(root.dialogId, false)
        onConfirmed: App.dialogs.close(root.dialogId, true)
    }
}
