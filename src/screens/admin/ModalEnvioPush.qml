import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The console's message dialog: the text of a direct in-app message to one user (up to 5000
// characters), cancel and send. Sending waits for the write: the dialog closes once the message
// is stored, and stays open with the text after a failure. Its logic is EnvioPushState's.
//   dialogId (from the dialog host), pageId (the console's page), uid, nome, titulo (the
//   message's title; the user list's fixed title when empty).
ConfirmFrame {
    id: root

    property int dialogId: 0
    property alias pageId: estado.pageId
    property alias uid: estado.uid
    property alias titulo: estado.titulo
    property string nome: ""

    objectName: "ModalEnvioPush"
    implicitWidth: 460
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    title: L10n.t.adminUsersPushTitle(root.nome)

    EnvioPushState {
        id: estado
        dialogId: root.dialogId
        Component.onCompleted: app = App
    }

    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 130
        TextArea {
            id: texto
            objectName: "pushMessageField"
            placeholderText: L10n.t.adminUsersPushHint
            Accessible.name: placeholderText
            wrapMode: TextEdit.Wrap
            color: root.colors.text
            onTextChanged: if (length > 5000) remove(5000, length)
        }
    }
    Label {
        Layout.alignment: Qt.AlignRight
        textFormat: Text.PlainText
        text: texto.length + "/5000"
        font.pixelSize: AppTheme.fontSize11
        color: root.colors.grey
    }
    DialogButtons {
        Layout.fillWidth: true
        cancelName: "pushCancel"
        confirmName: "pushSend"
        cancelText: L10n.t.adminCommsDialogCancel
        confirmText: L10n.t.adminUsersPushSend
        confirmStyle: "accent"
        confirmEnabled: !estado.enviando
        onCanceled: if (App.dialogs) App.dialogs.close(root.dialogId)
        onConfirmed: estado.enviar(texto.text)
    }
}
