#pragma once
// The offline copy a client of the team server keeps (internal to the document database): one
// SQLite file per server and account, on the embedded engine's own tables and connection.
//
// It keeps three things apart:
//  - the server's copy of each document it has received, with the version the server gave it
//    (a copy never goes back to an older version, so a late push cannot undo a newer answer);
//  - the queue of batches written here and not yet confirmed by the server, in order, each with
//    its number (what the server uses to apply a batch once);
//  - what the user sees: the server's copy with the queued batches applied on top, in the
//    engine's document tables, where queries and live listeners run as in the embedded mode.
// A document that no queued batch touches is stored once (its copy is what the user sees); one
// that some batch touches also keeps its server copy ("base") beside it, so that refusing the
// batch, or a new copy from the server, recomputes what the user sees.
//
// Changes from the server are applied inside begin() / commit(): everything one message brings
// lands in one SQLite transaction, and listeners of the cache hear of it once, after the commit.
//
// Draining a long queue stays linear: what the user sees of a document is its server copy with
// the queued writes on it, and each new server copy (an acknowledgement, a push) would mean
// applying every later queued write on it again. A document with a few queued writes is
// computed again at once; one with many is computed again on a thread of its own (folding the
// writes over the copy as plain maps) once the changes of its server copy since the last time
// make up a share of its queued writes, and once the queue stops moving (settle()). Meanwhile
// the user sees the copy as it was with every queued write on it, which is what the server is
// applying; the document's last queued write acknowledged, the user sees the server's copy.

#include "backend/BackendError.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "backend/docdb/Wire.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <deque>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QThreadPool;
struct sqlite3_stmt;

namespace vindral::docdb {

class LocalCache
{
public:
    struct Batch
    {
        qint64 id = 0;
        std::vector<WriteOp> ops;
        // Server times of the batch's sentinels are shown as this moment until confirmed.
        QDateTime created;
        // What the writer noted about the batch when it was queued (kept with it, and with its
        // refusal).
        Fields note;
    };
    // A batch the server refused: kept for the user to see.
    struct Refused
    {
        qint64 id = 0;
        QDateTime when;
        QString code;
        QString message;
        std::vector<WriteOp> ops;
        Fields note;
        // When the batch was written here.
        QDateTime created;
    };
    // What the client knows of a live query's results on the server: the version they stand at
    // and which documents they are.
    struct Target
    {
        qint64 version = 0;
        QSet<QString> members;
    };

    // ":memory:" keeps nothing on disk (nobody signed in).
    LocalCache(const QString &filePath, Clock &clock, Connectivity &connectivity);
    ~LocalCache();
    LocalCache(const LocalCache &) = delete;
    LocalCache &operator=(const LocalCache &) = delete;

    const std::shared_ptr<Engine> &engine() const { return m_engine; }
    // A client of the cache's engine that passes every rule: what the cache reads with.
    const std::shared_ptr<const ClientState> &reader() const { return m_reader; }
    QString filePath() const { return m_filePath; }
    // This copy's name for itself in its batches' numbers (drawn when the file was made).
    QString clientId() const { return m_clientId; }

    // The server's store the versions belong to. Another one: every version is forgotten (the
    // documents stay, older than anything the new store sends) and so are the live queries'.
    qint64 storeId() const { return m_storeId; }
    void setStoreId(qint64 id);
    // How far the copy has come in the store: the highest version it took from it and that
    // version's mark (see Engine::markOf()); both 0 for an empty copy or one started again. A
    // copy kept before marks were told stands at its highest version with mark 0, which no store
    // holds: it starts again once.
    struct Position
    {
        qint64 version = 0;
        qint64 mark = 0;
    };
    Position position() const { return m_position; }
    // The copy took a version of the store (inside begin() / commit()).
    void reached(qint64 version, qint64 mark);
    // The store no longer holds the copy's position (it went back): every version is forgotten,
    // as for another store (inside begin() / commit()).
    void startAgain();

    // ---- the queue ----------------------------------------------------------------------------
    const std::deque<Batch> &queue() const { return m_queue; }
    bool hasPending(const QString &documentPath) const { return m_pending.contains(documentPath); }
    // Computes again what the user sees of the documents left behind their server copies while
    // the queue moved (see above); the queue stopped moving.
    void settle();
    // A document with at most this many queued writes is computed again at once.
    static constexpr int WritesComputedAtOnce = 16;
    // One with more, once the changes of its server copy make up this share of them.
    static constexpr int ChangesPerWrite = 8;
    // Applies the writes to what the user sees and queues them, in one transaction; throws
    // BackendError (nothing changed) when one cannot be stored. Returns the batch's number.
    qint64 addBatch(std::vector<WriteOp> ops, const QDateTime &now, const Fields &note = {});
    // The server applied the batch: it leaves the queue, and each document it wrote takes the
    // server's copy (`docs`, at `version`, of `mark`).
    void acknowledge(qint64 batchId, const std::vector<wire::WireDocument> &docs, qint64 version, qint64 mark);
    // The server refused the batch: it leaves the queue (what the user sees is computed again
    // without it) and joins the refused ones.
    Refused refuse(qint64 batchId, const BackendError &error, const QDateTime &now);
    const QList<Refused> &refused() const { return m_refused; }
    // Forgets one refused batch (0: all).
    void dismissRefused(qint64 id);

