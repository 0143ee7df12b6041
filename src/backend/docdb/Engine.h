#pragma once
// The storage engine behind a DocumentStore (internal to the document database).
//
// Layout of the SQLite file: one table per collection id, d_<n>(rid, parent, id, data, k1, k2, ...),
// where parent is the collection path in stored form (see path::key), data the stored document and
// each k<m> the sort key of one field (NULL when the document lacks it). Collections that share an
// id (the "membros" of every project) share a table, which is what a collection-group query reads.
// Fields are indexed on demand: the first query that filters or orders on a field gives the table
// its key column, and the first query of a shape creates an index over those columns that fits
// it, so that every later query of that shape is an index range scan like a hand-written one. The
// file holds plain columns and indexes only (no function of ours in its schema), so the stock
// sqlite3 tool opens and checks it. Array membership has its own table a_<n>(field, elem, rid),
// kept for the fields that some query has asked array-contains of. The catalog of tables, key
// columns and array fields lives in the file, versioned, so that several processes on one file
// agree on it.
//
// The same tables may live in a PostgreSQL database instead (the team server's --database): the
// engine then runs its statements over a ServerDatabase (ServerDatabase.h), with bytea sort keys
// and byte-ordered ("C") text, so that every query is the same index range scan there
// (docs/ARCHITECTURE.md, "The document engine on SQLite and on PostgreSQL").
//
// Everything runs on the calling thread: one connection does the reads and is the one writer of
// this process (the team server adds read-only engines over the same file, each on a thread of
// its own: see ReadOnly). Other processes' commits are noticed through PRAGMA data_version, polled on the
// injected clock while listeners exist.

#include "backend/docdb/Internal.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QTimer;
struct sqlite3;

namespace vindral {
class Clock;
class ClockTimer;
class Connectivity;
}

namespace vindral::docdb {

class ServerDatabase;
class ServerStatement;
class EngineStatement;
class Storage;
class StoredQuery;
struct Stmt;

// What a listener was last sent: each document's place (parent key and id) and stored data. The
// listeners of one query and one reader evaluated together share one.
struct DeliveredResults
{
    struct Doc
    {
        QString parentKey;
        QString id;
        QByteArray blob;
        // "collection/.../id" (a query's results only).
        QString path;
    };
    std::vector<Doc> docs;
    // parentKey + U+0001 + id of each document.
    QSet<QString> paths;

    bool sameAs(const DeliveredResults &other) const;
};

struct ListenerState
{
    std::weak_ptr<EngineApi> engine;
    std::shared_ptr<const ClientState> client;
    bool isQuery = false;
    // A document listener.
    QString collectionPath;
    QString docId;
    // A query listener.
    std::shared_ptr<const QueryShape> shape;
    QString collectionId;
    QString parentKey;

    QPointer<QObject> context;
    std::function<void(const DocumentSnapshot &)> onDocument;
    std::function<void(const QuerySnapshot &)> onQuery;
    std::function<void(const BackendError &)> onError;
    // In place of onQuery (the team server's connections): the results as they are shared, and
    // the store's version.
    std::function<void(const std::shared_ptr<const DeliveredResults> &, qint64)> onResults;
    // Beside onResults, on a database other instances write: documents of the results that a
    // change taken from the others named and that stayed as they were (keys parentKey U+0001 id),
    // the results the same or changed otherwise (then right after onResults with them). An
    // evaluation reads the database as it is, so an earlier push may have shown those changes
    // under a version below theirs, which a client that knows a later version of such a document
    // (its own commit answered by another instance) keeps out of its copy: they go again, whole,
    // under a version that covers them.
    std::function<void(const std::shared_ptr<const DeliveredResults> &, qint64, const QSet<QString> &)> onResultsAgain;
    bool active = true;
    // A snapshot went out. A live query holds the documents its caller may read: one the caller
    // can no longer read leaves its results.
    bool delivered = false;
    // What was last delivered (none before the first delivery).
    std::shared_ptr<const DeliveredResults> last;
    // A query listener whose context lives on the engine's thread: the documents of the last
    // snapshot it was sent, whose fields, once read, go to the same documents unchanged in the next.
    QList<DocumentSnapshot> lastDocs;
    // A query listener: the same text for listeners whose queries are the same (empty when it
    // cannot be shared, a cursor at a document), set when it starts listening.
    QString shareKey;
    // Who the results were last evaluated for (a listener whose reader changed looks again).
    QString reader;
    // The engine's version when the listener last heard of its results.
    qint64 deliveredVersion = 0;

