#include "backend/LocalServer.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <array>
#include <deque>
#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcServer, "vindral.backend.server")

namespace vindral {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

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

// ---- the I/O side ------------------------------------------------------------------------------

// What the I/O thread hands over once a request's head is in.
struct LocalServer::Head
{
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 contentLength = -1;
    bool bodyPending = false;
    bool upgrade = false;
};

namespace {

// How long a refused connection may linger to read what the client still sends before it is
// closed, so that the client gets to read the answer instead of a reset.
constexpr int kLingerMs = 2000;
constexpr std::size_t kLingerBytes = 1024 * 1024;
// A TLS handshake has this long to finish.
constexpr int kHandshakeMs = 15000;

std::string text(const QByteArray &b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

QByteArray bytes(beast::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

} // namespace

// A connection as the server's side sees it: an HTTP session (plain or TLS), or the WebSocket it
// became. Only used on the I/O thread.
class LocalServer::SessionBase
{
public:
    virtual ~SessionBase() = default;
    virtual void readBody(const QString &file, qint64 cap) = 0;
    virtual void respond(int status, const QByteArray &contentType, const QByteArray &body,
                         const QList<std::pair<QByteArray, QByteArray>> &headers, bool forceClose) = 0;
    virtual void upgrade(const WebSocketOptions &options) = 0;
    virtual void send(QByteArray message) = 0;
    virtual void closeWebSocket(int code, QByteArray reason) = 0;
};

struct LocalServer::Core
{
    // Declared before the I/O context: sessions that the context's destruction releases still
    // reach them.
    std::mutex targetMutex;
    LocalServer *target = nullptr;
    HttpLimits limits;
    std::atomic<int> open{0};
    quint64 nextId = 0;

    asio::io_context ioc{1};
    std::optional<asio::ssl::context> tls;
    tcp::acceptor acceptor{ioc};
    // Only touched on the I/O thread (and after it stopped).
    std::unordered_map<quint64, std::shared_ptr<SessionBase>> sessions;
    std::thread thread;

    ~Core() { stop(); }

    // Runs fn(server) on the server's thread, unless the server is going away.
    template<typename Fn>
    void toServer(Fn fn)
    {
        std::lock_guard<std::mutex> lock(targetMutex);
        if (LocalServer *server = target)
            QMetaObject::invokeMethod(server, [server, fn = std::move(fn)]() mutable { fn(server); }, Qt::QueuedConnection);
    }

    // Runs fn(session) on the I/O thread when the session is still open.
    template<typename Fn>
    void toSession(quint64 id, Fn fn)
    {
        asio::post(ioc, [this, id, fn = std::move(fn)]() mutable {
            const auto it = sessions.find(id);
            if (it != sessions.end()) {
                std::shared_ptr<SessionBase> keep = it->second; // fn may end the session
                fn(*keep);
            }
        });
    }

    void accept();
    void refuseBusy(tcp::socket socket);

    // From a session to the server.
    void headArrived(quint64 id, std::shared_ptr<Head> head)
    {
        toServer([id, head](LocalServer *server) { server->onRequestHead(id, head); });
    }
    void bodyArrived(quint64 id, QByteArray body, QString file)
    {
        toServer([id, body = std::move(body), file = std::move(file)](LocalServer *server) mutable {
            server->onRequestBody(id, std::move(body), std::move(file));
        });
    }
    void messageArrived(quint64 id, QByteArray message)
    {
        toServer([id, message = std::move(message)](LocalServer *server) mutable {
            server->onWebSocketMessage(id, std::move(message));
        });
    }
    void closed(quint64 id)
    {
        toServer([id](LocalServer *server) { server->onConnectionClosed(id); });
    }

    void stop()
    {
        if (thread.joinable()) {
            ioc.stop();
            thread.join();
        }
        beast::error_code ec;
        acceptor.close(ec);
        sessions.clear();
    }
};

namespace {

template<class Stream>
class WebSocketSession;

template<class Stream>
class HttpSession : public LocalServer::SessionBase, public std::enable_shared_from_this<HttpSession<Stream>>
{
public:
    HttpSession(LocalServer::Core &core, Stream stream, quint64 id)
        : m_core(core)
        , m_stream(std::move(stream))
        , m_id(id)
    {
        ++m_core.open;
    }

    ~HttpSession() override
    {
        --m_core.open;
        if (!m_bodyPath.empty())
            std::remove(m_bodyPath.c_str());
    }

    void start()
    {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(kHandshakeMs));
            auto self = this->shared_from_this();
            m_stream.async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
                if (ec)
                    self->close();
                else
                    self->readHead();
            });
        } else {
            readHead();
        }
    }

