#pragma once
// The team server program as an outsider meets it: `ServerProcess` runs the real `vindral-server`
// on a temporary data folder and a free loopback port, makes accounts (verified through the link
// of the e-mail in its outbox), signs them in, sends plain HTTP requests and reads the process's
// memory; `WireClient` speaks the protocol of docs/PROTOCOL.md by hand (one WebSocket, one CBOR
// map per binary frame), so that a test sends exactly what an attacker would, not what the
// application's client would let through.
//
// Everything waits in real time (a separate process), with bounded waits; nothing sleeps.

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QProcess;
class QWebSocket;

namespace vindral::test {

// Whether this build runs under AddressSanitizer (./dev sanitize). Its allocator keeps freed
// memory back for a while (to catch a later use of it) and adds shadow memory and guard zones to
// every allocation: the server's resident size there says nothing of how much it holds, so the
// bounds on it are judged in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underSanitizer = true;
#else
inline constexpr bool underSanitizer = false;
#endif

// A plain protocol client: hello, requests and their answers, live-query pushes.
class WireClient : public QObject
{
public:
    explicit WireClient(QUrl socketUrl, QObject *parent = nullptr);
    ~WireClient() override;

    // Opens the socket and says hello; false when no welcome came in time.
    bool open(int timeoutMs = 10000);
    bool isOpen() const;
    void close();
    // The close code the server gave (0 while open or when it just went away).
    int closeCode() const { return m_closeCode; }

    // Sends a request and waits for its answer: the whole "res" message ({"t", "id", "r"} or
    // {"t", "id", "e"}); an empty map when none came in time. Unless told otherwise, the answer
    // is waited for 15 s and 15 s more for each MiB the request carries: the server's work on it,
    // and how long a crowded machine takes to do it, grow with its size.
    static constexpr int ByItsSize = -1;
    QCborMap request(const QString &op, const QCborMap &args = {}, int timeoutMs = ByItsSize);
    // Sends a request without waiting; its answer is then waited for with answerTo().
    qint64 send(const QString &op, const QCborMap &args = {});
    QCborMap answerTo(qint64 id, int timeoutMs = ByItsSize);
    bool hasAnswer(qint64 id) const { return m_answers.contains(id); }
    // The `store` of the server's welcome.
    qint64 storeId() const { return m_storeId; }
    // A binary frame exactly as given (malformed input, oversized messages).
    void sendFrame(const QByteArray &bytes);

    // `auth` with an ID token (empty: anonymous); true when the server took it.
    bool authenticate(const QString &idToken);
    // `listen` on a query (`q`) or a document (`doc`); the answer of the request.
    QCborMap listen(qint64 lid, const QCborMap &args);
    // The pushes received for a live query so far, in order ({"lid", "v", "docs", "n", ...}).
    QList<QCborMap> pushes(qint64 lid) const { return m_pushes.value(lid); }
    // Waits until a live query has had `count` pushes in all.
    bool waitPushes(qint64 lid, int count, int timeoutMs = 10000);

    // Reading answers: the error code ("" for a result), the result, the documents of a result
    // or a push (the embedded CBOR item: path and map of each, or the path alone).
    static QString errorCode(const QCborMap &answer);
    static QCborValue result(const QCborMap &answer);
    struct Document
    {
        QString path;
        QCborMap data;
        bool unchanged = false; // a push naming a document the client holds unchanged
    };
    static QList<Document> documents(const QCborValue &embedded);
    static QStringList paths(const QCborValue &embedded);

private:
    void onMessage(const QByteArray &bytes);

    QUrl m_url;
    std::unique_ptr<QWebSocket> m_socket;
    bool m_welcomed = false;
    qint64 m_storeId = 0;
    int m_closeCode = 0;
    qint64 m_lastId = 0;
    QHash<qint64, QCborMap> m_answers;
    QHash<qint64, qsizetype> m_sentBytes; // of the requests whose answer is not yet taken
    QHash<qint64, QList<QCborMap>> m_pushes;
};

// An account of the server and its ID token.
struct ServerAccount
{
    QString uid;
    QString email;
    QString password;
    QString refreshToken;
    QString idToken;
    bool verified = false;
};

// An answer to a plain HTTP request.
struct HttpAnswer
{
    int status = 0; // 0: no answer (the connection failed or timed out)
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// The real server program on a data folder of its own.
class ServerProcess
{
public:
    // `program`: the path of vindral-server (the tests get it as VINDRAL_SERVER).
    explicit ServerProcess(QString program);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Settings written to the data folder's settings.json before the start.
    void setSetting(const QString &key, const QVariant &value) { m_settings.insert(key, value); }

