import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The grace period of a client of an advanced project: 15 days to download the photos before the
// access ends. Answers true for the orange button.
//   dialogId.
Rectangle {
    id: dialogo

    property int dialogId: 0

    readonly property var colors: App.theme.colors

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
            AppIcon { name: "timer"; size: 24; color: dialogo.colors.orange }
            Text {
                Layout.fillWidth: true
                text: L10n.t.hubMembersGracePeriodTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: dialogo.colors.text
                wrapMode: Text.Wrap
            }
        }
        Text {
            Layout.fillWidth: true
            text: L10n.t.hubMembersGracePeriodDesc
            font.pixelSize: AppTheme.fontSize14
            color: dialogo.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "graceCancel"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId, false)
            }
            Button {
                objectName: "graceApply"
                text: L10n.t.hubMembersGracePeriodBtnApply
                Accessible.name: text
                Material.background: dialogo.colors.orange
                Material.foreground: App.theme.dark ? dialogo.colors.black : dialogo.colors.white
                onClicked: App.dialogs.close(dialogo.dialogId, true)
            }
        }
    }
}
