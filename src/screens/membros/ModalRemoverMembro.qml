import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The removal of a member's access at once; in its forced form, of a client in grace. Answers
// true for the red button.
//   dialogId, email, forcado.
Rectangle {
    id: dialogo

    property int dialogId: 0
    property string email: ""
    property bool forcado: false

    readonly property var colors: App.theme.colors
    readonly property color vermelho: App.theme.dark ? colors.error : colors.redDark

    implicitWidth: 460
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

        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "warning"; size: 24; color: dialogo.vermelho }
            Text {
                text: L10n.t.hubMembersRevokeImmTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: dialogo.colors.text
            }
        }
        Text {
            objectName: "revokeText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialogo.forcado ? L10n.t.hubMembersRevokeImmDescForce : L10n.t.hubMembersRevokeImmDesc(dialogo.email)
            font.pixelSize: AppTheme.fontSize14
            color: dialogo.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "revokeCancel"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId, false)
            }
            Button {
                objectName: "revokeConfirm"
                text: L10n.t.hubMembersRevokeImmBtn
                Accessible.name: text
                Material.background: dialogo.vermelho
                Material.foreground: dialogo.colors.white
                onClicked: App.dialogs.close(dialogo.dialogId, true)
            }
        }
    }
}
