import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vindral

// A custom folder's new name, filled with the current one. "SALVAR" answers the typed text when,
// trimmed, it is neither blank nor the current name; otherwise the dialog stays open.
//   dialogId, atual, estado.
Rectangle {
    id: dialogo

    property int dialogId: 0
    property string atual: ""
    property ArquivosViewState estado: null
    // A changed name asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: campo.text !== dialogo.atual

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
            text: L10n.t.filesRenameFolderTitle
            font.pixelSize: AppTheme.fontSize18
            font.bold: true
            color: dialogo.colors.text
        }
        Label {
            text: L10n.t.filesRenameFolderLabel
            font.pixelSize: AppTheme.fontSize12
            color: dialogo.colors.primary
        }
        TextField {
            id: campo
            objectName: "renomearNome"
            Layout.fillWidth: true
            text: dialogo.atual
            placeholderText: L10n.t.filesRenameFolderLabel
            Accessible.name: L10n.t.filesRenameFolderLabel
            focus: true
            Component.onCompleted: forceActiveFocus()
            onAccepted: salvar.clicked()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space8
            Button {
                objectName: "renomearCancelar"
                flat: true
                text: L10n.t.commonBtnCancel
                Accessible.name: text
                onClicked: App.dialogs.close(dialogo.dialogId)
            }
            Button {
                id: salvar
                objectName: "renomearSalvar"
                text: L10n.t.hubBtnSave
                Accessible.name: text
                Material.background: dialogo.colors.primary
                Material.foreground: dialogo.colors.white
                onClicked: if (dialogo.estado && dialogo.estado.aceitaNovoNome(campo.text, dialogo.atual))
                               App.dialogs.close(dialogo.dialogId, campo.text)
            }
        }
    }
}
