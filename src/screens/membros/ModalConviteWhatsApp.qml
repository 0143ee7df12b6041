import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// After an invitation: the offer to announce it over WhatsApp too. Answers true for WhatsApp.
//   dialogId.
Rectangle {
    id: dialogo

    property int dialogId: 0
    readonly property string titulo: L10n.t.hubMembersInviteWhatsAppTitle

    readonly property var colors: App.theme.colors

    implicitWidth: 440
    implicitHeight: coluna.implicitHeight + 48
    radius: AppTheme.radius20
    color: AppTheme.alpha(colors.dialog, 0.96)
    border.width: 1
    border.color: colors.divider

    ColumnLayout {
        id: coluna
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16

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
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: AppTheme.space8
            Button {
                objectName: "inviteOnlyEmail"
                flat: true
                text: L10n.t.hubMembersInviteWhatsAppBtnOnlyEmail
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId, false)
            }
            Button {
                objectName: "inviteWhatsApp"
                text: L10n.t.hubMembersInviteWhatsAppBtn
                Accessible.name: text
                Material.background: dialogo.colors.success
                Material.foreground: dialogo.colors.white
                icon.source: ""
                onClicked: App.dialogs.close(dialogo.dialogId, true)
            }
        }
    }
}
