#include "backend/remote/TeamServer.h"

#include "backend/LocalServer.h"
#include "backend/auth/AuthBackend.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/ReadPool.h"
#include "backend/docdb/ServedDocuments.h"
#include "backend/functions/Functions.h"
#include "backend/remote/Protocol.h"
#include "backend/storage/FileStore.h"
#include "core/Allocator.h"
#include "core/Clock.h"

#include <QCborArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>

#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>


Q_LOGGING_CATEGORY(lcTeam, "vindral.server")

namespace vindral {

using namespace remote;

namespace {

BackendError unauthenticated()
{
    return BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre na sua conta para continuar."));
}

BackendError unimplemented(const QString &op)
{
    return BackendError(QStringLiteral("unimplemented"), QStringLiteral("Operação desconhecida: %1").arg(op));
}

BackendError revoked()
{
    return BackendError(QStringLiteral("id-token-revoked"), QStringLiteral("O token de ID foi revogado. Entre novamente."));
}

BackendError tooManyRequests()
{
    return BackendError(QStringLiteral("resource-exhausted"), QStringLiteral("Pedidos demais ao mesmo tempo nesta conexão."));
}

BackendError tooManyConnections(const QString &why)
{
    return BackendError(QStringLiteral("resource-exhausted"), why);
}

BackendError denied()
{
    return BackendError(QStringLiteral("permission-denied"), QStringLiteral("Missing or insufficient permissions."));
}

// The requests a connection without a valid ID token may make.
bool openToAnyone(const QString &op)
{
    static const QSet<QString> ops{QStringLiteral("ping"),        QStringLiteral("auth"),
                                   QStringLiteral("auth.signUp"), QStringLiteral("auth.signIn"),
                                   QStringLiteral("auth.google"), QStringLiteral("auth.refresh"),
                                   QStringLiteral("auth.signOut"), QStringLiteral("fn.call")};
    return ops.contains(op);
}

// Resumes a coroutine on a later turn of the event loop, after the events already posted.
struct NextTurn
{
    QObject *context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        QMetaObject::invokeMethod(context, [h] { h.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

QCborMap sessionToWire(const AuthSession &session)
{
    return QCborMap{{QStringLiteral("refreshToken"), session.refreshToken}, {QStringLiteral("user"), userToWire(session.user)}};
}

} // namespace

// The messages that wait for the log's sync (what they say may come from commits whose log is
// not on the disk yet), by connection, and the version the log is synced up to. The log sync
// thread sends those its sync covers as soon as it is over, straight to the I/O thread, without a
// turn of the serving thread; the serving thread sends a message itself when nothing of its
// connection waits and the log is synced far enough. Both send under one lock, so that each
// connection's messages go out in the order they were made.
class TeamServer::SyncedSends
{
public:
    using Send = std::function<void(QByteArray)>;

    // Sends `bytes` of `connection` (through `sender`, callable from any thread) once the log is
    // synced up to `version`; whether they wait.
    bool send(quint64 connection, const Send &sender, qint64 version, QByteArray bytes)
    {
        const std::lock_guard lock(m_mutex);
        auto it = m_waiting.find(connection);
        if (it == m_waiting.end()) {
            if (version <= m_synced) {
                sender(std::move(bytes));
                return false;
            }
            it = m_waiting.emplace(connection, Waiting{sender, {}}).first;
        }
        it->second.messages.emplace_back(version, std::move(bytes));
        return true;
    }

    // On the log sync thread: the log is on the disk up to `version`.
    void synced(qint64 version)
    {
        const std::lock_guard lock(m_mutex);
        m_synced = std::max(m_synced, version);
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            std::deque<std::pair<qint64, QByteArray>> &messages = it->second.messages;
            while (!messages.empty() && messages.front().first <= m_synced) {
                it->second.send(std::move(messages.front().second));
                messages.pop_front();
            }
            it = messages.empty() ? m_waiting.erase(it) : std::next(it);
        }
    }

    bool waits(quint64 connection) const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting.find(connection) != m_waiting.end();
    }

    // The connection is gone: nothing goes out for it any more.
    void forget(quint64 connection)
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.erase(connection);
    }

private:
    struct Waiting
    {
        Send send;
        std::deque<std::pair<qint64, QByteArray>> messages;
    };
    mutable std::mutex m_mutex;
    qint64 m_synced = 0;
    std::unordered_map<quint64, Waiting> m_waiting;
};

class TeamServer::Connection : public QObject
{
public:
    Connection(TeamServer &server, WebSocketPeer *peer)
        : QObject(&server)
        , m_server(server)
        , m_services(server.m_services)
        , m_peer(peer)
        , m_sender(peer->sender())
        , m_peerId(peer->id())
        , m_address(peer->peerAddress())
        , m_network(clientNetwork(m_address))
    {
        if (m_services.store)
            m_docs = new docdb::ServedDocuments(
                *m_services.store, [this] { return m_identity; },
                [this](const QByteArray &message) { deliver(message); },
                this);
    }

