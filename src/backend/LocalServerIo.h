#pragma once
// The I/O side of LocalServer, shared by its plain part (LocalServer.cpp) and its TLS part
// (LocalServerTls.cpp, library vindral_backend_tls): the core that owns the I/O thread, and the
// sessions of a connection as templates over the stream they run on. Only those two sources
// include it. It holds nothing of TLS, so the plain part builds and links without OpenSSL.

#include "backend/LocalServer.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMetaObject>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcServer)

namespace vindral {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// What the I/O thread hands over once a request's head is in.
struct LocalServer::Head
{
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 contentLength = -1;
    bool bodyPending = false;
    bool upgrade = false;
    QByteArray peerAddress;
};

namespace localserver {

// How long a refused connection may linger to read what the client still sends before it is
// closed, so that the client gets to read the answer instead of a reset.
constexpr int kLingerMs = 2000;
constexpr std::size_t kLingerBytes = 1024 * 1024;
// A TLS handshake, and a WebSocket's opening handshake, have this long to finish.
constexpr int kHandshakeMs = 15000;
// A file body goes out in pieces of this size; an incoming WebSocket message is read in pieces of
// it too (counted against the server's bound as they come).
constexpr std::size_t kChunkBytes = 64 * 1024;

// Where an accepted connection comes from: the address its per-address bounds and requests see,
// and whether its peer is a listed load balancer that gave no PROXY line (its requests' forwarded
// header then names the client).
struct Peer
{
    std::string address;
    bool forwardsHeader = false;
};

// The address a connection comes from, as text ("" when it is gone already).
inline std::string peerAddressOf(const tcp::socket &socket)
{
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec)
        return {};
    asio::ip::address address = remote.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

// The network a client's per-address bounds count it by: an IPv4 address itself; an IPv6 address
// by its /64, the block one host or one home is given ("2001:db8:1:2::/64"), so that one host is
// not endless addresses. Text that is no address stands for itself.
inline std::string networkOf(const std::string &address)
{
    beast::error_code ec;
    const asio::ip::address parsed = asio::ip::make_address(address, ec);
    if (ec || !parsed.is_v6())
        return address;
    const asio::ip::address_v6 v6 = parsed.to_v6();
    if (v6.is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
    asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return asio::ip::address_v6(bytes).to_string() + "/64";
}

inline std::string text(const QByteArray &b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

inline QByteArray bytes(beast::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

using PlainStream = beast::tcp_stream;

} // namespace localserver

// A connection as the server's side sees it: an HTTP session (plain or TLS), or the WebSocket it
// became. Only used on the I/O thread.
class LocalServer::SessionBase
{
public:
    virtual ~SessionBase() = default;
    virtual void readBody(const QString &file, qint64 cap) = 0;
    virtual void respond(const HttpResponse &response, bool forceClose) = 0;
    virtual void upgrade(const WebSocketOptions &options) = 0;
    virtual void send(QByteArray message) = 0;
    virtual void closeWebSocket(int code, QByteArray reason) = 0;
    // A WebSocket read one message at a time (not yet authenticated) reads the next one.
    virtual void resumeReading() {}
    // A WebSocket's peer was authenticated, as `account` (a uid; empty: as nobody in particular).
    virtual void trust(const std::string &account) { (void)account; }
    // A kept-alive HTTP connection between two requests, from `address`: it may be closed to make
    // room for another connection of that address.
    virtual bool idleBetweenRequests(const std::string &network) const
    {
        (void)network;
        return false;
    }
    virtual void evict() {}
    // Closed to free the memory its unfinished message held for others' (already counted free).
    virtual void dropUnfinished() {}
};

struct LocalServer::Core
{
    using StartTls = std::function<void(Core &core, tcp::socket socket, quint64 id, localserver::Peer peer)>;

    // One I/O thread: its context and the sessions it runs. A connection lives on one thread from
    // its acceptance to its end (reads, writes, timers), so its messages go out in the order they
    // were queued; the connections are spread over the threads as they come.
    struct IoThread
    {
        asio::io_context ioc{1};
        // Keeps the thread running while it has no connection.
        asio::executor_work_guard<asio::io_context::executor_type> running{ioc.get_executor()};
        // Only touched on this thread (and after it stopped).
        std::unordered_map<quint64, std::shared_ptr<SessionBase>> sessions;
        // WebSocket messages from the server's threads not yet taken by this thread.
        std::mutex outgoingMutex;
        std::vector<std::pair<quint64, QByteArray>> outgoing;
        bool outgoingPosted = false;
        std::thread thread;
    };

    // A connection's unfinished incoming message: what it holds so far, since when, and whose
    // (the account it counts for). Dropped: closed to make room, its bytes free already.
    struct Unfinished
    {
        qint64 held = 0;
        std::chrono::steady_clock::time_point start;
        std::string account;
        bool dropped = false;
    };

    // Declared before the I/O contexts: sessions that their destruction releases still reach
    // them.
    std::mutex targetMutex;
    LocalServer *target = nullptr;
    HttpLimits limits;
    // Connections open (and admitted, their sessions about to start).
    std::atomic<int> open{0};
    std::atomic<quint64> nextId{0};
    // The bytes of incoming WebSocket messages held: being read, or handed to the server and not
    // yet handled there.
    std::atomic<qint64> messageBytes{0};
    // What the sessions of every thread count together, under sharedMutex.
    std::mutex sharedMutex;
    // Connections not yet authenticated, by network (networkOf).
    std::unordered_map<std::string, int> unauthenticated;
    // The bytes of unfinished incoming WebSocket messages, by account (a network for a peer not
    // authenticated as anyone), and by connection.
    std::unordered_map<std::string, qint64> unfinishedByAccount;
    std::unordered_map<quint64, Unfinished> unfinished;
    // Kept-alive HTTP connections idle between requests, by network: the ones that may make room.
    std::unordered_multimap<std::string, quint64> idle;

    // Set when the server speaks TLS (by the TLS part, see setServerTlsFactory): starts a TLS
    // session over an accepted connection. It holds the certificate's context, which outlives the
    // I/O contexts and every session that their destruction releases.
    StartTls tls;

    std::vector<std::unique_ptr<IoThread>> io;
    // On the first thread.
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause;
    // The thread the next connection is accepted on (the first thread only).
    size_t nextThread = 0;

    explicit Core(int threads)
        : io(makeThreads(threads))
        , acceptor(io.front()->ioc)
        , acceptPause(io.front()->ioc)
    {
    }
    ~Core() { stop(); }

    static std::vector<std::unique_ptr<IoThread>> makeThreads(int n)
    {
        std::vector<std::unique_ptr<IoThread>> threads;
        for (int i = 0; i < std::max(1, n); ++i)
            threads.push_back(std::make_unique<IoThread>());
        return threads;
    }

    void run()
    {
        for (const auto &t : io) {
            IoThread *raw = t.get();
            raw->thread = std::thread([raw] { raw->ioc.run(); });
        }
    }

    // The thread of a connection: its id says which (ids are numbered per thread).
    IoThread &threadOf(quint64 id) { return *io[id % io.size()]; }
    std::unordered_map<quint64, std::shared_ptr<SessionBase>> &sessionsOf(quint64 id) { return threadOf(id).sessions; }
    quint64 newId(tcp::socket &socket)
    {
        size_t thread = 0;
        while (thread + 1 < io.size() && &socket.get_executor().context() != &io[thread]->ioc)
            ++thread;
        return (nextId.fetch_add(1) + 1) * io.size() + thread;
    }

    // Runs fn(server) on the server's thread, unless the server is going away.
    template<typename Fn>
    void toServer(Fn fn)
    {
        std::lock_guard<std::mutex> lock(targetMutex);
        if (LocalServer *server = target)
            QMetaObject::invokeMethod(server, [server, fn = std::move(fn)]() mutable { fn(server); }, Qt::QueuedConnection);
    }

    // Runs fn(session) on its I/O thread when the session is still open.
    template<typename Fn>
    void toSession(quint64 id, Fn fn)
    {
        IoThread &thread = threadOf(id);
        asio::post(thread.ioc, [&thread, id, fn = std::move(fn)]() mutable {
            const auto it = thread.sessions.find(id);
            if (it != thread.sessions.end()) {
                std::shared_ptr<SessionBase> keep = it->second; // fn may end the session
                fn(*keep);
            }
        });
    }

    // Queues a WebSocket message for a session. The messages queued while its I/O thread has not
    // yet taken them go over in one handler: a push to hundreds of connections wakes each thread
    // once instead of once per connection. A handler posted for the session after this (a close)
    // still runs after the message is handed to the session.
    void sendToSession(quint64 id, QByteArray message)
    {
        IoThread &thread = threadOf(id);
        std::lock_guard<std::mutex> lock(thread.outgoingMutex);
        thread.outgoing.emplace_back(id, std::move(message));
        if (thread.outgoingPosted)
            return;
        thread.outgoingPosted = true;
        asio::post(thread.ioc, [&thread] {
            std::vector<std::pair<quint64, QByteArray>> batch;
            {
                std::lock_guard<std::mutex> lock(thread.outgoingMutex);
                batch.swap(thread.outgoing);
                thread.outgoingPosted = false;
            }
            for (auto &[id, message] : batch) {
                const auto it = thread.sessions.find(id);
                if (it != thread.sessions.end()) {
                    std::shared_ptr<SessionBase> keep = it->second; // sending may end the session
                    keep->send(std::move(message));
                }
            }
        });
    }

    void accept();
    // A connection from a listed load balancer: its PROXY line, if it starts with one, is read
    // (within the head time) before the connection is admitted as its client's.
    void readProxyLine(tcp::socket socket, std::string peer);
    // Admits a connection as `peer`'s (or refuses it when full), and starts its session on its
    // thread. From any I/O thread.
    void admit(tcp::socket socket, localserver::Peer peer);
    void refuseBusy(tcp::socket socket);
    // Whether one more unauthenticated connection from `network` fits (making room by closing
    // one of its idle kept-alive connections when needed); when it does, it is counted already
    // (its session takes that count over).
    bool roomFor(const std::string &network);
    void countUnauthenticated(const std::string &network, int delta)
    {
        if (limits.maxUnauthenticatedPerAddress <= 0)
            return;
        std::lock_guard<std::mutex> lock(sharedMutex);
        countUnauthenticatedLocked(network, delta);
    }
    void countUnauthenticatedLocked(const std::string &network, int delta)
    {
        auto it = unauthenticated.try_emplace(network, 0).first;
        it->second += delta;
        if (it->second <= 0)
            unauthenticated.erase(it);
    }
    // A kept-alive HTTP connection is idle between requests (or no longer).
    void markIdle(const std::string &network, quint64 id, bool now)
    {
        if (limits.maxUnauthenticatedPerAddress <= 0)
            return;
        std::lock_guard<std::mutex> lock(sharedMutex);
        auto [from, to] = idle.equal_range(network);
        for (auto it = from; it != to; ++it) {
            if (it->second == id) {
                if (!now)
                    idle.erase(it);
                return;
            }
        }
        if (now)
            idle.emplace(network, id);
    }

    enum class Held { Yes, OverAccount, OverServer, Dropped };
    // `bytes` more of the unfinished message of connection `id`, counted for `account`, under the
    // bound of the account and the server's bound on message memory: while they do not fit the
    // latter, the slowest sender of an unfinished message (the fewest bytes per second since its
    // message began) is closed, which may be `id` itself (OverServer: it must not read on).
    Held holdUnfinished(quint64 id, const std::string &account, qint64 bytes)
    {
        std::vector<quint64> dropped;
        Held result = Held::Yes;
        {
            std::lock_guard<std::mutex> lock(sharedMutex);
            Unfinished &mine = unfinished[id];
            if (mine.dropped)
                return Held::Dropped;
            const qint64 perAccount = limits.messageBytesPerAccount;
            if (perAccount > 0 && unfinishedOfLocked(account) + bytes > perAccount)
                return Held::OverAccount;
            if (mine.held == 0) {
                mine.start = std::chrono::steady_clock::now();
                mine.account = account;
            }
            while (!holdMessageBytes(bytes)) {
                const auto now = std::chrono::steady_clock::now();
                quint64 slowest = 0;
                Unfinished *slowestOne = nullptr;
                double slowestRate = 0;
                for (auto &[other, u] : unfinished) {
                    if (u.dropped || u.held <= 0)
                        continue;
                    const double seconds = std::max(0.001, std::chrono::duration<double>(now - u.start).count());
                    const double rate = double(u.held) / seconds;
                    if (!slowestOne || rate < slowestRate) {
                        slowest = other;
                        slowestOne = &u;
                        slowestRate = rate;
                    }
                }
                if (!slowestOne || slowest == id) {
                    result = Held::OverServer;
                    break;
                }
                messageBytes.fetch_sub(slowestOne->held);
                countUnfinishedLocked(slowestOne->account, -slowestOne->held);
                slowestOne->held = 0;
                slowestOne->dropped = true;
                dropped.push_back(slowest);
            }
            if (result == Held::Yes) {
                mine.held += bytes;
                countUnfinishedLocked(mine.account, bytes);
            }
        }
        for (quint64 other : dropped) {
            qCWarning(lcServer) << "Conexão WebSocket encerrada: a mais lenta a enviar sua mensagem, com a memória de "
                                   "mensagens do servidor esgotada.";
            toSession(other, [](SessionBase &s) { s.dropUnfinished(); });
        }
        return result;
    }
    // The message of connection `id` is whole: its bytes are the server's to release once it has
    // handled them, no longer unfinished. False when the connection was closed to make room
    // meanwhile (its bytes are free already: the message must not go on).
    bool finishUnfinished(quint64 id)
    {
        std::lock_guard<std::mutex> lock(sharedMutex);
        const auto it = unfinished.find(id);
        if (it == unfinished.end())
            return true;
        const bool dropped = it->second.dropped;
        if (!dropped)
            countUnfinishedLocked(it->second.account, -it->second.held);
        unfinished.erase(it);
        return !dropped;
    }
    // The connection `id` ends: what its unfinished message held is free.
    void releaseUnfinished(quint64 id)
    {
        std::lock_guard<std::mutex> lock(sharedMutex);
        const auto it = unfinished.find(id);
        if (it == unfinished.end())
            return;
        if (!it->second.dropped) {
            messageBytes.fetch_sub(it->second.held);
            countUnfinishedLocked(it->second.account, -it->second.held);
        }
        unfinished.erase(it);
    }
    // What connection `id` holds counts for `account` from now on.
    void moveUnfinished(quint64 id, const std::string &account)
    {
        std::lock_guard<std::mutex> lock(sharedMutex);
        const auto it = unfinished.find(id);
        if (it == unfinished.end() || it->second.dropped) {
            if (it != unfinished.end())
                it->second.account = account;
            return;
        }
        countUnfinishedLocked(it->second.account, -it->second.held);
        it->second.account = account;
        countUnfinishedLocked(account, it->second.held);
    }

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
        for (const auto &t : io)
            t->ioc.stop();
        for (const auto &t : io)
            if (t->thread.joinable())
                t->thread.join();
        beast::error_code ec;
        acceptor.close(ec);
        for (const auto &t : io)
            t->sessions.clear();
    }

private:
    // Whether `bytes` more of incoming messages fit within the server's bound.
    bool holdMessageBytes(qint64 bytes)
    {
        if (messageBytes.fetch_add(bytes) + bytes > limits.messageMemoryBytes) {
            messageBytes.fetch_sub(bytes);
            return false;
        }
        return true;
    }
    void countUnfinishedLocked(const std::string &account, qint64 delta)
    {
        if (delta == 0)
            return;
        auto it = unfinishedByAccount.try_emplace(account, 0).first;
        it->second += delta;
        if (it->second <= 0)
            unfinishedByAccount.erase(it);
    }
    qint64 unfinishedOfLocked(const std::string &account) const
    {
        const auto it = unfinishedByAccount.find(account);
        return it == unfinishedByAccount.end() ? 0 : it->second;
    }
};

namespace localserver {

template<class Stream>
class WebSocketSession;

// What a connection does before its first request, then done(error): nothing on a plain
// connection; the TLS part specialises it for its stream with the handshake.
template<class Stream>
struct StreamOpening;

template<>
struct StreamOpening<PlainStream>
{
    template<class Done>
    static void run(PlainStream &, Done &&done)
    {
        done(beast::error_code{});
    }
};

template<class Stream>
class HttpSession : public LocalServer::SessionBase, public std::enable_shared_from_this<HttpSession<Stream>>
{
public:
    HttpSession(LocalServer::Core &core, Stream stream, quint64 id, Peer peer)
        : m_core(core)
        , m_stream(std::move(stream))
        , m_id(id)
        , m_peer(peer.address)
        , m_forwardsHeader(peer.forwardsHeader)
        , m_address(std::move(peer.address))
        , m_network(networkOf(m_address))
    {
        ++m_core.open;
        // Counted by admit() already (a listed balancer's connection stands for no client yet).
        m_countedUnauthenticated = !m_forwardsHeader;
    }

    ~HttpSession() override
    {
        --m_core.open;
        if (!m_bodyPath.empty())
            std::remove(m_bodyPath.c_str());
    }

    void start()
    {
        auto self = this->shared_from_this();
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(headDeadlineMs()));
        StreamOpening<Stream>::run(m_stream, [self](beast::error_code ec) {
            if (ec)
                self->close();
            else
                self->readHead();
        });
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
                    self->dropBodyFile();
                    self->respondError(diskFull(ec) ? 507 : 500, true);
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

    void respond(const HttpResponse &response, bool forceClose) override
    {
        if (m_closed || m_writing)
            return;
        const bool keep = m_keepAlive && !forceClose && !m_bodyUnread;
        if (response.file || m_isHead) {
            respondHeadFirst(response, keep);
            return;
        }
        auto res = std::make_shared<http::response<http::string_body>>(http::int_to_status(unsigned(response.status)), m_version);
        res->set(http::field::content_type, text(response.contentType));
        for (const auto &[name, value] : response.headers)
            res->insert(text(name), text(value));
        res->body() = text(response.body);
        res->keep_alive(keep);
        res->prepare_payload();
        m_writing = true;
        auto self = this->shared_from_this();
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(m_core.limits.idleTimeoutMs));
        http::async_write(m_stream, *res, [self, res, keep](beast::error_code ec, std::size_t) {
            self->m_writing = false;
            if (ec)
                self->close();
            else
                self->answered(keep);
        });
    }

    // The server took the upgrade: the connection becomes a WebSocket under the same id.
    void upgrade(const LocalServer::WebSocketOptions &options) override;

    void send(QByteArray) override {}
    void closeWebSocket(int, QByteArray) override { close(); }

    bool idleBetweenRequests(const std::string &network) const override
    {
        return !m_closed && m_waitingForHead && m_served > 0 && network == m_network;
    }
    // (Picked on another thread: closed only if it is still idle now.)
    void evict() override
    {
        if (idleBetweenRequests(m_network))
            close();
    }

    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        setUnauthenticated(false);
        setIdle(false);
        beast::error_code ec;
        beast::get_lowest_layer(m_stream).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(m_stream).socket().close(ec);
        m_core.closed(m_id);
        auto keep = this->shared_from_this(); // erasing the map's reference must not end this call
        m_core.sessionsOf(m_id).erase(m_id);
    }

private:
    // A full disk, or a file grown past what this process may write.
    static bool diskFull(const beast::error_code &ec)
    {
        return ec == beast::errc::no_space_on_device || ec == beast::errc::file_too_large
#ifdef EDQUOT
               || ec.value() == EDQUOT
#endif
            ;
    }

    void respondError(int status, bool forceClose)
    {
        HttpResponse r;
        r.status = status;
        switch (status) {
        case 400:
            r.body = R"({"error":{"code":400,"message":"bad request"}})";
            break;
        case 413:
            r.body = R"({"error":{"code":413,"message":"request body too large"}})";
            break;
        case 431:
            r.body = R"({"error":{"code":431,"message":"request head too large"}})";
            break;
        case 507:
            r.body = R"({"error":{"code":507,"message":"insufficient storage","status":"RESOURCE_EXHAUSTED"}})";
            break;
        default:
            r.body = R"({"error":{"code":500,"message":"internal error"}})";
            break;
        }
        respond(r, forceClose);
    }

    int headDeadlineMs() const { return std::min(m_core.limits.idleTimeoutMs, m_core.limits.headTimeoutMs); }

    void setUnauthenticated(bool now)
    {
        // A listed balancer's connection waiting for a request stands for no client yet: it is
        // not held against the balancer's own address (which would hold every client's).
        if (now && m_forwardsHeader && m_address == m_peer)
            now = false;
        if (now == m_countedUnauthenticated)
            return;
        m_countedUnauthenticated = now;
        m_core.countUnauthenticated(m_network, now ? 1 : -1);
    }

    // Between two requests of a kept-alive connection: one that may make room for another
    // connection of its network (Core::roomFor()).
    void setIdle(bool now)
    {
        if (now == m_markedIdle)
            return;
        m_markedIdle = now;
        if (now)
            m_idleNetwork = m_network;
        m_core.markIdle(m_idleNetwork, m_id, now);
    }

    void answered(bool keep)
    {
        ++m_served;
        if (keep)
            readHead();
        else
            finish();
    }

    // An answer whose head goes first, then its body: a file (a single byte range of it when the
    // request asks for one), or nothing at all for a HEAD request.
    void respondHeadFirst(const HttpResponse &response, bool keep)
    {
        auto res = std::make_shared<http::response<http::empty_body>>(http::int_to_status(unsigned(response.status)), m_version);
        res->set(http::field::content_type, text(response.contentType));
        for (const auto &[name, value] : response.headers)
            res->insert(text(name), text(value));
        qint64 offset = 0;
        qint64 length = response.file ? response.file->size() : response.body.size();
        if (response.file && response.status == 200) {
            res->set(http::field::accept_ranges, "bytes");
            const qint64 size = response.file->size();
            const auto etag = res->find(http::field::etag);
            const bool current = m_ifRange.empty() || (etag != res->end() && etag->value() == m_ifRange);
            if (!m_range.empty() && current) {
                const std::optional<std::pair<qint64, qint64>> range = parseRange(m_range, size);
                if (!range) {
                    // Nothing of the file lies in the range asked for.
                    res->result(http::status::range_not_satisfiable);
                    res->set(http::field::content_range, "bytes */" + std::to_string(size));
                    res->set(http::field::content_type, "application/json");
                    length = 0;
                } else if (range->first > 0 || range->second < size - 1) {
                    offset = range->first;
                    length = range->second - range->first + 1;
                    res->result(http::status::partial_content);
                    res->set(http::field::content_range, "bytes " + std::to_string(range->first) + "-"
                                                             + std::to_string(range->second) + "/" + std::to_string(size));
                }
            }
        }
        res->content_length(std::uint64_t(length));
        res->keep_alive(keep);
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*res);
        m_writing = true;
        auto self = this->shared_from_this();
        const bool sendBody = !m_isHead && length > 0 && res->result() != http::status::range_not_satisfiable;
        std::shared_ptr<HttpFileBody> file = sendBody ? response.file : nullptr;
        std::shared_ptr<QByteArray> bytes = sendBody && !file ? std::make_shared<QByteArray>(response.body) : nullptr;
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(m_core.limits.idleTimeoutMs));
        http::async_write_header(m_stream, *serializer, [self, res, serializer, file, bytes, offset, length, keep](
                                                            beast::error_code ec, std::size_t) {
            if (ec) {
                self->m_writing = false;
                self->close();
                return;
            }
            if (file) {
                self->writeFile(file, offset, offset + length, keep);
                return;
            }
            if (bytes) {
                beast::get_lowest_layer(self->m_stream).expires_after(std::chrono::milliseconds(self->m_core.limits.idleTimeoutMs));
                asio::async_write(self->m_stream, asio::buffer(bytes->constData(), std::size_t(bytes->size())),
                                  [self, bytes, keep](beast::error_code ec, std::size_t) {
                                      self->m_writing = false;
                                      if (ec)
                                          self->close();
                                      else
                                          self->answered(keep);
                                  });
                return;
            }
            self->m_writing = false;
            self->answered(keep);
        });
    }

