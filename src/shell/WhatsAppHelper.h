#pragma once
// WhatsApp chats through the messaging service's click-to-chat address (setting
// "click_to_chat_url"): the support chat with the assistant Vesk at the number the operator keeps
// in configuracoes/suporte, and prepared messages without a number.

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace vindral {

class AppContext;
class AppLocalizations;

class WhatsAppHelper
{
public:
    // base, "/", the number's digits (none: the user picks the contact), "?text=" and the message
    // percent-encoded as one URI component.
    static QUrl linkClickToChat(const QString &base, const QString &numero, const QString &mensagem);
    static QString apenasDigitos(const QString &texto);

    // Opens the support chat; when it cannot (no number, no digits, nothing to open it with) shows
    // helpCenterWhatsAppError while the calling page is still shown. Never fails.
    static QCoro::Task<> acionarSuporteVesk(AppContext &app, int pageId, AppLocalizations l);
};

} // namespace vindral