    // ---- copies from the server (between begin() and commit()) ---------------------------------
    void begin();
    // Commits and tells the cache's listeners.
    void commit();
    void rollback();
    // The server's copy of a document at a version (none: it does not exist). Ignored (false) when
    // the copy held is of a later version.
    bool putServer(const QString &documentPath, const std::optional<Fields> &data, qint64 version);
    // The same with the document in the stored form.
    bool putServerStored(const QString &documentPath, const std::optional<QByteArray> &blob, qint64 version);
    // Drops the copy (the server no longer gives it to this user, or it is stale) unless it is of
    // `version` or later.
    void forget(const QString &documentPath, qint64 version);
    // Whether a copy of the document from the server is held (it exists).
    bool holdsServerCopy(const QString &documentPath);
    // The version of the copy held (-1: none known).
    qint64 versionOf(const QString &documentPath);
    // The paths of the documents the user sees that match the query, in its order, without its
    // limit.
    std::vector<QString> matches(const QueryShape &shape);

    std::optional<Target> target(const QByteArray &key);
    void saveTarget(const QByteArray &key, const Target &target);

    // ---- reads and listeners -------------------------------------------------------------------
    DocumentSnapshot get(const QString &collectionPath, const QString &id);
    QuerySnapshot query(const QueryShape &shape);
    ListenerRegistration listen(std::shared_ptr<ListenerState> state);
    // Evaluates a listener again and reports its results even when unchanged.
    void redeliver(const std::shared_ptr<ListenerState> &state);
    // Closes the file; afterwards every operation fails with "unavailable".
    void close();
    bool isOpen() const;

private:
    struct DocRow
    {
        qint64 version = -1;
        bool hasBase = false;
        std::optional<QByteArray> base;
    };
    std::optional<DocRow> docRow(const QString &documentPath);
    void writeDocRow(const QString &documentPath, qint64 version, bool hasBase, const std::optional<QByteArray> &base);
    std::optional<QByteArray> visible(const QString &documentPath);
    void setVisible(const QString &documentPath, const std::optional<QByteArray> &blob);
    // The queued batch of that number (end / null: none).
    std::deque<Batch>::const_iterator findBatch(qint64 id) const;
    const Batch *batch(qint64 id) const;
    // A batch's writes taken out of their documents' lists (each document's, the place they
    // held, the writes), and put back when its transaction failed.
    using Taken = std::vector<std::tuple<QString, size_t, std::vector<std::pair<qint64, int>>>>;
    Taken takeWrites(qint64 batchId, const QSet<QString> &paths);
    void giveBack(const Taken &taken);
    // What the user sees of a document: its server copy with the queue's writes on it (inside a
    // transaction).
    void recompute(const QString &documentPath);
    // The server's copy of a document changed (inside a transaction): what the user sees follows
    // at once, later, or on the fold thread (see above). `now`: whatever the writes left.
    void copyChanged(const QString &documentPath, bool now = false);
    // Folds the document's queued writes over its server copy on the fold thread; the result is
    // shown if nothing of the document changed meanwhile.
    void fold(const QString &documentPath);
    void applyOp(const WriteOp &op, const QDateTime &when);
    void load();
    // One of the file's statements, kept prepared by the engine's storage (a SQLite file's: the
    // cache lives in one).
    sqlite3_stmt *prepare(const std::string &sql);
    // Adds a column to a table of a file made before it existed.
    void addColumn(const char *table, const char *column, const char *type);

    QString m_filePath;
    Clock &m_clock;
    std::shared_ptr<Engine> m_engine;
    std::shared_ptr<const ClientState> m_reader;
    QString m_clientId;
    qint64 m_storeId = 0;
    Position m_position;
    // As it stood when the open transaction began (a rollback brings it back).
    Position m_positionBefore;
    // Forgets every version of the copy and its position.
    void forgetVersions();
    std::deque<Batch> m_queue;
    // Per document with queued writes: the writes, and how what the user sees stands.
    struct Pending
    {
        // (batch number, the write's place in the batch), in the queue's order.
        std::deque<std::pair<qint64, int>> writes;
        // Changes of the server's copy since what the user sees was last computed.
        int changes = 0;
        // Raised by every change of the document's copy or writes: a fold of an older one is
        // not shown.
        quint64 generation = 0;
        bool folding = false;
        // A computation is owed now (a write taken back, the queue stopped).
        bool due = false;
    };
    QHash<QString, Pending> m_pending;
    // The fold thread, and what its results come back through (on the cache's thread).
    std::unique_ptr<QThreadPool> m_folds;
    std::unique_ptr<QObject> m_foldContext;
    QList<Refused> m_refused;
    std::vector<Engine::Change> m_changes;
    bool m_inWrite = false;
    // Documents whose copy or writes the open transaction changed, and those to fold once it is
    // committed.
    QSet<QString> m_touched;
    QSet<QString> m_toFold;
};

// The key a live query's target is kept under.
QByteArray targetKey(const QueryShape &shape);

} // namespace vindral::docdb
