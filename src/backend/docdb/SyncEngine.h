#pragma once
// The document database of the remote mode (internal to the document database): a client of the
// team server with an offline copy (LocalCache) per server and account.
//
// - Reads by source: Server asks the server ("unavailable" offline) and keeps what it answers;
//   Cache reads the copy; Default asks the server and falls back to the copy when the server
//   cannot be reached. What the server answers is shown with the user's queued writes on top.
// - Writes apply to the copy at once (listeners see them, with hasPendingWrites) and join a
//   queue kept in the copy's file; batches go to the server in order, one at a time, each with
//   this copy's id and its number, so that one sent again after a lost answer is applied once.
//   A write's task ends when the server confirms it, or at once when the server cannot be reached
//   now (the write stays queued). A refusal (rules, a missing document, bad data...) takes the
//   write back out of the copy, keeps it in the list of refused writes and is thrown to a caller
//   still waiting, or reported (writeRefused) when none is; a passing failure (the network, the
//   server busy) keeps the queue waiting and trying again.
// - Live queries show the copy at once when it holds something (or when offline), then what the
//   server pushes. After a reconnection each query is asked for again from the version its copy
//   stands at: the server sends what changed since and the number of results, and a query whose
//   copy does not add up is read again whole.
// - Transactions and counts need the server.
// Nobody signed in: the copy lives in memory only.

#include "backend/docdb/Internal.h"
#include "backend/docdb/LocalCache.h"
#include "backend/docdb/ServerChannel.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace vindral {
class Clock;
class Connectivity;
} // namespace vindral

namespace vindral::docdb {

class SyncEngine : public QObject, public EngineApi
{
    Q_OBJECT
public:
    // A batch the server refused.
    struct RefusedWrite
    {
        qint64 id = 0;
        QDateTime when;
        QString code;
        QString message;
        // The documents it wrote ("obras/o1/diarios/d1").
        QStringList paths;
        // Each document it wrote, with the fields it wrote there (empty for a deletion).
        struct Document
        {
            QString path;
            Fields fields;
            bool deleted = false;
        };
        QList<Document> documents;
        // When it was written here, and the note taken then (setNoteMaker).
        QDateTime written;
        Fields note;
    };
    // Reads this user's copy of a document as it stands (none: not held).
    using CopyReader = std::function<std::optional<Fields>(const QString &documentPath)>;
    // Takes a note of a batch as it is queued, with the copy as it stands before it: kept with
    // the batch and, when the server refuses it, with the refusal (what a list of refusals names
    // after the copy has lost the documents around it).
    using NoteMaker = std::function<Fields(const QList<RefusedWrite::Document> &documents, const CopyReader &read)>;

    // cacheDir: where the copies of this server are kept, one file per account.
    SyncEngine(ServerChannel &channel, Clock &clock, Connectivity &connectivity, QString cacheDir,
               QObject *parent = nullptr);
    ~SyncEngine() override;

    void setSelf(const std::weak_ptr<SyncEngine> &self) { m_self = self; }
    // A client of this engine acting for whoever `identity` says.
    Database client(std::function<Identity()> identity);
    // The backend closes: the copy is closed and the channel let go; clients that outlive the
    // backend then fail with "unavailable".
    void shutdown();

    // The signed-in user changed ("": nobody): that user's copy is opened. The copy of a user
    // who signed out is deleted, unless it still holds writes the server has not confirmed (they
    // go out when that user signs in here again).
    void setUser(const QString &uid);
    QString user() const { return m_uid; }
    // The file of a user's copy.
    QString cacheFile(const QString &uid) const;

    void setNoteMaker(NoteMaker maker) { m_noteMaker = std::move(maker); }
    // This user's copy of a document (none: not held, or nobody's copy is open).
    std::optional<Fields> cachedDocument(const QString &documentPath) const;

    // Batches written here that the server has not confirmed yet.
    int pendingWrites() const;
    QList<RefusedWrite> refusedWrites() const;
    // Forgets a refused write (0: all).
    void dismissRefused(qint64 id);
    // Completes when the queue is empty (true) or after timeoutMs (false).
    QCoro::Task<bool> waitForPendingWrites(qint64 timeoutMs);

