/*
 * Serves HTTP and WebSocket connections, with the sockets on I/O threads and the routes, pending
 * requests and peers kept by the LocalServer object. An accepted connection is checked against the
 * limits, after its PROXY line when a listed balancer sent it, and becomes a session known by a
 * number. A request then takes two steps: onRequestHead finds its route and admit() parks it in
 * `waiting` while the session reads the body, and onRequestBody takes it out again for handle(),
 * whose answer leaves through respond(). start() copies the limits and the TLS settings into the
 * core, so they have to be set before it.
 */
#include "backend/LocalServer.h"
#include "backend/LocalServerIo.h"
#include "core/Allocator.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServer, "vindral.backend.server")

namespace vindral {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // Only the name asked for is lowered, so the stored names must be lower case already. When a
    // header is repeated, the first one is returned.
    const QByteArray lower = name.toLower();
    for (const auto &[k, v] : headers)
        if (k == lower)
            return v;
    return {};
}

QString HttpRequest::bearerToken() const
{
    const QByteArray value = header("authorization").trimmed();
    // Seven is the length of "bearer ", whose case does not matter: "BEARER abc" gives "abc". A
    // header with the scheme alone is trimmed to six characters and gives an empty string.
    if (value.size() > 7 && value.left(7).toLower() == "bearer ")
        return QString::fromLatin1(value.mid(7).trimmed());
    return {};
}

QUrlQuery HttpRequest::form() const
{
    // '+' stands for a blank in form encoding; QUrlQuery leaves it alone.
    QByteArray b = body;
    // Done before any percent-decoding, so a plus the sender encoded as %2B is not turned into a
    // blank.
    b.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(b));
}

HttpResponse HttpResponse::json(const QJsonObject &object, int status)
{
    return HttpResponse{status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}, nullptr};
}

HttpResponse HttpResponse::html(const QString &page, int status)
{
    return HttpResponse{status, "text/html; charset=utf-8", page.toUtf8(), {}, nullptr};
}

HttpResponse HttpResponse::bytes(const QByteArray &data, const QByteArray &contentType, int status)
{
    return HttpResponse{status, contentType, data, {}, nullptr};
}

HttpResponse HttpResponse::fromFile(std::shared_ptr<HttpFileBody> file, const QByteArray &contentType)
{
    HttpResponse r{200, contentType, {}, {}, nullptr};
    // The body is shared, not copied: respond() copies the whole response into a closure, and the
    // descriptor stays open until the last copy is gone.
    r.file = std::move(file);
    return r;
}

std::shared_ptr<HttpFileBody> HttpFileBody::open(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Asked of the open descriptor, not of the path, so the type and the size belong to the very
    // file that will be read even when the path is replaced meanwhile. Directories and devices are
    // turned away here.
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::shared_ptr<HttpFileBody>(new HttpFileBody(fd, qint64(st.st_size)));
}

HttpFileBody::~HttpFileBody()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Reads at an explicit offset and leaves the descriptor's own position alone, so readers sharing
// the body do not disturb each other. It may return fewer bytes than `max`, 0 at the end of the
// file and -1 on failure; a read interrupted by a signal is simply repeated.
qint64 HttpFileBody::read(qint64 offset, char *into, qint64 max) const
{
    for (;;) {
        const ssize_t n = ::pread(m_fd, into, size_t(max), off_t(offset));
        if (n >= 0 || errno != EINTR)
            return qint64(n);
    }
}

