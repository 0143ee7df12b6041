#pragma once
// The document engine's tables in a PostgreSQL database (see docdb/ServerDatabase.h): the
// engine's statements run over one libpq connection, their ?N parameters sent as $N in binary
// (bytes stay bytes), results read in binary. A lost connection fails the statement under way
// (and with it its transaction, which PostgreSQL drops whole) and is made again before the next
// operation.

#include "backend/docdb/ServerDatabase.h"
#include "backend/pg/Pq.h"

#include <memory>
#include <optional>

namespace vindral::pq {

class PgStatement;

class PgDatabase : public docdb::ServerDatabase
{
public:
    // Connects at once; throws Error (Connection) when the server cannot be reached.
    explicit PgDatabase(Address address);
    ~PgDatabase() override;

    QString name() const override { return m_address.shown; }
    std::unique_ptr<docdb::ServerStatement> prepare(const std::string &sql) override;
    int exec(const std::string &sql) override;
    int execBeforeNext(const std::string &sql) override;
    int openSavepoint(const std::string &name) override;
    int releaseSavepoint(const std::string &name) override;
    int undoSavepoint(const std::string &name) override;
    std::vector<int> stepTogether(const std::vector<docdb::ServerStatement *> &statements) override;
    void holdBeforeNext(const std::string &first, docdb::ServerStatement &before) override;
    int heldStep() override;
    void dropHeld() override;
    void execUnawaited(const std::string &sql) override;
    bool holdsUnawaited() const override { return m_connection && m_connection->holds(); }
    void sendUnawaited() override;
    bool inTransaction() const override;
    QString errorMessage() const override { return m_error; }
    int errorCode() const override { return m_errorCode; }
    bool reconnect() override;
    std::function<std::unique_ptr<docdb::ServerDatabase>()> connector() const override;
    bool listen(const std::string &channel) override;
    Wait awaitNotification(int timeoutMs, int wakeFd, std::vector<std::string> *payloads = nullptr) override;

    // The statement text PostgreSQL is sent for one of the engine's.
    static std::string translate(const std::string &sql);

private:
    friend class PgStatement;
    // The step code for a failure, which it keeps as the last one. A statement refused because
    // the transaction failed before it has the code of that earlier failure.
    int failed(const Error &error);
    // While the caller's transaction ended under it (m_ended): that failure's code, for a
    // statement that is not sent; 0 otherwise.
    int refusedAfterEnd();
    // failed() for a connection that is gone (or was never made).
    int lost();
    void connect();
    // What is held back for the next round trip, taken to be sent: the savepoint opened and not
    // sent yet goes in its place among it first (a statement of it is about to be sent).
    std::vector<Connection::Deferred> takeBeforeNext();
    bool holdsBeforeNext() const { return !m_beforeNext.empty() || m_savepoint; }

    Address m_address;
    std::unique_ptr<Connection> m_connection;
    // What holdBeforeNext() holds back, until a statement's first step or heldStep().
    std::string m_heldFirst;
    PgStatement *m_heldBefore = nullptr;
    // What execBeforeNext() and stepLater() hold back, until the next statement's first step or
    // exec().
    std::vector<Connection::Deferred> m_beforeNext;
    // The savepoint opened last, while nothing of it was sent: where it stands among what is held
    // back (what came after it there is its own). Released then, it was never needed: its
    // statements belong to the transaction as they would after its RELEASE; undone, they are
    // dropped unsent.
    struct Savepoint
    {
        std::string name;
        size_t at = 0;
    };
    std::optional<Savepoint> m_savepoint;
    // The failure that ended the caller's transaction under it (Error::endedTransaction: a
    // statement held back for it failed, and the connection rolled the transaction back). Until
    // the caller ends the transaction itself (ROLLBACK), it stands for the caller and every
    // statement fails with that failure, unsent: nothing meant for the transaction may run
    // outside it, each statement then a transaction of its own.
    std::optional<Error> m_ended;
    QString m_error;
    int m_errorCode = 0;
};

} // namespace vindral::pq