    // EngineApi
    QCoro::Task<DocumentSnapshot> get(std::shared_ptr<const ClientState> client, QString collectionPath, QString id,
                                      Source source) override;
    QCoro::Task<QuerySnapshot> query(std::shared_ptr<const ClientState> client, std::shared_ptr<const QueryShape> shape,
                                     Source source) override;
    QCoro::Task<qint64> countQuery(std::shared_ptr<const ClientState> client,
                                   std::shared_ptr<const QueryShape> shape) override;
    QCoro::Task<> write(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops) override;
    QCoro::Task<std::pair<DocumentSnapshot, TransactionRead>>
    transactionGet(std::shared_ptr<const ClientState> client, QString collectionPath, QString id) override;
    QCoro::Task<> transactionCommit(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                    std::vector<TransactionRead> reads) override;
    ListenerRegistration listen(std::shared_ptr<ListenerState> state) override;
    void removeListener(ListenerState *state) override;

    // How long the queue waits before trying again after a passing failure, at most.
    static constexpr qint64 MaxRetryDelayMs = 30000;

Q_SIGNALS:
    void pendingWritesChanged(int count);
    void refusedWritesChanged();
    // A queued write was refused while no caller waited for it.
    void writeRefused(const vindral::docdb::SyncEngine::RefusedWrite &write);

private:
    struct Live;
    struct Waiter;

    void openCache(const QString &uid);
    void closeCache(bool signedOut);
    void onPushes(const QCborArray &pushes);
    // The documents a push for a query names, put into the copy at `version`, and the query's
    // results as the push leaves them; none when the copy cannot be sure of them (the query is
    // then read again, whole).
    std::optional<QSet<QString>> queryMembers(LocalCache &copy, const Live &live, const QCborMap &push, qint64 version);
    void onOpenChanged(bool open);
    void onUnreachable();
    void releaseHeld();
    // Brings a query's copy in line with the server's results at `version`: documents the copy
    // shows that the server does not (and nothing newer explains) are dropped.
    void reconcile(const QueryShape &shape, const QSet<QString> &members, qint64 version);
    void applyAnswerDocs(const QCborValue &docs, qint64 version, qint64 mark);
    QCborMap listenArgs(const Live &live) const;
    void startLocal(const std::shared_ptr<Live> &live);
    void deliver(const std::shared_ptr<Live> &live, const QuerySnapshot *query, const DocumentSnapshot *doc);
    bool offlineNow() const;
    std::shared_ptr<DocumentSnapshot::Data> wrap(const std::shared_ptr<const ClientState> &client,
                                                 const DocumentSnapshot &doc, bool fromCache) const;
    QuerySnapshot wrapQuery(const std::shared_ptr<const ClientState> &client, const QuerySnapshot &snap,
                            bool fromCache) const;
    LocalCache &cache() const;
    ServerChannel &channel() const;

    // The queue.
    void schedulePump(qint64 delayMs = 0);
    void scheduleAskAgain();
    void askAgain();
    QCoro::Task<> pump();
    void finishWaiter(qint64 batchId, std::exception_ptr error, bool confirmed);
    void releaseWaiters();
    static bool isPassing(const QString &code);
    RefusedWrite toRefused(const LocalCache::Refused &r) const;
    // Live queries the server refused while writes of this copy were on their way: they end once
    // the queue has been through (so that they show the refused writes taken back first).
    void endRefusedListeners();
    // Ends a live query with an error; `now` tells its user at once (the caller already waited
    // one turn of the event loop), otherwise on the next turn.
    void endListener(const std::shared_ptr<Live> &live, const BackendError &error, bool now = false);

    ServerChannel *m_channel;
    Clock &m_clock;
    Connectivity &m_connectivity;
    QString m_cacheDir;
    std::weak_ptr<SyncEngine> m_self;
    QString m_uid;
    std::shared_ptr<LocalCache> m_cache;
    QHash<qint64, std::shared_ptr<Live>> m_live;
    bool m_unreachable = false;
    // The copy started again on this connection (its store went back behind it).
    bool m_startedAgain = false;

    QHash<qint64, std::shared_ptr<Waiter>> m_waiters;
    bool m_pumping = false;
    quint64 m_retryTimer = 0;
    qint64 m_retryDelayMs = 1000;
    // Live queries the server could not serve for now are asked for again (askAgain()).
    quint64 m_askAgainTimer = 0;
    qint64 m_askAgainDelayMs = 1000;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    NoteMaker m_noteMaker;
};

} // namespace vindral::docdb