    // The server let the request in: read its body into memory or into `file`, at most `cap` bytes.
    void readBody(const QString &file, qint64 cap) override
    {
        if (!m_bodyUnread) {
            deliver(QByteArray(), QString());
            return;
        }
        auto self = this->shared_from_this();
        auto go = [self, file, cap] {
            if (file.isEmpty()) {
                self->m_stringBody.emplace(std::move(*self->m_head));
                self->m_stringBody->body_limit(std::uint64_t(cap));
                self->readSome(*self->m_stringBody, QString());
            } else {
                self->m_fileBody.emplace(std::move(*self->m_head));
                self->m_fileBody->body_limit(std::uint64_t(cap));
                beast::error_code ec;
                self->m_bodyPath = QFile::encodeName(file).toStdString();
                self->m_fileBody->get().body().open(self->m_bodyPath.c_str(), beast::file_mode::write, ec);
                if (ec) {
                    qCWarning(lcServer).noquote() << "Não foi possível gravar o corpo da requisição:" << ec.message().c_str();
                    self->respond(500, "application/json", R"({"error":{"code":500,"message":"internal error"}})", {}, true);
                    return;
                }
                self->readSome(*self->m_fileBody, file);
            }
        };
        if (!m_expectContinue) {
            go();
            return;
        }
        static const std::string continueLine = "HTTP/1.1 100 Continue\r\n\r\n";
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(m_core.limits.idleTimeoutMs));
        asio::async_write(m_stream, asio::buffer(continueLine), [self, go](beast::error_code ec, std::size_t) {
            if (ec)
                self->close();
            else
                go();
        });
    }

    void respond(int status, const QByteArray &contentType, const QByteArray &body,
                 const QList<std::pair<QByteArray, QByteArray>> &headers, bool forceClose) override
    {
        if (m_closed || m_writing)
            return;
        auto res = std::make_shared<http::response<http::string_body>>(http::int_to_status(unsigned(status)), m_version);
        res->set(http::field::content_type, text(contentType));
        for (const auto &[name, value] : headers)
            res->insert(text(name), text(value));
        res->body() = text(body);
        const bool keep = m_keepAlive && !forceClose && !m_bodyUnread;
        res->keep_alive(keep);
        res->prepare_payload();
        m_writing = true;
        auto self = this->shared_from_this();
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(m_core.limits.idleTimeoutMs));
        http::async_write(m_stream, *res, [self, res, keep](beast::error_code ec, std::size_t) {
            self->m_writing = false;
            if (ec)
                self->close();
            else if (keep)
                self->readHead();
            else
                self->finish();
        });
    }

    // The server took the upgrade: the connection becomes a WebSocket under the same id.
    void upgrade(const LocalServer::WebSocketOptions &options) override;

    void send(QByteArray) override {}
    void closeWebSocket(int, QByteArray) override { close(); }

    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        beast::error_code ec;
        beast::get_lowest_layer(m_stream).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(m_stream).socket().close(ec);
        m_core.closed(m_id);
        auto keep = this->shared_from_this(); // erasing the map's reference must not end this call
        m_core.sessions.erase(m_id);
    }