    // Sends [from, to) of the file, a piece at a time, each within the idle time.
    void writeFile(std::shared_ptr<HttpFileBody> file, qint64 from, qint64 to, bool keep)
    {
        if (from >= to) {
            m_chunk.clear();
            m_chunk.shrink_to_fit();
            m_writing = false;
            answered(keep);
            return;
        }
        m_chunk.resize(kChunkBytes);
        const qint64 n = file->read(from, m_chunk.data(), std::min<qint64>(qint64(kChunkBytes), to - from));
        if (n <= 0) {
            // The file is shorter than its size said: the answer cannot be finished.
            qCWarning(lcServer) << "Arquivo encurtado durante o download; conexão encerrada.";
            m_writing = false;
            close();
            return;
        }
        auto self = this->shared_from_this();
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(m_core.limits.idleTimeoutMs));
        asio::async_write(m_stream, asio::buffer(m_chunk.data(), std::size_t(n)),
                          [self, file, from, n, to, keep](beast::error_code ec, std::size_t) {
                              if (ec) {
                                  self->m_writing = false;
                                  self->close();
                                  return;
                              }
                              self->writeFile(file, from + n, to, keep);
                          });
    }

    // "bytes=a-b", "bytes=a-" or "bytes=-n" (one range) as [first, last] within a file of `size`
    // bytes; the whole file for a form this server does not serve (several ranges); none when
    // the range lies outside the file.
    static std::optional<std::pair<qint64, qint64>> parseRange(const std::string &header, qint64 size)
    {
        const QByteArray value = QByteArray::fromStdString(header).trimmed();
        const std::pair<qint64, qint64> whole{0, size - 1};
        if (!value.startsWith("bytes=") || value.contains(','))
            return size > 0 ? std::optional(whole) : std::nullopt;
        const QByteArray bounds = value.mid(6).trimmed();
        const qsizetype dash = bounds.indexOf('-');
        if (dash < 0)
            return size > 0 ? std::optional(whole) : std::nullopt;
        bool okFirst = false, okLast = false;
        const QByteArray a = bounds.left(dash).trimmed(), b = bounds.mid(dash + 1).trimmed();
        if (a.isEmpty()) {
            const qint64 suffix = b.toLongLong(&okLast);
            if (!okLast || suffix <= 0 || size == 0)
                return std::nullopt;
            return std::pair<qint64, qint64>{std::max<qint64>(0, size - suffix), size - 1};
        }
        const qint64 first = a.toLongLong(&okFirst);
        if (!okFirst || first < 0 || first >= size)
            return std::nullopt;
        qint64 last = size - 1;
        if (!b.isEmpty()) {
            last = b.toLongLong(&okLast);
            if (!okLast || last < first)
                return size > 0 ? std::optional(whole) : std::nullopt;
            last = std::min(last, size - 1);
        }
        return std::pair<qint64, qint64>{first, last};
    }

    void readHead()
    {
        m_head.emplace();
        m_stringBody.reset();
        m_fileBody.reset();
        m_head->header_limit(std::uint32_t(m_core.limits.maxHeadBytes));
        // Sizes are judged by the route once the head is in, not here.
        m_head->body_limit(std::numeric_limits<std::uint64_t>::max());
        m_waitingForHead = true;
        setUnauthenticated(true);
        if (m_served > 0)
            setIdle(true);
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::milliseconds(headDeadlineMs()));
        auto self = this->shared_from_this();
        http::async_read_header(m_stream, m_buffer, *m_head,
                                [self](beast::error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec)
    {
        m_waitingForHead = false;
        setIdle(false);
        if (ec == http::error::header_limit) {
            respondError(431, true);
            return;
        }
        if (ec && ec.category() == http::make_error_code(http::error::bad_target).category()
            && ec != http::error::end_of_stream && ec != http::error::partial_message) {
            respondError(400, true);
            return;
        }
        if (ec || m_closed) {
            close();
            return;
        }
        // A request is in: the connection is at work, not idle.
        setUnauthenticated(false);
        beast::get_lowest_layer(m_stream).expires_never();
        const auto &req = m_head->get();
        if (m_forwardsHeader) {
            // A listed balancer may carry many clients' requests over one connection: each is
            // its own client's, as its last forwarded entry says (the balancer's own without).
            QByteArray forwarded;
            for (const auto &field : req)
                if (beast::iequals(field.name_string(), "x-forwarded-for"))
                    forwarded += (forwarded.isEmpty() ? "" : ",") + bytes(field.value());
            const QString client = forwarded.isEmpty() ? QString() : clientaddress::forwardedFor(forwarded);
            m_address = client.isEmpty() ? m_peer : client.toStdString();
            m_network = networkOf(m_address);
        }
        auto head = std::make_shared<LocalServer::Head>();
        head->method = bytes(req.method_string());
        head->target = bytes(req.target());
        for (const auto &field : req)
            head->headers.append({bytes(field.name_string()).toLower(), bytes(field.value())});
        if (const auto length = m_head->content_length())
            head->contentLength = qint64(std::min<std::uint64_t>(*length, std::uint64_t(std::numeric_limits<qint64>::max())));
        head->bodyPending = !m_head->is_done();
        head->upgrade = websocket::is_upgrade(req);
        head->peerAddress = QByteArray::fromStdString(m_address);
        m_bodyUnread = head->bodyPending;
        m_keepAlive = m_head->keep_alive();
        m_version = req.version();
        m_expectContinue = beast::iequals(req[http::field::expect], "100-continue");
        m_isHead = req.method() == http::verb::head;
        m_range = std::string(req[http::field::range]);
        m_ifRange = std::string(req[http::field::if_range]);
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
                self->respondError(413, true);
                return;
            }
            if (ec && diskFull(ec)) {
                // The disk (or this process's file size limit) is full: the part written goes,
                // and the client is told.
                qCWarning(lcServer).noquote() << "Sem espaço para gravar o corpo da requisição:" << ec.message().c_str();
                self->dropBodyFile();
                // The body was let in: the rest of it is read and thrown away, so that a client
                // that reads the answer only once it has sent everything gets to read it.
                if (const auto left = parser.content_length_remaining())
                    self->m_lingerLimit = std::max<std::uint64_t>(kLingerBytes, *left);
                self->respondError(507, true);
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
            if (ec || self->m_lingered > self->m_lingerLimit) {
                self->close();
                return;
            }
            // A long body being drained may take as long as it keeps coming.
            if (self->m_lingerLimit > kLingerBytes)
                beast::get_lowest_layer(self->m_stream).expires_after(std::chrono::milliseconds(kLingerMs));
            self->linger();
        });
    }

    LocalServer::Core &m_core;
    Stream m_stream;
    beast::flat_buffer m_buffer;
    const quint64 m_id;
    // The connection's own peer (a balancer's PROXY line already read), and the client each
    // request is from: the peer, or the client a listed balancer names in the request.
    const std::string m_peer;
    const bool m_forwardsHeader;
    std::string m_address;
    std::string m_network;
    std::optional<http::request_parser<http::empty_body>> m_head;
    std::optional<http::request_parser<http::string_body>> m_stringBody;
    std::optional<http::request_parser<http::file_body>> m_fileBody;
    std::string m_bodyPath;
    std::string m_range;
    std::string m_ifRange;
    std::vector<char> m_chunk;
    unsigned m_version = 11;
    int m_served = 0;
    bool m_keepAlive = false;
    bool m_bodyUnread = false;
    bool m_expectContinue = false;
    bool m_isHead = false;
    bool m_writing = false;
    bool m_closed = false;
    bool m_waitingForHead = false;
    bool m_markedIdle = false;
    std::string m_idleNetwork;
    bool m_countedUnauthenticated = false;
    std::uint64_t m_lingered = 0;
    // What is read and thrown away after the last answer at most.
    std::uint64_t m_lingerLimit = kLingerBytes;
    std::array<char, 8192> m_scratch{};
};