    // Kept for a query listener from one write to the next (each delivery that may touch it
    // would make them again). Its reader key and the key of its evaluation group, for the caller
    // they were made for (made again when the caller changes):
    struct ReaderKeys
    {
        QString uid;
        QString email;
        bool emailVerified = false;
        bool isAdmin = false;
        bool clientAdmin = false;
        QString reader;
        QString group;
    };
    std::optional<ReaderKeys> readerKeys;
    // its query as it is matched against a changed document (made when it starts listening; none
    // for a query that cannot be);
    std::shared_ptr<const StoredQuery> matcher;
    // and the rules' verdict on its query, for the reader and the rules (their stamp) it was
    // given for. It is kept only when giving it read no document, so that the caller, the query
    // and the rules alone decided it: a verdict that read a project (its members, their roles)
    // is asked for again on every write.
    struct Verdict
    {
        QString reader;
        quint64 rules = 0;
        QueryAccess access = QueryAccess::Denied;
    };
    std::optional<Verdict> verdict;
};

// Thrown inside the engine when a transaction's reads are stale at commit time.
struct TransactionConflict
{
};

// A batch of the team server's clients: who sent it and its number among that client's batches.
// The server keeps the last number of each (user, client) in the commit that applies it, so that
// a batch sent again (its answer was lost) is recognised and not applied twice.
struct MutationKey
{
    QString uid;
    QString clientId;
    qint64 mutationId = 0;
};

struct CommitResult
{
    qint64 version = 0;
    // The batch had been applied already (MutationKey): nothing was written now, and version is
    // the one its first commit took.
    bool duplicate = false;
};

// A document changed after a version, from the change feed.
struct FeedChange
{
    QString path;
    bool deleted = false;
};

class Engine : public QObject, public EngineApi
{
    Q_OBJECT
public:
    Engine(const QString &filePath, Clock &clock, Connectivity &connectivity);
    // A read-only engine over the file another engine of this process writes (the team server's
    // read connections, see ReadPool): its own SQLite connection, statements and copy of the
    // catalog, used by one thread at a time. It answers getDocument, runQuery and count (with
    // the rules, whose lookups read through it too) inside beginRead()/endRead(), and throws
    // WriterNeeded where the answer would need a change of the file's schema first (a key
    // column, an array table, an index): that read is the writer's.
    struct ReadOnly
    {
    };
    Engine(ReadOnly, const QString &filePath, Clock &clock, Connectivity &connectivity);
    // The same over a connection of its own to the database server another engine of this
    // process writes (see serverConnector()): each read is one read-only transaction, one
    // snapshot of the database.
    Engine(ReadOnly, std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity);
    // The same over a connection to the tables another engine of this process writes, opened
    // by that engine's readerOpener().
    Engine(ReadOnly, std::unique_ptr<Storage> storage, Clock &clock, Connectivity &connectivity);
    // An engine whose tables live in a database server (the team server on PostgreSQL): the same
    // tables, statements and behaviour, run over that server's connection. Throws BackendError
    // "unavailable" when the database cannot be reached, "failed-precondition" when it holds
    // tables of another layout.
    Engine(std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity);
    ~Engine() override;
    // Makes another connection to the database server, on any thread (empty on a file).
    std::function<std::unique_ptr<ServerDatabase>()> serverConnector() const;
    // Opens a read connection to the same tables, on any thread, for a read-only engine (see
    // ReadOnly); empty where there is none to give (a database in memory).
    std::function<std::unique_ptr<Storage>()> readerOpener() const;

    void setSelf(const std::weak_ptr<Engine> &self) { m_self = self; }

Q_SIGNALS:
    // On a database server: the database went back behind versions this engine had already
    // served (it was restored from an earlier copy, or another server took over without the
    // last commits). Those who were served from it should be served again.
    void wentBack();

public:

    // EngineApi: the operations below, as tasks that finish without suspending.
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

    // Keeps a version number raised by every commit, and a feed of the documents each commit
    // changed (table docdb_changes, written in the commit's own transaction, the newest
    // FeedLength versions kept). The team server turns it on.
    // On a database server several team server instances may write the same tables: each
    // commit then announces its version (NOTIFY on FeedChannel), and the engine follows the
    // others' commits on a connection and thread of its own (see Follower): it reads the
    // version the database reached, on each announcement and every FollowPollMs should one be
    // lost, and its listeners hear of those commits as of its own. An announcement of this
    // engine's own commits alone, right after the last version read, is not read back. The
    // listeners hear of every commit in one snapshot of the database (deliverShared()): each
    // push shows the state its version names, whole.
    void enableChangeFeed();
    // For tests: how many announcements the version was read for (the reads after a connection
    // and after a wait without one not counted).
    quint64 feedReads() const;
    static constexpr const char *FeedChannel = "docdb_feed";
    static constexpr int FollowPollMs = 1000;
    // The version of the last commit (0 without the feed).
    qint64 version() const { return m_version; }
    // The mark of the transaction that took a version (drawn for each: a store that went back
    // and took the same versions again for other commits marks them otherwise), 0 when unknown;
    // mark() is version()'s. Throws "unavailable" when it must be read and cannot be.
    qint64 mark();
    qint64 markOf(qint64 version);
    // Whether this store holds `version` as the transaction with `mark` left it (a client's copy
    // that reached it here, and no other store, may resume from it): false for a version it
    // does not have, or had and took again otherwise, or no longer knows (past the feed).
    bool holds(qint64 version, qint64 mark);
    // A number drawn when the file was made: a client's versions mean nothing to another file.
    qint64 instanceId() const { return m_instanceId; }
    // The oldest version from which every later change is still in the feed.
    qint64 resumableFrom();
    // The documents of the query's collection (or collection group) changed after `version`,
    // from the feed, each once.
    // `viewChanged`, when given, says whether the parent document that decides a view of the
    // query's collection (Rules::addView()) changed after `version` too.
    std::vector<FeedChange> changedSince(qint64 version, const QueryShape &shape, bool *viewChanged = nullptr);
    static constexpr qint64 FeedLength = 100000;
    QString filePath() const { return m_filePath; }
    Rules &rules() { return m_rules; }
    void close();

    // Throws "unavailable" when a server answer is needed and the client is offline.
    void requireServer(const ClientState &client) const;
    SnapshotMetadata metadataFor(const ClientState &client, Source source) const;

