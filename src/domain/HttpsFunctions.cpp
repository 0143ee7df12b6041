#include "domain/HttpsFunctions.h"

#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "core/Timeout.h"
#include "domain/DataContext.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoroNetworkReply>

namespace vindral {

namespace {

struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

QCoro::Task<QByteArray> postar(QUrl endereco, QByteArray token, QByteArray corpo, std::shared_ptr<int> status)
{
    QNetworkAccessManager rede;
    QNetworkRequest pedido(endereco);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    pedido.setRawHeader("Authorization", "Bearer " + token);
    std::unique_ptr<QNetworkReply, DeleteLater> resposta(rede.post(pedido, corpo));
    co_await resposta.get();
    *status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*status == 0)
        throw std::runtime_error(resposta->errorString().toStdString());
    co_return resposta->readAll();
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
    const QString configurado = b->settings().string(QStringLiteral("functions_base_url")).trimmed();
    QString base = configurado.isEmpty() ? b->files().baseUrl().toString(QUrl::FullyEncoded) + QStringLiteral("/functions") : configurado;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QCoro::Task<HttpsFunctions::Answer> HttpsFunctions::post(QString name, QVariantMap data, qint64 timeoutMs) const
{
    Backend *b = m_context ? m_context->currentBackend() : nullptr;
    if (!b)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    const QUrl endereco(address() + QLatin1Char('/') + name);
    Clock &clock = m_context->clock();
    auto pedidoToken = b->auth().getIdToken(true);
    const QString token = co_await pedidoToken;
    const QByteArray corpo = QJsonDocument::fromVariant(QVariantMap{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
    auto status = std::make_shared<int>(0);
    auto envio = withTimeout(clock, postar(endereco, token.toUtf8(), corpo, status), timeoutMs);
    const std::optional<QByteArray> resposta = co_await envio;
    if (!resposta)
        throw std::runtime_error("tempo esgotado");
    co_return Answer{*status, *resposta};
}

} // namespace vindral
