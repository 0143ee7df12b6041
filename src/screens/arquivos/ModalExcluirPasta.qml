import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// Asks before an empty custom folder is deleted; answers true for the red delete label.
//   dialogId, pasta.
Rectangle {
    id: dialogo

    property int dialogId: 0
    property string pasta: ""

    readonly property var colors: App.theme.colors

    implicitWidth: 380
    implicitHeight: coluna.implicitHeight + 48
    radius: AppTheme.radius20
    color: colors.dialog

    ColumnLayout {
        id: coluna
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppTheme.space24
        spacing: AppTheme.space16
        Text {
            text: L10n.t.filesDeleteFolderTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: dialogo.colors.text
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: L10n.t.filesDeleteFolderDesc(dialogo.pasta)
            font.pixelSize: AppTheme.fontSize14
            color: dialogo.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "excluirPastaCancelar"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId, false)
            }
            Button {
                id: botaoExcluir
                objectName: "excluirPastaConfirmar"
                flat: true
                text: L10n.t.commonBtnDeleteCaps
                Accessible.name: text
                palette.buttonText: dialogo.colors.error
                contentItem: Text { textFormat: Text.PlainText; text: botaoExcluir.text; font.bold: true; color: dialogo.colors.error; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                onClicked: App.dialogs.close(dialogo.dialogId, true)
            }
        }
    }
}