    DocumentSnapshot getDocument(const std::shared_ptr<const ClientState> &client, const QString &collectionPath,
                                 const QString &id, Source source);
    QuerySnapshot runQuery(const std::shared_ptr<const ClientState> &client, const QueryShape &shape, Source source);
    qint64 count(const std::shared_ptr<const ClientState> &client, const QueryShape &shape);

    // Applies writes atomically. With reads (a transaction), first checks that each read document
    // is unchanged, else throws TransactionConflict. The commit's version (0 without the feed).
    qint64 commit(const ClientState &client, const std::vector<WriteOp> &ops,
                  const std::vector<TransactionRead> *reads = nullptr);
    // The same, for a numbered batch of a client of the team server (see MutationKey).
    CommitResult commit(const ClientState &client, const std::vector<WriteOp> &ops, const std::vector<TransactionRead> *reads,
                        const MutationKey *mutation);
    // Commits of the team server's clients that arrive together are applied together: while
    // more messages wait behind one (`othersWaiting`), it is queued, and the queue goes into one
    // SQLite transaction on the next turn of the event loop or with the first commit that has
    // nothing behind it (sooner when any other operation of this engine comes first, so that
    // everything still takes effect in the order it came). Each commit has a savepoint of its
    // own with its own rule checks, and each caller hears of its commit once that transaction is
    // in. A commit that is refused or fails leaves the others as they would have been without
    // it. Without groupCommits() (the embedded application) a commit is applied at once. The
    // team server turns it on. With commitDurably() on a database server, where each group costs
    // a sync of its log, a group also waits for as many commits as the last group held, GatherMs
    // at most after its first: the callers answered together send their next commits together.
    // (A file's log is synced beside the commits, see commitDurably(): a group closes at once
    // while no sync is under way; during one, the commits that come are answered after the next
    // one anyway, and wait for the one under way to end, or for as many commits as it answers,
    // to go into one transaction.)
    void groupCommits() { m_groupCommits = true; }
    QCoro::Task<CommitResult> commitQueued(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                           std::optional<MutationKey> mutation, bool othersWaiting);
    // Applies the commits queued so far (see commitQueued()). With `mayWait`, on a database
    // server, they stay queued while another writer holds the version counter (see
    // writerBusy()).
    void flushCommits(bool mayWait = false);
    // A document as the caller sees it now (for the answer to a write): its stored data, none
    // when it is missing or hidden from the caller; throws "permission-denied" when the caller
    // may not read it. A document the commits just applied wrote is taken from what they wrote
    // (with groupCommits()), any other is read.
    std::optional<QByteArray> seenAs(const std::shared_ptr<const ClientState> &client, const QString &collectionPath,
                                     const QString &id);
    // A transaction's read: the stored data, or none when the document does not exist.
    std::optional<QByteArray> readForTransaction(const ClientState &client, const QString &collectionPath,
                                                 const QString &id);
    // A document's data as the caller sees it through the views (Rules::addView()): without the
    // keys hidden from the caller.
    void applyView(const Identity &caller, const QString &documentPath, std::optional<QByteArray> &blob);
    // Takes the keys `hidden` out of `data`, and every key not in `shown` when given; whether one
    // was there.
    static bool leaveOut(Fields &data, const QStringList &hidden, const std::optional<QStringList> &shown);

    // A document as stored now, for rules; none when missing (or the path is malformed).
    std::optional<Fields> lookup(const QString &documentPath);
    // The documents of a collection whose field equals the value, for rules.
    QList<std::pair<QString, Fields>> documentsWhere(const QString &collectionPath, const QString &field,
                                                          const QVariant &value);

    ListenerRegistration listen(std::shared_ptr<ListenerState> state) override;
    void removeListener(ListenerState *state) override;

    // Listeners hear of this process's commits after the commit's caller was answered: the
    // commit only notes what it changed, and the listeners are evaluated by deliverPending(),
    // which the caller runs once its answer is on its way (and which runs by itself on the next
    // turn of the event loop otherwise). The team server turns it on.
    void deferListeners() { m_deferListeners = true; }
    void deliverPending();
    // Runs `fn` on this thread once the listeners have heard of every commit made so far (on the
    // next turn of the event loop when there is nothing left to tell them, after the calls of a
    // delivery already on their way).
    void afterDelivery(std::function<void()> fn);
    // Copies the write-ahead log into the file on a thread of its own, with its own connection,
    // so that a commit never waits for the copy and its syncs (by default SQLite makes them in the
    // commit that fills the log). The team server turns it on.
    void checkpointInBackground();
    // Nothing answered or shown is lost to a power cut. On a database server a commit returns
    // once its log is flushed. On a file, the commits write the log without a sync and a thread
    // of its own syncs it (one sync covering every commit before it, while the serving thread
    // goes on with the next ones): whoever sends what a commit made visible (its answer, a read,
    // a push) holds it until the log is synced that far (awaitedSync(), setOnSynced()). And the
    // version the store has reached
    // is noted beside its file (reachedFile(): by the checkpoint thread, at most about once a
    // second, and at close): a file found behind its note when it opens (an older copy put back
    // in its place) takes a new identity (instanceId()), so that clients start their copies again
    // instead of resuming from versions this file never had. After enableChangeFeed(); the team
    // server turns it on.
    void commitDurably();
    // How the file keeps what is committed, as its connection reports it now: the journal mode
    // and the synchronous level ("journal_mode=wal synchronous=FULL"), for the server's log.
    QString durability();
    // On a database server: the settings under which a commit answered may still be lost to a
    // crash of the database's machine ("fsync=off", "synchronous_commit=off"), as its connection
    // reports them now; none when it keeps every commit it answers.
    QStringList weakenedDurability();
    // The version a message made now must wait for before it goes out (its content may come from
    // commits whose log is not synced yet; see commitDurably()), 0 when everything is on the disk.
    qint64 awaitedSync();
    // Runs on this engine's thread whenever the log is synced up to a later version.
    void setOnSynced(std::function<void(qint64 version)> synced) { m_onSynced = std::move(synced); }
    // Runs on the log sync thread right after each sync, with the version it covers, before this
    // engine's thread hears of it (setOnSynced()): what waited only for that sync may go out from
    // there, without a turn of this thread. Setting another (or none) returns once a call under
    // way is over.
    void setOnSyncedBeside(std::function<void(qint64 version)> released);
    QString reachedFile() const { return m_filePath + QStringLiteral(".reached"); }

