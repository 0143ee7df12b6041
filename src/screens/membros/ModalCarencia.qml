import QtQuick
import QtQuick.Layouts
import Vindral

// The grace period of a client of an advanced project: 15 days to download the photos before the
// access ends. Answers true for the orange button.
//   dialogId.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0

    implicitWidth: 460
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    color: AppTheme.alpha(colors.dialog, 0.96)
    borderWidth: 1
    borderColor: colors.divider
    title: L10n.t.hubMembersGracePeriodTitle
    titleIcon: "timer"
    titleIconColor: dialogo.colors.orange

    Text {
        Layout.fillWidth: true
        text: L10n.t.hubMembersGracePeriodDesc
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    DialogButtons {
        cancelName: "graceCancel"
        confirmName: "graceApply"
        confirmText: L10n.t.hubMembersGracePeriodBtnApply
        confirmStyle: "filled"
        confirmColor: dialogo.colors.orange
        confirmTextColor: App.theme.dark ? dialogo.colors.black : dialogo.colors.white
        onCanceled: App.dialogs.close(dialogo.dialogId, false)
        onConfirmed: App.dialogs.close(dialogo.dialogId, true)
    }
}
