/*
 * Keeps one WebSocket to the team server and carries requests, their answers and live-query pushes
 * over it. The state goes from Closed to Opening (dialing, then hello and welcome) to Open, and
 * onDisconnected() brings it back to Closed. Coroutines wait in m_openWaiters for the opening and
 * in m_pending, by request id, for an answer; socket signals and clock timers resume them.
 * m_listeners outlives a connection: its live queries are asked for again after each welcome and
 * are the reason to reconnect unprompted. Resumed coroutines run at once and may call back in, so
 * state is settled and containers are emptied before they are finished.
 */
#include "backend/remote/RemoteConnection.h"

#include "core/OneShotWaiter.h"

#include "device/Connectivity.h"
#include "core/Clock.h"

#include <QLoggingCategory>
#include <QWebSocket>

Q_LOGGING_CATEGORY(lcRemote, "vindral.backend.remote")

namespace vindral::remote {

namespace {

// The code matters to startListening(), which keeps a live query registered after "unavailable"
// but drops it after a refusal.
BackendError unavailable(const QString &message)
{
    return BackendError(QStringLiteral("unavailable"), message);
}

// A request left unanswered when a stopping server closed its connection (close code
// ServerStoppingCloseCode): the server had not started it, and it goes again on the next
// connection. Whoever catches it as any BackendError sees a connection that dropped.
class NotStarted : public BackendError
{
public:
    NotStarted()
        : BackendError(QStringLiteral("unavailable"), QStringLiteral("O servidor encerrou a conexão antes de atender o pedido."))
    {
    }
};

// Error codes after which a signed-in request is worth sending once more with a renewed token.
bool tokenWasRefused(const QString &code)
{
    return code == QLatin1String("id-token-expired") || code == QLatin1String("id-token-revoked")
           || code == QLatin1String("unauthenticated");
}

} // namespace

// Someone waiting for the connection to open.
struct RemoteConnection::Waiter : OneShotWaiter
{
};

// A request waiting for its answer.
struct RemoteConnection::Pending
{
    bool done = false;
    QCborValue value;
    std::exception_ptr error;
    // Empty until the coroutine suspends. A result that comes earlier only sets `done`, and the
    // awaiter then does not suspend at all.
    std::coroutine_handle<> handle;
    Clock::TimerId timer = 0;