    // Thrown by a read-only engine (see ReadOnly).
    struct WriterNeeded
    {
    };
    // Runs work(engine, i) for every i below count and returns once all have run: side by side
    // on read-only engines of this file (each inside its beginRead()/endRead(), on a database
    // server in the snapshot named `snapshot` when given) and on this engine, the calling thread
    // taking part. The team server gives the listeners' evaluations its read connections this
    // way (ReadPool).
    using Helpers =
        std::function<void(size_t count, const std::function<void(Engine &, size_t)> &work, const std::string &snapshot)>;
    void setHelpers(Helpers helpers) { m_helpers = std::move(helpers); }
    // Fewer query evaluations than this after a commit stay on this thread.
    static constexpr size_t MinGroupsBeside = 4;
    // A read-only engine's reads between these two see one state of the store, taken by its
    // storage (Storage::beginRead()): the commits answered before beginRead() and none after,
    // with that state's version. The catalog is read again when the writer changed it.
    // `snapshot` names one another transaction of the database exported (see deliverShared()):
    // the read sees exactly what that transaction sees.
    void beginRead(const std::string &snapshot = {});
    void endRead();
    // beginRead() for one answer: where the storage can, the read's snapshot begins with its
    // first statement, in the same round trip (the version is read there too). A read begun so
    // that threw WriterNeeded calls catalogMovedForRead(): when its catalog was older than its
    // snapshot's, that reads it again and the read may run again, in the same snapshot.
    void beginAnswer();
    bool catalogMovedForRead();
    // Where the storage holds a read's end for the connection's next read, whose round trip
    // takes it, a connection left idle sends it alone (sendReadCommit()).
    bool holdsReadCommit() const;
    void sendReadCommit();
    // Whether reads waiting when a read's snapshot began may be answered from it too (see
    // Storage::sharesReadSnapshots()); else each read ends its snapshot with its answer.
    bool sharesReadSnapshots() const;

    // A value bound to a compiled query.
    struct Bind
    {
        enum Kind { Blob, Text, Int } kind = Blob;
        std::string bytes;
        qint64 number = 0;
    };

private:
    // The offline cache of a client of the team server works on the same file and connection.
    friend class LocalCache;

    struct TableInfo
    {
        int num = 0;
        std::string data;   // "d_<n>"
        std::string arrays; // "a_<n>"
        std::vector<QString> arrayFields;
        // The columns holding a field's sort key ("k<m>"), one per field some query has used.
        std::vector<std::pair<QString, std::string>> keyColumns;

        const std::string *keyColumn(const QString &field) const
        {
            for (const auto &[f, column] : keyColumns)
                if (f == field)
                    return &column;
            return nullptr;
        }
    };
    struct Row
    {
        QString parentKey;
        QString id;
        QByteArray blob;
    };
    struct Change
    {
        QString collectionId;
        QString parentKey;
        QString id;
    };
    struct Compiled
    {
        bool empty = false;
        std::string sql;
        std::vector<Bind> binds;
        bool reverse = false;
        std::vector<std::pair<std::string, std::string>> indexes; // name, definition
        // Where to say "INDEXED BY <name>" in sql, once the index is known to exist.
        std::vector<std::pair<size_t, std::string>> hints;
        std::vector<QString> arrayFields;
        // Fields the query needs a key column for that the table does not have yet.
        std::vector<QString> missingKeys;
    };

    // Takes the database that keeps the tables, its tables made (or checked) and the catalog read.
    void open(std::unique_ptr<Storage> storage);
    void setStorage(std::unique_ptr<Storage> storage);
    void exec(const std::string &sql);
    // One of the engine's statements, kept prepared by the storage.
    Stmt statement(const std::string &sql);
    // Whether the open connection is inside a transaction.
    bool inTransaction() const;
    void trimStatements();
    [[noreturn]] void fail(const QString &code, const QString &what);

    void loadCatalog();
    bool catalogCurrent();
    // beginRead(); `withFirstStatement`: its versions may be read with its first statement.
    void openRead(const std::string &snapshot, bool withFirstStatement);
    // Reads the catalog's and the store's versions of the read under way, once (the storage runs
    // its statement now when none ran yet).
    void takeReadVersions();
    // The catalog read again in the read's snapshot.
    void readCatalogAgain();
    // The store's version for a read's answer.
    qint64 readVersion()
    {
        takeReadVersions();
        return m_version;
    }
    TableInfo *table(const QString &collectionId, bool refresh);
    TableInfo &createTable(const QString &collectionId);
    void ensureArrayField(const QString &collectionId, const QString &field);
    // Adds a key column per field (filled for the documents already stored).
    void ensureKeyColumns(const QString &collectionId, const std::vector<QString> &fields);
    // Compiles the query, first giving the table the key columns it needs.
    Compiled compileWithColumns(const QueryShape &shape, TableInfo *&table, bool forCount);
    void ensureIndexes(const Compiled &compiled);