HttpResponse HttpResponse::error(int status, const QString &message, const QString &reason)
{
    // The HTTP status is repeated inside the body, and the reason word is left out when empty. A
    // missing route, for example, carries code 404, message "not found" and status "NOT_FOUND"
    // under "error".
    QJsonObject err{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    if (!reason.isEmpty())
        err.insert(QStringLiteral("status"), reason);
    return json(QJsonObject{{QStringLiteral("error"), err}}, status);
}

// ---- the I/O side (the sessions are in LocalServerIo.h) -----------------------------------------

void LocalServer::Core::accept()
{
    // Each connection goes to the next I/O thread, where it stays.
    const asio::any_io_executor thread = io[nextThread]->ioc.get_executor();
    // Wraps around at the number of threads: with four of them, the connection after the one on
    // thread 3 goes to thread 0. `io` must not be empty.
    nextThread = (nextThread + 1) % io.size();
    acceptor.async_accept(thread, [this](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor ends the pending wait with operation_aborted. A completion that was
        // already queued by then shows no such error, hence the second test; either way no new
        // accept is armed and the loop ends.
        if (ec == asio::error::operation_aborted || !acceptor.is_open())
            return;
        if (ec) {
            // Out of file descriptors (or another passing failure): try again in a moment rather
            // than at once, over and over.
            qCWarning(lcServer).noquote() << "Falha ao aceitar conexão:" << ec.message().c_str();
            acceptPause.expires_after(std::chrono::milliseconds(100));
            acceptPause.async_wait([this](beast::error_code waited) {
                if (!waited && acceptor.is_open())
                    accept();
            });
            return;
        }
        std::string peer = localserver::peerAddressOf(socket);
        if (limits.trustedProxies.contains(QString::fromStdString(peer)))
            readProxyLine(std::move(socket), std::move(peer));
        else
            admit(std::move(socket), localserver::Peer{std::move(peer), false});
        accept();
    });
}

// Takes a connection in, or turns it away as busy. roomFor() has to be asked last, because its yes
// also counts the connection: asked before the total, it would leave a count behind for a
// connection that is then refused.
void LocalServer::Core::admit(tcp::socket socket, localserver::Peer peer)
{
    // A balancer's connection without a PROXY line is bounded per client once its requests say
    // which (HttpSession::onHead).
    if (open.load() >= limits.maxConnections || (!peer.forwardsHeader && !roomFor(localserver::networkOf(peer.address)))) {
        refuseBusy(std::move(socket));
        return;
    }
    // Answers and pushes go out as soon as they are written (no waiting for the acknowledgement
    // of the previous segment).
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const quint64 id = newId(socket);
    // Counted open from now (its session counts itself once it starts on its thread), so that
    // connections admitted meanwhile see it.
    ++open;
    // The rest runs on the thread that owns this session number, and the socket moves along with
    // it. The closure is mutable so that the socket and the peer can be moved out again.
    asio::post(threadOf(id).ioc, [this, id, socket = std::move(socket), peer = std::move(peer)]() mutable {
        if (tls)
            tls(*this, std::move(socket), id, std::move(peer));
        else
            localserver::startHttpSession(*this, localserver::PlainStream(std::move(socket)), id, std::move(peer));
        // Given back only after the session was started, so a connection may count twice for a
        // moment but is not missed in between.
        --open;
    });
}

namespace {

// Reads the PROXY line a listed balancer starts its connection with. The bytes are looked at
// without taking them off the connection (MSG_PEEK) until the line is whole, so that a connection
// that does not start with one keeps its first bytes for HTTP or TLS; the line, once whole and
// well-formed, is taken off. A connection that does not finish its line in time, or starts one
// that is not well-formed, is closed.
class ProxyLineReader : public std::enable_shared_from_this<ProxyLineReader>
{
public:
    ProxyLineReader(LocalServer::Core &core, tcp::socket socket, std::string peer)
        : m_core(core)
        , m_socket(std::move(socket))
        , m_deadline(m_socket.get_executor())
        , m_again(m_socket.get_executor())
        , m_peer(std::move(peer))
    {
    }

    // Begins the wait for the line. The object must already be held by a shared_ptr, since each
    // pending wait keeps it alive through shared_from_this(); once no wait is left, it goes away
    // by itself.
    void start(int timeoutMs)
    {
        m_deadline.expires_after(std::chrono::milliseconds(timeoutMs));
        m_deadline.async_wait([self = shared_from_this()](beast::error_code ec) {
            // A cancelled timer also calls back, but with an error. Only a deadline that really
            // passed closes the connection.
            if (!ec)
                self->finish(std::nullopt);
        });
        look();
    }

private:
    void look()
    {
        m_socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) { self->onReadable(ec); });
    }

    void onReadable(beast::error_code ec)
    {
        // The deadline may have passed while this callback was queued, and the socket is then
        // closed or already handed on.
        if (m_over)
            return;
        if (ec)
            return finish(std::nullopt);
        // Each peek starts again at the first unread byte, so `head` holds the line from its
        // beginning and nothing has to be collected between looks. Zero bytes means that the other
        // side has closed.
        const std::size_t n = m_socket.receive(asio::buffer(m_bytes), tcp::socket::message_peek, ec);
        if (ec || n == 0)
            return finish(std::nullopt);
        const std::string_view head(m_bytes.data(), n);
        constexpr std::string_view tag = "PROXY ";
        // Only as many bytes as have arrived are compared. "PRO" still fits and waits for more,
        // while "GET" differs at its first letter and goes on at once as a connection without a
        // line.
        const std::size_t compared = std::min(n, tag.size());
        if (head.substr(0, compared) != tag.substr(0, compared))
            return finish(localserver::Peer{m_peer, true});
        // This is the index of the CR, and so also the length of the line without its ending.
        // Reading end + 2 bytes below takes the line with its CR LF and leaves what follows for
        // TLS or HTTP.
        const std::size_t end = head.find("\r\n");
        if (end == std::string_view::npos) {
            // The buffer holds the longest allowed line, so when it is full without a CR LF no
            // valid line can come any more.
            if (n >= m_bytes.size())
                return finish(std::nullopt);
            // The rest of the line is on its way: looked at again in a moment (the bytes already
            // there would end a wait for more at once).
            m_again.expires_after(std::chrono::milliseconds(5));
            m_again.async_wait([self = shared_from_this()](beast::error_code waited) {
                if (!waited && !self->m_over)
                    self->look();
            });
            return;
        }
        const std::optional<QString> source = clientaddress::proxyLineSource(head.substr(0, end));
        if (!source)
            return finish(std::nullopt);
        // The peeked bytes are there already: one read takes the line whole.
        const std::size_t taken = m_socket.read_some(asio::buffer(m_bytes.data(), end + 2), ec);
        if (ec || taken != end + 2)
            return finish(std::nullopt);
        // "PROXY UNKNOWN": the balancer's own connection (a health check).
        finish(localserver::Peer{source->isEmpty() ? m_peer : source->toStdString(), false});
    }

    // Ends the reading once, whichever of the deadline and the socket comes first. Cancelling both
    // timers makes their callbacks let go of this object. With a peer the socket moves on to
    // admit(), so nothing here may use it afterwards.
    void finish(std::optional<localserver::Peer> peer)
    {
        if (m_over)
            return;
        m_over = true;
        m_deadline.cancel();
        m_again.cancel();
        if (peer) {
            m_core.admit(std::move(m_socket), std::move(*peer));
        } else {
            beast::error_code ignored;
            m_socket.close(ignored);
        }
    }

    LocalServer::Core &m_core;
    // Declared ahead of both timers because they are built from its executor, and members are
    // initialised in the order of their declaration.
    tcp::socket m_socket;
    asio::steady_timer m_deadline;
    asio::steady_timer m_again;
    const std::string m_peer;
    std::array<char, clientaddress::MaxProxyLine> m_bytes{};
    bool m_over = false;
};

} // namespace