    // Only the first call counts. The result is stored before resuming, because resume() runs the
    // waiting coroutine right here and it reads the fields; the handle is cleared first so that it
    // cannot be resumed twice.
    void finish(QCborValue v, std::exception_ptr e)
    {
        if (done)
            return;
        done = true;
        value = std::move(v);
        error = std::move(e);
        if (auto h = std::exchange(handle, {}))
            h.resume();
    }
};

namespace {

// Built by constructors and kept in named variables: g++ 12 mishandles awaiters made inside the
// co_await expression.
template<typename S>
struct StateAwaiter
{
    explicit StateAwaiter(std::shared_ptr<S> s)
        : state(std::move(s))
    {
    }
    // Shared, because m_pending or m_openWaiters gives up its entry before the coroutine is
    // resumed and reads the result.
    std::shared_ptr<S> state;
    bool await_ready() const noexcept { return state->done; }
    // There is room for one handle, so each state serves a single waiting coroutine.
    void await_suspend(std::coroutine_handle<> h) noexcept { state->handle = h; }
    void await_resume() const
    {
        if (state->error)
            std::rethrow_exception(state->error);
    }
};

} // namespace

RemoteConnection::RemoteConnection(const QUrl &serverUrl, Clock &clock, Connectivity &connectivity, QObject *parent)
    : QObject(parent)
    , m_serverUrl(serverUrl)
    , m_clock(clock)
    , m_connectivity(connectivity)
{
    connect(&m_connectivity, &Connectivity::onlineChanged, this, [this](bool online) {
        if (!online) {
            // Nothing goes out while offline: the connection ends as if the network had.
            if (m_state != State::Closed && m_socket)
                m_socket->abort();
            return;
        }
        // With no live query nothing is reopened here; the next request opens the connection
        // itself.
        if (m_state == State::Closed && !m_listeners.isEmpty())
            scheduleReconnect();
    });
}

// m_alive goes false first, because finishing the waiters and requests below resumes their
// coroutines at once, and they check it.
RemoteConnection::~RemoteConnection()
{
    *m_alive = false;
    m_clock.cancel(m_openTimer);
    m_clock.cancel(m_renewTimer);
    m_clock.cancel(m_reconnectTimer);
    if (m_socket) {
        // Disconnected before the abort, so that onDisconnected() does not run, and perhaps
        // schedule a reconnect, during destruction.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    const auto waiters = std::exchange(m_openWaiters, {});
    for (const auto &w : waiters)
        w->finish(std::make_exception_ptr(unavailable(QStringLiteral("A conexão com o servidor foi encerrada."))));
    failPending(std::make_exception_ptr(unavailable(QStringLiteral("A conexão com o servidor foi encerrada."))));
}

void RemoteConnection::setOtherUrls(const QList<QUrl> &urls)
{
    // The address in use comes first, matching index 0. With a in use and urls b and c, the
    // rotation in onDisconnected() goes a, b, c and back to a.
    m_urls = QList<QUrl>{m_serverUrl} + urls;
    m_urlIndex = 0;
}

void RemoteConnection::setTokenSource(TokenSource source)
{
    m_tokens = std::move(source);
}

QUrl RemoteConnection::httpBase() const
{
    QUrl url;
    url.setScheme(m_serverUrl.scheme() == QLatin1String("wss") ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_serverUrl.host());
    url.setPort(m_serverUrl.port());
    return url;
}

void RemoteConnection::throwOffline() const
{
    throw unavailable(QStringLiteral("Sem conexão com o servidor %1: verifique a internet e tente novamente.")
                          .arg(m_serverUrl.authority()));
}

QCoro::Task<> RemoteConnection::open()
{
    auto opening = ensureOpen();
    co_await opening;
}

void RemoteConnection::openSocket()
{
    // A reason left from an earlier attempt would otherwise be reported for this one, since the
    // error handler below keeps the first reason it finds.
    m_closeReason.reset();
    if (m_socket) {
        // Cut off first, so that aborting the old socket does not reach onDisconnected() and
        // disturb the new attempt. The deletion is deferred because this can run inside a signal
        // of that same socket, when onDisconnected() tries the next address.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(256 * 1024 * 1024);
    connect(m_socket, &QWebSocket::connected, this, &RemoteConnection::onConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &RemoteConnection::onDisconnected);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &RemoteConnection::onMessage);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
        // An earlier reason is more exact, such as the timeout below or a refusal by the server,
        // and is not overwritten by a socket error that follows it.
        if (!m_closeReason)
            m_closeReason = unavailable(QStringLiteral("Não foi possível falar com o servidor %1: %2")
                                            .arg(m_serverUrl.authority(), m_socket->errorString()));
        if (m_state == State::Opening)
            m_socket->abort();
    });
    QUrl url = m_serverUrl;
    url.setPath(QLatin1String(SocketPath));
    // Covers the dialing and the handshake together: onConnected() leaves it running, and it is
    // cancelled by the welcome or by the end of the attempt. Each address gets its own full
    // timeout.
    m_openTimer = m_clock.schedule(ConnectTimeoutMs, this, [this] {
        m_openTimer = 0;
        if (m_state != State::Opening)
            return;
        m_closeReason = unavailable(QStringLiteral("O servidor %1 não respondeu.").arg(m_serverUrl.authority()));
        m_socket->abort();
    });
    m_socket->open(url);
}