    ~Connection() override
    {
        if (m_waitsForSync)
            m_server.m_sends->forget(m_peerId);
        countAccount(QString());
        if (m_countedNetwork)
            uncount(m_server.m_signedInByNetwork, m_network);
        m_server.m_clock.cancel(m_expiryTimer);
        // The requests waiting behind a read end without an answer (there is no one to answer).
        m_closing = true;
        while (!m_waiting.empty()) {
            const std::coroutine_handle<> h = m_waiting.front();
            m_waiting.pop_front();
            h.resume();
        }
    }

    // Sessions of an account ended: when this connection's token is of one of them, it stands for
    // nobody from now on, and its live queries end at once (the client hears why). The token is
    // kept so that the next request, checking it again, is refused with the reason (the client
    // then renews it, which fails when its session is gone).
    void revoke(const AccountRevocation &revocation)
    {
        // A token being checked may be of one of those sessions, read before they ended.
        if (m_checkingToken)
            m_revokedWhileChecking.push_back(revocation);
        if (m_token.isEmpty() || !revocation.ends(m_identity.uid, m_sessionId))
            return;
        m_server.m_clock.cancel(m_expiryTimer);
        m_expiryTimer = 0;
        m_sessionId.clear();
        m_identity = Identity::anonymous();
        m_revoked = true;
        ++m_identityChanges;
        countAccount(QString());
        if (m_docs) {
            m_docs->endListeners(revoked());
            m_docs->setPaused(false);
        }
        qCInfo(lcTeam) << "Sessão revogada: as consultas ao vivo da conexão terminaram.";
    }

    // The network the connection comes from, as the per-address bounds count it (an IPv6
    // client by its /64).
    QString address() const { return m_network; }

    void onMessage(const QByteArray &bytes)
    {
        // The server is stopping: nothing more is started here. The client hears the close once
        // what was started is answered, and sends what is left unanswered again on its next
        // connection.
        if (m_draining)
            return;
        // The server counts this message among those it holds until it is handled.
        m_handlingBytes = bytes.size();
        const auto handled = qScopeGuard([this] { m_handlingBytes = 0; });
        // A commit, the request that comes most, is read straight from its bytes; when that
        // reading declines, the message is read as every other one is (the same answer either
        // way, its error included).
        if (m_welcomed && m_docs) {
            if (std::optional<docdb::wire::CommitMessage> commit = docdb::wire::commitFromMessage(bytes)) {
                if (m_inFlight >= MaxRequestsInFlight) {
                    answerError(commit->id, tooManyRequests());
                    return;
                }
                run(commit->id, QStringLiteral("commit"), QCborMap(), std::move(commit->request));
                return;
            }
        }
        const std::optional<QCborMap> message = decode(bytes);
        if (!message) {
            refuse(QStringLiteral("invalid-argument"), QStringLiteral("A mensagem não é um mapa CBOR."));
            return;
        }
        const QString type = message->value(QLatin1String("t")).toString();
        if (type == QLatin1String("hello")) {
            hello(*message);
            return;
        }
        if (!m_welcomed) {
            refuse(QStringLiteral("failed-precondition"), QStringLiteral("A conexão começa com \"hello\"."));
            return;
        }
        if (type == QLatin1String("req")) {
            const QCborValue id = message->value(QLatin1String("id"));
            if (!id.isInteger()) {
                refuse(QStringLiteral("invalid-argument"), QStringLiteral("Pedido sem \"id\"."));
                return;
            }
            if (m_inFlight >= MaxRequestsInFlight) {
                answerError(id.toInteger(), tooManyRequests());
                return;
            }
            run(id.toInteger(), message->value(QLatin1String("op")).toString(),
                message->value(QLatin1String("a")).toMap());
        }
    }

private:
    static void uncount(QHash<QString, int> &counts, const QString &key)
    {
        auto it = counts.find(key);
        if (it != counts.end() && --it.value() <= 0)
            counts.erase(it);
    }

    // The connection counts among the signed-in connections of `uid` (none: of no account).
    void countAccount(const QString &uid)
    {
        if (uid == m_countedAccount)
            return;
        if (!m_countedAccount.isEmpty())
            uncount(m_server.m_signedInByAccount, m_countedAccount);
        m_countedAccount = uid;
        if (!uid.isEmpty())
            ++m_server.m_signedInByAccount[uid];
    }

    // Sends a message in the connection's order. What it says may come from commits whose log
    // is not on the disk yet (an answer, a read, a push): it waits until the log is synced that
    // far, and so do the messages after it (SyncedSends).
    void deliver(const QByteArray &bytes)
    {
        if (!m_peer)
            return;
        const qint64 awaited = m_services.store ? docdb::ServedDocuments::awaitedSync(*m_services.store) : 0;
        if (awaited == 0 && !m_waitsForSync) {
            m_peer->send(bytes);
            return;
        }
        if (m_server.m_sends->send(m_peerId, m_sender, awaited, bytes) && !m_waitsForSync) {
            m_waitsForSync = true;
            m_server.m_holding.emplace_back(this);
        }
    }

public:
    // The log was synced further (what it covers went out from the sync thread). Whether some
    // messages still wait.
    bool stillWaiting()
    {
        m_waitsForSync = m_server.m_sends->waits(m_peerId);
        closeIfDrained();
        return m_waitsForSync;
    }

