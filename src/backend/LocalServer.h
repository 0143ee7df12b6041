#pragma once
// The backend's HTTP server: download addresses of the file store, the upload endpoint, HTTPS
// functions and the pages of e-mail verification and password reset, on the loopback interface
// in the embedded mode. The team server reuses it on the network, with TLS (HTTPS and WSS) when a
// certificate is configured, and with WebSocket routes for its clients' connections.
//
// Connections are handled on a thread of their own (Boost.Beast over its own I/O context): the
// head of a request is read first, with a size limit; the route is chosen and may refuse the
// request from its head alone (an ID token checked, a size announced above the route's cap)
// before a byte of the body is read; the body then goes to memory or, for routes that ask, is
// streamed to a temporary file. Connections are bounded in number, idle ones are closed, and
// "Connection: close" is honoured. Route handlers are coroutines that run on the thread that owns
// the server; each route is a method and a path prefix, longest prefix first.
//
// A WebSocket route takes the upgrade of a GET request to its exact path: the connection then
// carries binary messages both ways (WebSocketPeer) until either side closes it. Its idle
// time-out is kept by pings; a peer that does not read what it is sent is closed once too much
// waits for it.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include "backend/ClientAddress.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vindral {

struct HttpRequest
{
    QByteArray method; // "GET", "POST", ... (a HEAD request reaches the GET route when it has none of its own)
    QUrl url;
    QString path;      // percent-decoded path
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case
    // The body in memory; empty when it went to bodyFile.
    QByteArray body;
    // For routes that stream bodies to disk: the temporary file holding the body, removed once the
    // handler has answered.
    QString bodyFile;
    // The size the client announced (Content-Length); -1 when it announced none.
    qint64 contentLength = -1;
    // The network address the connection comes from ("127.0.0.1", "::1").
    QString peerAddress;

    QByteArray header(const QByteArray &name) const;
    // The token of an "Authorization: Bearer <token>" header, or empty.
    QString bearerToken() const;
    // Form fields of an application/x-www-form-urlencoded body.
    QUrlQuery form() const;
};

// A body sent from an open file as the client reads it (a download), never loaded whole. The
// file stays open (and readable, even once replaced or removed) until the answer is sent.
class HttpFileBody
{
public:
    // The file at path, open for reading; none when it cannot be opened.
    static std::shared_ptr<HttpFileBody> open(const QString &path);
    ~HttpFileBody();
    HttpFileBody(const HttpFileBody &) = delete;
    HttpFileBody &operator=(const HttpFileBody &) = delete;

    qint64 size() const { return m_size; }
    // Reads up to `max` bytes at `offset` into `into`; the count read, or -1.
    qint64 read(qint64 offset, char *into, qint64 max) const;

private:
    HttpFileBody(int fd, qint64 size)
        : m_fd(fd)
        , m_size(size)
    {
    }
    int m_fd = -1;
    qint64 m_size = 0;
};

struct HttpResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // When set, the body is this file instead of `body`; a single byte range of it is served
    // when the request asks for one ("Range: bytes=..."; 206, or 416 outside the file).
    std::shared_ptr<HttpFileBody> file;

    static HttpResponse json(const QJsonObject &object, int status = 200);
    static HttpResponse html(const QString &page, int status = 200);
    static HttpResponse bytes(const QByteArray &data, const QByteArray &contentType, int status = 200);
    static HttpResponse fromFile(std::shared_ptr<HttpFileBody> file, const QByteArray &contentType);
    // {"error": {"code": status, "message": message, "status": reason}}
    static HttpResponse error(int status, const QString &message, const QString &reason = {});
};