    struct CommitAhead;
    using CommitsAhead = std::vector<CommitAhead>;
    // Begins a write transaction; on a database server it holds the version counter's row. Without
    // `wait`, false (and nothing begun) when another writer holds that row now. On a database
    // server, what `ahead`'s commits will read (as far as looking ahead finds it) is read with the
    // row's lock, in its round trip (see keepReads()).
    bool beginWrite(bool wait = true, const CommitsAhead *ahead = nullptr);
    // On a database server: a write begun by writerBusy(), taken by the next beginWrite().
    bool m_writeBegun = false;
    // On a database server, for a group of queued commits: whether another writer (an instance
    // on the same database) holds the version counter's row. The group then stays queued, and
    // the serving thread goes on answering meanwhile instead of waiting for that writer's commit:
    // it is tried again once that commit is heard of (takeOthersCommits()) or after
    // WriterRetryMs, and waits on the database like any writer after MaxWriterWaitMs. When the
    // row is free the write is begun here, holding it.
    bool writerBusy();
    QTimer *m_writerRetry = nullptr;
    QElapsedTimer m_writerWaitSince;
    static constexpr int WriterRetryMs = 2;
    static constexpr int MaxWriterWaitMs = 10;
    void commitWrite();
    void rollbackWrite();
    // The writes of one commit inside the write transaction already begun: the batch number's
    // check (a duplicate writes nothing), the transaction's reads, the writes and their change
    // feed. Their changes for the listeners go to `changes`.
    CommitResult applyCommit(const Identity &caller, const std::vector<WriteOp> &ops,
                             const std::vector<TransactionRead> *reads, const MutationKey *mutation, const QDateTime &now,
                             std::vector<Change> &changes);
    CommitResult commitAs(const Identity &caller, const std::vector<WriteOp> &ops,
                          const std::vector<TransactionRead> *reads, const MutationKey *mutation);
    CommitResult commitOnce(const Identity &caller, const std::vector<WriteOp> &ops,
                            const std::vector<TransactionRead> *reads, const MutationKey *mutation);
    // The last failure was the connection's, lost or not to be made (read once; see
    // Storage::takeConnectionLost()).
    bool connectionLost();
    // Whether the connection was lost during a COMMIT, whose outcome is then unknown.
    bool m_commitUnknown = false;
    // What it hears of a commit without an applied-batch key whose COMMIT lost its connection:
    // it may be stored, so it is not "unavailable" (which says that nothing of it took effect).
    static BackendError outcomeUnknown();
    struct QueuedCommit;
    // Applies the queued commits and answers their callers (the listeners not yet); false when
    // there were none to apply.
    bool applyQueuedCommits(bool mayWait = false);
    // Commits queued ones together (see commitQueued()); each gets its result or its error.
    void applyGroup(const std::vector<std::shared_ptr<QueuedCommit>> &group);
    // Before any other operation: the commits queued so far take effect first.
    void settleCommits()
    {
        if (!m_queuedCommits.empty() && !m_applyingGroup && !m_lookingAhead)
            flushCommits();
    }

    // The query compiler (QueryCompiler.cpp).
    class QueryCompiler;
    Compiled compile(const QueryShape &shape, const TableInfo &table, bool forCount);
    std::string finalSql(const Compiled &compiled) const;
    // Without `withData` the rows carry their paths only.
    std::vector<Row> queryRows(const QueryShape &shape, bool withData = true);
    std::optional<QByteArray> readBlob(const TableInfo &table, const QString &parentKey, const QString &id,
                                       qint64 *rid = nullptr);
    // On a database server, within a write: the documents (by table, parent and id) and the
    // applied-batch keys its commits read, as the transaction sees them, each fetched once, those
    // the commits write fetched together in one round trip (keepReads()). Writing a document or
    // a key forgets it, and a savepoint rolled back forgets them all: what is kept is what a
    // read would give now. Only the transaction's own writes change them meanwhile: it holds the
    // version counter, which every write takes first.
    struct KeptRead
    {
        bool found = false;
        qint64 rid = 0;
        QByteArray blob;
        qint64 mutation = 0;
        qint64 version = 0;
    };
    std::unordered_map<std::string, KeptRead> m_keptReads;
    bool m_keepingReads = false;
    static std::string keptDocument(const TableInfo &table, const QByteArray &parent, const QByteArray &id);
    static std::string keptBatch(const QByteArray &uid, const QByteArray &client);
    // A commit of a write, as its reads are looked for ahead of it.
    struct CommitAhead
    {
        const Identity *caller;
        const std::vector<WriteOp> *ops;
        const MutationKey *mutation;
    };
    // What a write's commits will read is found by looking ahead (lookAhead()): each commit's
    // writes are judged as they will be, up to their rules' answer, with what is kept, and what
    // they would read beyond it (the documents they write, their rules' lookups, their
    // applied-batch keys) is noted instead of read. Those reads are then made together, in one
    // round trip: with the version counter's lock (beginWrite()), as far as they are known
    // without any document (taken as missing: a new document's), then, for the commits that
    // found a document they had taken as missing, again while they find more (keepReads()). A
    // rule whose lookup names what an earlier lookup found is then also read ahead. What is not
    // foreseen is read when the commit asks for it.
    struct ReadsAhead
    {
        // The statements, each with what it reads (keptDocument(), keptBatch()).
        std::vector<std::string> keys;
        std::vector<std::unique_ptr<ServerStatement>> statements;
        std::unordered_set<std::string> asked;
        // For each commit looked at, what it read that was not kept.
        std::vector<std::vector<std::string>> missed;
        std::vector<std::string> *missing = nullptr;
        void ask(std::string key, const std::function<std::unique_ptr<ServerStatement>()> &statement);
    };
    ReadsAhead *m_lookingAhead = nullptr;
    void lookAhead(const CommitsAhead &commits, const std::vector<bool> &which, ReadsAhead &reads);
    // Keeps what the statements read (their step codes `codes`); for each commit, whether it
    // found a document it had taken as missing. Throws when one failed.
    std::vector<bool> keepAhead(ReadsAhead &reads, const std::vector<int> &codes);
    // The commits of the write begun (beginWrite()) to look at again (what they took as missing
    // was found); empty when no look was taken with the lock.
    std::vector<bool> m_readAgain;
    void keepReads(const CommitsAhead &commits);
    static CommitsAhead aheadOf(const std::vector<std::shared_ptr<QueuedCommit>> &group);
    void forgetReads()
    {
        m_keptReads.clear();
        m_keepingReads = false;
        m_readAgain.clear();
    }