    // The server is stopping: the connection closes, with the hint that sends its client to
    // another instance, once every request it started has its answer on the way (the answers go
    // out before the close). What arrives meanwhile is not started (see onMessage()): a request
    // left unanswered by that close was not started, and its client sends it again.
    void drain()
    {
        m_draining = true;
        closeIfDrained();
    }

    // The store went back behind what this connection was served: its client comes back at
    // once (the same hint as a stopping server's) and checks its copy against the store again.
    void closeToCheckAgain()
    {
        if (m_peer)
            m_peer->close(ServerStoppingCloseCode, QByteArrayLiteral("store-behind"));
    }

    void closeIfDrained()
    {
        if (!m_draining || m_drainClosed || !m_peer || m_inFlight > 0 || m_waitsForSync)
            return;
        m_drainClosed = true;
        m_peer->close(ServerStoppingCloseCode, QByteArrayLiteral("server-stopping"));
    }

private:
    void send(const QCborMap &message) { deliver(encode(message)); }

    // A connection that does not follow the protocol is told why and closed (at once: it carries
    // nothing stored).
    void refuse(const QString &code, const QString &why)
    {
        if (!m_peer)
            return;
        m_peer->send(encode(QCborMap{{QStringLiteral("t"), QStringLiteral("error")},
                                     {QStringLiteral("e"), errorToWire(BackendError(code, why))}}));
        m_peer->close(4400, code.toUtf8());
    }

    void hello(const QCborMap &message)
    {
        const qint64 version = message.value(QLatin1String("v")).toInteger();
        if (version != ProtocolVersion) {
            qCWarning(lcTeam).noquote() << "Cliente de outra versão do protocolo recusado:" << version;
            refuse(ProtocolVersionError,
                   QStringLiteral("Este servidor fala a versão %1 do protocolo e o aplicativo, a versão %2. "
                                  "Atualize o aplicativo (ou o servidor) para a mesma versão.")
                       .arg(ProtocolVersion)
                       .arg(version));
            return;
        }
        m_welcomed = true;
        QCborMap welcome{{QStringLiteral("t"), QStringLiteral("welcome")}, {QStringLiteral("v"), ProtocolVersion}};
        if (m_services.files) {
            welcome.insert(QStringLiteral("bucket"), m_services.files->bucket());
            welcome.insert(QStringLiteral("files"), m_services.files->baseUrl().toString());
        }
        if (m_services.accounts)
            welcome.insert(QStringLiteral("google"), m_services.accounts->googleClientId());
        // The documents' versions are this store's: a client keeps them per store.
        if (m_services.store)
            welcome.insert(QStringLiteral("store"), m_services.store->instanceId());
        send(welcome);
    }

    void answer(qint64 id, const QCborValue &result)
    {
        send(QCborMap{{QStringLiteral("t"), QStringLiteral("res")}, {QStringLiteral("id"), id}, {QStringLiteral("r"), result}});
    }

    void answerError(qint64 id, const BackendError &error)
    {
        send(QCborMap{{QStringLiteral("t"), QStringLiteral("res")}, {QStringLiteral("id"), id}, {QStringLiteral("e"), errorToWire(error)}});
    }

    // Resumes a request once the read answered beside the serving thread before it is answered
    // (see admitWaiting()).
    struct InLine
    {
        Connection *connection;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { connection->m_waiting.push_back(h); }
        void await_resume() const noexcept {}
    };

    // Resumes a request once the live queries have heard of every commit made before (the
    // connection may be gone by then: see stillHere()).
    struct Delivered
    {
        Connection *connection;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const
        {
            connection->m_docs->afterDelivery([h] { h.resume(); });
        }
        void await_resume() const noexcept {}
    };

    // The requests that waited for a read answered beside the serving thread (or a token's check)
    // go on, in the order they came, until one of them holds the line again.
    void admitWaiting()
    {
        QPointer<Connection> self(this);
        while (self && !m_holdingLine && !m_waiting.empty()) {
            const std::coroutine_handle<> h = m_waiting.front();
            m_waiting.pop_front();
            h.resume();
        }
    }

