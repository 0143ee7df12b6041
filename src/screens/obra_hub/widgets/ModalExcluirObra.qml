import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The project deletion's confirmation: a red warning, the title, the warning and what is erased;
// cancel (or a tap outside) answers nothing, the definitive deletion answers true.
ConfirmFrame {
    id: root

    property int dialogId: 0

    implicitWidth: 420

    RowLayout {
        spacing: AppTheme.space8
        AppIcon {
            name: "warning"
            size: 28
            color: root.colors.error
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.hubDeleteTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
        }
    }
    Label {
        Layout.fillWidth: true
        text: L10n.t.hubDeleteWarning
        font.bold: true
        color: root.colors.error
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        text: L10n.t.hubDeleteDesc
        color: root.colors.text
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.space8
        spacing: AppTheme.space8
        Button {
            objectName: "exclusaoCancelar"
            Layout.fillWidth: true
            text: L10n.t.commonBtnCancel
            flat: true
            Accessible.name: text
            background: Rectangle {
                radius: AppTheme.radius8
                color: "transparent"
                border.color: root.colors.divider
                border.width: 1
            }
            onClicked: App.dialogs.close(root.dialogId)
        }
        Button {
            objectName: "exclusaoConfirmar"
            Layout.fillWidth: true
            text: L10n.t.hubBtnDeleteDefinitive
            highlighted: true
            Accessible.name: text
            // White text: the style's highlighted text, which an explicit foreground would
            // turn dark on a light theme.
            Material.accent: root.colors.error
            onClicked: App.dialogs.close(root.dialogId, true)
        }
    }
}
