import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// The unsaved-changes dialog (not dismissed by a tap outside): an amber warning, the title and
// text, and two buttons of equal width. Answers "descartar" or "salvar".
ConfirmFrame {
    id: root

    property int dialogId: 0

    implicitWidth: 420
    Material.background: colors.dialog
    columnSpacing: AppTheme.space16

    AppIcon {
        Layout.alignment: Qt.AlignHCenter
        name: "warning_amber"
        size: 48
        color: root.colors.warning
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.hubUnsavedChangesTitle
        font.pixelSize: AppTheme.fontSize18
        font.bold: true
        color: root.colors.text
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: L10n.t.hubUnsavedChangesDesc
        wrapMode: Text.Wrap
        color: root.colors.text
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space12
        Button {
            objectName: "alteracoesDescartar"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: L10n.t.hubBtnDiscard
            flat: true
            Accessible.name: text
            Material.foreground: root.colors.error
            background: Rectangle {
                radius: AppTheme.radius8
                color: "transparent"
                border.color: root.colors.error
                border.width: 1
            }
            onClicked: App.dialogs.close(root.dialogId, "descartar")
        }
        Button {
            objectName: "alteracoesSalvar"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: L10n.t.hubBtnSave
            highlighted: true
            Accessible.name: text
            Material.accent: root.colors.primary
            onClicked: App.dialogs.close(root.dialogId, "salvar")
        }
    }
}