    // `commit`: the arguments of a commit read from the message's bytes (`args` is then empty).
    QCoro::Task<> run(qint64 id, QString op, QCborMap args, std::optional<docdb::wire::CommitRequest> commit = std::nullopt)
    {
        QPointer<Connection> self(this);
        ++m_inFlight;
        const quint64 turn = ++m_lastTurn;
        m_unanswered.insert(turn);
        // Behind a read being answered on a read connection, or an `auth` whose token is being
        // checked, a request waits for its answer: the connection's requests are answered in the
        // order they came, and run as the caller the `auth` before them made.
        if (m_holdingLine || !m_waiting.empty()) {
            InLine wait{this};
            co_await wait;
            if (!self || m_closing)
                co_return;
        }
        // A document read with nothing sent before it still unanswered (a commit it must see, an
        // `auth` that changes who asks) may go to a read connection.
        bool beside = m_server.m_readPool && m_docs && docdb::ReadPool::serves(op) && *m_unanswered.begin() == turn;
        const bool holdsLine = beside || op == QLatin1String("auth");
        if (holdsLine)
            m_holdingLine = true;
        const quint64 identityChanges = m_identityChanges;
        std::optional<QCborValue> result;
        std::optional<BackendError> error;
        // The answer's message, when a read connection encoded it.
        QByteArray encoded;
        try {
            auto handling = dispatch(op, args, beside, commit ? &*commit : nullptr, beside ? &encoded : nullptr, id);
            result = co_await handling;
            // The token was revoked while the read was away: it is decided again here, as it
            // would be now (nothing goes out in the name of a session that has ended).
            if (self && beside && m_identityChanges != identityChanges) {
                encoded.clear();
                auto again = dispatch(op, args, false);
                result = co_await again;
            }
        } catch (const BackendError &e) {
            error = e;
        } catch (const std::exception &e) {
            qCWarning(lcTeam).noquote() << "Erro interno ao atender" << op << "-" << e.what();
            error = BackendError(QStringLiteral("internal"), QStringLiteral("Erro interno do servidor."));
        }
        if (!self)
            co_return;
        --m_inFlight;
        m_unanswered.erase(turn);
        if (error)
            answerError(id, *error);
        else if (!encoded.isEmpty())
            deliver(encoded);
        else
            answer(id, *result);
        // The live queries a commit touched hear of it once its answer is on its way.
        if (m_docs)
            m_docs->deliverPending();
        if (holdsLine) {
            m_holdingLine = false;
            admitWaiting();
        }
        closeIfDrained();
    }

    // The time the rules decide a read answered beside the serving thread at: now, by the
    // policy's clock, read here.
    QDateTime ruleTime() const
    {
        return m_services.policy.now ? m_services.policy.now() : QDateTime::currentDateTimeUtc();
    }

    // Whether the connection's token has run out (it was checked in full when it came; its end by
    // a revocation is pushed to the connection, see revoke()).
    bool expired() const { return m_server.m_clock.now() >= m_expiresAt; }

    // The caller of this request: the identity of the connection's token, while the token has
    // not expired nor been revoked (the account gone, a password reset, its session ended).
    Identity caller()
    {
        if (m_token.isEmpty())
            return Identity::anonymous();
        try {
            if (m_revoked)
                throw revoked();
            if (expired())
                throw BackendError(QStringLiteral("id-token-expired"), QStringLiteral("O token de ID expirou."));
            return m_identity;
        } catch (const BackendError &) {
            // The token is no good any more: nothing runs, and nothing is pushed, in its name.
            m_token.clear();
            m_revoked = false;
            m_identity = Identity::anonymous();
            if (m_docs)
                m_docs->setPaused(true);
            throw;
        }
    }

    // The caller when the token is still good, else nobody.
    Identity callerIfValid()
    {
        if (m_token.isEmpty() || m_revoked || expired())
            return Identity::anonymous();
        return m_identity;
    }

