import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Asks before a destructive action: a red warning, the title, what goes, and a red confirm button.
// Cancel answers false, the confirm button true; closing it answers nothing.
//   dialogId, titulo, mensagem, rotuloConfirmar (the delete label by default).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property alias titulo: root.title
    property string mensagem: ""
    property string rotuloConfirmar: L10n.t.commonBtnDelete

    objectName: "ModalConfirmarExclusao"
    titleName: "exclusaoTitulo"
    warning: true

    Label {
        objectName: "exclusaoMensagem"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: root.mensagem
        wrapMode: Text.Wrap
        color: root.colors.text
    }
    DialogButtons {
        cancelName: "exclusaoCancelar"
        confirmName: "exclusaoConfirmar"
        cancelGrey: true
        confirmText: root.rotuloConfirmar
        onCanceled: App.dialogs.close(root.dialogId, false)
        onConfirmed: App.dialogs.close(root.dialogId, true)
    }
}
