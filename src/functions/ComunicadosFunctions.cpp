/*
 * Turns the super administrator's mass e-mail request into queued outbox messages. The callable
 * checks the caller, reads the request and calls enfileirar(), which goes through the users'
 * contacts, keeps those recebe() accepts, looks up their addresses and collects one message for
 * each, all sharing the HTML that html() builds. The outbox is written only after the last page,
 * so an error on the way queues nothing. The address lookup is passed in as a function, which
 * keeps enfileirar() independent of the auth backend.
 */
#include "functions/ComunicadosFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/auth/AuthBackend.h"
#include "domain/DataContext.h"
#include "domain/MailRepository.h"
#include "domain/conta/UsuariosRepository.h"

#include <QLoggingCategory>
#include <QUrl>

namespace vindral {

Q_LOGGING_CATEGORY(lcComunicados, "vindral.admin.comms")

namespace ComunicadosFunctions {

namespace {

QCoro::Task<QVariant> disparar(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para enviar e-mails."));
    if (!access::isSuperAdmin(caller, backend->accessPolicy()))
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Somente o administrador envia e-mails em massa."));
    // The request is read only after the caller's rights are settled, so others get the permission
    // error whatever they sent.
    const PedidoEmailMassa pedido = PedidoEmailMassa::fromRequest(data);
    auto fila = enfileirar(DataContext::withBackendRights(*backend),
                           [backend](QStringList uids) { return backend->authBackend().verifiedEmails(std::move(uids)); }, pedido,
                           backend->settings().massEmailMaxRecipients());
    const int quantas = co_await fila;
    qCInfo(lcComunicados).noquote() << "E-mail em massa enfileirado:" << quantas << "mensagens, idioma" << pedido.idioma;
    co_return QVariantMap{{QStringLiteral("count"), qint64(quantas)}};
}

} // namespace

// "all" lifts only the language test: a contact with e-mails turned off is left out of that
// audience too.
bool recebe(const ContatoEmail &contato, const QString &idioma)
{
    return contato.notificacoesEmail && (idioma == QLatin1String("all") || contato.idioma() == idioma);
}

QString html(const PedidoEmailMassa &pedido)
{
    // Escaping comes before the line breaks, or the <br> tags would be escaped as well: "a<b", a
    // newline and "c" become "a&lt;b<br>c".
    const QString corpo = pedido.body.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    QString botao;
    // A link other than http(s) (javascript:, data:, a file) is left out with its button.
    const QUrl link(pedido.btnLink.value_or(QString()), QUrl::StrictMode);
    const bool linkValido = link.isValid() && !link.host().isEmpty()
                            && (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http"));
    if (pedido.btnText && !pedido.btnText->isEmpty() && linkValido) {
        // Link and text go into a single arg() call. In chained calls the second would take the
        // "%2" of an encoded "%2F" in the link for its own placeholder.
        botao = QStringLiteral("<p style=\"text-align:center;margin:32px 0 8px\"><a href=\"%1\" style=\"background:#1565C0;color:#ffffff;"
                               "padding:12px 28px;border-radius:6px;text-decoration:none;font-weight:bold\">%2</a></p>")
                    .arg(link.toString(QUrl::FullyEncoded).toHtmlEscaped(), pedido.btnText->toHtmlEscaped());
    }
    // The single arg() call matters here as well: a "%2" typed in the title stays as text instead
    // of receiving the body.
    return QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0;background:#f4f6f8;font-family:Arial,sans-serif\">"
                          "<div style=\"max-width:600px;margin:24px auto;background:#ffffff;border-radius:8px;overflow:hidden\">"
                          "<div style=\"background:#0D47A1;color:#ffffff;padding:24px\"><h1 style=\"margin:0;font-size:22px\">%1</h1></div>"
                          "<div style=\"padding:24px;color:#263238;font-size:15px;line-height:1.5\">%2%3</div>"
                          "</div></body></html>")
        .arg(pedido.title.toHtmlEscaped(), corpo, botao);
}

QCoro::Task<int> enfileirar(std::shared_ptr<const DataContext> dados, EnderecosVerificados enderecos, PedidoEmailMassa pedido,
                            int limite)
{
    // The users' documents say who takes the e-mail (language, opt-out), a page at a time; the
    // accounts say where it goes: one message per account, to its verified address, so that no
    // one's profile can send it to a third party's inbox. Every recipient is known before
    // anything is queued: an audience past the limit queues nothing.
    constexpr int Pagina = 500;
    const QString corpo = html(pedido);
    QList<EmailSaida> mensagens;
    PageCursor depois;
    for (bool fim = false; !fim;) {
        auto leitura = UsuariosRepository(dados).contatosDeEmail(depois, Pagina);
        const RecordPage<ContatoEmail> pagina = co_await leitura;
        QStringList uids;
        for (const ContatoEmail &c : pagina.items)
            if (recebe(c, pedido.idioma))
                uids << c.uid;
        QHash<QString, QString> verificados;
        // A page yields at most 500 uids, which is also the most one address lookup accepts. A
        // page where no one matches skips the lookup, and the loop still moves on to the next.
        if (!uids.isEmpty()) {
            auto consulta = enderecos(uids);
            verificados = co_await consulta;
        }
        for (const QString &uid : std::as_const(uids)) {
            const auto endereco = verificados.constFind(uid);
            // An account without a verified address gets no message and does not count towards the
            // limit.
            if (endereco == verificados.constEnd())
                continue;
            // Tested before adding: with a limit of 2, the first two recipients pass at sizes 0
            // and 1 and the third throws, so an audience of exactly the limit is accepted.
            if (mensagens.size() >= limite)
                throw BackendError(QStringLiteral("resource-exhausted"),
                                   QStringLiteral("O público passa de %1 destinatários, o máximo de um envio.").arg(limite));
            mensagens << EmailSaida{*endereco, pedido.subject, corpo};
        }
        fim = pagina.last;
        depois = pagina.next;
    }
    // An audience without recipients comes here too, with an empty list, and the answer is then 0.
    auto fila = MailRepository(dados).enfileirarTodos(mensagens);
    co_await fila;
    co_return int(mensagens.size());
}

void registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    // The lambda keeps a plain pointer to the backend, which must outlive any call made through
    // the registry.
    if (!registry.hasCallable(DispararEmailMassa))
        registry.addCallable(DispararEmailMassa, [b](Identity caller, QVariant data) { return disparar(b, std::move(caller), data); });
}

} // namespace ComunicadosFunctions

} // namespace vindral
