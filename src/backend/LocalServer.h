#pragma once
// The backend's HTTP server on the loopback interface: download addresses of the file store,
// the upload endpoint, HTTPS functions and the pages of e-mail verification and password reset.
// Handlers are coroutines; each route is a method and a path prefix, longest prefix first.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

namespace vindral {

struct HttpRequest
{
    QByteArray method; // "GET", "POST", ...
    QUrl url;
    QString path;      // percent-decoded path
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    // The token of an "Authorization: Bearer <token>" header, or empty.
    QString bearerToken() const;
    // Form fields of an application/x-www-form-urlencoded body.
    QUrlQuery form() const;
};

struct HttpResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    static HttpResponse json(const QJsonObject &object, int status = 200);
    static HttpResponse html(const QString &page, int status = 200);
    static HttpResponse bytes(const QByteArray &data, const QByteArray &contentType, int status = 200);
    // {"error": {"code": status, "message": message, "status": reason}}
    static HttpResponse error(int status, const QString &message, const QString &reason = {});
};

class LocalServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<HttpResponse>(HttpRequest)>;

    explicit LocalServer(QObject *parent = nullptr);

    // Listens on host:port (port 0 picks a free one). False when the port is taken.
    bool start(const QString &host, quint16 port);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;

    void route(const QByteArray &method, const QString &pathPrefix, Handler handler);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QString prefix;
        Handler handler;
    };
    std::vector<Route> m_routes;
    QString m_host;
    quint16 m_port = 0;
};

} // namespace vindral
