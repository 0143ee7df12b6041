import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The delete confirmation of a stage, naming it; answers true when confirmed. It removes nothing:
// the hub does.
//   dialogId, nome.
ConfirmFrame {
    id: root

    property int dialogId: 0
    property string nome: ""

    implicitWidth: 440
    borderColor: colors.error
    borderWidth: 1
    title: L10n.t.scheduleActionDeleteStep
    titleIcon: "delete"
    titleIconColor: root.colors.error

    Label {
        objectName: "exclusaoEtapaTexto"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: L10n.t.scheduleActionDeleteWarn(root.nome)
        wrapMode: Text.Wrap
        color: root.colors.text
    }
    Button {
        objectName: "exclusaoEtapaCancelar"
        Layout.fillWidth: true
        text: L10n.t.adminCommsDialogCancel
        flat: true
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId)
        background: Rectangle { radius: AppTheme.radius8; color: "transparent"; border.color: root.colors.divider; border.width: 1 }
    }
    Button {
        id: botaoConfirmar
        objectName: "exclusaoEtapaConfirmar"
        Layout.fillWidth: true
        text: L10n.t.hubBtnDeleteDefinitive.toUpperCase()
        Accessible.name: text
        onClicked: App.dialogs.close(root.dialogId, true)
        background: Rectangle { radius: AppTheme.radius8; color: root.colors.error }
        contentItem: Label { textFormat: Text.PlainText; text: botaoConfirmar.text; horizontalAlignment: Text.AlignHCenter; color: root.colors.white; font.bold: true }
    }
}
