#include "backend/LocalServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcServer, "vindral.backend.server")

namespace vindral {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    const QByteArray lower = name.toLower();
    for (const auto &[k, v] : headers)
        if (k == lower)
            return v;
    return {};
}

QString HttpRequest::bearerToken() const
{
    const QByteArray value = header("authorization").trimmed();
    if (value.size() > 7 && value.left(7).toLower() == "bearer ")
        return QString::fromLatin1(value.mid(7).trimmed());
    return {};
}

QUrlQuery HttpRequest::form() const
{
    // '+' stands for a blank in form encoding; QUrlQuery leaves it alone.
    QByteArray b = body;
    b.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(b));
}

HttpResponse HttpResponse::json(const QJsonObject &object, int status)
{
    return HttpResponse{status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

HttpResponse HttpResponse::html(const QString &page, int status)
{
    return HttpResponse{status, "text/html; charset=utf-8", page.toUtf8(), {}};
}

HttpResponse HttpResponse::bytes(const QByteArray &data, const QByteArray &contentType, int status)
{
    return HttpResponse{status, contentType, data, {}};
}

HttpResponse HttpResponse::error(int status, const QString &message, const QString &reason)
{
    QJsonObject err{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    if (!reason.isEmpty())
        err.insert(QStringLiteral("status"), reason);
    return json(QJsonObject{{QStringLiteral("error"), err}}, status);
}

LocalServer::LocalServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
}

bool LocalServer::start(const QString &host, quint16 port)
{
    m_host = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    const quint16 bound = listen(QHostAddress(m_host), port);
    if (bound == 0) {
        qCWarning(lcServer).noquote() << "Erro ao iniciar o servidor local na porta" << port;
        return false;
    }
    m_port = bound;
    return true;
}

QUrl LocalServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_host);
    url.setPort(m_port);
    return url;
}

void LocalServer::route(const QByteArray &method, const QString &pathPrefix, Handler handler)
{
    m_routes.push_back(Route{method.toUpper(), pathPrefix, std::move(handler)});
    std::stable_sort(m_routes.begin(), m_routes.end(),
                     [](const Route &a, const Route &b) { return a.prefix.size() > b.prefix.size(); });
}

namespace {
QCoro::Task<> respond(LocalServer::Handler handler, HttpRequest request, std::shared_ptr<QHttpServerResponder> responder,
                      QPointer<QTcpSocket> socket)
{
    HttpResponse response;
    try {
        response = co_await handler(std::move(request));
    } catch (const std::exception &e) {
        qCWarning(lcServer).noquote() << "Erro ao responder requisição:" << e.what();
        response = HttpResponse::error(500, QStringLiteral("internal error"), QStringLiteral("INTERNAL"));
    }
    if (!socket)
        co_return; // the client went away
    responder->writeStatusLine(QHttpServerResponder::StatusCode(response.status));
    responder->writeHeader("Content-Type", response.contentType);
    responder->writeHeader("Content-Length", QByteArray::number(response.body.size()));
    for (const auto &[k, v] : response.headers)
        responder->writeHeader(k, v);
    responder->writeBody(response.body);
}
} // namespace

bool LocalServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    HttpRequest req;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: req.method = "GET"; break;
    case QHttpServerRequest::Method::Post: req.method = "POST"; break;
    case QHttpServerRequest::Method::Put: req.method = "PUT"; break;
    case QHttpServerRequest::Method::Delete: req.method = "DELETE"; break;
    case QHttpServerRequest::Method::Head: req.method = "HEAD"; break;
    case QHttpServerRequest::Method::Options: req.method = "OPTIONS"; break;
    case QHttpServerRequest::Method::Patch: req.method = "PATCH"; break;
    default: req.method = "OTHER"; break;
    }
    req.url = request.url();
    req.path = request.url().path(QUrl::FullyDecoded);
    req.query = request.query();
    for (const auto &[k, v] : request.headers())
        req.headers.append({k.toLower(), v});
    req.body = request.body();

    for (const Route &r : m_routes) {
        if (r.method != req.method)
            continue;
        if (req.path == r.prefix || (req.path.startsWith(r.prefix) && (r.prefix.endsWith(QLatin1Char('/')) || req.path.at(r.prefix.size()) == QLatin1Char('/')))) {
            auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
            respond(r.handler, std::move(req), responder, QPointer<QTcpSocket>(socket));
            return true;
        }
    }
    return false;
}

void LocalServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const HttpResponse r = HttpResponse::error(404, QStringLiteral("not found"), QStringLiteral("NOT_FOUND"));
    makeResponder(request, socket).write(r.body, {{"Content-Type", r.contentType}}, QHttpServerResponder::StatusCode::NotFound);
}

} // namespace vindral

#include "moc_LocalServer.cpp"
