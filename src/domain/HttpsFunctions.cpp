/*
 * Sends JSON POSTs that carry the user's ID token as bearer. post() joins the other pieces:
 * address() gives the base, idToken(true) the token, and postJson() makes the request under a time
 * limit; a caller with its own URL and body uses idToken() and postJson() directly. The backend is
 * looked up through the shared context at each call and not kept. Getting no answer is thrown or
 * reported as a timeout, whereas an HTTP error status comes back as an ordinary Answer.
 */
#include "domain/HttpsFunctions.h"

#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "core/Timeout.h"
#include "domain/DataContext.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoroNetworkReply>

namespace vindral {

namespace {

// Waits for the reply to finish; at once when it already has (or is gone).
QCoro::Task<> terminar(QPointer<QNetworkReply> resposta)
{
    if (resposta && !resposta->isFinished())
        co_await resposta.data();
}

} // namespace

HttpsFunctions::HttpsFunctions(std::shared_ptr<const DataContext> context)
    : m_context(std::move(context))
{
}

bool HttpsFunctions::signedIn() const
{
    Backend *b = m_context ? m_context->currentBackend() : nullptr;
    return b && b->auth().currentUser();
}

QString HttpsFunctions::address() const
{
    Backend *b = m_context ? m_context->currentBackend() : nullptr;
    if (!b)
        return {};
    // A setting of blanks alone is empty after the trim, so the file store's address is used.
    const QString configurado = b->settings().string(QStringLiteral("functions_base_url")).trimmed();
    QString base = configurado.isEmpty() ? b->files().baseUrl().toString(QUrl::FullyEncoded) + QStringLiteral("/functions") : configurado;
    // post() adds its own slash, so every trailing one goes: a base ending in "/functions//" comes
    // out ending in "/functions".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QCoro::Task<HttpsFunctions::Answer> HttpsFunctions::post(QString name, QJsonObject data, qint64 timeoutMs) const
{
    if (!m_context || !m_context->currentBackend())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    const QUrl endereco(address() + QLatin1Char('/') + name);
    auto pedidoToken = idToken(true);
    // postJson() is called on this object after the wait, so the object has to outlive it. The
    // time limit covers the POST alone.
    const QString token = co_await pedidoToken;
    const QByteArray corpo = QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
    auto envio = postJson(endereco, token, corpo, timeoutMs);
    const std::optional<Answer> resposta = co_await envio;
    if (!resposta)
        throw std::runtime_error("tempo esgotado");
    co_return *resposta;
}

QCoro::Task<QString> HttpsFunctions::idToken(bool forceRefresh) const
{
    Backend *b = m_context ? m_context->currentBackend() : nullptr;
    if (!b)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    auto pedido = b->auth().getIdToken(forceRefresh);
    co_return co_await pedido;
}

QCoro::Task<std::optional<HttpsFunctions::Answer>> HttpsFunctions::postJson(QUrl url, QString token, QByteArray body,
                                                                             qint64 timeoutMs) const
{
    if (!m_context)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    Clock &clock = m_context->clock();
    // Lives in the coroutine's frame, so the request keeps its manager for the whole wait.
    QNetworkAccessManager rede;
    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    pedido.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Owned by the manager, which deletes it when this task ends.
    QPointer<QNetworkReply> resposta = rede.post(pedido, body);
    auto espera = withTimeout(clock, terminar(resposta), timeoutMs);
    const bool noPrazo = co_await espera;
    if (!resposta)
        throw std::runtime_error("sem resposta");
    if (!noPrazo) {
        resposta->abort();
        co_return std::nullopt;
    }
    // Without an HTTP response the attribute is unset and toInt() gives 0, which marks a network
    // failure. A 404 or 500 is not 0 and is returned with its body.
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        throw std::runtime_error(resposta->errorString().toStdString());
    co_return Answer{status, resposta->readAll()};
}

} // namespace vindral