void LocalServer::Core::readProxyLine(tcp::socket socket, std::string peer)
{
    // No one keeps this pointer: the reader lives on in the callbacks that start() sets up.
    auto reader = std::make_shared<ProxyLineReader>(*this, std::move(socket), std::move(peer));
    reader->start(limits.headTimeoutMs);
}

// Says whether one more unauthenticated connection from `network` fits and, if so, counts it. A
// bound of zero or less switches the limit off, and then nothing is counted here.
bool LocalServer::Core::roomFor(const std::string &network)
{
    if (limits.maxUnauthenticatedPerAddress <= 0)
        return true;
    // Zero stands for "none to evict", so a session number must not be 0.
    quint64 evicted = 0;
    {
        // The test and the count share one lock, so two I/O threads cannot both take the last
        // place.
        std::lock_guard<std::mutex> lock(sharedMutex);
        const auto it = unauthenticated.find(network);
        if (it != unauthenticated.end() && it->second >= limits.maxUnauthenticatedPerAddress) {
            // The address is at its bound: one of its kept-alive connections idle between
            // requests makes room (its client opens another when it needs one); connections that
            // never sent a request do not.
            const auto idleOne = idle.find(network);
            if (idleOne == idle.end())
                return false;
            evicted = idleOne->second;
            // Taken off the idle list at once, so the next newcomer cannot pick the same
            // connection. Its count is not lowered here: with a bound of 8 and 8 counted, the
            // newcomer makes it 9.
            idle.erase(idleOne);
        }
        countUnauthenticatedLocked(network, 1);
    }
    // Closed on its own thread (unless a request came meanwhile).
    if (evicted)
        toSession(evicted, [](SessionBase &s) { s.evict(); });
    return true;
}