private:
    void readHead()
    {
        m_head.emplace();
        m_stringBody.reset();
        m_fileBody.reset();
        m_head->header_limit(std::uint32_t(m_core.limits.maxHeadBytes));
        // Sizes are judged by the route once the head is in, not here.
        m_head->body_limit(std::numeric_limits<std::uint64_t>::max());
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(m_core.limits.idleTimeoutMs));
        auto self = this->shared_from_this();
        http::async_read_header(m_stream, m_buffer, *m_head,
                                [self](beast::error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec)
    {
        if (ec == http::error::header_limit) {
            respond(431, "application/json", R"({"error":{"code":431,"message":"request head too large"}})", {}, true);
            return;
        }
        if (ec && ec.category() == http::make_error_code(http::error::bad_target).category()
            && ec != http::error::end_of_stream && ec != http::error::partial_message) {
            respond(400, "application/json", R"({"error":{"code":400,"message":"bad request"}})", {}, true);
            return;
        }
        if (ec) {
            close();
            return;
        }
        beast::get_lowest_layer(m_stream).expires_never();
        const auto &req = m_head->get();
        auto head = std::make_shared<LocalServer::Head>();
        head->method = bytes(req.method_string());
        head->target = bytes(req.target());
        for (const auto &field : req)
            head->headers.append({bytes(field.name_string()).toLower(), bytes(field.value())});
        if (const auto length = m_head->content_length())
            head->contentLength = qint64(std::min<std::uint64_t>(*length, std::uint64_t(std::numeric_limits<qint64>::max())));
        head->bodyPending = !m_head->is_done();
        head->upgrade = websocket::is_upgrade(req);
        m_bodyUnread = head->bodyPending;
        m_keepAlive = m_head->keep_alive();
        m_version = req.version();
        m_expectContinue = beast::iequals(req[http::field::expect], "100-continue");
        m_core.headArrived(m_id, std::move(head));
    }

    template<typename Parser>
    void readSome(Parser &parser, const QString &file)
    {
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(m_core.limits.idleTimeoutMs));
        auto self = this->shared_from_this();
        http::async_read_some(m_stream, m_buffer, parser, [self, &parser, file](beast::error_code ec, std::size_t) {
            if (ec == http::error::body_limit) {
                self->dropBodyFile();
                self->respond(413, "application/json", R"({"error":{"code":413,"message":"request body too large"}})",
                              {}, true);
                return;
            }
            if (ec) {
                self->close();
                return;
            }
            if (!parser.is_done()) {
                self->readSome(parser, file);
                return;
            }
            beast::get_lowest_layer(self->m_stream).expires_never();
            self->m_bodyUnread = false;
            if constexpr (std::is_same_v<Parser, http::request_parser<http::string_body>>) {
                self->deliver(QByteArray::fromStdString(parser.get().body()), QString());
            } else {
                parser.get().body().close();
                self->m_bodyPath.clear(); // the server's now
                self->deliver(QByteArray(), file);
            }
        });
    }

    void deliver(QByteArray body, QString file)
    {
        m_core.bodyArrived(m_id, std::move(body), std::move(file));
    }

    void dropBodyFile()
    {
        if (m_fileBody)
            m_fileBody->get().body().close();
        if (!m_bodyPath.empty())
            std::remove(m_bodyPath.c_str());
        m_bodyPath.clear();
    }

    // After the last answer: no more sending; what the client still sends (a body that was not
    // read) is read and thrown away for a moment, so that it reads the answer rather than a reset.
    void finish()
    {
        beast::error_code ec;
        beast::get_lowest_layer(m_stream).socket().shutdown(tcp::socket::shutdown_send, ec);
        if (!m_bodyUnread || ec) {
            close();
            return;
        }
        m_lingered = 0;
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(kLingerMs));
        linger();
    }

    void linger()
    {
        auto self = this->shared_from_this();
        beast::get_lowest_layer(m_stream).async_read_some(asio::buffer(m_scratch), [self](beast::error_code ec, std::size_t n) {
            self->m_lingered += n;
            if (ec || self->m_lingered > kLingerBytes)
                self->close();
            else
                self->linger();
        });
    }

    LocalServer::Core &m_core;
    Stream m_stream;
    beast::flat_buffer m_buffer;
    const quint64 m_id;
    std::optional<http::request_parser<http::empty_body>> m_head;
    std::optional<http::request_parser<http::string_body>> m_stringBody;
    std::optional<http::request_parser<http::file_body>> m_fileBody;
    std::string m_bodyPath;
    unsigned m_version = 11;
    bool m_keepAlive = false;
    bool m_bodyUnread = false;
    bool m_expectContinue = false;
    bool m_writing = false;
    bool m_closed = false;
    std::size_t m_lingered = 0;
    std::array<char, 8192> m_scratch{};
};

