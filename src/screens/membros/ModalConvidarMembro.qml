import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vindral

// The invitation dialog (a tap outside does not close it): the e-mail, the function chosen among
// three labels (each shown by its first word) with its description, cancel and send.
//   dialogId, estado (the section's MembrosViewState).
ConfirmFrame {
    id: dialogo

    property int dialogId: 0
    property MembrosViewState estado: null
    // A typed address asks before the dialog is dismissed (DialogLayer).
    property bool temEntrada: false
    readonly property string titulo: L10n.t.hubMembersInviteTitle

    implicitWidth: 480
    columnSpacing: AppTheme.space16
    radius: AppTheme.radius20
    color: AppTheme.alpha(colors.dialog, 0.96)
    borderWidth: 1
    borderColor: colors.divider
    title: dialogo.titulo
    titleIcon: "person_add"
    titleIconColor: dialogo.colors.primary

    NeonTextField {
        objectName: "inviteEmail"
        Layout.fillWidth: true
        label: L10n.t.hubMembersInviteEmail
        prefixIcon: "mail"
        text: dialogo.estado ? dialogo.estado.email : ""
        errorText: dialogo.estado ? dialogo.estado.erroEmail : ""
        onEdited: t => {
            dialogo.temEntrada = t !== ""
            if (dialogo.estado)
                dialogo.estado.email = t
        }
    }
    AccessibleComboBox {
        id: funcoes
        objectName: "inviteRole"
        Layout.fillWidth: true
        model: dialogo.estado ? dialogo.estado.funcoes : null
        textRole: "curto"
        valueRole: "funcao"
        Accessible.name: currentText
        // The list of functions goes by the dialog's name for screen readers.
        Binding {
            target: funcoes.popup.contentItem ? funcoes.popup.contentItem.parent : null
            property: "Accessible.name"
            value: dialogo.titulo
        }
        currentIndex: dialogo.estado ? dialogo.estado.indiceFuncao : -1
        onActivated: i => { if (dialogo.estado) dialogo.estado.funcaoSelecionada = currentValue }
    }
    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialogo.estado ? dialogo.estado.descricaoFuncao : ""
        font.pixelSize: AppTheme.fontSize12
        color: dialogo.colors.hint
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: AppTheme.space8
        Button {
            objectName: "inviteCancel"
            flat: true
            text: L10n.t.commonBtnCancel
            Accessible.name: text
            onClicked: App.dialogs.close(dialogo.dialogId)
        }
        BotaoConvidarNeon {
            objectName: "inviteSend"
            compacto: true
            carregando: dialogo.estado ? dialogo.estado.enviando : false
            text: L10n.t.hubMembersInviteSendBtn
            onClicked: if (dialogo.estado && !dialogo.estado.enviando) dialogo.estado.enviarConvite()
        }
    }
}