QCoro::Task<> RemoteConnection::ensureOpen()
{
    if (m_state == State::Open)
        co_return;
    if (!m_connectivity.isOnline())
        throwOffline();
    auto waiter = std::make_shared<Waiter>();
    // Registered before openSocket(), so that a failure reported from within that call still finds
    // this waiter.
    m_openWaiters.push_back(waiter);
    // Only the first caller dials. Those who come while the state is Opening just add a waiter and
    // share the outcome.
    if (m_state == State::Closed) {
        m_state = State::Opening;
        // Counts the address being dialed now; onDisconnected() compares it with the number of
        // addresses.
        m_openAttempts = 1;
        openSocket();
    }
    StateAwaiter<Waiter> awaiter(waiter);
    co_await awaiter;
}

void RemoteConnection::onConnected()
{
    QCborMap hello{{QStringLiteral("t"), QStringLiteral("hello")},
                   {QStringLiteral("v"), ProtocolVersion},
                   {QStringLiteral("app"), QStringLiteral(VINDRAL_VERSION)}};
    // The state stays Opening: requests may go out only once the server's welcome has been
    // accepted in onMessage().
    m_socket->sendBinaryMessage(encode(hello));
}

// A null error means the connection is open. The list is emptied before the loop because a resumed
// waiter may ask for the connection again and add itself anew; callers set m_state beforehand,
// since waiters act on it at once.
void RemoteConnection::finishOpening(std::exception_ptr error)
{
    m_clock.cancel(m_openTimer);
    m_openTimer = 0;
    const auto waiters = std::exchange(m_openWaiters, {});
    for (const auto &w : waiters)
        w->finish(error);
}

void RemoteConnection::onDisconnected()
{
    // An address that cannot be opened: the team's next one is tried at once, until each has
    // been tried once; only then do the requests waiting for the connection hear of it.
    if (m_state == State::Opening && m_openAttempts < m_urls.size()
        && !(m_closeReason && m_closeReason->code() == ProtocolVersionError)) {
        // With three addresses the attempts count 1, 2, 3: the first two failures dial the next
        // address, and the third falls through to the failure below. The state stays Opening and
        // the waiters stay registered meanwhile.
        m_clock.cancel(m_openTimer);
        m_openTimer = 0;
        m_urlIndex = (m_urlIndex + 1) % m_urls.size();
        m_serverUrl = m_urls[m_urlIndex];
        ++m_openAttempts;
        qCInfo(lcRemote).noquote() << "Próximo endereço do servidor:" << m_serverUrl.authority();
        openSocket();
        return;
    }
    // The old state is kept aside because m_state has to be Closed before anything below resumes a
    // coroutine or calls a handler: a new request made there must dial again instead of using the
    // dead socket.
    const State was = m_state;
    m_state = State::Closed;
    // The server took the token for this connection only, so the next one has to authenticate from
    // the start.
    m_sentToken.reset();
    m_clock.cancel(m_renewTimer);
    m_renewTimer = 0;
    const BackendError reason = m_closeReason.value_or(
        unavailable(QStringLiteral("A conexão com o servidor %1 caiu.").arg(m_serverUrl.authority())));
    if (was == State::Opening) {
        finishOpening(std::make_exception_ptr(reason));
        if (m_events.unreachable)
            m_events.unreachable();
    }
    // A stopping server answered what it had started and asks its clients to move: they come
    // back at once, to the next address when there are several, as after any cut, and send
    // there what it left unanswered (it started none of it).
    const bool stopping = m_socket && m_socket->closeCode() == ServerStoppingCloseCode;
    // Only a stopping server yields NotStarted, which request() answers by sending again. After
    // another cut the server may already have run the operation, and repeating it could apply it
    // twice, so the caller gets an error that says the outcome is unknown.
    std::exception_ptr unanswered;
    if (was != State::Open)
        unanswered = std::make_exception_ptr(reason);
    else if (stopping)
        unanswered = std::make_exception_ptr(NotStarted());
    else
        unanswered = std::make_exception_ptr(unavailable(
            QStringLiteral("A conexão com o servidor caiu antes da resposta; a operação pode não ter sido concluída.")));
    if (was == State::Open) {
        qCInfo(lcRemote).noquote() << "Conexão com o servidor encerrada:" << reason.message();
        Q_EMIT openChanged(false);
        if (m_events.openChanged)
            m_events.openChanged(false);
    }
    // Also moves on after a full round of failed attempts: having tried a, b and c in that order,
    // the next opening starts at a again.
    if (m_urls.size() > 1 && was != State::Closed) {
        m_urlIndex = (m_urlIndex + 1) % m_urls.size();
        m_serverUrl = m_urls[m_urlIndex];
        qCInfo(lcRemote).noquote() << "Próximo endereço do servidor:" << m_serverUrl.authority();
    }
    // A delay of 0 reconnects at once; -1 asks for the growing delay kept in m_reconnectDelayMs.
    if (reason.code() != ProtocolVersionError)
        scheduleReconnect(stopping ? 0 : -1);
    // Last, the connection closed and the next address chosen: a request sent again opens the
    // next connection from here.
    failPending(unanswered);
}