// A connection after its upgrade: binary messages both ways, one write at a time from a queue.
template<class Stream>
class WebSocketSession : public LocalServer::SessionBase, public std::enable_shared_from_this<WebSocketSession<Stream>>
{
public:
    WebSocketSession(LocalServer::Core &core, Stream stream, quint64 id, LocalServer::WebSocketOptions options)
        : m_core(core)
        , m_ws(std::move(stream))
        , m_id(id)
        , m_options(options)
    {
        ++m_core.open;
    }

    ~WebSocketSession() override { --m_core.open; }

    void run(http::request<http::empty_body> request)
    {
        // The WebSocket keeps its own time: no deadline on the socket below it.
        beast::get_lowest_layer(m_ws).expires_never();
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = std::chrono::milliseconds(kHandshakeMs);
        // Silent for half of this: a ping; silent for all of it: closed.
        timeout.idle_timeout = std::chrono::milliseconds(std::max(2000, m_core.limits.idleTimeoutMs * 2));
        timeout.keep_alive_pings = true;
        m_ws.set_option(timeout);
        m_ws.read_message_max(std::uint64_t(m_options.maxMessageBytes));
        m_ws.binary(true);
        auto self = this->shared_from_this();
        m_ws.async_accept(request, [self](beast::error_code ec) {
            if (ec) {
                self->close();
                return;
            }
            self->m_accepted = true;
            self->read();
            self->writeNext();
        });
    }

    void readBody(const QString &, qint64) override {}
    void respond(int, const QByteArray &, const QByteArray &, const QList<std::pair<QByteArray, QByteArray>> &, bool) override {}
    void upgrade(const LocalServer::WebSocketOptions &) override {}

    void send(QByteArray message) override
    {
        if (m_closed || m_closing)
            return;
        m_queuedBytes += message.size();
        if (m_queuedBytes > m_options.maxQueuedBytes) {
            // A peer that does not read what it is sent would hold the server's memory.
            qCWarning(lcServer) << "Conexão WebSocket encerrada: o cliente não lê o que recebe.";
            close();
            return;
        }
        m_queue.push_back(std::move(message));
        writeNext();
    }

    void closeWebSocket(int code, QByteArray reason) override
    {
        if (m_closed || m_closing)
            return;
        m_closing = true;
        m_closeReason = websocket::close_reason(websocket::close_code(code), text(reason));
        writeNext();
    }

    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        beast::error_code ec;
        beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(m_ws).socket().close(ec);
        m_core.closed(m_id);
        auto keep = this->shared_from_this();
        m_core.sessions.erase(m_id);
    }