    // What RuleRequest::lookup reads with.
    std::function<std::optional<Fields>(const QString &)> ruleLookup();
    // Gives a rule request what it may read besides the request: lookup and documentsWhere.
    void equipRequest(RuleRequest &request);
    // What the caller sees of a stored document (`existing`, none when missing): the document;
    // nothing, for a document the caller may not read at a path where a missing one may be read
    // (it looks missing); or a refusal. No answer then depends on a document the caller cannot
    // read.
    enum class Sight { Shown, Missing, Refused };
    // `decoded`, when given, is `existing` already decoded; `ofQuery`: the document is one
    // result of a query (RuleRequest::ofQuery).
    Sight sight(const Identity &caller, const QString &documentPath, const std::optional<QByteArray> &existing,
                const Fields *decoded = nullptr, bool ofQuery = false);
    // A document as the caller reads it: `blob` becomes none when the document is hidden from the
    // caller; throws "permission-denied" when the caller may not read it at all.
    void readAs(const Identity &caller, const QString &documentPath, std::optional<QByteArray> &blob,
                const Fields *decoded = nullptr);
    // Throws "permission-denied" for a query the rules refuse; EachResult when each of its
    // results must then pass the rules.
    // `readDocuments`, when given, tells whether deciding read any stored document.
    QueryAccess checkQuery(const Identity &caller, const QueryShape &shape, bool *readDocuments = nullptr);
    // The results of a query for the caller. With EachResult the documents the caller may not read
    // are left out before the limit applies, so that the answer is the same whatever such
    // documents there are.
    // `sights` (when given) keeps the rules' answer for each document path read by this caller.
    std::vector<Row> resultsFor(const Identity &caller, const QueryShape &shape, QueryAccess access,
                                QHash<QString, Sight> *sights = nullptr);
    // A query's results as the caller sees them through the views (applyView()), each
    // collection's view decided once.
    void applyViews(const Identity &caller, const QueryShape &shape, std::vector<Row> &rows);
    // Throws "permission-denied" for a query that filters or orders on a key hidden from the
    // caller.
    void checkViewedFields(RuleRequest &request, const QueryShape &shape);
    // What a write the caller may not make gets when the document is missing or hidden from the
    // caller: an update is "not-found" for a caller who could create the document there and
    // refused for anyone else; other writes are refused.
    BackendError refusalAsIfMissing(const WriteOp &op, const Identity &caller, const QDateTime &now);
    void applyWrite(const WriteOp &op, const Identity &caller, const QDateTime &now, std::vector<Change> &changes);
    // The parts of a write (applyWrite()): the array memberships it takes away and adds, the
    // document's row (`rid` becomes its number, 0 for a new row on a database server, which the
    // array memberships' rows find by its path), and the array memberships' rows.
    using ArrayKeys = std::vector<std::pair<std::string, std::string>>; // field, elem
    static void arrayChanges(const TableInfo &table, const WriteOp &op, const std::optional<QByteArray> &existing,
                             const std::string &blob, ArrayKeys &removedKeys, ArrayKeys &addedKeys);
    void storeRow(const TableInfo *table, const WriteOp &op, const QString &parentKey, bool needExisting,
                  const std::optional<QByteArray> &existing, const std::string &blob, qint64 &rid);
    void storeArrayKeys(const TableInfo &table, qint64 rid, const QString &parentKey, const QString &id,
                        const ArrayKeys &removedKeys, const ArrayKeys &addedKeys);
    qint64 recordChanges(const std::vector<WriteOp> &ops);

