#pragma once
// The database that keeps the document engine's tables, in the engine's own terms: its statements
// (kept prepared by their text), the layout of its tables, a write transaction that takes the
// store's next versions (a savepoint per commit of a group, and its outcome), a read snapshot, and
// how what it commits is kept. Two implement it, each owning its SQL text where the dialects
// differ, its transaction policy and its durability: SqliteStorage (a file of the data folder,
// SqliteStorage.cpp) and ServerStorage (a database server, the team server's PostgreSQL,
// ServerStorage.cpp). The engine never asks which one it has.
//
// Statements have numbered parameters (?1, ?2 ...) and step with SQLite's codes on both
// (SQLITE_ROW, SQLITE_DONE, or a failure's: SQLITE_IOERR for a lost connection).

#include "backend/BackendError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;

namespace vindral::docdb {

class EngineStatement;
class ServerDatabase;
class ServerStatement;
struct Stmt;

// How a query's statement is written where the dialects differ (see Engine::QueryCompiler).
struct QueryDialect
{
    // A condition that always holds, and the key below every other (the empty one).
    const char *always;
    const char *emptyKey;
    // The condition on a document's parent; on a file it pushes the planner away from the path
    // index, which a database server's planner needs no push for.
    const char *parentDriven;
    // Whether the statement names the index it wants (INDEXED BY): a file's does; a server plans
    // with the statistics it keeps and takes no hint.
    bool indexHints;
};

class Storage
{
public:
    virtual ~Storage();

    // Where it is (a file's path; a server without its password), for messages.
    virtual QString name() const = 0;

    // ---- statements --------------------------------------------------------------------------
    // One kept prepared by its text; throws as fail() when it cannot be made. `mayReconnect`: it
    // is outside a transaction, where a connection lost since the last statement is made again.
    Stmt statement(const std::string &sql, bool mayReconnect);
    // Forgets the statements kept (a table they read changed; or, with `whenMany`, when they are
    // many: queries of other shapes make other statements). None may be in use.
    void forgetStatements(bool whenMany = false);
    // Runs statements without parameters or rows, failing as fail() does.
    void execOrFail(const std::string &sql);
    // The same, SQLITE_OK or the failure's code.
    virtual int exec(const std::string &sql) = 0;
    virtual bool inTransaction() const = 0;
    // Throws what the caller hears of a failure (`code`, while doing `what`): on a file with the
    // database's words; on a server those go to the log, and a failure of the database's own
    // (its disk, a lock) is "unavailable" whatever `code` said.
    [[noreturn]] void fail(const QString &code, const QString &what);
    // The last failure was the connection's (lost, or not to be made): a write may go again on a
    // new one. Read once.
    bool takeConnectionLost() { return std::exchange(m_connectionLost, false); }
    // Outside a transaction: a connection lost since its last use is made again; false when the
    // database cannot be reached now.
    virtual bool reconnect() { return true; }
    // What a client hears of a database out of reach (its details stay in the log).
    static BackendError unreachable();
    // The database's own words on the last failure, for the operator opening it (none where the
    // failure's message holds them).
    virtual QString ownWords() const { return QString(); }

    // ---- the layout --------------------------------------------------------------------------
    // Makes the engine's tables, or checks those there (throws "failed-precondition" for tables
    // of another application or layout), and numbers the store once (docdb_meta 'instance').
    virtual void makeTables() = 0;
    // The change feed's tables (docdb_changes, docdb_clients, docdb_marks), inside a write.
    virtual void makeFeedTables() = 0;
    // A collection registered (docdb_collections) and its tables d_<num> and a_<num> made,
    // inside a write; its number.
    virtual int makeCollection(const QString &collectionId) = 0;
    // A key column `column` of table `data` added, filled with the sort key of `field` of each
    // document, inside a write.
    virtual void addKeyColumn(const std::string &data, const std::string &column, const QString &field) = 0;
    // The statement listing the indexes (one name per row).
    virtual const char *indexListing() const = 0;
    // Makes an index; false (and a warning) when it could not be made: the query runs slower and
    // the next one tries again. Inside a write, a failure leaves the write as it was.
    virtual bool makeIndex(const std::string &name, const std::string &definition) = 0;
    // Whether the database holds the index `name`, which its writer made without a change of the
    // catalog (a reader finds it there); false where a reader cannot see one made since it read
    // the catalog. `mayReconnect` as for statement().
    virtual bool hasIndex(const std::string &name, bool mayReconnect) = 0;
    virtual QueryDialect queryDialect() const = 0;

