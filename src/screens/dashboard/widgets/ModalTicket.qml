import QtQuick
import QtQuick.Layouts
import Vindral

// The ticket form, a bottom sheet: subject and description (at most 3000 characters, with the
// counter) and the button that files the request. Technical and finance tickets differ in title,
// icon and colour. Its logic is TicketFormState's.
//   dialogId, tipo ("tecnico" or "financeiro").
ModalBaseSuporte {
    id: sheet

    property string tipo: "tecnico"

    estado: formulario
    TicketFormState {
        id: formulario
        tipo: sheet.tipo
        dialogId: sheet.dialogId
        dark: App.theme.dark
        app: App
    }

    NeonTextField {
        objectName: "ticketSubject"
        Layout.fillWidth: true
        label: L10n.t.helpCenterFormSubjectLabel
        text: formulario.assunto
        onEdited: t => formulario.assunto = t
    }
    CampoMensagemSuporte {
        estado: formulario
        objectName: "ticketDescription"
        Layout.fillWidth: true
        rotulo: L10n.t.helpCenterFormDescLabel
    }
    BotaoEnviarSuporte {
        estado: formulario
        objectName: "ticketSubmit"
        Layout.fillWidth: true
        text: L10n.t.helpCenterFormSubmit
    }
}
