import QtQuick
import QtQuick.Layouts
import Vindral

// After an invitation: the offer to announce it over WhatsApp too. Answers true for WhatsApp.
//   dialogId.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    readonly property string titulo: L10n.t.hubMembersInviteWhatsAppTitle

    implicitWidth: 440
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    color: AppTheme.alpha(colors.dialog, 0.96)
    borderWidth: 1
    borderColor: colors.divider

    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "check_circle"; size: 48; color: dialogo.colors.success }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: dialogo.titulo
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: dialogo.colors.text
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.hubMembersInviteWhatsAppDesc
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    DialogButtons {
        Layout.alignment: Qt.AlignHCenter
        cancelName: "inviteOnlyEmail"
        confirmName: "inviteWhatsApp"
        cancelText: L10n.t.hubMembersInviteWhatsAppBtnOnlyEmail
        confirmText: L10n.t.hubMembersInviteWhatsAppBtn
        confirmStyle: "filled"
        confirmColor: dialogo.colors.success
        onCanceled: App.dialogs.close(dialogo.dialogId, false)
        onConfirmed: App.dialogs.close(dialogo.dialogId, true)
    }
}
