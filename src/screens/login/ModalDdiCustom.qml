import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// A dialling code typed by hand ("+" and digits, at most 6 characters). Confirm keeps the dialog
// open until the code is taken by the sign-up form's state.
Pane {
    id: root

    property int dialogId: 0
    property CadastroUsuarioTelaState estado: null
    // A typed code asks before the dialog is dismissed (DialogLayer).
    readonly property bool temEntrada: campo.text !== "+" && campo.text !== ""

    function confirmar() {
        if (root.estado && root.estado.aplicarDdiCustom(campo.text))
            App.dialogs.close(root.dialogId)
    }

    CountryFormatter { id: formatos }

    padding: AppTheme.space24
    implicitWidth: 360

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space12

        Label {
            Layout.fillWidth: true
            text: L10n.t.registerDdiCustomTitle
            font.pixelSize: AppTheme.fontSize18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }

        Label {
            Layout.fillWidth: true
            text: L10n.t.registerDdiCustomSubtitle
            wrapMode: Text.Wrap
        }

        TextField {
            id: campo
            Layout.fillWidth: true
            text: "+"
            focus: true
            placeholderText: "+999"
            maximumLength: 6
            inputMethodHints: Qt.ImhDialableCharactersOnly
            Accessible.name: placeholderText
            onTextEdited: {
                const filtrado = formatos.filtrarDdiCustom(text)
                if (filtrado !== text)
                    text = filtrado
            }
            onAccepted: root.confirmar()
            Component.onCompleted: forceActiveFocus()
        }

        DialogButtons {
            confirmText: L10n.t.hubBtnConfirm
            confirmStyle: "flat"
            onCanceled: App.dialogs.close(root.dialogId)
            onConfirmed: root.confirmar()
        }
    }
}
