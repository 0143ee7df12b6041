import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The client gallery's notices: a rounded translucent panel with a round badge holding the
// notice's icon in its accent colour, the title, the message and a full-width button that closes
// it.
//   dialogId, icone, titulo, mensagem, botao, azul (the permission notice's navy accent; else the
//   primary colour).
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property string icone: ""
    property string titulo: ""
    property string mensagem: ""
    property string botao: ""
    property bool azul: false

    readonly property color destaque: azul ? colors.navyBlue : colors.primary

    implicitWidth: 400
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius24
    color: AppTheme.alpha(App.theme.dark ? colors.black : colors.white, 0.85)
    borderWidth: 1
    borderColor: AppTheme.alpha(colors.divider, 0.3)

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 64
        implicitHeight: 64
        radius: width / 2
        color: AppTheme.alpha(dialogo.destaque, 0.12)
        AppIcon { anchors.centerIn: parent; name: dialogo.icone; size: 32; color: dialogo.destaque }
    }
    Text {
        objectName: "vidroTitulo"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: dialogo.titulo
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "vidroMensagem"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: dialogo.mensagem
        font.pixelSize: AppTheme.fontSize14
        lineHeight: 1.5
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    Button {
        objectName: "vidroOk"
        Layout.fillWidth: true
        text: dialogo.botao
        Accessible.name: text
        Material.background: dialogo.destaque
        Material.foreground: dialogo.colors.white
        onClicked: App.dialogs.close(dialogo.dialogId)
    }
}