void LocalServer::Core::refuseBusy(tcp::socket socket)
{
    // Built once and kept for the life of the program, so the asynchronous write below can refer
    // to it without a copy per connection.
    static const std::string busy = [] {
        const std::string body = R"({"error":{"code":503,"message":"too many connections","status":"UNAVAILABLE"}})";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: "
               + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }();
    // Shared so that the write's callback keeps the socket alive until the answer is out; it would
    // otherwise close when this function returns.
    auto s = std::make_shared<tcp::socket>(std::move(socket));
    if (tls) {
        // Nothing readable can be said before a handshake: the connection just ends.
        beast::error_code ec;
        s->close(ec);
        return;
    }
    asio::async_write(*s, asio::buffer(busy), [s](beast::error_code, std::size_t) {
        beast::error_code ec;
        s->shutdown(tcp::socket::shutdown_both, ec);
        s->close(ec);
    });
}

// ---- TLS ---------------------------------------------------------------------------------------

namespace {
// The TLS part registers itself here (enableServerTls()); a program that never does so carries no
// TLS library.
std::atomic<localserver::TlsFactory> g_tlsFactory{nullptr};
} // namespace

void localserver::setServerTlsFactory(TlsFactory factory)
{
    // Read by start() alone, so the TLS part has to register before a server with a certificate is
    // started.
    g_tlsFactory.store(factory);
}

// ---- WebSocket peers ---------------------------------------------------------------------------

QString clientNetwork(const QString &address)
{
    // The same grouping that admit() uses for its per-address bound, so callers can count clients
    // in step with it.
    return QString::fromStdString(localserver::networkOf(address.toStdString()));
}

