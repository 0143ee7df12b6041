#pragma once
// The team server's endpoint: the WebSocket every application instance connects to
// (docs/PROTOCOL.md). Each connection says hello with its protocol version, then sends requests
// that run on this server's backend as the caller named by the connection's ID token (checked in
// full when it comes, then trusted until it expires or its session ends): documents and live queries (with the access rules), accounts, stored files (with
// the storage rules), callable functions and a pass of the deferred-deletion sweep. Without a
// valid token a connection gets only sign-up, sign-in, the renewal of a token, the callables open
// to anyone (the password-reset e-mail) and what the access rules give a caller without an
// account (the deployment's public settings, read before sign-in); a token that is forged,
// expired or another server's is refused, and so is every request after it until a good one.
// When sessions of an account end (a password reset or change, the account deleted, a sign-out),
// every connection whose token came from one of them is told at once: its live queries end with
// "id-token-revoked" and it stands for nobody from then on.
//
// With read connections (Services::readers), a document read that comes first in its connection's
// line (nothing sent before it still unanswered) is answered on one of them, beside the serving
// thread; the connection's later requests wait for its answer, so that each connection is
// answered in the order it asked. They wait the same way for an `auth` whose token is being
// checked (the accounts may be read off the serving thread), so that they run as its caller.

#include "backend/AccessRules.h"
#include "backend/Identity.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace vindral {

class AuthBackend;
class Clock;
class FileStore;
class FunctionRegistry;
class LocalServer;
class WebSocketPeer;

namespace docdb {
class DocumentStore;
class ReadPool;
}

class TeamServer : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        docdb::DocumentStore *store = nullptr;
        // Checks an ID token: who it names and until when; throws BackendError
        // ("invalid-id-token", "id-token-expired", "id-token-revoked", "unavailable"). The
        // connection's later requests wait for it.
        std::function<QCoro::Task<VerifiedIdToken>(QString token)> verifyIdToken;
        // Accounts (sign-up, sign-in, sessions); none: those requests are "unimplemented".
        AuthBackend *accounts = nullptr;
        FileStore *files = nullptr;
        AccessPolicy policy;
        FunctionRegistry *functions = nullptr;
        // Starts a pass of the deferred-deletion sweep (one at a time; it runs on its own).
        std::function<void()> sweep;
        // Read connections answering document reads beside the serving thread (docdb::ReadPool);
        // none: every request is answered on the serving thread.
        int readers = 0;
        // Signed-in connections one account, and one network address (an IPv6 client by its
        // /64), may hold at once; the `auth` past either is refused ("resource-exhausted", with
        // the reason). 0: no bound.
        int connectionsPerAccount = 0;
        int connectionsPerAddress = 0;
    };

    // Requests one connection may have running at once.
    static constexpr int MaxRequestsInFlight = 64;

    TeamServer(Services services, Clock &clock, QObject *parent = nullptr);
    ~TeamServer() override;

    // Takes the WebSocket connections at remote::SocketPath. maxMessageBytes bounds one message.
    void serve(LocalServer &server, qint64 maxMessageBytes = 32 * 1024 * 1024);
    int connectionCount() const { return int(m_connections.size()); }
    // The server is stopping: each connection starts no request from now on, and is closed with
    // the reconnect hint (remote::ServerStoppingCloseCode) once the requests it started are
    // answered (its client sends the others again); drained() comes when none is left.
    void drain();

Q_SIGNALS:
    void drained();

public:
    // The read connections (none without Services::readers).
    docdb::ReadPool *readPool() const { return m_readPool.get(); }

    class Connection;

private:
    void accept(WebSocketPeer *peer);
    void returnMemorySoon();

    Services m_services;
    Clock &m_clock;
    // The server whose WebSocket connections this serves (how many messages it holds).
    QPointer<LocalServer> m_http;
    QHash<quint64, Connection *> m_connections;
    // Signed-in connections by account (uid) and by network.
    QHash<QString, int> m_signedInByAccount;
    QHash<QString, int> m_signedInByNetwork;
    int m_revocations = 0;
    quint64 m_memoryReturn = 0; // a Clock::TimerId
    std::unique_ptr<docdb::ReadPool> m_readPool;
    // The messages that wait for the log's sync, sent from the log sync thread.
    class SyncedSends;
    std::shared_ptr<SyncedSends> m_sends;
    // The connections with messages in m_sends (closed, once drained, when they are out).
    std::vector<QPointer<Connection>> m_holding;
    bool m_draining = false;
};

} // namespace vindral
