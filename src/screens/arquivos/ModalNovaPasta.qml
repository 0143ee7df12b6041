import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A new folder's name. "Criar" hands the typed text to the files section, which saves the
// folders and then closes the dialog; a blank name leaves it open.
//   dialogId, estado.
Rectangle {
    id: dialogo

    property int dialogId: 0
    property ArquivosViewState estado: null
    // What was typed asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: campo.text !== ""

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
            text: L10n.t.filesNewFolderTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: dialogo.colors.text
        }
        Label {
            text: L10n.t.filesNewFolderLabel
            font.pixelSize: AppTheme.fontSize12
            color: dialogo.colors.primary
        }
        TextField {
            id: campo
            objectName: "novaPastaNome"
            Layout.fillWidth: true
            placeholderText: L10n.t.filesNewFolderHint
            Accessible.name: L10n.t.filesNewFolderLabel
            inputMethodHints: Qt.ImhNone
            focus: true
            Component.onCompleted: forceActiveFocus()
            onAccepted: criar.clicked()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "novaPastaCancelar"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId)
            }
            Button {
                id: criar
                objectName: "novaPastaCriar"
                text: L10n.t.filesNewFolderBtnCreate
                Accessible.name: text
                Material.background: dialogo.colors.primary
                Material.foreground: dialogo.colors.white
                onClicked: if (dialogo.estado) dialogo.estado.criarPasta(dialogo.dialogId, campo.text)
            }
        }
    }
}