void RemoteConnection::failPending(const std::exception_ptr &error)
{
    // Taken out before the loop, because a request resumed with NotStarted can go on to send again
    // and insert a new entry, which must not be failed with the old ones.
    const auto pending = std::exchange(m_pending, {});
    for (const auto &p : pending) {
        m_clock.cancel(p->timer);
        p->finish(QCborValue(), error);
    }
}

void RemoteConnection::onMessage(const QByteArray &bytes)
{
    const std::optional<QCborMap> decoded = decode(bytes);
    if (!decoded)
        return;
    const QCborMap &message = *decoded;
    const QString type = message.value(QLatin1String("t")).toString();
    if (type == QLatin1String("res")) {
        // Taking the entry out decides who finishes it. An answer that comes after the deadline
        // finds nothing and is dropped.
        const std::shared_ptr<Pending> p = m_pending.take(message.value(QLatin1String("id")).toInteger());
        if (!p)
            return;
        m_clock.cancel(p->timer);
        const QCborValue error = message.value(QLatin1String("e"));
        if (error.isMap())
            p->finish(QCborValue(), std::make_exception_ptr(errorFromWire(error)));
        else
            p->finish(message.value(QLatin1String("r")), nullptr);
        return;
    }
    if (type == QLatin1String("snaps")) {
        QCborArray pushes;
        for (const QCborValue &push : message.value(QLatin1String("p")).toArray()) {
            const qint64 lid = push[QLatin1String("lid")].toInteger();
            if (!m_listeners.contains(lid))
                continue; // ended here already
            // Removed so that it is not asked for again at the next welcome, but the push still
            // goes on to the handler, which learns of the refusal from it.
            if (push[QLatin1String("e")].isMap())
                m_listeners.remove(lid); // refused: over on the server too
            pushes.append(push);
        }
        if (!pushes.isEmpty() && m_events.pushes)
            m_events.pushes(pushes);
        return;
    }
    if (type == QLatin1String("welcome")) {
        ServerInfo info;
        info.protocolVersion = message.value(QLatin1String("v")).toInteger();
        info.bucket = message.value(QLatin1String("bucket")).toString();
        info.filesBase = QUrl(message.value(QLatin1String("files")).toString());
        info.googleClientId = message.value(QLatin1String("google")).toString();
        info.storeId = message.value(QLatin1String("store")).toInteger();
        // A welcome without a version reads as 0 and is refused like another version. The state is
        // still Opening at this point, so closing fails the waiters with this reason.
        if (info.protocolVersion != ProtocolVersion) {
            m_closeReason = BackendError(ProtocolVersionError,
                                         QStringLiteral("O servidor fala a versão %1 do protocolo e este aplicativo, a versão %2. "
                                                        "Atualize o aplicativo ou o servidor.")
                                             .arg(info.protocolVersion)
                                             .arg(ProtocolVersion));
            m_socket->close();
            return;
        }
        m_info = info;
        m_state = State::Open;
        // The delay starts over only after a welcome, so a server that accepts sockets but never
        // completes the handshake keeps being tried at growing intervals.
        m_reconnectDelayMs = 1000;
        // Live queries registered while closed (or before a drop) are asked for again, ahead of
        // the requests that waited for the connection.
        const auto lids = m_listeners.keys();
        // The document database's client hears of the opening first: it may change what its
        // live queries ask for (the versions its copy stands at).
        if (m_events.openChanged)
            m_events.openChanged(true);
        // Goes through a copy of the ids, because the handler above may add or remove live
        // queries. One added there has already been asked for by listen(), as the state is Open,
        // and one removed there is skipped.
        for (qint64 lid : lids)
            if (m_listeners.contains(lid))
                startListening(lid);
        // The state is already Open, so the resumed requests can send immediately.
        finishOpening(nullptr);
        Q_EMIT openChanged(true);
        return;
    }
    if (type == QLatin1String("error")) {
        // The server refuses the connection itself (another protocol version, a malformed hello).
        m_closeReason = errorFromWire(message.value(QLatin1String("e")));
        qCWarning(lcRemote).noquote() << "O servidor recusou a conexão:" << m_closeReason->message();
        m_socket->close();
    }
}

