import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Confirms that the password-reset e-mail was sent to `email`.
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string email: ""

    implicitWidth: 400
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius10
    borderWidth: 1
    borderColor: App.theme.colors.brandCyan

    RowLayout {
        spacing: AppTheme.space10
        AppIcon {
            size: 24
            name: "mark_email_read"
            color: App.theme.colors.brandCyan
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.loginForgotSentTitle
            font.pixelSize: AppTheme.fontSize18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
    }

    Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: L10n.t.loginForgotSentMsg(root.email)
        wrapMode: Text.Wrap
    }

    Button {
        Layout.alignment: Qt.AlignRight
        text: L10n.t.loginDialogBtnOk
        font.bold: true
        flat: true
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId)
    }
}
