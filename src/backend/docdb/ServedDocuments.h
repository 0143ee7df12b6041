#pragma once
// The document database as one connection to the team server sees it (internal to the document
// database): its requests run on the store's engine as the connection's caller, with the access
// rules, and its live queries push what changed. Each push is decided for that caller: a change
// the caller may not read is not sent, and a document of a live query that the caller lost access
// to leaves its results (see ListenerState).

#include "backend/docdb/Internal.h"
#include "backend/docdb/Wire.h"

#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QHash>
#include <QObject>

namespace vindral::docdb {

struct DeliveredResults;
class Engine;
class ReadPool;

class ServedDocuments : public QObject
{
    Q_OBJECT
public:
    // Sends one message of the protocol, encoded (the same bytes may go to many connections).
    using Push = std::function<void(const QByteArray &message)>;

    static constexpr int MaxListeners = 1000;

    ServedDocuments(DocumentStore &store, std::function<Identity()> caller, Push push, QObject *parent = nullptr);
    ~ServedDocuments() override;

    // Readies a store for serving: its commits are numbered with a feed of what each changed, on
    // the disk before they are answered (Engine::commitDurably()), and its listeners are
    // evaluated after a commit's answer (see deliverPending()).
    static void prepareStore(DocumentStore &store);
    // How the store keeps its commits, read back from its connection (Engine::durability()).
    static QString durability(DocumentStore &store);
    // What weakens that on a database server (Engine::weakenedDurability()).
    static QStringList weakenedDurability(DocumentStore &store);
    // The version a message made now must wait for before it is sent, its content possibly coming
    // from commits not yet synced to the disk (Engine::awaitedSync()); 0 when it may go at once.
    static qint64 awaitedSync(DocumentStore &store);
    // `synced` runs on the store's thread whenever its log is synced up to a later version (none:
    // no longer).
    static void onSynced(DocumentStore &store, std::function<void(qint64 version)> synced);
    // `released` runs on the log sync thread right after each sync, before `synced` runs on the
    // store's thread (Engine::setOnSyncedBeside()); none: no longer.
    static void onSyncedBeside(DocumentStore &store, std::function<void(qint64 version)> released);
    // `wentBack` runs (in `context`) whenever the store is found behind versions it had served
    // (Engine::wentBack()).
    static void onWentBack(DocumentStore &store, QObject *context, std::function<void()> wentBack);
    // Evaluates the live queries the commits so far touched; called once a request's answer is
    // on its way.
    void deliverPending();
    // Runs `fn` once the live queries have heard of every commit made so far (their pushes then
    // wait in this connection's outbox, see flush()).
    void afterDelivery(std::function<void()> fn);

    // Whether an operation of the protocol is one of the document database's.
    static bool handles(const QString &op);
    // Runs one request but a commit; throws BackendError. Never suspends: the embedded engine
    // answers at once.
    QCborValue handle(const QString &op, const QCborMap &args);
    // A document read (ReadPool::serves()) as the caller sees it through `engine` (the serving
    // one, or a read connection's); throws BackendError.
    static QCborValue answerRead(Engine &engine, const std::shared_ptr<const ClientState> &client, const QString &op,
                                 const QCborMap &args);
    // A document read answered on one of the pool's read connections, with the rules deciding
    // at `now`; one that cannot be answered there (it needs a change of the file first) is
    // answered here, as handle() does. Throws BackendError.
    // `encodeAnswer`, when given, makes the bytes of the message that answers with the result,
    // on the read connection: they are left in `*encoded` (the result is then not returned),
    // unless the read came back to be answered here.
    QCoro::Task<QCborValue> read(ReadPool &pool, QString op, QCborMap args, QDateTime now,
                                 std::function<QByteArray(const QCborValue &)> encodeAnswer = {}, QByteArray *encoded = nullptr);
    // A commit (its arguments read by wire::commitFromWire() or wire::commitFromMessage()):
    // applied together with the others that came in the same turn of the event loop while more
    // messages wait behind it (Engine::commitQueued()), answered once it is stored; throws
    // BackendError.
    QCoro::Task<QCborValue> commit(wire::CommitRequest request, bool othersWaiting);
    // Sends the pushes gathered so far now (they go out together, one message per turn of the
    // event loop, so that every change of one commit reaches the client in one message).
    void flush();

    // While paused (the connection's token has run out), nothing is pushed; once resumed, every
    // live query is looked at again.
    void setPaused(bool paused);
    // The caller changed: every live query is started again as the new caller, and pushes only
    // what differs from what the client holds.
    void restartListeners();
    // Ends every live query with `error`, pushed at once (the caller's sessions were revoked).
    void endListeners(const BackendError &error);
    int listenerCount() const { return int(m_live.size()); }

private:
    struct Live
    {
        QCborMap args;
        ListenerRegistration registration;
        quint64 generation = 0;
        // What the client holds: a live query's results, or a document listener's document (its
        // stored form by path).
        std::shared_ptr<const DeliveredResults> held;
        QHash<QString, QByteArray> sent;
        // The version a document listener's document last went out under.
        qint64 sentVersion = 0;
        bool delivered = false;
        bool stale = false;
        // The version the client's copy of the results stands at (a query asked for again after
        // a reconnection): the first push then carries only what changed since.
        std::optional<qint64> resumeFrom;
        // The client's copy holds versions this store does not: the first push tells it to start
        // its copy again.
        bool restart = false;
    };
    // Whether the store holds the position of the client's copy a live query names (`at`:
    // [version, mark]; none for an empty copy); throws BackendError.
    bool holdsCopyAt(const QCborValue &at);
    // The last position asked about, and the answer.
    std::optional<std::pair<std::pair<qint64, qint64>, bool>> m_checkedAt;
    void start(qint64 lid, Live &live);
    void onResults(qint64 lid, quint64 generation, const std::shared_ptr<const DeliveredResults> &results,
                   qint64 version);
    void pushResults(qint64 lid, quint64 generation, const std::shared_ptr<const DeliveredResults> &results, qint64 version);
    void onResultsAgain(qint64 lid, quint64 generation, const std::shared_ptr<const DeliveredResults> &results, qint64 version,
                        const QSet<QString> &named);
    void onDocument(qint64 lid, quint64 generation, const DocumentSnapshot &snapshot);
    void onError(qint64 lid, quint64 generation, const BackendError &error);
    Live *current(qint64 lid, quint64 generation);
    // A push waiting for the next flush: encoded, and (for a push shared by many connections) the
    // whole message that carries it alone.
    struct Outgoing
    {
        QByteArray push;
        QByteArray alone;
    };
    void queue(const QCborMap &push);
    void queue(Outgoing outgoing);
    // A written or departed document as the caller may see it now, into `docs`.
    void addAsSeen(wire::DocumentsWriter &docs, const QString &path);
    // The documents a commit wrote, as the caller sees them now: the client's copy of each.
    QCborValue written(const std::vector<WriteOp> &ops);

    std::shared_ptr<Engine> m_engine;
    std::shared_ptr<ClientState> m_client;
    Push m_push;
    QHash<qint64, Live> m_live;
    quint64 m_generation = 0;
    bool m_paused = false;
    std::vector<Outgoing> m_outbox;
    bool m_flushQueued = false;
};

} // namespace vindral::docdb