// A connection after its upgrade: binary messages both ways, one write at a time from a queue.
// Until its peer is authenticated (when the server bounds that), it must authenticate in time,
// its messages are small and read one at a time, each after the server has handled the last.
// What the unfinished messages of one account's connections hold together is bounded below the
// server's bound on message memory; when that bound is reached, the slowest sender goes first.
template<class Stream>
class WebSocketSession : public LocalServer::SessionBase, public std::enable_shared_from_this<WebSocketSession<Stream>>
{
public:
    WebSocketSession(LocalServer::Core &core, Stream stream, quint64 id, LocalServer::WebSocketOptions options,
                     std::string network)
        : m_core(core)
        , m_ws(std::move(stream))
        , m_id(id)
        , m_options(options)
        , m_network(std::move(network))
        , m_account("net:" + m_network)
        , m_authTimer(m_ws.get_executor())
    {
        ++m_core.open;
        m_gated = m_core.limits.unauthenticatedMessageBytes > 0;
        setUnauthenticated(true);
    }

    ~WebSocketSession() override
    {
        --m_core.open;
        releaseHeld();
    }

    void dropUnfinished() override
    {
        close();
    }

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
        m_ws.read_message_max(std::uint64_t(m_gated ? std::min(m_options.maxMessageBytes, m_core.limits.unauthenticatedMessageBytes)
                                                    : m_options.maxMessageBytes));
        m_ws.binary(true);
        // A message goes out as one frame, in one write to the socket: split into frames of the
        // write buffer's size (4 KiB), an answer of a hundred documents took eight writes and
        // eight turns of the I/O thread.
        m_ws.auto_fragment(false);
        auto self = this->shared_from_this();
        if (m_core.limits.authTimeoutMs > 0) {
            m_authTimer.expires_after(std::chrono::milliseconds(m_core.limits.authTimeoutMs));
            m_authTimer.async_wait([self](beast::error_code ec) {
                if (!ec && !self->m_trusted && !self->m_closed) {
                    // Connected for a while and still nobody: the place goes to someone else.
                    self->closeWebSocket(int(websocket::close_code::policy_error), "unauthenticated");
                    // A peer that does not answer the close loses its connection anyway.
                    self->m_authTimer.expires_after(std::chrono::milliseconds(kLingerMs));
                    self->m_authTimer.async_wait([self](beast::error_code ec) {
                        if (!ec)
                            self->close();
                    });
                }
            });
        }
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
    void respond(const HttpResponse &, bool) override {}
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

