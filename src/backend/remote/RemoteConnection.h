#pragma once
// The application's connection to the team server (remote mode): one WebSocket, opened when
// first needed and again after it drops, over which requests go out and answers and live-query
// pushes come back (docs/PROTOCOL.md). Requests of a signed-in user carry the user's ID token:
// before each one the connection makes sure the server holds the current token (a renewed one
// included), and renews it before it expires while live queries are open.
//
// Offline (the connectivity service says so, or the server cannot be reached), a request fails
// at once with "unavailable"; the document database's client keeps its writes for later (see
// docdb::SyncEngine). Live queries stay registered and are asked for again, as their arguments
// then stand, when the connection comes back. Every request suspends: none answers before the
// caller awaits it.

#include "backend/BackendError.h"
#include "backend/docdb/ServerChannel.h"
#include "backend/remote/Protocol.h"

#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace vindral {
class Clock;
class Connectivity;
} // namespace vindral

namespace vindral::remote {

// What the server said about itself when the connection opened.
struct ServerInfo
{
    qint64 protocolVersion = 0;
    QString bucket;
    // Where the server's download addresses point ("https://obras.example.com").
    QUrl filesBase;
    QString googleClientId;
    // The server's document store (its versions mean nothing to another one).
    qint64 storeId = 0;
};

class RemoteConnection : public QObject, public docdb::ServerChannel
{
    Q_OBJECT
public:
    // Current: the server is first given the current user's ID token (none when signed out), and
    // the request runs as that user. Anyone: sent as it is (sign-up, sign-in, renewal of a token:
    // the requests that obtain a token).
    enum class Caller { Anyone, Current };
    // The current ID token ("" when nobody is signed in); forceRefresh asks for a new one.
    using TokenSource = std::function<QCoro::Task<QString>(bool forceRefresh)>;

    static constexpr qint64 RequestTimeoutMs = 60000;
    static constexpr qint64 ConnectTimeoutMs = 15000;
    static constexpr qint64 MaxReconnectDelayMs = 30000;

    // serverUrl: "wss://host:port" or "ws://host:port" (the socket's path is added).
    RemoteConnection(const QUrl &serverUrl, Clock &clock, Connectivity &connectivity, QObject *parent = nullptr);
    ~RemoteConnection() override;

    void setTokenSource(TokenSource source);
    // Other addresses of the same team (instances over one database): a connection cut, one that
    // cannot open, or a server that is stopping moves the client to the next address, in turn.
    void setOtherUrls(const QList<QUrl> &urls);
    // The address in use now.
    QUrl serverUrl() const { return m_serverUrl; }
    // "https://host:port" (or http) of the same server: uploads and downloads.
    QUrl httpBase() const;
    // Known once a connection has opened.
    std::optional<ServerInfo> serverInfo() const { return m_info; }
    bool isOpen() const override { return m_state == State::Open; }
    // Opening, or waiting for the answer to a request: something of this connection is on its way
    // over the network.
    bool isBusy() const { return m_state == State::Opening || !m_pending.isEmpty(); }
    qint64 storeId() const override { return m_info ? m_info->storeId : 0; }

    // Sends a request and gives back its result; throws the server's BackendError, "unavailable"
    // (offline, the server out of reach, the connection lost before the answer) or
    // "protocol-version" (a server of another protocol version).
    QCoro::Task<QCborValue> request(QString op, QCborMap args, Caller caller = Caller::Current,
                                    qint64 timeoutMs = RequestTimeoutMs);

    // The document database's side (docdb::ServerChannel): requests as the current user, and
    // live queries registered under `lid` whose "listen" request goes out now and whenever the
    // connection opens again; their pushes (and their refusals, {"lid", "e"}) go to the events.
    QCoro::Task<QCborValue> call(QString op, QCborMap args) override;
    void listen(qint64 lid, QCborMap args) override;
    void setListenArgs(qint64 lid, QCborMap args) override;
    void relisten(qint64 lid) override;
    void unlisten(qint64 lid) override;
    qint64 newListenerId() override { return ++m_nextListener; }
    void setEvents(Events events) override { m_events = std::move(events); }

    // Opens the connection now; throws as request() does.
    QCoro::Task<> open() override;
    // Completes once everything the server sent before answering it has been handled (a
    // round trip; tests use it to wait for pushes).
    QCoro::Task<> sync();
    // Closes the connection (it opens again at the next request).
    void close();
    // The user signed in or out: an open connection hands the server the new token (or none)
    // now, so that live queries follow at once.
    void refreshAuthentication();

Q_SIGNALS:
    void openChanged(bool open);
    // The server took a token for this connection (none: anonymous).
    void tokenAccepted();

private:
    enum class State { Closed, Opening, Open };
    struct Waiter;
    struct Pending;
    struct Listener
    {
        QCborMap args;
    };

    QCoro::Task<> ensureOpen();
    // A new socket to m_serverUrl (the state is Opening).
    void openSocket();
    QCoro::Task<> ensureAuthenticated(bool forceRefresh);
    QCoro::Task<QCborValue> send(QString op, QCborMap args, qint64 timeoutMs);
    QCoro::Task<> startListening(qint64 lid);
    void onConnected();
    void onDisconnected();
    void onMessage(const QByteArray &bytes);
    void finishOpening(std::exception_ptr error);
    void failPending(const std::exception_ptr &error);
    // `delayMs` < 0: the growing delay between attempts.
    void scheduleReconnect(qint64 delayMs = -1);
    void scheduleRenewal(qint64 ttlMs);
    [[noreturn]] void throwOffline() const;

    QUrl m_serverUrl;
    QList<QUrl> m_urls; // m_serverUrl first, then the others
    qsizetype m_urlIndex = 0;
    qsizetype m_openAttempts = 0; // addresses tried by the opening under way
    Clock &m_clock;
    Connectivity &m_connectivity;
    TokenSource m_tokens;
    QWebSocket *m_socket = nullptr;
    State m_state = State::Closed;
    std::optional<ServerInfo> m_info;
    std::vector<std::shared_ptr<Waiter>> m_openWaiters;
    quint64 m_openTimer = 0;
    std::optional<BackendError> m_closeReason;
    qint64 m_nextId = 0;
    QHash<qint64, std::shared_ptr<Pending>> m_pending;
    qint64 m_nextListener = 0;
    QHash<qint64, Listener> m_listeners;
    Events m_events;
    // The token the server holds for this connection ("" anonymous), once it accepted it.
    std::optional<QString> m_sentToken;
    quint64 m_renewTimer = 0;
    quint64 m_reconnectTimer = 0;
    qint64 m_reconnectDelayMs = 1000;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vindral::remote