    // Starts it on a free loopback port (or on `port`: again on the one it had, so that its
    // clients' address stays good) and waits until it serves (a welcome on its socket).
    bool start(int timeoutMs = 30000, quint16 port = 0);
    // Starts it and waits for it to end by itself (a refused start); its exit code, -1 when it
    // was still running after the wait (then stopped).
    int startExpectingExit(int timeoutMs = 30000);
    // Its data folder made a copy of another server's, stopped (accounts, keys, documents,
    // files), before the start: a fixture prepared once for several servers.
    bool copyDataFrom(const ServerProcess &stopped);
    // SIGTERM and a wait; SIGKILL when it does not end.
    void stop();
    // SIGKILL: it ends where it stands.
    void kill();

    // The data folder on a simulated disk (support/DiskShim.cpp, preloaded into the program from
    // its next start, `shim` the library's path): what reached the disk is recorded, and the disk
    // can be made full. cutPower() kills the program and leaves each of its files with only what
    // a sync had put on the disk, as a power cut would.
    void useDiskShim(const QString &shim) { m_diskShim = shim; }
    void setDiskFull(bool full);
    // Holds every sync of the program's files until released (a slow disk); whether one is held
    // now.
    void holdSyncs(bool hold);
    bool syncHeld() const;
    void cutPower();
    bool running() const;
    // Alive: still running, and a new connection gets its welcome and an answer to `ping`.
    bool answers(int timeoutMs = 10000);

    quint16 port() const { return m_port; }
    qint64 pid() const;
    QString dataDir() const;
    QUrl httpUrl(const QString &path = {}) const; // http://127.0.0.1:<port><path>
    QUrl socketUrl() const;                        // ws://127.0.0.1:<port>/v1/socket
    // The last lines the program printed (for failure messages).
    QString output(int lines = 40) const;

    // Resident memory of the process, from /proc/<pid>/status (KiB; 0 when unknown).
    struct Memory
    {
        qint64 residentKiB = 0; // VmRSS
        qint64 peakKiB = 0;     // VmHWM: the highest resident size since the start or the last reset
    };
    Memory memory() const;
    // Sets the peak back to the current resident size (false when the kernel refuses it).
    bool resetPeak() const;

    // A new account, signed in; with `verify` its address is verified through the link of the
    // e-mail the server writes to its outbox. Throws std::runtime_error when a step fails.
    ServerAccount createAccount(const QString &email, const QString &password = defaultPassword(), bool verify = true);
    // A fresh ID token for the account (after a change of its verification, for example).
    void renewToken(ServerAccount &account);
    // A client already greeted and signed in as the account (anonymous for an empty one).
    std::unique_ptr<WireClient> client(const ServerAccount &account = {});
    // The last link carrying an action code in an e-mail of the outbox to `email` (waits for it).
    QString linkInMail(const QString &email, const QString &mode = QStringLiteral("verifyEmail"), int timeoutMs = 15000) const;

    // A plain HTTP request to the server (`target`: a path with its query, or a whole address).
    HttpAnswer http(const QByteArray &method, const QString &target, const QByteArray &body = {},
                    const QHash<QByteArray, QByteArray> &headers = {}, int timeoutMs = 30000) const;
    // The same with "Authorization: Bearer <token>".
    HttpAnswer httpAs(const ServerAccount &account, const QByteArray &method, const QString &target,
                      const QByteArray &body = {}, QHash<QByteArray, QByteArray> headers = {}, int timeoutMs = 30000) const;

    static QString defaultPassword() { return QStringLiteral("Senha#Forte1"); }

private:
    QString m_program;
    QTemporaryDir m_dir;
    QString m_diskShim;
    QVariantMap m_settings;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

} // namespace vindral::test