    void resumeReading() override
    {
        if (!m_paused || m_closed)
            return;
        m_paused = false;
        read();
    }

    void trust(const std::string &account) override
    {
        // The bytes held so far move to the account they are now counted for.
        const std::string counted = account.empty() ? "net:" + m_network : "uid:" + account;
        if (counted != m_account) {
            m_account = counted;
            m_core.moveUnfinished(m_id, m_account);
        }
        if (m_trusted)
            return;
        m_trusted = true;
        m_gated = false;
        setUnauthenticated(false);
        m_authTimer.cancel();
        m_ws.read_message_max(std::uint64_t(m_options.maxMessageBytes));
        resumeReading();
    }

    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        // What its unfinished message held is free for the others at once.
        releaseHeld();
        setUnauthenticated(false);
        m_authTimer.cancel();
        beast::error_code ec;
        beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(m_ws).socket().close(ec);
        m_core.closed(m_id);
        auto keep = this->shared_from_this();
        m_core.sessionsOf(m_id).erase(m_id);
    }

private:
    void setUnauthenticated(bool now)
    {
        if (now == m_countedUnauthenticated)
            return;
        m_countedUnauthenticated = now;
        m_core.countUnauthenticated(m_network, now ? 1 : -1);
    }

    void releaseHeld()
    {
        m_core.releaseUnfinished(m_id);
        m_heldBytes = 0;
    }

    // A message is read a piece at a time; each piece is held against the bound of its account
    // and the server's bound on message memory. A connection whose account would go past its
    // bound is closed; at the server's bound the slowest sender is closed first (this one, when
    // it is the slowest).
    void read()
    {
        auto self = this->shared_from_this();
        m_ws.async_read_some(m_buffer, kChunkBytes, [self](beast::error_code ec, std::size_t) {
            if (ec) {
                self->close();
                return;
            }
            const qint64 grown = qint64(self->m_buffer.size()) - self->m_heldBytes;
            if (grown > 0) {
                switch (self->m_core.holdUnfinished(self->m_id, self->m_account, grown)) {
                case LocalServer::Core::Held::Yes:
                    break;
                case LocalServer::Core::Held::OverAccount:
                    qCWarning(lcServer) << "Conexão WebSocket encerrada: as mensagens inacabadas da conta passaram do limite.";
                    self->close();
                    return;
                case LocalServer::Core::Held::OverServer:
                    qCWarning(lcServer) << "Conexão WebSocket encerrada: memória de mensagens do servidor esgotada.";
                    self->close();
                    return;
                case LocalServer::Core::Held::Dropped:
                    self->close();
                    return;
                }
                self->m_heldBytes += grown;
            }
            if (!self->m_ws.is_message_done()) {
                self->read();
                return;
            }
            // Closed to make room meanwhile (by another thread): its bytes are free already.
            if (!self->m_core.finishUnfinished(self->m_id)) {
                self->close();
                return;
            }
            QByteArray message(qsizetype(self->m_buffer.size()), Qt::Uninitialized);
            asio::buffer_copy(asio::buffer(message.data(), std::size_t(message.size())), self->m_buffer.data());
            // What the buffer held passes to the message handed over (released by the server once
            // handled); the account holds it no longer.
            self->m_buffer.consume(self->m_buffer.size());
            if (self->m_buffer.capacity() > kChunkBytes)
                self->m_buffer.shrink_to_fit();
            self->m_heldBytes = 0;
            self->m_core.messageArrived(self->m_id, std::move(message));
            if (self->m_gated)
                self->m_paused = true; // until the server has handled this one
            else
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
    const std::string m_network;
    // Whose unfinished messages this connection's count among ("uid:<uid>", or "net:<network>"
    // while it stands for no account).
    std::string m_account;
    asio::steady_timer m_authTimer;
    // A message as it comes, in pieces that are neither moved nor let go while it grows: the
    // memory it takes is the bytes it holds, which the bounds count (a buffer doubled by copying
    // would leave its old copy behind at each step, and connections read side by side on several
    // threads would hold many such at once).
    beast::multi_buffer m_buffer;
    // The bytes of the unfinished message counted so far (Core::holdUnfinished()).
    qint64 m_heldBytes = 0;
    std::deque<QByteArray> m_queue;
    qint64 m_queuedBytes = 0;
    websocket::close_reason m_closeReason;
    bool m_accepted = false;
    bool m_writing = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_gated = false;
    bool m_paused = false;
    bool m_trusted = false;
    bool m_countedUnauthenticated = false;
};

template<class Stream>
void HttpSession<Stream>::upgrade(const LocalServer::WebSocketOptions &options)
{
    if (m_closed || !m_head)
        return;
    auto ws = std::make_shared<WebSocketSession<Stream>>(m_core, std::move(m_stream), m_id, options, m_network);
    // The stream is the WebSocket's now: this session must not touch it again.
    m_closed = true;
    auto keep = this->shared_from_this();
    m_core.sessionsOf(m_id)[m_id] = ws;
    ws->run(m_head->release());
}

// An accepted connection becomes a session over `stream`, known to the core by `id`.
template<class Stream>
void startHttpSession(LocalServer::Core &core, Stream stream, quint64 id, Peer peer)
{
    auto session = std::make_shared<HttpSession<Stream>>(core, std::move(stream), id, std::move(peer));
    core.sessionsOf(id).emplace(id, session);
    session->start();
}

// Makes the TLS side of a server from its certificate and key (HttpTls): the function that starts
// a TLS session over an accepted connection. Throws std::exception when they cannot be used.
using TlsFactory = LocalServer::Core::StartTls (*)(const HttpTls &tls);
// Set by enableServerTls() (the TLS part); until then a server given a certificate does not
// start.
void setServerTlsFactory(TlsFactory factory);

} // namespace localserver

} // namespace vindral