    // ---- write transactions ------------------------------------------------------------------
    // Begins a write (on a file, as its one writer; other processes wait). `versionsFollow`: the
    // version counter is held right after (holdVersions()), in the same round trip where it can.
    virtual void beginWrite(bool versionsFollow) = 0;
    // Where several writers share the database (the instances of a team server): the store's
    // version counter held to the write's end, so that the writes of all follow each other whole,
    // with the catalog's version as that write left it. None where the write alone does that (a
    // file's). Without `wait`, `busy` (and the write rolled back) when another writer holds it.
    struct HeldVersions
    {
        qint64 version = 0;
        qint64 catalog = 0;
    };
    // `alongside`, reads of the database server (server()) sent with the lock in its round trip,
    // give their step codes in `codes` (read as after their step) once the lock is held.
    virtual std::optional<HeldVersions> holdVersions(bool wait, bool &busy,
                                                     const std::vector<ServerStatement *> &alongside = {},
                                                     std::vector<int> *codes = nullptr) = 0;
    // Whether a write may find the version counter held by another writer (holdVersions()).
    virtual bool sharedByWriters() const = 0;
    // The statement reading the version counter inside a write (held to its end where others
    // write), and the one recording a change row of a version (the last one of a path wins).
    virtual const char *versionReadForWrite() const = 0;
    virtual const char *changeRowUpsert() const = 0;
    // A write's row numbers: whether an insert says it only when asked (RETURNING), which costs
    // it a round trip (a new row is then found by its path), else the last one inserted is
    // lastInsertedRow().
    virtual bool returnsRowIds() const = 0;
    virtual qint64 lastInsertedRow() const = 0;
    // A commit's savepoint within the write, its release and its undoing.
    virtual void openSavepoint(const char *name) = 0;
    virtual void releaseSavepoint(const char *name) = 0;
    virtual int undoSavepoint(const char *name) = 0;
    // Stores the version the write reached, announcing it to the other writers' followers once
    // committed where there are any.
    virtual void storeVersion(qint64 version) = 0;
    // Commits the write: SQLITE_DONE, or the failure's code; `unknown` when the COMMIT may have
    // run all the same (its answer lost with the connection).
    virtual int commit(bool &unknown) = 0;
    virtual void rollback() = 0;