struct HttpLimits
{
    // Connections open at once (plain HTTP and WebSocket); one more is answered 503 and closed.
    int maxConnections = 10000;
    // A connection that sends nothing for this long (while its request's body is awaited, or an
    // answer is being sent) is closed.
    int idleTimeoutMs = 30000;
    // A request's head (and a TLS handshake) must be in within this time, or the connection is
    // closed; the same holds between two requests of a kept-alive connection.
    int headTimeoutMs = 10000;
    // Connections one network address (an IPv6 one by its /64, see clientNetwork()) may hold
    // before they are signed in: plain HTTP ones waiting for a request, WebSocket ones until
    // their peer is marked authenticated. One more from that address first takes the place of
    // one of its kept-alive connections that is idle between requests; without such, it is
    // answered 503. 0: no bound.
    int maxUnauthenticatedPerAddress = 0;
    // WebSocket connections not yet authenticated after this long are closed (0: never), their
    // messages are read one at a time and may be at most unauthenticatedMessageBytes long (0: the
    // route's own bound, read freely).
    int authTimeoutMs = 0;
    qint64 unauthenticatedMessageBytes = 0;
    // What the incoming WebSocket messages of every connection may hold together (read and not
    // yet handled). When a message would go past it, the connections reading unfinished messages
    // most slowly are closed first (the one whose message it is, when it is the slowest).
    qint64 messageMemoryBytes = 256LL * 1024 * 1024;
    // What the unfinished incoming messages of one account's connections may hold together (a
    // connection not authenticated as an account counts for its network); the connection whose
    // message would go past it is closed. 0: no bound.
    qint64 messageBytesPerAccount = 64LL * 1024 * 1024;
    // The largest head (request line and headers).
    int maxHeadBytes = 16 * 1024;
    // The largest body kept in memory (routes that stream to disk set their own cap).
    qint64 maxBodyBytes = 1024 * 1024;
    // Load balancers whose PROXY line or X-Forwarded-For header says where their connections come
    // from (ClientAddress.h); every other peer is its own address.
    TrustedProxies trustedProxies;
    // The threads that read and write the connections; each connection stays on one of them.
    int ioThreads = 1;
};

// The certificate (PEM, the server's first, then its chain) and private key (PEM) that make the
// server speak HTTPS and WSS.
struct HttpTls
{
    QString certificateFile;
    QString privateKeyFile;

    bool isSet() const { return !certificateFile.isEmpty() || !privateKeyFile.isEmpty(); }
};

// The network a client's per-address bounds count it by: an IPv4 address itself, an IPv6 address
// by its /64 ("2001:db8:1:2::/64"), the block one host or one home is given.
QString clientNetwork(const QString &address);

// One accepted WebSocket connection, on the server's thread. The server owns it; it is deleted
// (later) once disconnected() was emitted.
class WebSocketPeer : public QObject
{
    Q_OBJECT
public:
    quint64 id() const { return m_id; }
    bool isOpen() const { return m_open; }
    // The network address the connection comes from.
    QString peerAddress() const { return m_address; }
    // The peer proved who it is, `account` (a uid): it no longer counts among its address's
    // unauthenticated connections, has no time limit to authenticate, and may send messages up
    // to the route's bound, read as they come; its unfinished messages count for the account.
    // Called again when the peer stands for another account.
    void markAuthenticated(const QString &account = {});
    bool isAuthenticated() const { return m_authenticated; }
    // Queues a binary message. Ignored once the connection is closed.
    void send(const QByteArray &message);
    // Queues binary messages from any thread, for as long as the server runs (ignored once the
    // connection is closed).
    std::function<void(QByteArray message)> sender() const;
    // Closes with a WebSocket close code once what was queued before is sent.
    void close(int code = 1000, const QByteArray &reason = {});

Q_SIGNALS:
    void messageReceived(const QByteArray &message);
    // The connection is over (closed by either side, or broken).
    void disconnected();

private:
    friend class LocalServer;
    WebSocketPeer(quint64 id, QString address, std::function<void(quint64, QByteArray)> sender,
                  std::function<void(quint64, int, QByteArray)> closer, std::function<void(quint64, QString)> trust,
                  QObject *parent);
    quint64 m_id;
    QString m_address;
    bool m_open = true;
    bool m_authenticated = false;
    QString m_account;
    std::function<void(quint64, QByteArray)> m_send;
    std::function<void(quint64, int, QByteArray)> m_close;
    std::function<void(quint64, QString)> m_trust;
};

