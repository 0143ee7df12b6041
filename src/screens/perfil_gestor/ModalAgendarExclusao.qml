import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// Asks whether to schedule the account's deletion: closes with true for the amber confirmation,
// false for cancel (a tap outside closes it with no answer).
//   dialogId (the dialog host's).
ConfirmFrame {
    id: root

    property int dialogId: 0

    readonly property color ambar: App.theme.colors.warning

    implicitWidth: 420
    columnSpacing: AppTheme.space16

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 64
        implicitHeight: 64
        radius: AppTheme.radius32
        color: AppTheme.alpha(App.theme.colors.warning, 0.15)
        AppIcon {
            anchors.centerIn: parent
            name: "schedule"
            size: 34
            color: root.ambar
        }
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.profileModalSuspendTitle
        font.pixelSize: AppTheme.fontSize20
        font.bold: true
        color: root.ambar
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.profileModalSuspendDesc
        font.pixelSize: AppTheme.fontSize14
        lineHeight: 1.3
        color: root.colors.text
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        Button {
            objectName: "cancelButton"
            Layout.fillWidth: true
            flat: true
            text: L10n.t.commonBtnCancelCaps
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId, false)
        }
        Button {
            objectName: "confirmButton"
            Layout.fillWidth: true
            text: L10n.t.profileModalSuspendBtnConfirm
            highlighted: true
            Material.accent: root.ambar
            Material.foreground: App.theme.colors.black
            Accessible.name: text
            onClicked: App.dialogs.close(root.dialogId, true)
        }
    }
}
