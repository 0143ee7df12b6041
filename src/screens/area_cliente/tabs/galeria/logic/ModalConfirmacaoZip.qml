import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The confirmation of the album order: the cloud icon, the title, the note that the link comes
// to the notification bell, the album's count and size, then cancel (false) and the navy confirm
// button (true).
//   dialogId, titulo, mensagem, confirmar.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property string titulo: ""
    property string mensagem: ""
    property string confirmar: ""

    implicitWidth: 400
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius24
    color: AppTheme.alpha(colors.white, 0.95)

    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "cloud_download"; size: 48; color: dialogo.colors.navyBlue }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: dialogo.titulo
        font.pixelSize: AppTheme.fontSize20
        font.bold: true
        color: dialogo.colors.nearBlack
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: nota.implicitHeight + 24
        radius: AppTheme.radius12
        color: AppTheme.alpha(dialogo.colors.navyBlue, 0.08)
        RowLayout {
            id: nota
            anchors.fill: parent
            anchors.margins: AppTheme.space12
            spacing: AppTheme.space10
            AppIcon { name: "notifications_active"; size: 22; color: dialogo.colors.navyBlue }
            Text {
                Layout.fillWidth: true
                text: L10n.t.clientGalleryDownloadServerPrep
                font.pixelSize: AppTheme.fontSize13
                color: dialogo.colors.navyBlue
                wrapMode: Text.Wrap
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: texto.implicitHeight + 24
        radius: AppTheme.radius12
        color: AppTheme.alpha(dialogo.colors.grey, 0.12)
        Text {
            id: texto
            objectName: "confirmacaoZipMensagem"
            anchors.fill: parent
            anchors.margins: AppTheme.space12
            textFormat: Text.PlainText
            text: dialogo.mensagem
            font.pixelSize: AppTheme.fontSize14
            color: dialogo.colors.nearBlack
            wrapMode: Text.Wrap
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space8
        Button {
            objectName: "confirmacaoZipCancelar"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            flat: true
            text: L10n.t.commonBtnCancel
            Accessible.name: text
            Material.foreground: dialogo.colors.grey
            onClicked: App.dialogs.close(dialogo.dialogId, false)
        }
        Button {
            objectName: "confirmacaoZipConfirmar"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: dialogo.confirmar
            Accessible.name: text
            font.bold: true
            Material.background: dialogo.colors.navyBlue
            Material.foreground: dialogo.colors.white
            onClicked: App.dialogs.close(dialogo.dialogId, true)
        }
    }
}
