import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// Asks before the album photos selected are deleted; answers true for the red button.
//   dialogId, quantidade.
Rectangle {
    id: dialogo

    property int dialogId: 0
    property int quantidade: 0

    readonly property var colors: App.theme.colors

    implicitWidth: 420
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
            text: L10n.t.galleryDeleteDialogTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: dialogo.colors.text
        }
        Text {
            objectName: "excluirFotosTexto"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: L10n.t.galleryDeleteDialogDesc(dialogo.quantidade)
            font.pixelSize: AppTheme.fontSize14
            color: dialogo.colors.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "excluirFotosCancelar"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId, false)
            }
            Button {
                objectName: "excluirFotosConfirmar"
                // The same word in every language.
                text: "Excluir"
                Accessible.name: text
                Material.background: dialogo.colors.error
                Material.foreground: dialogo.colors.white
                onClicked: App.dialogs.close(dialogo.dialogId, true)
            }
        }
    }
}