    // ---- reads ------------------------------------------------------------------------------
    // A read: every statement from beginRead() to endRead() sees one state of the store, with
    // every commit answered before beginRead() was called and none made after its snapshot was
    // taken, and reads the store's version and the catalog's as that state has them
    // (readVersions()). On a file a deferred BEGIN, its snapshot of the write-ahead log fixed by
    // the versions' read; on a database server one REPEATABLE READ, READ ONLY transaction.
    // `exported`: the snapshot another transaction of the same database exported (see
    // exportSnapshot()), to read exactly what it reads (never on a file, which has none).
    // `withFirstStatement`: the caller may wait to read the versions until its first statement
    // has run; true when they wait for it (a server sends the transaction's BEGIN and the
    // versions' read with it, in its round trip), false when they are to be read now (a file's
    // snapshot is fixed now, at no cost). Throws "unavailable" when the database cannot be
    // reached; the caller ends the read then too.
    virtual bool beginRead(const std::string &exported, bool withFirstStatement) = 0;
    // What the read's snapshot holds: the store's version (with the mark of the commit that took
    // it, 0 where it is not read with it), the catalog's version, and a stamp of the tables'
    // layout (a file's schema, which its writer's indexes move too; 0 where the catalog's version
    // says all). Read once per read: runs the statement held for the read's first one now when
    // none ran yet. Throws as fail() does.
    struct ReadVersions
    {
        qint64 version = 0;
        qint64 mark = 0;
        qint64 catalog = 0;
        qint64 layout = 0;
    };
    virtual ReadVersions readVersions() = 0;
    // Ends the read (one that failed too), without waiting for what its end costs where the
    // database can: the read took nothing that needs keeping. Never throws.
    virtual void endRead() = 0;
    // Whether the end of the last read is held back for the connection's next statement (a
    // server's COMMIT, sent in the next read's round trip), and its sending now, unawaited, for a
    // connection left idle (the database keeps the snapshot until it comes).
    virtual bool holdsReadEnd() const { return false; }
    virtual void sendReadEnd() {}
    // Whether reads that were waiting when a read's snapshot was taken are answered from it too
    // (see ReadPool): where a read's beginning and end cost the database statements of their own
    // (a server's BEGIN, versions' read and COMMIT). A file's snapshot costs nothing, and one
    // kept open holds back the checkpoints of its log.
    virtual bool sharesReadSnapshots() const { return false; }
    // The name of the snapshot of the read under way, for other connections of the same
    // database to read in (beginRead()'s `exported`); empty where the database cannot give one.
    virtual std::string exportSnapshot() { return {}; }
    // Opens another connection to the same tables for reading only, on any thread (the read
    // connections beside the writer); throws "unavailable" when it cannot be opened now. Empty
    // where there is no other connection to give (a database in memory).
    virtual std::function<std::unique_ptr<Storage>()> readerOpener() const = 0;

    // ---- durability --------------------------------------------------------------------------
    // The write-ahead log the engine syncs itself before a commit's answer goes out (see
    // Engine::commitDurably()); none where the database keeps its own log, or has none.
    virtual QString logFile() const { return QString(); }
    // Every commit kept through a crash of the machine before it is answered (the engine then
    // syncs logFile() itself, where there is one).
    virtual void keepCommits() = 0;
    // How it keeps what is committed ("journal_mode=wal synchronous=FULL"), for the server's log;
    // the settings under which a commit answered may still be lost ("fsync=off").
    virtual QString durability() = 0;
    virtual QStringList weakenedDurability() = 0;
    // The page cache sized for the data it holds (a file's).
    virtual void sizeCache() {}
    // Whether other processes may commit to it unheard of (another program on a file): their
    // commits are seen as dataVersion() moves, polled while listeners exist. (On a database
    // server the feed follower hears of the other writers.)
    virtual bool polledForOthers() const { return false; }
    virtual std::optional<qint64> dataVersion() { return std::nullopt; }

    // A file's SQLite connection, for what only a file has (its log's checkpoints and syncs).
    virtual sqlite3 *file() const { return nullptr; }
    // A database server's connection, for what only a server has (the feed follower and its
    // delivery's snapshot, a group's reads sent together), and what makes others like it on any
    // thread (empty on a file).
    virtual ServerDatabase *server() const { return nullptr; }
    virtual std::function<std::unique_ptr<ServerDatabase>()> connector() const { return {}; }

protected:
    virtual std::unique_ptr<EngineStatement> prepare(const std::string &sql) = 0;
    virtual int errorCode() const = 0;
    virtual QString errorMessage() const = 0;
    // The caller's error for a failure already classed (see fail()).
    virtual BackendError failure(const QString &code, const QString &what) = 0;

    bool m_connectionLost = false;
    std::unordered_map<std::string, std::unique_ptr<EngineStatement>> m_statements;
};

} // namespace vindral::docdb