private:
    void read()
    {
        auto self = this->shared_from_this();
        m_ws.async_read(m_buffer, [self](beast::error_code ec, std::size_t) {
            if (ec) {
                self->close();
                return;
            }
            const auto data = self->m_buffer.data();
            QByteArray message(static_cast<const char *>(data.data()), qsizetype(data.size()));
            self->m_buffer.consume(self->m_buffer.size());
            self->m_core.messageArrived(self->m_id, std::move(message));
            self->read();
        });
    }

    void writeNext()
    {
        if (!m_accepted || m_writing || m_closed)
            return;
        if (m_queue.empty()) {
            if (m_closing) {
                m_writing = true;
                auto self = this->shared_from_this();
                m_ws.async_close(m_closeReason, [self](beast::error_code) { self->close(); });
            }
            return;
        }
        m_writing = true;
        auto self = this->shared_from_this();
        m_ws.async_write(asio::buffer(m_queue.front().constData(), std::size_t(m_queue.front().size())),
                         [self](beast::error_code ec, std::size_t) {
                             self->m_writing = false;
                             self->m_queuedBytes -= self->m_queue.front().size();
                             self->m_queue.pop_front();
                             if (ec) {
                                 self->close();
                                 return;
                             }
                             self->writeNext();
                         });
    }

    LocalServer::Core &m_core;
    websocket::stream<Stream> m_ws;
    const quint64 m_id;
    LocalServer::WebSocketOptions m_options;
    beast::flat_buffer m_buffer;
    std::deque<QByteArray> m_queue;
    qint64 m_queuedBytes = 0;
    websocket::close_reason m_closeReason;
    bool m_accepted = false;
    bool m_writing = false;
    bool m_closing = false;
    bool m_closed = false;
};

template<class Stream>
void HttpSession<Stream>::upgrade(const LocalServer::WebSocketOptions &options)
{
    if (m_closed || !m_head)
        return;
    auto ws = std::make_shared<WebSocketSession<Stream>>(m_core, std::move(m_stream), m_id, options);
    // The stream is the WebSocket's now: this session must not touch it again.
    m_closed = true;
    auto keep = this->shared_from_this();
    m_core.sessions[m_id] = ws;
    ws->run(m_head->release());
}

} // namespace

void LocalServer::Core::accept()
{
    acceptor.async_accept(ioc, [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open())
            return;
        if (!ec) {
            if (open.load() >= limits.maxConnections) {
                refuseBusy(std::move(socket));
            } else {
                // Answers and pushes go out as soon as they are written (no waiting for the
                // acknowledgement of the previous segment).
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                const quint64 id = ++nextId;
                if (tls) {
                    auto session = std::make_shared<HttpSession<TlsStream>>(*this, TlsStream(std::move(socket), *tls), id);
                    sessions.emplace(id, session);
                    session->start();
                } else {
                    auto session = std::make_shared<HttpSession<PlainStream>>(*this, PlainStream(std::move(socket)), id);
                    sessions.emplace(id, session);
                    session->start();
                }
            }
        }
        accept();
    });
}

