import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A warning of the album order: a red error icon, the title in red, the message and "OK".
//   dialogId, titulo, mensagem.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property string titulo: ""
    property string mensagem: ""

    implicitWidth: 400
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius24
    color: AppTheme.alpha(colors.white, 0.95)

    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error"; size: 48; color: dialogo.colors.error }
    Text {
        objectName: "avisoZipTitulo"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: dialogo.titulo
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: dialogo.colors.error
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "avisoZipMensagem"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: dialogo.mensagem
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.nearBlack
        wrapMode: Text.Wrap
    }
    Button {
        objectName: "avisoZipOk"
        Layout.fillWidth: true
        text: "OK"
        Accessible.name: text
        Material.background: dialogo.colors.error
        Material.foreground: dialogo.colors.white
        onClicked: App.dialogs.close(dialogo.dialogId)
    }
}
