#include "functions/ComunicadosFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/MailRepository.h"
#include "domain/conta/UsuariosRepository.h"

#include <QLoggingCategory>
#include <QSet>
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
    const PedidoEmailMassa pedido = PedidoEmailMassa::fromRequest(data);
    auto fila = enfileirar(DataContext::withBackendRights(*backend), pedido);
    const int quantas = co_await fila;
    qCInfo(lcComunicados).noquote() << "E-mail em massa enfileirado:" << quantas << "mensagens, idioma" << pedido.idioma;
    co_return QVariantMap{{QStringLiteral("count"), qint64(quantas)}};
}

} // namespace

bool recebe(const ContatoEmail &contato, const QString &idioma)
{
    if (!contato.notificacoesEmail || !contato.email.contains(QLatin1Char('@')))
        return false;
    return idioma == QLatin1String("all") || contato.idioma() == idioma;
}

QString html(const PedidoEmailMassa &pedido)
{
    const QString corpo = pedido.body.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    QString botao;
    // A link other than http(s) (javascript:, data:, a file) is left out with its button.
    const QUrl link(pedido.btnLink.value_or(QString()), QUrl::StrictMode);
    const bool linkValido = link.isValid() && !link.host().isEmpty()
                            && (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http"));
    if (pedido.btnText && !pedido.btnText->isEmpty() && linkValido) {
        botao = QStringLiteral("<p style=\"text-align:center;margin:32px 0 8px\"><a href=\"%1\" style=\"background:#1565C0;color:#ffffff;"
                               "padding:12px 28px;border-radius:6px;text-decoration:none;font-weight:bold\">%2</a></p>")
                    .arg(link.toString(QUrl::FullyEncoded).toHtmlEscaped(), pedido.btnText->toHtmlEscaped());
    }
    return QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0;background:#f4f6f8;font-family:Arial,sans-serif\">"
                          "<div style=\"max-width:600px;margin:24px auto;background:#ffffff;border-radius:8px;overflow:hidden\">"
                          "<div style=\"background:#0D47A1;color:#ffffff;padding:24px\"><h1 style=\"margin:0;font-size:22px\">%1</h1></div>"
                          "<div style=\"padding:24px;color:#263238;font-size:15px;line-height:1.5\">%2%3</div>"
                          "</div></body></html>")
        .arg(pedido.title.toHtmlEscaped(), corpo, botao);
}

QCoro::Task<int> enfileirar(std::shared_ptr<const DataContext> dados, PedidoEmailMassa pedido)
{
    auto leitura = UsuariosRepository(dados).contatosDeEmail();
    const QList<ContatoEmail> contatos = co_await leitura;
    const QString corpo = html(pedido);
    QList<EmailSaida> mensagens;
    QSet<QString> enderecos;
    for (const ContatoEmail &c : contatos) {
        // One message per address, even when two documents hold it.
        if (!recebe(c, pedido.idioma) || enderecos.contains(c.email.toLower()))
            continue;
        enderecos.insert(c.email.toLower());
        mensagens << EmailSaida{c.email, pedido.subject, corpo};
    }
    auto fila = MailRepository(dados).enfileirarTodos(mensagens);
    co_await fila;
    co_return int(mensagens.size());
}

void registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    if (!registry.hasCallable(DispararEmailMassa))
        registry.addCallable(DispararEmailMassa, [b](Identity caller, QVariant data) { return disparar(b, std::move(caller), data); });
}

} // namespace ComunicadosFunctions

} // namespace vindral