    QCoro::Task<QCborValue> authenticate(QCborMap args)
    {
        QPointer<Connection> self(this);
        const QCborValue token = args.value(QLatin1String("token"));
        const Identity before = m_identity;
        const auto standForNobody = [this] {
            m_server.m_clock.cancel(m_expiryTimer);
            m_expiryTimer = 0;
            m_revoked = false;
            m_token.clear();
            m_identity = Identity::anonymous();
            countAccount(QString());
            if (m_docs) {
                m_docs->setPaused(false);
                m_docs->restartListeners();
            }
        };
        if (!token.isString() || token.toString().isEmpty()) {
            standForNobody();
            co_return QCborMap{{QStringLiteral("uid"), QCborValue(nullptr)}};
        }
        VerifiedIdToken verified;
        std::optional<BackendError> failure;
        m_checkingToken = true;
        m_revokedWhileChecking.clear();
        try {
            if (!m_services.verifyIdToken)
                throw BackendError(QStringLiteral("invalid-id-token"), QStringLiteral("Este servidor não verifica tokens."));
            auto checking = m_services.verifyIdToken(token.toString());
            verified = co_await checking;
        } catch (const BackendError &e) {
            failure = e;
        }
        if (!self)
            co_return QCborValue();
        m_checkingToken = false;
        const std::vector<AccountRevocation> revokedMeanwhile = std::exchange(m_revokedWhileChecking, {});
        const QString sessionOfToken =
            !failure && m_services.accounts ? m_services.accounts->sessionOfToken(token.toString()) : QString();
        for (const AccountRevocation &r : revokedMeanwhile)
            if (!failure && r.ends(verified.identity.uid, sessionOfToken))
                failure = revoked();
        if (failure) {
            const BackendError &e = *failure;
            // The accounts' database out of reach for a moment decides nothing about the token:
            // the connection stays as it was (its live queries too) and the client asks again.
            if (e.code() == QLatin1String("unavailable") || e.code() == QLatin1String("deadline-exceeded"))
                throw e;
            standForNobody();
            throw e;
        }
        // One account, and one network address, keep only so many signed-in connections: the one
        // past the bound is told so, and stays as it was.
        const QString uid = verified.identity.uid;
        if (uid != m_countedAccount && m_server.m_services.connectionsPerAccount > 0
            && m_server.m_signedInByAccount.value(uid) >= m_server.m_services.connectionsPerAccount)
            throw tooManyConnections(QStringLiteral("Esta conta já tem %1 conexões abertas com o servidor, o máximo. Feche o "
                                                    "Vindral em outro aparelho e tente de novo.")
                                         .arg(m_server.m_services.connectionsPerAccount));
        if (!m_countedNetwork && m_server.m_services.connectionsPerAddress > 0
            && m_server.m_signedInByNetwork.value(m_network) >= m_server.m_services.connectionsPerAddress)
            throw tooManyConnections(QStringLiteral("Este endereço de rede já tem %1 conexões abertas com o servidor, o "
                                                    "máximo. Feche o Vindral em outro computador desta rede e tente de novo.")
                                         .arg(m_server.m_services.connectionsPerAddress));
        m_server.m_clock.cancel(m_expiryTimer);
        m_expiryTimer = 0;
        m_revoked = false;
        countAccount(uid);
        if (!m_countedNetwork) {
            m_countedNetwork = true;
            ++m_server.m_signedInByNetwork[m_network];
        }
        m_token = token.toString();
        m_identity = verified.identity;
        m_identity.address = m_address;
        ++m_identityChanges;
        m_expiresAt = verified.expiresAt;
        m_sessionId = sessionOfToken;
        // Signed in: the connection may stay, and send messages of any size the protocol allows
        // (their unfinished bytes counted for the account).
        if (m_peer)
            m_peer->markAuthenticated(uid);
        const qint64 ttl = m_server.m_clock.now().msecsTo(verified.expiresAt);
        // Past its expiry the token stands for nobody: pushes wait until the client renews it.
        m_expiryTimer = m_server.m_clock.schedule(std::max<qint64>(ttl, 0), this, [self] {
            if (self && self->m_docs)
                self->m_docs->setPaused(true);
        });
        if (m_docs) {
            const bool same = before.uid == m_identity.uid && before.email == m_identity.email
                              && before.emailVerified == m_identity.emailVerified;
            if (!same)
                m_docs->restartListeners();
            m_docs->setPaused(false);
        }
        co_return QCborMap{{QStringLiteral("uid"), m_identity.uid}, {QStringLiteral("ttl"), ttl}};
    }

    AuthBackend &accounts(const QString &op)
    {
        if (!m_services.accounts)
            throw unimplemented(op);
        return *m_services.accounts;
    }

    // The session of a refresh token, when it is the caller's own.
    QCoro::Task<AuthUser> ownSession(QString refreshToken, Identity who)
    {
        auto reading = accounts(QStringLiteral("auth")).sessionUser(refreshToken);
        const AuthUser user = co_await reading;
        if (user.uid != who.uid)
            throw denied();
        co_return user;
    }

    DocumentLookup lookup() const
    {
        docdb::DocumentStore *store = m_services.store;
        return [store](const QString &path) -> std::optional<docdb::Fields> {
            return store ? store->lookup(path) : std::nullopt;
        };
    }

    FileStore &files(const Identity &who, const QString &path, access::StorageOperation operation)
    {
        if (!m_services.files)
            throw unimplemented(QStringLiteral("files"));
        docdb::DocumentStore *store = m_services.store;
        const DocumentQuery query = [store](const QString &collection, const QString &field, const QVariant &value) {
            return store ? store->documentsWhere(collection, field, value) : QList<std::pair<QString, docdb::Fields>>();
        };
        if (!access::storageAllows(who, path, operation, lookup(), m_services.policy, query))
            throw denied();
        return *m_services.files;
    }

    // After a co_await the connection may have closed, and this object be gone with it: what
    // comes next touches nothing of it before stillHere() says it is not.
    static void stillHere(const QPointer<Connection> &self)
    {
        if (!self)
            throw BackendError(QStringLiteral("cancelled"), QStringLiteral("The connection closed"));
    }

