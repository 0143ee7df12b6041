import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The batch export's notice to a user who may not use it: a block icon and "Acesso Restrito",
// the reason, and OK.
ConfirmFrame {
    id: root

    property int dialogId: 0

    objectName: "avisoRestricaoLote"
    implicitWidth: 420
    columnSpacing: AppTheme.space16
    color: colors.surface
    radius: AppTheme.radius12

    RowLayout {
        spacing: AppTheme.space8
        AppIcon { name: "block"; size: 22; color: root.colors.disabled }
        Label {
            Layout.fillWidth: true
            text: L10n.t.hubAccessRestrictedTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: root.colors.text
            wrapMode: Text.Wrap
        }
    }
    Label {
        Layout.fillWidth: true
        text: L10n.t.rdoRestrictedAccessMsg
        wrapMode: Text.Wrap
        color: root.colors.text
    }
    Button {
        objectName: "avisoRestricaoOk"
        Layout.alignment: Qt.AlignRight
        text: "OK"
        flat: true
        font.bold: true
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId)
    }
}
