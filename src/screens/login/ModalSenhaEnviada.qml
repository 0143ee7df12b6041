import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Confirms that the password-reset e-mail was sent to `email`.
Rectangle {
    id: root

    property int dialogId: 0
    property string email: ""

    implicitWidth: 400
    implicitHeight: conteudo.implicitHeight + 48
    radius: 10
    color: App.theme.colors.dialog
    border.width: 1
    border.color: "#00E5FF"

    ColumnLayout {
        id: conteudo
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            spacing: 10
            AppIcon {
                size: 24
                name: "mark_email_read"
                color: "#00E5FF"
            }
            Label {
                Layout.fillWidth: true
                text: L10n.t.loginForgotSentTitle
                font.pixelSize: 18
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
        }

        Label {
            Layout.fillWidth: true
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
}