    // `encoded`: where a read answered on a read connection leaves its answer's message, encoded
    // there (answering request `id`).
    QCoro::Task<QCborValue> dispatch(QString op, QCborMap args, bool beside, docdb::wire::CommitRequest *commit = nullptr,
                                     QByteArray *encoded = nullptr, qint64 id = 0)
    {
        const QPointer<Connection> self(this);
        if (op == QLatin1String("ping")) {
            // Answered after what is already on its way: live-query changes reach this
            // connection one turn of the event loop after their commit, or after its log's sync.
            NextTurn later{&m_server};
            co_await later;
            stillHere(self);
            if (m_docs) {
                Delivered delivered{this};
                co_await delivered;
                stillHere(self);
                m_docs->flush();
            }
            co_return QCborValue(true);
        }
        if (op == QLatin1String("auth")) {
            auto authenticating = authenticate(args);
            co_return co_await authenticating;
        }

        // Without a valid token only the open requests go on; a bad token fails all the others.
        // The open ones (sign-in, renewal of the token...) run without it, however stale it is.
        // Documents are decided by the access rules, whose every entry says what a caller
        // without an account gets (nothing but the deployment's public settings).
        const Identity who = openToAnyone(op) ? callerIfValid() : caller();
        if (!openToAnyone(op) && !docdb::ServedDocuments::handles(op) && !who.isSignedIn())
            throw unauthenticated();

        if (docdb::ServedDocuments::handles(op)) {
            if (!m_docs)
                throw unimplemented(op);
            if (op == QLatin1String("commit")) {
                // Other clients' messages behind this one (read or being read): its commit waits
                // a turn for theirs and is stored with them.
                const bool othersWaiting = m_server.m_http && m_server.m_http->heldMessageBytes() > m_handlingBytes;
                auto committing = m_docs->commit(commit ? std::move(*commit) : docdb::wire::commitFromWire(args), othersWaiting);
                co_return co_await committing;
            }
            if (beside) {
                auto reading = m_docs->read(
                    *m_server.m_readPool, op, args, ruleTime(),
                    [id](const QCborValue &result) {
                        return encode(QCborMap{{QStringLiteral("t"), QStringLiteral("res")}, {QStringLiteral("id"), id}, {QStringLiteral("r"), result}});
                    },
                    encoded);
                co_return co_await reading;
            }
            co_return m_docs->handle(op, args);
        }

        if (op.startsWith(QLatin1String("auth."))) {
            auto answering = accountRequest(op, args, who);
            co_return co_await answering;
        }

        if (op == QLatin1String("fn.call")) {
            if (!m_services.functions)
                throw unimplemented(op);
            const QString name = requireText(args, QLatin1String("name"));
            if (!who.isSignedIn() && !m_services.functions->isOpenToAnyone(name))
                throw unauthenticated();
            auto calling = m_services.functions->invoke(name, who, fromWire(args.value(QLatin1String("data"))), address());
            co_return toWire(co_await calling);
        }

        if (op.startsWith(QLatin1String("files."))) {
            auto answering = fileRequest(op, args, who);
            co_return co_await answering;
        }

        if (op == QLatin1String("sweep")) {
            if (m_services.sweep)
                m_services.sweep();
            co_return QCborValue(true);
        }
        throw unimplemented(op);
    }

    // The requests of the accounts (auth.*), for dispatch().
    QCoro::Task<QCborValue> accountRequest(QString op, QCborMap args, Identity who)
    {
        const QPointer<Connection> self(this);
        if (op == QLatin1String("auth.signUp")) {
            auto creating = accounts(op).createUser(requireText(args, QLatin1String("email")),
                                                    requireText(args, QLatin1String("password")), address());
            co_return sessionToWire(co_await creating);
        }
        if (op == QLatin1String("auth.signIn")) {
            auto signingIn = accounts(op).signInWithPassword(requireText(args, QLatin1String("email")),
                                                             requireText(args, QLatin1String("password")), address());
            co_return sessionToWire(co_await signingIn);
        }
        if (op == QLatin1String("auth.google")) {
            GoogleAuthorization authorization{requireText(args, QLatin1String("code")),
                                              requireText(args, QLatin1String("codeVerifier")),
                                              requireText(args, QLatin1String("redirectUri"))};
            auto signingIn = accounts(op).signInWithGoogle(std::move(authorization));
            co_return sessionToWire(co_await signingIn);
        }
        if (op == QLatin1String("auth.refresh")) {
            auto issuing = accounts(op).issueIdToken(requireText(args, QLatin1String("refreshToken")));
            const IdToken token = co_await issuing;
            stillHere(self);
            co_return QCborMap{{QStringLiteral("token"), token.token},
                               {QStringLiteral("ttl"), m_server.m_clock.now().msecsTo(token.expirationTime)}};
        }
        if (op == QLatin1String("auth.signOut")) {
            // Ended with a token of the session's own user, given with the request (the client
            // forgets its sign-in first and ends the session after).
            if (!m_services.verifyIdToken)
                throw unimplemented(op);
            auto checking = m_services.verifyIdToken(requireText(args, QLatin1String("idToken")));
            const VerifiedIdToken verified = co_await checking;
            stillHere(self);
            const QString refreshToken = requireText(args, QLatin1String("refreshToken"));
            AuthBackend &a = accounts(op);
            auto reading = a.sessionUser(refreshToken);
            const AuthUser user = co_await reading;
            if (user.uid != verified.identity.uid)
                throw denied();
            auto ending = a.signOut(refreshToken);
            co_await ending;
            co_return QCborValue(true);
        }
        if (op == QLatin1String("auth.user")) {
            auto reading = ownSession(requireText(args, QLatin1String("refreshToken")), who);
            co_return userToWire(co_await reading);
        }
        if (op == QLatin1String("auth.profile")) {
            const QString refreshToken = requireText(args, QLatin1String("refreshToken"));
            auto checking = ownSession(refreshToken, who);
            co_await checking;
            stillHere(self);
            std::optional<QString> displayName, photoURL;
            if (args.contains(QLatin1String("displayName")))
                displayName = requireText(args, QLatin1String("displayName"));
            if (args.contains(QLatin1String("photoURL")))
                photoURL = requireText(args, QLatin1String("photoURL"));
            auto updating = accounts(op).updateProfile(refreshToken, displayName, photoURL);
            co_return userToWire(co_await updating);
        }
        if (op == QLatin1String("auth.password")) {
            const QString refreshToken = requireText(args, QLatin1String("refreshToken"));
            auto checking = ownSession(refreshToken, who);
            co_await checking;
            stillHere(self);
            auto updating = accounts(op).updatePassword(refreshToken, requireText(args, QLatin1String("password")), address());
            co_return userToWire(co_await updating);
        }
        if (op == QLatin1String("auth.delete")) {
            const QString refreshToken = requireText(args, QLatin1String("refreshToken"));
            auto checking = ownSession(refreshToken, who);
            co_await checking;
            stillHere(self);
            auto deleting = accounts(op).deleteUser(refreshToken);
            co_await deleting;
            co_return QCborValue(true);
        }
        throw unimplemented(op);
    }

