#pragma once
// A database server the team server may keep its tables in, in place of its SQLite files (internal
// to the backend): the team server's PostgreSQL (backend/pg/PgDatabase). The document engine speaks
// the same tables and statements to it (see Engine.h for the layout), and so do the accounts and
// the file metadata (backend/StoreDatabase.h); this is the narrow part that differs: running a
// statement, its values, its transaction state and its failures.
//
// Statements are written with numbered parameters (?1, ?2 ...) as for SQLite; the implementation
// turns them into its own. Step results use SQLite's codes, so that the engine's checks read the
// same for both: SQLITE_ROW, SQLITE_DONE, or a failure code (SQLITE_IOERR for a lost connection,
// SQLITE_BUSY for a transaction to try again: a serialization failure, the database out of disk,
// memory or connections, a time-out, a database that only reads; SQLITE_CONSTRAINT,
// SQLITE_ERROR).
//
// A transaction ends only by its caller's COMMIT or ROLLBACK: when a statement held back for it
// (stepLater(), execBeforeNext()) fails and the whole transaction is rolled back, every later
// statement fails the same way, unsent, and inTransaction() holds, until the caller's ROLLBACK.
// Nothing meant for a transaction ever runs outside it.

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vindral {
class Clock;
class Connectivity;
}

namespace vindral::docdb {

class ServerStatement
{
public:
    virtual ~ServerStatement() = default;
    virtual void bindBlob(int i, std::string_view bytes) = 0;
    virtual void bindText(int i, std::string_view utf8) = 0;
    virtual void bindInt(int i, qint64 value) = 0;
    virtual void bindNull(int i) = 0;
    // Runs the statement on its first call; each call moves to the next row of its result.
    virtual int step() = 0;
    // Runs a write inside a transaction whose result no one reads (no rows, no count of rows)
    // with the connection's next statement, in its round trip, where the database can: its
    // values are taken now and SQLITE_DONE is answered; its failure is then the next
    // statement's (or exec()'s), the whole transaction rolled back, as what came after it relied
    // on it (and every statement after that fails too, until the caller's ROLLBACK). A ROLLBACK
    // run by exec() drops it.
    virtual int stepLater() { return step(); }
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual std::string_view bytes(int column) const = 0;
    // After a failed step: whether the database may have run the statement all the same (the
    // connection went before its answer came), rather than surely not (it was refused unsent, or
    // a statement held back before it failed).
    virtual bool mayHaveRun() const { return true; }
    // Ready to run again, its parameters cleared.
    virtual void reset() = 0;
    // The rows the last run changed.
    virtual qint64 changes() const = 0;
};

class ServerDatabase
{
public:
    virtual ~ServerDatabase() = default;
    // Where it is, without a password (for messages).
    virtual QString name() const = 0;
    virtual std::unique_ptr<ServerStatement> prepare(const std::string &sql) = 0;
    // Runs statements without parameters; a step code.
    virtual int exec(const std::string &sql) = 0;
    // Holds `first` (a statement without parameters or rows, such as BEGIN) and the first step of
    // `before` (one of this database's) back until the next statement of this connection takes
    // its first step: the three then go in one round trip where the database can. heldStep()
    // gives `before`'s step code (its row then read as after a step), running the two now when
    // no statement came since; the failure of `first` is the code of both. dropHeld() forgets
    // them when they have not run.
    virtual void holdBeforeNext(const std::string &first, ServerStatement &before)
    {
        m_heldRc = exec(first);
        if (m_heldRc == 0)
            m_heldRc = before.step();
    }
    virtual int heldStep() { return m_heldRc; }
    virtual void dropHeld() {}
    // Runs a statement without parameters or rows inside a transaction (a savepoint's SAVEPOINT
    // or RELEASE) with the connection's next statement, in its round trip, where the database
    // can: SQLITE_OK then, and its failure is the next statement's (or exec()'s), the whole
    // transaction then rolled back, as what came after it relied on it. A ROLLBACK run by
    // exec() drops what is held.
    virtual int execBeforeNext(const std::string &sql) { return exec(sql); }
    // A savepoint within a transaction (a commit of a group), one at a time, then released or
    // undone. Where the database can, it is sent only once a statement after it is: one whose
    // statements all wait for the next round trip is never sent (released, they are the
    // transaction's as after its RELEASE; undone, they are dropped unsent). Otherwise its
    // statements go as execBeforeNext()'s.
    virtual int openSavepoint(const std::string &name) { return execBeforeNext("SAVEPOINT " + name); }
    virtual int releaseSavepoint(const std::string &name) { return execBeforeNext("RELEASE " + name); }
    virtual int undoSavepoint(const std::string &name) { return exec("ROLLBACK TO " + name + "; RELEASE " + name); }
    // Takes the first step of each of `statements` (this database's, their values bound), after
    // what is held for the next statement, all in one round trip where the database can: their
    // step codes, in order, each statement's row then read as after its step. When one fails,
    // every code is that failure's (within a transaction, the transaction has then failed).
    virtual std::vector<int> stepTogether(const std::vector<ServerStatement *> &statements)
    {
        std::vector<int> codes;
        for (ServerStatement *s : statements)
            codes.push_back(s->step());
        return codes;
    }
    // Runs a statement without parameters or rows whose outcome the caller does not need (the
    // COMMIT of a read-only transaction), without waiting for it where the database can.
    // Where the database can, it is held back and sent with the connection's next statements, in
    // their round trip; holdsUnawaited() says whether one is held, sendUnawaited() sends it now
    // (the connection is left idle), without waiting either.
    virtual void execUnawaited(const std::string &sql) { exec(sql); }
    virtual bool holdsUnawaited() const { return false; }
    virtual void sendUnawaited() {}
    // Whether a transaction is open on the connection.
    virtual bool inTransaction() const = 0;
    // The last failure's text and code.
    virtual QString errorMessage() const = 0;
    virtual int errorCode() const = 0;
    // Outside a transaction: connects again when the connection was lost or ended by the server
    // while idle (nothing of an unfinished transaction survives); false while the server cannot
    // be reached.
    virtual bool reconnect() = 0;
    // Makes another connection to the same database, on any thread (the read connections beside
    // the serving thread); throws BackendError "unavailable" when it cannot be reached. Empty for
    // a database that has no other connection to give.
    virtual std::function<std::unique_ptr<ServerDatabase>()> connector() const { return {}; }

    // Notifications between the connections of one database (several team server instances on
    // it): listen() asks to hear of `channel` on this connection (false when it cannot: the
    // connection failed, or the database has none); awaitNotification() waits until one came
    // (every one that came is taken, their payloads into `payloads` when given), `wakeFd` became
    // readable (-1: none) or `timeoutMs` passed.
    enum class Wait { Notified, TimedOut, Woken, Lost };
    virtual bool listen(const std::string & /*channel*/) { return false; }
    virtual Wait awaitNotification(int /*timeoutMs*/, int /*wakeFd*/, std::vector<std::string> * /*payloads*/ = nullptr)
    {
        return Wait::Lost;
    }

protected:
    int m_heldRc = 0;
};

class DocumentStore;

// A store whose tables live in `server` (see Engine.h); throws BackendError "unavailable" when it
// cannot be reached and "failed-precondition" when it holds tables of another layout.
std::unique_ptr<DocumentStore> openStoreOn(std::unique_ptr<ServerDatabase> server, Clock &clock,
                                           Connectivity &connectivity);

} // namespace vindral::docdb
