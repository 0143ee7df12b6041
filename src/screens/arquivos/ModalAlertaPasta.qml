import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// An information dialog of the files section: a title, a message and "OK".
//   dialogId, titulo, mensagem.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property string titulo: ""
    property string mensagem: ""

    implicitWidth: 400
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    title: dialogo.titulo

    Text {
        objectName: "alertaPastaMensagem"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialogo.mensagem
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    Button {
        objectName: "alertaPastaOk"
        Layout.alignment: Qt.AlignRight
        flat: true
        text: L10n.t.commonBtnAcknowledge
        Accessible.name: text
        onClicked: App.dialogs.close(dialogo.dialogId)
    }
}
