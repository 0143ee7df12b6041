import QtQuick
import QtQuick.Layouts
import Vindral

// The removal of a member's access at once; in its forced form, of a client in grace. Answers
// true for the red button.
//   dialogId, email, forcado.
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property string email: ""
    property bool forcado: false

    readonly property color vermelho: App.theme.dark ? colors.error : colors.redDark

    implicitWidth: 460
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    color: AppTheme.alpha(colors.dialog, 0.96)
    borderWidth: 1
    borderColor: colors.divider
    title: L10n.t.hubMembersRevokeImmTitle
    warning: true
    titleIconColor: dialogo.vermelho

    Text {
        objectName: "revokeText"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialogo.forcado ? L10n.t.hubMembersRevokeImmDescForce : L10n.t.hubMembersRevokeImmDesc(dialogo.email)
        font.pixelSize: AppTheme.fontSize14
        color: dialogo.colors.text
        wrapMode: Text.Wrap
    }
    DialogButtons {
        cancelName: "revokeCancel"
        confirmName: "revokeConfirm"
        confirmText: L10n.t.hubMembersRevokeImmBtn
        confirmStyle: "filled"
        confirmColor: dialogo.vermelho
        onCanceled: App.dialogs.close(dialogo.dialogId, false)
        onConfirmed: App.dialogs.close(dialogo.dialogId, true)
    }
}
