import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The delete confirmation of a stage, naming it; answers true when confirmed. It removes nothing:
// the hub does.
//   dialogId, nome.
Rectangle {
    id: root

    property int dialogId: 0
    property string nome: ""
    readonly property var colors: App.theme.colors

    implicitWidth: 440
    implicitHeight: coluna.implicitHeight + 48
    radius: AppTheme.radius16
    color: colors.dialog
    border.color: colors.error
    border.width: 1

    ColumnLayout {
        id: coluna
        anchors.fill: parent
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space12
        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "delete"; size: 24; color: root.colors.error }
            Label {
                text: L10n.t.scheduleActionDeleteStep
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: root.colors.text
            }
        }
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
}