    void notifyLocal(const std::vector<Change> &changes);
    class Follower;
    std::unique_ptr<Follower> m_follower;
    // Writers of the database committed the versions after `from` up to `readTo`, changing
    // `paths` (none: too many to read), read by the follower with the catalog's version as of
    // then: the listeners hear of them with the next delivery.
    void takeOthersCommits(qint64 from, qint64 readTo, qint64 mark, qint64 catalog, const QStringList *paths);
    // The version the database reached, read now, stands behind this engine's: see wentBack().
    void checkBehind(qint64 version, qint64 mark);
    void foundBehind(qint64 version, qint64 mark);
    // The statement of a store's version, its catalog's and the change rows after a version
    // (`label` names the version's column, telling the follower's from the delivery's).
    static std::string changesAfter(const char *label);
    // On a database server: the version counter as the write transaction found it once it held
    // the counter row (every writer waits there for the one before it).
    std::optional<qint64> m_lockedVersion;
    void noteOwnVersions(qint64 last);
    // On a database server other writers share (with the follower), the listeners hear of the
    // commits in one snapshot of the database (see deliverShared()): the version every listener
    // has heard of, and the one up to which every commit's changes are known here (in m_pending
    // or delivered: this engine's own commits, and the others' the follower read, following it
    // without a commit between whose changes are not).
    qint64 m_deliveredTo = 0;
    qint64 m_knownTo = 0;
    // The delivery's snapshot: a read-only transaction of the serving connection, open while
    // the listeners are evaluated; its version, and the name it was exported under for the read
    // connections to evaluate in it too (empty until asked for).
    bool m_inSnapshot = false;
    qint64 m_snapshotVersion = 0;
    std::string m_snapshotName;
    // Delivers the commits up to the database's current version, every evaluation in one
    // snapshot whose version the pushes carry: each listener hears of whole commits, and of
    // every commit up to that version.
    void deliverShared();
    // Begins the delivery's snapshot, reads its version, the catalog and the documents the
    // commits since the last delivery changed (`all`: too many to read, every listener looks
    // again); false when the database cannot be read now (the delivery is tried again later).
    bool beginSnapshot(std::vector<Change> &changes, bool &all);
    void endSnapshot();
    // Whether a change may touch a listener (its collection, or the parent a view of it depends
    // on): a delivery that touches none needs no snapshot.
    bool mayTouchListeners(const std::vector<Change> &changes) const;
    QTimer *m_deliveryRetry = nullptr;
    // Commits of at most this many versions are read for one delivery; past them every listener
    // looks again.
    static constexpr int DeliveryWindow = 1000;
    // Listeners whose evaluation in the snapshot needed a change of the schema first.
    std::vector<std::shared_ptr<ListenerState>> m_lookAgain;
    // Around the COMMIT of versions `first` to `last`: tells the follower (see Follower::expect).
    void expectOwnCommit(qint64 first, qint64 last);
    void settleOwnCommit(bool stored);
    // The next delivery makes every query listener look again.
    bool m_pendingAll = false;
    // What a query listener's reader sees: the evaluation shared by the listeners of one query
    // and one reader within one delivery.
    struct Evaluation
    {
        std::shared_ptr<const DeliveredResults> results;
        std::optional<BackendError> error;
        // Whether each change may touch the query's results now (filters and window), by change.
        std::vector<signed char> matches;
        // Evaluated in a delivery's snapshot, the query needed a change of the schema first: its
        // listeners look again after it (m_lookAgain).
        bool writerNeeded = false;
    };
    // Whether a changed document is among the documents the query selects now, ignoring its limit
    // (so that a change it neither selected before nor selects now cannot touch its results).
    bool selectsNow(const QueryShape &shape, const Change &change);
    // Evaluates the listeners touched by `changes` (every query listener when `all`), each shared
    // evaluation once, and posts their new results in the listeners' order.
    void deliver(const std::vector<Change> &changes, bool all);
    struct Delivery;
    void deliverEach(const std::vector<Change> &changes, bool all);
    // Runs fn in `context` on a later turn of the event loop; within a delivery, with the other
    // listeners' calls of that delivery (see deliver()).
    void post(QObject *context, std::function<void()> fn);
    void evaluate(const ListenerState &state, const Identity &caller, Evaluation &out, QHash<QString, Sight> *sights);
    void deliverQuery(const std::shared_ptr<ListenerState> &state, Evaluation &evaluation, const QSet<QString> &named = {});
    void refresh(const std::shared_ptr<ListenerState> &state);
    // A listener that starts (or looks again) on its own shares the results another listener of
    // the same query and reader holds, when they are the same: hundreds of connections listening
    // to one list hold it once.
    void shareResults(const ListenerState &state, Evaluation &evaluation);
    void deliverError(const std::shared_ptr<ListenerState> &state, const BackendError &error);
    void poll();

    QString m_filePath;
    Clock &m_clock;
    Connectivity &m_connectivity;
    std::weak_ptr<Engine> m_self;
    // The database that keeps the tables (Storage.h), and its connection for what only one kind
    // has: a file's (its log's checkpoints and syncs, SqliteLogSync.cpp) or a database
    // server's (the feed follower and its delivery's snapshot, FeedFollower.cpp).
    std::unique_ptr<Storage> m_storage;
    sqlite3 *m_db = nullptr;
    ServerDatabase *m_server = nullptr;
    // Whether a database is open.
    bool isOpen() const { return m_storage != nullptr; }
    Rules m_rules;