QCoro::Task<QCborValue> RemoteConnection::send(QString op, QCborMap args, qint64 timeoutMs)
{
    if (m_state != State::Open || !m_socket)
        throwOffline();
    const qint64 id = ++m_nextId;
    auto pending = std::make_shared<Pending>();
    m_pending.insert(id, pending);
    // The answer, this deadline and a dropped connection each take the entry out of m_pending
    // first, so whichever comes first settles the request. A deadline leaves the connection open.
    pending->timer = m_clock.schedule(timeoutMs, this, [this, id, op] {
        if (const std::shared_ptr<Pending> p = m_pending.take(id))
            p->finish(QCborValue(), std::make_exception_ptr(BackendError(
                                        QStringLiteral("deadline-exceeded"),
                                        QStringLiteral("O servidor não respondeu a tempo (%1).").arg(op))));
    });
    m_socket->sendBinaryMessage(encode(QCborMap{{QStringLiteral("t"), QStringLiteral("req")},
                                                {QStringLiteral("id"), id},
                                                {QStringLiteral("op"), op},
                                                {QStringLiteral("a"), args}}));
    StateAwaiter<Pending> awaiter(pending);
    co_await awaiter;
    // Read through the local pointer, as the entry has left m_pending by now.
    co_return pending->value;
}

QCoro::Task<> RemoteConnection::ensureAuthenticated(bool forceRefresh)
{
    const std::shared_ptr<bool> alive = m_alive;
    QString token;
    // Without a token source the token stays empty and is sent as null below, which gives the
    // connection no user.
    if (m_tokens) {
        auto asking = m_tokens(forceRefresh);
        token = co_await asking;
        if (!*alive)
            throwOffline();
    }
    // An unset m_sentToken means that nothing has been accepted on this connection; one holding an
    // empty string means that null was. The first check therefore still sends null once on a new
    // connection.
    if (m_sentToken && *m_sentToken == token)
        co_return;
    QCborMap args;
    args.insert(QStringLiteral("token"), token.isEmpty() ? QCborValue(nullptr) : QCborValue(token));
    auto sending = send(QStringLiteral("auth"), args, RequestTimeoutMs);
    const QCborValue answer = co_await sending;
    if (!*alive)
        throwOffline();
    // Recorded only once the server has accepted it: a refusal throws above, and the next caller
    // sends the token again.
    m_sentToken = token;
    scheduleRenewal(answer[QLatin1String("ttl")].toInteger());
    Q_EMIT tokenAccepted();
}

