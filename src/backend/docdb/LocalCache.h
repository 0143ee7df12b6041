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
#include <vector>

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
        QVariantMap note;
    };
    // A batch the server refused: kept for the user to see.
    struct Refused
    {
        qint64 id = 0;
        QDateTime when;
        QString code;
        QString message;
        std::vector<WriteOp> ops;
        QVariantMap note;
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

    // ---- the queue ----------------------------------------------------------------------------
    const std::deque<Batch> &queue() const { return m_queue; }
    bool hasPending(const QString &documentPath) const { return m_pending.contains(documentPath); }
    // Applies the writes to what the user sees and queues them, in one transaction; throws
    // BackendError (nothing changed) when one cannot be stored. Returns the batch's number.
    qint64 addBatch(std::vector<WriteOp> ops, const QDateTime &now, const QVariantMap &note = {});
    // The server applied the batch: it leaves the queue, and each document it wrote takes the
    // server's copy (`docs`, at `version`).
    void acknowledge(qint64 batchId, const std::vector<wire::WireDocument> &docs, qint64 version);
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
    bool putServer(const QString &documentPath, const std::optional<QVariantMap> &data, qint64 version);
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
    // What the user sees of a document: its server copy with the queue's writes on it.
    void recompute(const QString &documentPath, const std::deque<Batch> &queue);
    void applyOp(const WriteOp &op, const QDateTime &when);
    void load();
    // Adds a column to a table of a file made before it existed.
    void addColumn(const char *table, const char *column, const char *type);

    QString m_filePath;
    Clock &m_clock;
    std::shared_ptr<Engine> m_engine;
    std::shared_ptr<const ClientState> m_reader;
    QString m_clientId;
    qint64 m_storeId = 0;
    std::deque<Batch> m_queue;
    // Per document, the number of queued batches that write it.
    QHash<QString, int> m_pending;
    QList<Refused> m_refused;
    std::vector<Engine::Change> m_changes;
    bool m_inWrite = false;
};

// The key a live query's target is kept under.
QByteArray targetKey(const QueryShape &shape);

} // namespace vindral::docdb