    QHash<QString, TableInfo> m_tables;
    qint64 m_catalogVersion = -1;
    bool m_catalogDirty = false;
    // A read-only engine's read: its versions not read yet (the storage reads them with the
    // read's first statement); the layout of the tables its snapshot holds; whether that
    // snapshot holds a later catalog than the engine's (m_catalogMoved), read again before the
    // read ends; and the layout the catalog was last read at.
    bool m_versionsPending = false;
    qint64 m_readLayout = 0;
    bool m_catalogMoved = false;
    qint64 m_catalogLayout = -1;
    std::unordered_set<std::string> m_indexes;
    bool m_inWrite = false;
    // A read-only engine (see ReadOnly).
    bool m_readOnly = false;
    // What would change the database's schema is the writer's (WriterNeeded): on a read-only
    // engine, and on this one while a delivery's snapshot is open.
    bool readsOnly() const { return m_readOnly || m_inSnapshot; }
    // Raised by every change of the file's schema (tables, key columns, array fields, indexes):
    // a savepoint rolled back over one makes the catalog be read again.
    quint64 m_schemaChanges = 0;
    bool m_groupCommits = false;
    std::vector<std::shared_ptr<QueuedCommit>> m_queuedCommits;
    // Groups taken from the queue so far; a posted flush closes only the group it was posted for
    // (one applied sooner leaves its flush with nothing to do, and the next group its own).
    quint64 m_groupsTaken = 0;
    std::optional<quint64> m_flushPostedFor;
    bool m_applyingGroup = false;
    bool m_answeringGroup = false;
    // The documents a commit writes, by path, as stored (none: deleted), while it is applied
    // (see seenAs()).
    struct Written
    {
        std::optional<QByteArray> blob;
        // The same document decoded, when the write's rules had it so (the answer's read rules
        // take it as it is instead of decoding the document again).
        std::optional<Fields> decoded;
    };
    using WrittenDocs = std::vector<std::pair<QString, Written>>;
    WrittenDocs *m_recording = nullptr;
    // What the last commits applied wrote, by path: the documents as they are now, until their
    // answers are made (deliverPending()) or the next write begins.
    QHash<QString, Written> m_lastWritten;
    void keepWritten(WrittenDocs &written);
    int m_writesSinceSizing = 0;

    bool m_changeFeed = false;
    bool m_durable = false;
    // With durable commits: the commits the next group waits for (as many as the last group
    // held), and for how long at most after the first of them came.
    size_t m_expectedGroup = 1;
    QTimer *m_gatherTimer = nullptr;
    static constexpr int GatherMs = 1;
    void gather();
    // Notes the version reached (see commitDurably()); false when the note cannot be written.
    bool noteReached(qint64 version);
    // Stops the checkpoints' thread (the file's log copied in by the last connection's close),
    // the version reached noted.
    void stopCheckpoints();
    // After a commit: its log is synced, and the checkpoint thread notes the version reached
    // now and then.
    void committed();
    class LogSyncer;
    std::unique_ptr<LogSyncer> m_syncer;
    qint64 m_syncedVersion = 0;
    // The latest version the syncer was asked for.
    qint64 m_syncAsked = 0;
    // Asks the syncer for the version reached (see committed(), awaitedSync()).
    void askSync();
    // The commits applied so far; at each sync asked for (its version), how many had been
    // applied, oldest first; how many of them a sync answered already.
    quint64 m_commitsApplied = 0;
    std::vector<std::pair<qint64, quint64>> m_syncsAsked;
    quint64 m_commitsAnswered = 0;
    // How many commits the last sync answered: their callers send their next ones about together.
    // While a sync is under way, the commits that come wait for it to end, or for as many of
    // them as that, and go into one transaction (see commitQueued()).
    size_t m_syncCohort = 0;
    // The listeners look at the pending changes once the log is synced (see deliverPending()).
    bool m_deliverAfterSync = false;
    std::vector<std::function<void()>> m_afterDelivery;
    // Within one delivery: whether a listener's earlier results and its new ones hold the same
    // documents, by the pair.
    QHash<std::pair<const void *, const void *>, bool> m_sameResults;
    std::function<void(qint64)> m_onSynced;
    struct SyncedBeside;
    std::shared_ptr<SyncedBeside> m_syncedBeside;
    void logSynced(qint64 version);
    qint64 m_version = 0;
    // m_version's mark (0 when not known here: markOf() reads it), and those of the last
    // versions reached, which the pushes made since name.
    qint64 m_mark = 0;
    std::deque<std::pair<qint64, qint64>> m_marks;
    static constexpr size_t MarksKept = 64;
    static qint64 newMark();
    // Raises the version reached to `version`, of `mark`.
    void raiseVersion(qint64 version, qint64 mark);
    // A version's mark as the database holds it.
    qint64 storedMarkOf(qint64 version);
    // The version the open write transaction has reached, not yet stored (see recordChanges()),
    // and the mark its versions took once stored (commitWrite()).
    std::optional<qint64> m_writeVersion;
    qint64 m_writeMark = 0;
    qint64 m_instanceId = 0;

    std::vector<std::shared_ptr<ListenerState>> m_listeners;
    Helpers m_helpers;
    // The results last evaluated on their own, by query and reader (see shareResults()).
    QHash<QString, std::weak_ptr<const DeliveredResults>> m_sharedResults;
    bool m_deferListeners = false;
    std::vector<Change> m_pending;
    bool m_deliveryQueued = false;
    // The listeners' calls of the delivery under way, in order.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> *m_batch = nullptr;
    class Checkpointer;
    std::unique_ptr<Checkpointer> m_checkpointer;
    ClockTimer *m_pollTimer = nullptr;
    qint64 m_dataVersion = -1;
    std::string m_buffer;
};

} // namespace vindral::docdb