QCoro::Task<QCborValue> RemoteConnection::request(QString op, QCborMap args, Caller caller, qint64 timeoutMs)
{
    const std::shared_ptr<bool> alive = m_alive;
    // Lasts across the rounds of the loop, unlike the two flags inside it, and limits the renewal
    // to one. A request refused with "id-token-expired" sets it and goes again with a forced
    // refresh; a second refusal is thrown to the caller.
    bool renewed = false;
    for (;;) {
        bool sent = false;
        bool renew = false;
        try {
            auto opening = ensureOpen();
            co_await opening;
            if (!*alive)
                throwOffline();
            if (caller == Caller::Current) {
                auto authenticating = ensureAuthenticated(renewed);
                co_await authenticating;
                if (!*alive)
                    throwOffline();
            }
            // Set after the authentication, so a token refused in that step is thrown at once, and
            // only a refusal of the operation itself leads to a renewal.
            sent = true;
            auto sending = send(op, args, timeoutMs);
            co_return co_await sending;
        } catch (const NotStarted &) {
            // Its server stopped before starting it (or the `auth` before it): the next
            // connection takes it.
        } catch (const BackendError &e) {
            // The token ran out (or was replaced) since the server took it: once more, renewed.
            if (!sent || caller != Caller::Current || renewed || !tokenWasRefused(e.code()))
                throw;
            renew = true;
        }
        if (!*alive)
            throwOffline();
        if (renew) {
            renewed = true;
            // Forgotten so that the next round sends a token even if the source hands back the
            // same one.
            m_sentToken.reset();
        }
    }
}

QCoro::Task<QCborValue> RemoteConnection::call(QString op, QCborMap args)
{
    return request(std::move(op), std::move(args), Caller::Current);
}

void RemoteConnection::listen(qint64 lid, QCborMap args)
{
    // Stored whatever the state: when the connection is not open, the welcome is what asks for the
    // live query, so a successful open() has nothing left to do here.
    m_listeners.insert(lid, Listener{std::move(args)});
    if (m_state == State::Open)
        startListening(lid);
    else
        open().then([] {}, [this, alive = m_alive](const std::exception &) {
            if (*alive)
                scheduleReconnect();
        });
}

// Changes only what the next asking sends. A live query already running keeps its old arguments
// until relisten() or a new connection.
void RemoteConnection::setListenArgs(qint64 lid, QCborMap args)
{
    auto it = m_listeners.find(lid);
    if (it != m_listeners.end())
        it->args = std::move(args);
}

void RemoteConnection::relisten(qint64 lid)
{
    // With the connection closed nothing is needed, as the next welcome asks for every registered
    // live query.
    if (m_listeners.contains(lid) && m_state == State::Open)
        startListening(lid);
}

QCoro::Task<> RemoteConnection::startListening(qint64 lid)
{
    const std::shared_ptr<bool> alive = m_alive;
    try {
        auto authenticating = ensureAuthenticated(false);
        co_await authenticating;
        // The live query may have been ended while the token was being fetched.
        if (!*alive || !m_listeners.contains(lid))
            co_return;
        // Read after the wait, so that arguments changed by setListenArgs() in the meantime are
        // the ones sent.
        QCborMap args = m_listeners.value(lid).args;
        args.insert(QStringLiteral("lid"), lid);
        auto sending = send(QStringLiteral("listen"), args, RequestTimeoutMs);
        co_await sending;
    } catch (const BackendError &e) {
        if (!*alive)
            co_return;
        if (e.code() == QLatin1String("unavailable") || e.code() == QLatin1String("deadline-exceeded")) {
            scheduleReconnect(); // asked again once the connection is back
            co_return;
        }
        // A refusal ends the live query. It is reported in the form of a push from the server,
        // with the id and the error, so the handler has one path for both; if unlisten() came
        // first, nothing is reported.
        if (!m_listeners.remove(lid))
            co_return;
        if (m_events.pushes)
            m_events.pushes(QCborArray{QCborMap{{QStringLiteral("lid"), lid}, {QStringLiteral("e"), errorToWire(e)}}});
    }
}