WebSocketPeer::WebSocketPeer(quint64 id, QString address, std::function<void(quint64, QByteArray)> sender,
                             std::function<void(quint64, int, QByteArray)> closer, std::function<void(quint64, QString)> trust,
                             QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_address(std::move(address))
    , m_send(std::move(sender))
    , m_close(std::move(closer))
    , m_trust(std::move(trust))
{
}

// Records the account and tells the session about it. Repeating the same account does nothing,
// while a change of account is passed on again. On a closed connection only the fields change.
void WebSocketPeer::markAuthenticated(const QString &account)
{
    if (m_authenticated && account == m_account)
        return;
    m_authenticated = true;
    m_account = account;
    if (m_open && m_trust)
        m_trust(m_id, account);
}

void WebSocketPeer::send(const QByteArray &message)
{
    if (m_open && m_send)
        m_send(m_id, message);
}

std::function<void(QByteArray)> WebSocketPeer::sender() const
{
    // Captures copies of the function and the number instead of this peer, so the result can still
    // be called after the peer is deleted. For the same reason it cannot look at m_open, as send()
    // does.
    return [send = m_send, id = m_id](QByteArray message) {
        if (send)
            send(id, std::move(message));
    };
}

void WebSocketPeer::close(int code, const QByteArray &reason)
{
    if (m_open && m_close)
        m_close(m_id, code, reason);
}

// ---- the server's side -------------------------------------------------------------------------

struct LocalServer::Private
{
    std::vector<Route> routes;
    std::unique_ptr<Core> core;
    HttpLimits limits;
    QString spoolDir;
    std::unique_ptr<QTemporaryDir> ownSpool;
    QString host;
    HttpTls tls;
    QString startError;
    // Requests whose body is being read, by connection.
    QHash<quint64, std::pair<Route, HttpRequest>> waiting;
    struct WebSocketRoute
    {
        WebSocketHandler handler;
        WebSocketOptions options;
    };
    // Looked up by the whole decoded path, unlike `routes`, which match by prefix.
    QHash<QString, WebSocketRoute> webSocketRoutes;
    // Guarded pointers, because a peer can be deleted elsewhere while its entry is still here.
    QHash<quint64, QPointer<WebSocketPeer>> peers;

    // Gives a fresh path for one request body; the file itself is not created here. Without a
    // configured directory, the first call makes a temporary one that later calls reuse and that
    // is deleted along with `ownSpool`. The directory is narrowed to its owner on each call, since
    // request bodies land there.
    QString newSpoolFile()
    {
        if (spoolDir.isEmpty()) {
            if (!ownSpool)
                ownSpool = std::make_unique<QTemporaryDir>();
            spoolDir = ownSpool->path();
        }
        QDir().mkpath(spoolDir);
        QFile::setPermissions(spoolDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return QDir(spoolDir).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".body"));
    }
};

