import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Asks before the proposal opens a project's registration: a rocket, the question with the
// project's name and a hint in italics. Cancel answers false, "IR PARA CADASTRO" true; closing it
// answers nothing.
//   dialogId, nomeObra.
Pane {
    id: root

    property int dialogId: 0
    property string nomeObra: ""
    readonly property var colors: App.theme.colors

    objectName: "ModalCriarObra"
    padding: AppTheme.space24
    implicitWidth: 420
    background: Rectangle { color: root.colors.dialog; radius: AppTheme.radius16 }

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12
        RowLayout {
            spacing: AppTheme.space8
            AppIcon { name: "rocket_launch"; size: 26; color: root.colors.primary }
            Label {
                Layout.fillWidth: true
                text: L10n.t.proposalDialogCreateTitle
                font.pixelSize: AppTheme.fontSize18
                font.bold: true
                color: root.colors.text
                wrapMode: Text.Wrap
            }
        }
        Label {
            objectName: "criarObraPergunta"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: L10n.t.proposalDialogCreateDesc(root.nomeObra)
            wrapMode: Text.Wrap
            color: root.colors.text
        }
        Label {
            Layout.fillWidth: true
            text: L10n.t.proposalDialogCreateHint
            font.italic: true
            font.pixelSize: AppTheme.fontSize12
            wrapMode: Text.Wrap
            color: root.colors.grey
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "criarObraCancelar"
                text: L10n.t.commonBtnCancelCaps
                flat: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, false)
            }
            Button {
                objectName: "criarObraConfirmar"
                text: L10n.t.proposalBtnGoToRegister
                highlighted: true
                Accessible.name: text
                onClicked: App.dialogs.close(root.dialogId, true)
            }
        }
    }
}
