import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The album order was accepted: the mail-read icon, "Ordem Enviada!", what happens next and the
// closing button.
//   dialogId.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0

    implicitWidth: 350
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius24
    color: AppTheme.alpha(colors.white, 0.95)

    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "mark_email_read"; size: 48; color: dialogo.colors.success }
    Text {
        objectName: "ordemEnviadaTitulo"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.clientGalleryDownloadOrderSentTitle
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: dialogo.colors.nearBlack
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.clientGalleryDownloadOrderSentMsg
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.nearBlack
        wrapMode: Text.Wrap
    }
    Button {
        objectName: "ordemEnviadaFechar"
        Layout.fillWidth: true
        text: L10n.t.clientGalleryDownloadUnderstoodBtn
        Accessible.name: text
        Material.background: dialogo.colors.navyBlue
        Material.foreground: dialogo.colors.white
        onClicked: App.dialogs.close(dialogo.dialogId)
    }
}