LocalServer::LocalServer(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

LocalServer::~LocalServer()
{
    if (d->core) {
        {
            // The target is cleared under its lock before the threads are stopped, so that they
            // find no server to deliver to while this object is being taken apart.
            std::lock_guard<std::mutex> lock(d->core->targetMutex);
            d->core->target = nullptr;
        }
        d->core->stop();
    }
    // These requests never reached handle(), which removes the file of a request that did.
    for (const auto &[route, request] : std::as_const(d->waiting))
        if (!request.bodyFile.isEmpty())
            QFile::remove(request.bodyFile);
    // Deleted here, while `d` still exists; as children of this object they would otherwise live
    // until the QObject base is destroyed, after `d`.
    for (const QPointer<WebSocketPeer> &peer : std::as_const(d->peers))
        delete peer.data();
}

void LocalServer::setLimits(const HttpLimits &limits)
{
    d->limits = limits;
}

void LocalServer::setSpoolDir(const QString &dir)
{
    d->spoolDir = dir;
}

void LocalServer::setTls(const HttpTls &tls)
{
    d->tls = tls;
}

bool LocalServer::isTls() const
{
    return d->tls.isSet();
}

QString LocalServer::startError() const
{
    return d->startError;
}

// Builds a new core on the side and puts it in place only once it is listening, so a failed start
// leaves the previous core and m_port as they were. The reason for a failure is kept for
// startError().
bool LocalServer::start(const QString &host, quint16 port)
{
    d->host = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    d->startError.clear();
    auto core = std::make_unique<Core>(d->limits.ioThreads);
    core->limits = d->limits;
    if (d->tls.isSet()) {
        const localserver::TlsFactory makeTls = g_tlsFactory.load();
        if (!makeTls) {
            // Never plain HTTP in place of the HTTPS that was asked for.
            d->startError = QStringLiteral("Este programa não inclui TLS: o servidor não foi iniciado com o certificado %1 "
                                           "e a chave %2.")
                                .arg(d->tls.certificateFile, d->tls.privateKeyFile);
            qCWarning(lcServer).noquote() << d->startError;
            return false;
        }
        try {
            core->tls = makeTls(d->tls);
        } catch (const std::exception &e) {
            d->startError = QStringLiteral("Não foi possível usar o certificado %1 e a chave %2: %3")
                                .arg(d->tls.certificateFile, d->tls.privateKeyFile, QString::fromLocal8Bit(e.what()));
            qCWarning(lcServer).noquote() << d->startError;
            return false;
        }
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(d->host.toStdString(), ec);
    // Each step runs only when the one before it succeeded, so `ec` still holds the first failure
    // when it is reported below.
    if (!ec) {
        const tcp::endpoint endpoint(address, port);
        core->acceptor.open(endpoint.protocol(), ec);
        if (!ec)
            core->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            core->acceptor.bind(endpoint, ec);
        if (!ec)
            core->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        d->startError = QStringLiteral("Não foi possível escutar em %1 porta %2: %3")
                            .arg(d->host)
                            .arg(port)
                            .arg(QString::fromLocal8Bit(ec.message().c_str()));
        qCWarning(lcServer).noquote() << "Erro ao iniciar o servidor local na porta" << port << "-" << ec.message().c_str();
        return false;
    }
    // Asked of the socket, because with port 0 the system chooses the port.
    m_port = core->acceptor.local_endpoint().port();
    // The target and the first accept are in place before the threads run, so they start with work
    // to do and a server to deliver it to.
    core->target = this;
    core->accept();
    Core *raw = core.get();
    raw->run();
    if (d->core) {
        // A core from an earlier start() loses its target before the assignment below destroys it.
        std::lock_guard<std::mutex> lock(d->core->targetMutex);
        d->core->target = nullptr;
    }
    d->core = std::move(core);
    return true;
}

QUrl LocalServer::baseUrl() const
{
    QUrl url;
    url.setScheme(d->tls.isSet() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(d->host);
    url.setPort(m_port);
    return url;
}

void LocalServer::stopListening()
{
    if (!d->core)
        return;
    Core *core = d->core.get();
    // The acceptor is closed on an I/O thread, so this returns before it has happened. Connections
    // already open are left alone.
    asio::post(core->io.front()->ioc, [core] {
        beast::error_code ignored;
        core->acceptor.close(ignored);
    });
}

int LocalServer::openConnections() const
{
    return d->core ? d->core->open.load() : 0;
}

qint64 LocalServer::heldMessageBytes() const
{
    return d->core ? d->core->messageBytes.load() : 0;
}

void LocalServer::returnFreeMemory()
{
    if (d->core)
        for (const auto &thread : d->core->io)
            asio::post(thread->ioc, [] { vindral::returnFreeMemory(); });
}

void LocalServer::webSocketRoute(const QString &path, WebSocketHandler handler, WebSocketOptions options)
{
    d->webSocketRoutes.insert(path, Private::WebSocketRoute{std::move(handler), options});
}

void LocalServer::route(const QByteArray &method, const QString &pathPrefix, Handler handler, RouteOptions options)
{
    d->routes.push_back(Route{method.toUpper(), pathPrefix, std::move(handler), std::move(options)});
    // The longest prefix comes first, so findRoute() can stop at its first match: "/api/files" is
    // tried before "/api". The sort is stable, so prefixes of equal length keep the order they
    // were added in.
    std::stable_sort(d->routes.begin(), d->routes.end(),
                     [](const Route &a, const Route &b) { return a.prefix.size() > b.prefix.size(); });
}

const LocalServer::Route *LocalServer::findRoute(const HttpRequest &req) const
{
    for (const Route &r : d->routes) {
        // A HEAD request is answered as its GET would be, without the body.
        if (r.method != req.method && !(req.method == "HEAD" && r.method == "GET"))
            continue;
        // A prefix matches only at a path boundary: "/files" takes "/files" and "/files/a" but not
        // "/filesystem". The character after the prefix exists, as the path is longer whenever
        // this part is reached.
        if (req.path == r.prefix
            || (req.path.startsWith(r.prefix)
                && (r.prefix.endsWith(QLatin1Char('/')) || req.path.at(r.prefix.size()) == QLatin1Char('/'))))
            return &r;
    }
    return nullptr;
}

void LocalServer::onRequestHead(quint64 session, std::shared_ptr<Head> head)
{
    HttpRequest req;
    req.method = head->method;
    req.headers = head->headers;
    req.contentLength = head->contentLength;
    req.peerAddress = QString::fromLatin1(head->peerAddress);
    // A target that starts with a slash is put behind this server's own authority, because "//x/y"
    // parsed by itself would name a host. Other forms are parsed only to be refused below.
    req.url = head->target.startsWith('/')
                  ? QUrl::fromEncoded(QByteArray("http://") + baseUrl().authority().toUtf8() + head->target)
                  : QUrl::fromEncoded(head->target);
    if (!req.url.isValid() || !head->target.startsWith('/')) {
        respond(session, HttpResponse::error(400, QStringLiteral("bad request target"), QStringLiteral("INVALID_ARGUMENT")), true);
        return;
    }
    req.path = req.url.path(QUrl::FullyDecoded);
    req.query = QUrlQuery(req.url);

    if (head->upgrade && req.method == "GET") {
        const auto ws = d->webSocketRoutes.constFind(req.path);
        if (ws != d->webSocketRoutes.constEnd() && d->core) {
            Core *core = d->core.get();
            auto *peer = new WebSocketPeer(
                session, req.peerAddress,
                [core](quint64 id, QByteArray message) { core->sendToSession(id, std::move(message)); },
                [core](quint64 id, int code, QByteArray reason) {
                    core->toSession(id, [code, reason = std::move(reason)](SessionBase &s) mutable {
                        s.closeWebSocket(code, std::move(reason));
                    });
                },
                [core](quint64 id, QString account) {
                    core->toSession(id, [account = account.toStdString()](SessionBase &s) { s.trust(account); });
                },
                this);
            // The peer is registered and the upgrade sent to the session before the handler runs,
            // so a handler may send to its peer straight away.
            d->peers.insert(session, peer);
            const WebSocketOptions options = ws->options;
            core->toSession(session, [options](SessionBase &s) { s.upgrade(options); });
            // Copied out of the table, since a handler that adds a WebSocket route would change
            // the table under `ws`.
            const WebSocketHandler handler = ws->handler;
            handler(peer, req);
            return;
        }
    }
    if (head->upgrade) {
        // No WebSocket lives here: said plainly, and the connection ends.
        respond(session, HttpResponse::error(404, QStringLiteral("not found"), QStringLiteral("NOT_FOUND")), true);
        return;
    }

    const Route *route = findRoute(req);
    if (!route) {
        // With a body still unread, the next bytes on the connection would not be a new request,
        // so it is closed; without one it can be kept.
        respond(session, HttpResponse::error(404, QStringLiteral("not found"), QStringLiteral("NOT_FOUND")), head->bodyPending);
        return;
    }
    admit(session, *route, std::move(req), head->bodyPending);
}

// Decides whether the request's body is read at all. The arguments are taken by value because the
// coroutine can outlive the call that started it, and a reference into `routes` would not survive
// a later route().
QCoro::Task<> LocalServer::admit(quint64 session, Route route, HttpRequest request, bool bodyPending)
{
    QPointer<LocalServer> self(this);
    if (route.options.admit) {
        std::optional<HttpResponse> refusal;
        try {
            refusal = co_await route.options.admit(request);
        } catch (const std::exception &e) {
            qCWarning(lcServer).noquote() << "Erro ao examinar requisição:" << e.what();
            refusal = HttpResponse::error(500, QStringLiteral("internal error"), QStringLiteral("INTERNAL"));
        }
        // The server may have been destroyed while the check was awaited, and then no member may
        // be touched.
        if (!self)
            co_return;
        if (refusal) {
            respond(session, *refusal, bodyPending);
            co_return;
        }
    }
    // Who asks comes first; then whether what they announce fits.
    const qint64 cap = route.options.maxBodyBytes > 0 ? route.options.maxBodyBytes : d->limits.maxBodyBytes;
    // This tests only the announced length; the same cap goes along with readBody() for what
    // really arrives.
    if (request.contentLength > cap) {
        respond(session,
                HttpResponse::error(413, QStringLiteral("The request body is larger than %1 bytes.").arg(cap),
                                    QStringLiteral("PAYLOAD_TOO_LARGE")),
                true);
        co_return;
    }
    const QString file = route.options.bodyToFile && bodyPending ? d->newSpoolFile() : QString();
    // Parked before the session is told to read, because onRequestBody() drops a body that has no
    // entry here.
    d->waiting.insert(session, {std::move(route), std::move(request)});
    if (d->core)
        d->core->toSession(session, [file, cap](SessionBase &s) { s.readBody(file, cap); });
}

void LocalServer::onRequestBody(quint64 session, QByteArray body, QString bodyFile)
{
    auto it = d->waiting.find(session);
    // The entry is gone when the connection closed first, and the spooled file then has no other
    // owner to remove it.
    if (it == d->waiting.end()) {
        if (!bodyFile.isEmpty())
            QFile::remove(bodyFile);
        return;
    }
    auto [route, request] = std::move(it.value());
    d->waiting.erase(it);
    request.body = std::move(body);
    request.bodyFile = std::move(bodyFile);
    handle(session, std::move(route), std::move(request));
}

void LocalServer::onWebSocketMessage(quint64 session, QByteArray message)
{
    // A receiver of the signal may delete the server or the peer, so both are held by guarded
    // pointers and tested again afterwards.
    QPointer<LocalServer> self(this);
    const QPointer<WebSocketPeer> peer = d->peers.value(session);
    if (peer && peer->m_open)
        Q_EMIT peer->messageReceived(message);
    if (!self || !d->core)
        return;
    // Handled: its memory is free for other messages, and a connection still unauthenticated may
    // send its next one.
    d->core->messageBytes.fetch_sub(message.size());
    // Looked at after the message was handled: a peer that this very message authenticated is not
    // resumed here, as markAuthenticated() has already told its session.
    if (peer && peer->m_open && !peer->m_authenticated)
        d->core->toSession(session, [](SessionBase &s) { s.resumeReading(); });
}

void LocalServer::onConnectionClosed(quint64 session)
{
    if (const QPointer<WebSocketPeer> peer = d->peers.take(session)) {
        // Set before the signal, so a receiver that tries to send or close finds the peer closed.
        // The deletion waits for the event loop because receivers may still be using the peer.
        peer->m_open = false;
        Q_EMIT peer->disconnected();
        peer->deleteLater();
    }
    const auto it = d->waiting.find(session);
    if (it == d->waiting.end())
        return;
    if (!it->second.bodyFile.isEmpty())
        QFile::remove(it->second.bodyFile);
    d->waiting.erase(it);
}

QCoro::Task<> LocalServer::handle(quint64 session, Route route, HttpRequest request)
{
    QPointer<LocalServer> self(this);
    // Copied before the request is moved into the handler. The file is removed when the handler
    // ends, also after an exception or when the server is gone, so a handler that wants to keep it
    // must move it away first.
    const QString bodyFile = request.bodyFile;
    HttpResponse response;
    try {
        response = co_await route.handler(std::move(request));
    } catch (const std::exception &e) {
        qCWarning(lcServer).noquote() << "Erro ao responder requisição:" << e.what();
        response = HttpResponse::error(500, QStringLiteral("internal error"), QStringLiteral("INTERNAL"));
    }
    if (!bodyFile.isEmpty())
        QFile::remove(bodyFile);
    if (self)
        respond(session, response, false);
}

void LocalServer::respond(quint64 session, const HttpResponse &response, bool close)
{
    if (!d->core)
        return;
    // The closure owns a copy of the response, because it is run for the session after the
    // caller's object may be gone.
    d->core->toSession(session, [response, close](SessionBase &s) { s.respond(response, close); });
}

} // namespace vindral

#include "moc_LocalServer.cpp"