void LocalServer::Core::refuseBusy(tcp::socket socket)
{
    static const std::string busy = [] {
        const std::string body = R"({"error":{"code":503,"message":"too many connections","status":"UNAVAILABLE"}})";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: "
               + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }();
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

// ---- WebSocket peers ---------------------------------------------------------------------------

WebSocketPeer::WebSocketPeer(quint64 id, std::function<void(quint64, QByteArray)> sender,
                             std::function<void(quint64, int, QByteArray)> closer, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_send(std::move(sender))
    , m_close(std::move(closer))
{
}

void WebSocketPeer::send(const QByteArray &message)
{
    if (m_open && m_send)
        m_send(m_id, message);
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
    QHash<QString, WebSocketRoute> webSocketRoutes;
    QHash<quint64, QPointer<WebSocketPeer>> peers;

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
            std::lock_guard<std::mutex> lock(d->core->targetMutex);
            d->core->target = nullptr;
        }
        d->core->stop();
    }
    for (const auto &[route, request] : std::as_const(d->waiting))
        if (!request.bodyFile.isEmpty())
            QFile::remove(request.bodyFile);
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

bool LocalServer::start(const QString &host, quint16 port)
{
    d->host = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    d->startError.clear();
    auto core = std::make_unique<Core>();
    core->limits = d->limits;
    if (d->tls.isSet()) {
        try {
            core->tls.emplace(asio::ssl::context::tls_server);
            core->tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2
                                   | asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1
                                   | asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
            core->tls->use_certificate_chain_file(QFile::encodeName(d->tls.certificateFile).toStdString());
            core->tls->use_private_key_file(QFile::encodeName(d->tls.privateKeyFile).toStdString(), asio::ssl::context::pem);
        } catch (const std::exception &e) {
            d->startError = QStringLiteral("Não foi possível usar o certificado %1 e a chave %2: %3")
                                .arg(d->tls.certificateFile, d->tls.privateKeyFile, QString::fromLocal8Bit(e.what()));
            qCWarning(lcServer).noquote() << d->startError;
            return false;
        }
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(d->host.toStdString(), ec);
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
    m_port = core->acceptor.local_endpoint().port();
    core->target = this;
    core->accept();
    Core *raw = core.get();
    core->thread = std::thread([raw] { raw->ioc.run(); });
    if (d->core) {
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

int LocalServer::openConnections() const
{
    return d->core ? d->core->open.load() : 0;
}

void LocalServer::webSocketRoute(const QString &path, WebSocketHandler handler, WebSocketOptions options)
{
    d->webSocketRoutes.insert(path, Private::WebSocketRoute{std::move(handler), options});
}

void LocalServer::route(const QByteArray &method, const QString &pathPrefix, Handler handler, RouteOptions options)
{
    d->routes.push_back(Route{method.toUpper(), pathPrefix, std::move(handler), std::move(options)});
    std::stable_sort(d->routes.begin(), d->routes.end(),
                     [](const Route &a, const Route &b) { return a.prefix.size() > b.prefix.size(); });
}

const LocalServer::Route *LocalServer::findRoute(const HttpRequest &req) const
{
    for (const Route &r : d->routes) {
        if (r.method != req.method)
            continue;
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
                session,
                [core](quint64 id, QByteArray message) {
                    core->toSession(id, [message = std::move(message)](SessionBase &s) mutable { s.send(std::move(message)); });
                },
                [core](quint64 id, int code, QByteArray reason) {
                    core->toSession(id, [code, reason = std::move(reason)](SessionBase &s) mutable {
                        s.closeWebSocket(code, std::move(reason));
                    });
                },
                this);
            d->peers.insert(session, peer);
            const WebSocketOptions options = ws->options;
            core->toSession(session, [options](SessionBase &s) { s.upgrade(options); });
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
        respond(session, HttpResponse::error(404, QStringLiteral("not found"), QStringLiteral("NOT_FOUND")), head->bodyPending);
        return;
    }
    admit(session, *route, std::move(req), head->bodyPending);
}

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
        if (!self)
            co_return;
        if (refusal) {
            respond(session, *refusal, bodyPending);
            co_return;
        }
    }
    // Who asks comes first; then whether what they announce fits.
    const qint64 cap = route.options.maxBodyBytes > 0 ? route.options.maxBodyBytes : d->limits.maxBodyBytes;
    if (request.contentLength > cap) {
        respond(session,
                HttpResponse::error(413, QStringLiteral("The request body is larger than %1 bytes.").arg(cap),
                                    QStringLiteral("PAYLOAD_TOO_LARGE")),
                true);
        co_return;
    }
    const QString file = route.options.bodyToFile && bodyPending ? d->newSpoolFile() : QString();
    d->waiting.insert(session, {std::move(route), std::move(request)});
    if (d->core)
        d->core->toSession(session, [file, cap](SessionBase &s) { s.readBody(file, cap); });
}

void LocalServer::onRequestBody(quint64 session, QByteArray body, QString bodyFile)
{
    auto it = d->waiting.find(session);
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
    const QPointer<WebSocketPeer> peer = d->peers.value(session);
    if (peer && peer->m_open)
        Q_EMIT peer->messageReceived(message);
}

void LocalServer::onConnectionClosed(quint64 session)
{
    if (const QPointer<WebSocketPeer> peer = d->peers.take(session)) {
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
    d->core->toSession(session, [response, close](SessionBase &s) {
        s.respond(response.status, response.contentType, response.body, response.headers, close);
    });
}

} // namespace vindral

#include "moc_LocalServer.cpp"