    // The requests of the stored files (files.*), for dispatch().
    QCoro::Task<QCborValue> fileRequest(QString op, QCborMap args, Identity who)
    {
        if (op == QLatin1String("files.url")) {
            const QString path = requireText(args, QLatin1String("p"));
            auto asking = files(who, path, access::StorageOperation::Read).downloadUrl(path);
            co_return QCborValue(co_await asking);
        }
        if (op == QLatin1String("files.meta")) {
            const QString path = requireText(args, QLatin1String("p"));
            auto asking = files(who, path, access::StorageOperation::Read).metadata(path);
            co_return metadataToWire(co_await asking);
        }
        if (op == QLatin1String("files.delete")) {
            const QString path = requireText(args, QLatin1String("p"));
            auto deleting = files(who, path, access::StorageOperation::Delete).remove(path);
            co_await deleting;
            co_return QCborValue(true);
        }
        if (op == QLatin1String("files.list")) {
            const QString folder = requireText(args, QLatin1String("p"));
            // A folder is read as what would be stored in it.
            auto listing = files(who, folder + QStringLiteral("/-"), access::StorageOperation::Read).list(folder);
            const StorageListResult listed = co_await listing;
            QCborArray items, prefixes;
            for (const StorageRef &r : listed.items)
                items.append(r.fullPath);
            for (const StorageRef &r : listed.prefixes)
                prefixes.append(r.fullPath);
            co_return QCborMap{{QStringLiteral("items"), items}, {QStringLiteral("prefixes"), prefixes}};
        }
        throw unimplemented(op);
    }