void RemoteConnection::unlisten(qint64 lid)
{
    // Removed first, so pushes still on their way are dropped in onMessage(). Without an open
    // connection there is nothing to tell the server, as the next one asks only for what is still
    // registered.
    if (!m_listeners.remove(lid) || m_state != State::Open)
        return;
    send(QStringLiteral("unlisten"), QCborMap{{QStringLiteral("lid"), lid}}, RequestTimeoutMs)
        .then([](const QCborValue &) {}, [](const std::exception &) {});
}

QCoro::Task<> RemoteConnection::sync()
{
    // Behind whatever the current user's requests are waiting for (a token handed over, a live
    // query asked for).
    auto pinging = request(QStringLiteral("ping"), {}, Caller::Current);
    co_await pinging;
}

// Not a final stop: while live queries are registered, onDisconnected() schedules a new
// connection.
void RemoteConnection::close()
{
    if (m_socket && m_state != State::Closed)
        m_socket->close();
}

void RemoteConnection::refreshAuthentication()
{
    if (m_state != State::Open)
        return;
    // Sends something only if the token differs from the one last accepted. On a closed connection
    // this is not needed, because the next request of the current user authenticates first.
    ensureAuthenticated(false).then([] {}, [](const std::exception &e) {
        qCInfo(lcRemote).noquote() << "Não foi possível atualizar a identidade da conexão:" << e.what();
    });
}

void RemoteConnection::scheduleReconnect(qint64 delayMs)
{
    // One timer at a time, so several failures reported for the same drop lengthen the delay only
    // once.
    if (m_reconnectTimer || m_listeners.isEmpty() || m_state != State::Closed)
        return;
    qint64 delay = delayMs;
    if (delay < 0) {
        // Starting from 1000 ms the waits are 1000, 2000, 4000 and so on, up to
        // MaxReconnectDelayMs. A delay given by the caller leaves this progression as it is.
        delay = m_reconnectDelayMs;
        m_reconnectDelayMs = std::min(m_reconnectDelayMs * 2, MaxReconnectDelayMs);
    }
    m_reconnectTimer = m_clock.schedule(delay, this, [this] {
        m_reconnectTimer = 0;
        // Checked again because things may have changed during the wait. When offline nothing is
        // rescheduled here: the connectivity signal does it once the network is back.
        if (m_listeners.isEmpty() || m_state != State::Closed || !m_connectivity.isOnline())
            return;
        open().then([] {}, [this, alive = m_alive](const std::exception &) {
            if (*alive)
                scheduleReconnect();
        });
    });
}

void RemoteConnection::scheduleRenewal(qint64 ttlMs)
{
    m_clock.cancel(m_renewTimer);
    m_renewTimer = 0;
    if (ttlMs <= 0)
        return;
    // The application's accounts client renews a token in its last five minutes.
    constexpr qint64 margin = 4 * 60 * 1000;
    // A token of 60 minutes is renewed after 56, and one of 6 minutes after 3, since half its life
    // is then longer than the 2 minutes the margin leaves. The margin of four minutes falls inside
    // the client's five, so by then it hands over a new token.
    m_renewTimer = m_clock.schedule(std::max(ttlMs - margin, ttlMs / 2), this, [this] {
        m_renewTimer = 0;
        // Without live queries the token may run out: the next request gets a current one through
        // ensureAuthenticated().
        if (m_state != State::Open || m_listeners.isEmpty())
            return;
        ensureAuthenticated(false).then([] {}, [](const std::exception &e) {
            qCWarning(lcRemote).noquote() << "Não foi possível renovar o token de ID:" << e.what();
        });
    });
}

} // namespace vindral::remote

#include "moc_RemoteConnection.cpp"