struct HttpRouteOptions
{
    // Looks at a request's head (no body yet): an answer refuses the request without reading its
    // body; none lets it in.
    using Admission = std::function<QCoro::Task<std::optional<HttpResponse>>(HttpRequest head)>;

    // The largest body this route accepts (0: the server's maxBodyBytes); a larger announced
    // size is answered 413 before the body is read, a larger body is cut off with 413.
    qint64 maxBodyBytes = 0;
    // The body goes to a temporary file (HttpRequest::bodyFile) instead of memory.
    bool bodyToFile = false;
    Admission admit;
};

class LocalServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<HttpResponse>(HttpRequest)>;
    using RouteOptions = HttpRouteOptions;

    explicit LocalServer(QObject *parent = nullptr);
    ~LocalServer() override;

    // Before start().
    void setLimits(const HttpLimits &limits);
    // Where streamed bodies are written (a private temporary folder by default).
    void setSpoolDir(const QString &dir);
    // Serve HTTPS and WSS with this certificate and key (before start()). The program must have
    // called enableServerTls() (backend/LocalServerTls.h); without it start() refuses.
    void setTls(const HttpTls &tls);
    bool isTls() const;

    // Listens on host:port (port 0 picks a free one). False when the port is taken, the address
    // is not one of this machine's, the certificate or key cannot be used, or TLS is asked for in
    // a program without it; startError() says which.
    bool start(const QString &host, quint16 port);
    QString startError() const;
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" ("https://..." with TLS)
    QUrl baseUrl() const;
    // Connections open now, and the bytes of incoming WebSocket messages held now (for tests,
    // benchmarks and diagnostics).
    int openConnections() const;
    qint64 heldMessageBytes() const;
    // Takes no new connection from now on (the server is stopping): a client trying to connect
    // is refused by the system, and a balancer sends it elsewhere. Open connections go on.
    void stopListening();
    // The I/O thread gives the memory it freed back to the system (see core/Allocator.h).
    void returnFreeMemory();

    void route(const QByteArray &method, const QString &pathPrefix, Handler handler, RouteOptions options = {});

    // Takes WebSocket upgrades of GET <path>. The handler gets the new peer (and the upgrade
    // request) and connects to its signals. Messages above maxMessageBytes close the connection;
    // so does more than maxQueuedBytes waiting to be sent to it.
    struct WebSocketOptions
    {
        qint64 maxMessageBytes = 16 * 1024 * 1024;
        qint64 maxQueuedBytes = 64 * 1024 * 1024;
    };
    using WebSocketHandler = std::function<void(WebSocketPeer *peer, const HttpRequest &upgrade)>;
    void webSocketRoute(const QString &path, WebSocketHandler handler, WebSocketOptions options);
    void webSocketRoute(const QString &path, WebSocketHandler handler) { webSocketRoute(path, std::move(handler), {}); }

    // Internals of the I/O side, defined in the source.
    struct Head;
    struct Core;
    class SessionBase;

private:
    struct Route
    {
        QByteArray method;
        QString prefix;
        Handler handler;
        RouteOptions options;
    };
    struct Private;

    const Route *findRoute(const HttpRequest &request) const;
    void onRequestHead(quint64 session, std::shared_ptr<Head> head);
    QCoro::Task<> admit(quint64 session, Route route, HttpRequest request, bool bodyPending);
    void onRequestBody(quint64 session, QByteArray body, QString bodyFile);
    void onConnectionClosed(quint64 session);
    void onWebSocketMessage(quint64 session, QByteArray message);
    QCoro::Task<> handle(quint64 session, Route route, HttpRequest request);
    void respond(quint64 session, const HttpResponse &response, bool close);

    std::unique_ptr<Private> d;
    quint16 m_port = 0;
};

} // namespace vindral