    TeamServer &m_server;
    const Services &m_services;
    QPointer<WebSocketPeer> m_peer;
    // Sends the peer's messages from any thread (from the log sync thread: SyncedSends), and the
    // peer's number there.
    const std::function<void(QByteArray)> m_sender;
    const quint64 m_peerId;
    // The client's address (the trusted-proxy rule applied), and its network as the
    // per-address bounds count it.
    const QString m_address;
    const QString m_network;
    // Counted among the signed-in connections of this account, and of the network (from the
    // first `auth` that succeeded on: the connection may send large messages from then on).
    QString m_countedAccount;
    bool m_countedNetwork = false;
    docdb::ServedDocuments *m_docs = nullptr;
    bool m_welcomed = false;
    int m_inFlight = 0;
    bool m_draining = false;
    bool m_drainClosed = false;
    qint64 m_handlingBytes = 0;
    QString m_token;
    QString m_sessionId;
    // The token's session ended (told by the accounts backend): refused at the next request.
    bool m_revoked = false;
    Identity m_identity;
    QDateTime m_expiresAt;
    Clock::TimerId m_expiryTimer = 0;
    // The requests not answered yet, by the turn they came in.
    quint64 m_lastTurn = 0;
    std::set<quint64> m_unanswered;
    // A read of this connection is being answered on a read connection, or the token of its
    // `auth` is being checked: the requests after it wait in m_waiting.
    bool m_holdingLine = false;
    // The token of an `auth` is being checked; the sessions that ended meanwhile.
    bool m_checkingToken = false;
    std::vector<AccountRevocation> m_revokedWhileChecking;
    std::deque<std::coroutine_handle<>> m_waiting;
    bool m_closing = false;
    // Raised whenever the connection's caller changes (a token taken or revoked).
    quint64 m_identityChanges = 0;
    // Some of its messages wait in m_server.m_sends (maybe sent meanwhile: see stillWaiting()).
    bool m_waitsForSync = false;
};

TeamServer::TeamServer(Services services, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(clock)
{
    // Clients keep copies by version and send batches that must apply once: the store numbers
    // its commits and remembers each client's last batch.
    if (m_services.store) {
        docdb::ServedDocuments::prepareStore(*m_services.store);
        // What an answered commit survives, as the database's connection reports it.
        const QString durability = docdb::ServedDocuments::durability(*m_services.store);
        if (!durability.isEmpty())
            qCInfo(lcTeam).noquote() << QStringLiteral("Documentos em SQLite %1: cada escrita respondida está no disco.")
                                            .arg(durability);
        try {
            if (const QStringList weakened = docdb::ServedDocuments::weakenedDurability(*m_services.store); !weakened.isEmpty())
                qCWarning(lcTeam).noquote()
                    << QStringLiteral("O PostgreSQL roda com %1: uma escrita respondida pode se perder numa queda da máquina do "
                                      "banco, que então volta atrás de versões já entregues (os aplicativos que as tinham "
                                      "refazem suas cópias). Para que cada escrita respondida fique no disco, ligue fsync e "
                                      "synchronous_commit.")
                           .arg(weakened.join(QLatin1Char(' ')));
        } catch (const BackendError &e) {
            qCWarning(lcTeam).noquote() << "Não foi possível ler como o PostgreSQL guarda as escritas:" << e.message();
        }
        // What waited for a sync goes out from the sync thread; the serving thread hears of the
        // sync afterwards (and closes the connections being drained whose messages are out).
        m_sends = std::make_shared<SyncedSends>();
        docdb::ServedDocuments::onSyncedBeside(*m_services.store, [sends = m_sends](qint64 version) { sends->synced(version); });
        docdb::ServedDocuments::onSynced(*m_services.store, [this](qint64) {
            std::vector<QPointer<Connection>> holding = std::exchange(m_holding, {});
            for (const QPointer<Connection> &c : holding)
                if (c && c->stillWaiting())
                    m_holding.push_back(c);
        });
    }
    if (m_services.store)
        docdb::ServedDocuments::onWentBack(*m_services.store, this, [this] {
            for (Connection *c : std::as_const(m_connections))
                c->closeToCheckAgain();
        });
    if (m_services.store && m_services.readers > 0) {
        m_readPool = std::make_unique<docdb::ReadPool>(*m_services.store, m_services.readers, m_clock);
        // The live queries evaluated on the read connections are decided at the time the
        // serving thread reads when it hands them out, by the policy's clock.
        m_readPool->setRuleTime([policy = m_services.policy] {
            return policy.now ? policy.now() : QDateTime::currentDateTimeUtc();
        });
    }
    // Revoked sessions end what their connections hold open, within the event that revoked them.
    if (m_services.accounts)
        m_revocations = m_services.accounts->subscribeRevocations([this](const AccountRevocation &revocation) {
            for (Connection *c : std::as_const(m_connections))
                c->revoke(revocation);
        });
}

TeamServer::~TeamServer()
{
    m_clock.cancel(m_memoryReturn);
    if (m_services.store) {
        docdb::ServedDocuments::onSyncedBeside(*m_services.store, {});
        docdb::ServedDocuments::onSynced(*m_services.store, {});
    }
    if (m_services.accounts)
        m_services.accounts->unsubscribeRevocations(m_revocations);
    const auto connections = m_connections;
    m_connections.clear();
    for (Connection *c : connections)
        delete c;
}

void TeamServer::serve(LocalServer &server, qint64 maxMessageBytes)
{
    m_http = &server;
    LocalServer::WebSocketOptions options;
    options.maxMessageBytes = maxMessageBytes;
    QPointer<TeamServer> self(this);
    server.webSocketRoute(QLatin1String(SocketPath), [self](WebSocketPeer *peer, const HttpRequest &) {
        if (self)
            self->accept(peer);
        else
            peer->close(1001);
    }, options);
}

void TeamServer::accept(WebSocketPeer *peer)
{
    auto *connection = new Connection(*this, peer);
    const quint64 id = peer->id();
    m_connections.insert(id, connection);
    connect(peer, &WebSocketPeer::messageReceived, connection, &Connection::onMessage);
    connect(peer, &WebSocketPeer::disconnected, this, [this, id] {
        if (Connection *c = m_connections.take(id))
            c->deleteLater();
        returnMemorySoon();
        if (m_draining && m_connections.isEmpty())
            Q_EMIT drained();
    });
    if (m_draining)
        connection->drain();
}

void TeamServer::drain()
{
    m_draining = true;
    if (m_connections.isEmpty()) {
        QMetaObject::invokeMethod(this, &TeamServer::drained, Qt::QueuedConnection);
        return;
    }
    for (Connection *c : std::as_const(m_connections))
        c->drain();
}

void TeamServer::returnMemorySoon()
{
    // Once clients have stopped leaving for a moment, the memory their connections held goes back
    // to the system: the allocator keeps freed memory for the process otherwise, and a server
    // that once held many connections would stay that large. Both threads that held them give
    // back what they freed: this one (the connections) and the I/O thread (their sockets).
    m_clock.cancel(m_memoryReturn);
    m_memoryReturn = m_clock.schedule(1000, this, [this] {
        m_memoryReturn = 0;
        returnFreeMemory();
        if (m_http)
            m_http->returnFreeMemory();
    });
}

} // namespace vindral

#include "moc_TeamServer.cpp"
