import QtQuick
import QtQuick.Layouts
import Vindral

// The suggestion form, a bottom sheet: one line of text, the message (at most 2000 characters,
// with the counter) and the send button. Its logic is TicketFormState's.
//   dialogId.
ModalBaseSuporte {
    id: sheet

    estado: formulario
    TicketFormState {
        id: formulario
        tipo: "sugestao"
        dialogId: sheet.dialogId
        dark: App.theme.dark
        app: App
    }

    Text {
        Layout.fillWidth: true
        text: L10n.t.dashboardHelpSuggestDesc
        font.pixelSize: AppTheme.fontSize14
        color: App.theme.colors.grey
        wrapMode: Text.Wrap
    }
    CampoMensagemSuporte {
        estado: formulario
        objectName: "suggestionMessage"
        Layout.fillWidth: true
        dica: L10n.t.dashboardHelpSuggestHint
    }
    BotaoEnviarSuporte {
        estado: formulario
        objectName: "suggestionSubmit"
        Layout.fillWidth: true
        text: L10n.t.helpCenterSuggestBtnSend
    }
}
