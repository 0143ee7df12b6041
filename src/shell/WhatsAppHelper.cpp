/*
 * Builds click-to-chat links and opens the support chat from the stored contact.
 * acionarSuporteVesk reads the contact, reduces its number to digits, builds the link and hands it
 * to the device's launcher; every path that does not open it ends at one shared error message. The
 * context can disappear during either await, so it is reached through a guarded pointer
 * afterwards.
 */
#include "shell/WhatsAppHelper.h"

#include "backend/Backend.h"
#include "device/Device.h"
#include "domain/configuracoes/ConfiguracoesRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcWhatsApp, "vindral.whatsapp")

QString WhatsAppHelper::apenasDigitos(const QString &texto)
{
    QString digitos;
    for (const QChar c : texto) {
        // Accepts ASCII digits only: "+55 (11) 9" becomes "55119".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c);
    }
    return digitos;
}

QUrl WhatsAppHelper::linkClickToChat(const QString &base, const QString &numero, const QString &mensagem)
{
    QString endereco = base.trimmed();
    while (endereco.endsWith(QLatin1Char('/')))
        endereco.chop(1);
    // Encoding the message keeps characters such as "&" or "#" from ending the text parameter
    // early; "Oi, tudo" becomes "Oi%2C%20tudo".
    endereco += QLatin1Char('/') + apenasDigitos(numero) + QStringLiteral("?text=")
                + QString::fromLatin1(QUrl::toPercentEncoding(mensagem));
    // The text is already encoded, so it is parsed as such and its percent signs are not encoded
    // again.
    return QUrl::fromEncoded(endereco.toUtf8(), QUrl::StrictMode);
}

QCoro::Task<> WhatsAppHelper::acionarSuporteVesk(AppContext &app, int pageId, AppLocalizations l)
{
    QPointer<AppContext> vivo(&app);
    const QString erro = l.helpCenterWhatsAppError();
    try {
        auto leitura = ConfiguracoesRepository(app.dataContext()).suporte();
        const std::optional<ContatoSuporte> suporte = co_await leitura;
        if (!vivo)
            co_return;
        const QString digitos = suporte ? apenasDigitos(suporte->whatsapp) : QString();
        // The backend of the read may have been replaced meanwhile: the context's own now.
        Backend *backend = vivo->backend();
        if (!digitos.isEmpty() && backend) {
            const QUrl link = linkClickToChat(backend->settings().clickToChatUrl(), digitos, l.helpCenterWhatsAppMessage());
            UrlLauncher &launcher = *vivo->device().urlLauncher;
            if (launcher.canOpen(link)) {
                auto abertura = launcher.open(link);
                const bool aberto = co_await abertura;
                // Only a successful opening, or a context that is gone, ends quietly here; a
                // refused one goes on to the error message.
                if (!vivo || aberto)
                    co_return;
            }
        }
    } catch (const std::exception &e) {
        qCWarning(lcWhatsApp).noquote() << QStringLiteral("Erro ao abrir WhatsApp: ") + errorMessage(e);
        // The exception may come out of an await during which the context was destroyed, and the
        // lines below use it.
        if (!vivo)
            co_return;
    }
    if (vivo->navigator()->isShown(pageId))
        vivo->messages()->showError(erro);
}

} // namespace vindral
