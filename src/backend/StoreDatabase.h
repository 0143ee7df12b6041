#pragma once
// The database of one of the backend's small stores (accounts, file metadata): a SQLite file in
// the data folder, or the team server's database server (docdb/ServerDatabase.h: PostgreSQL).
// A store runs the same statements on both (numbered parameters ?1, ?2 ..., upserts written
// with ON CONFLICT); only its tables' definitions differ. Internal to backend/.
//
// One caller at a time: a statement holds the database from its making to its end, a
// transaction from its begin to its end (the stores are reached from more than one thread).
// The stores' work is awaited through apart(): on a database server it runs on the database's own
// thread, so that no round trip holds the thread that asked (the team server's serving thread).
// Failures throw the store's BackendError: "unavailable" when the database server cannot be
// reached or asks for another try (the next statement outside a transaction connects again;
// nothing of an unfinished transaction was applied), the store's own code otherwise.

#include <QByteArray>
#include <QString>

#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

class QThreadPool;

namespace vindral {

namespace docdb {
class ServerDatabase;
class ServerStatement;
} // namespace docdb

class StoreDatabase
{
public:
    // How the store names its failures: the code of the BackendError it throws for a failure
    // other than an unreachable server, and the words before the database's own message.
    struct Failures
    {
        QString code;
        QString prefix;
    };

    // A SQLite file, made when missing (owner-only); `pragmas` run once it is open. Throws
    // BackendError "unavailable" when it cannot be opened.
    StoreDatabase(const QString &file, const char *pragmas, Failures failures);
    // The tables in a database server, over one connection of its own.
    StoreDatabase(std::unique_ptr<docdb::ServerDatabase> server, Failures failures);
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase &) = delete;
    StoreDatabase &operator=(const StoreDatabase &) = delete;

    bool onServer() const { return m_onServer; }

    // `co_await db.apart(work)` (named first: `auto reading = db.apart(...); co_await reading;`):
    // work (statements of this database, in plain calls) runs on the database's own thread for a
    // database server, one piece of work at a time in the order asked, and the caller resumes on
    // its own thread (its event loop) with work's result or exception; for a SQLite file it runs
    // at once on the caller's thread, as a plain call would.
    template<typename Work>
    class Apart
    {
    public:
        using Result = std::invoke_result_t<Work &>;

        Apart(StoreDatabase &db, Work work)
            : m_db(db)
            , m_work(std::move(work))
        {
        }
        bool await_ready() const noexcept { return !m_db.m_onServer; }
        void await_suspend(std::coroutine_handle<> h)
        {
            m_db.post([this] {
                try {
                    if constexpr (std::is_void_v<Result>)
                        m_work();
                    else
                        m_result.emplace(m_work());
                } catch (...) {
                    m_failure = std::current_exception();
                }
            }, [h] { h.resume(); });
        }
        Result await_resume()
        {
            if (!m_db.m_onServer)
                return m_work();
            if (m_failure)
                std::rethrow_exception(m_failure);
            if constexpr (!std::is_void_v<Result>)
                return std::move(*m_result);
        }

    private:
        StoreDatabase &m_db;
        Work m_work;
        std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> m_result;
        std::exception_ptr m_failure;
    };
    template<typename Work>
    Apart<Work> apart(Work work)
    {
        return Apart<Work>(*this, std::move(work));
    }
    // Runs statements without parameters (the tables' definitions).
    void exec(const char *sql);
    // Runs fn inside one write transaction: all or nothing. A transaction begun inside another
    // is part of it.
    void transaction(const std::function<void()> &fn);

    class Statement
    {
    public:
        Statement(StoreDatabase &db, const char *sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;

        Statement &bind(int i, const QString &v);
        Statement &bind(int i, const QByteArray &v);
        // A null for an empty value.
        Statement &bindNullableText(int i, const QByteArray &v);
        Statement &bind(int i, qint64 v);

        // True while there is a row to read; false when done or when a constraint refused the
        // write (see constraintFailed()). Other failures throw.
        bool step();
        bool constraintFailed() const { return m_constraint; }

        bool isNull(int col) const;
        QString text(int col) const;
        QByteArray bytes(int col) const;
        qint64 integer(int col) const;
        // The rows the statement changed.
        qint64 changes() const;

    private:
        StoreDatabase &m_db;
        std::unique_lock<std::recursive_mutex> m_lock;
        docdb::ServerStatement *m_statement = nullptr;
        // Made for this use when the kept statement of the same text is in use.
        std::unique_ptr<docdb::ServerStatement> m_own;
        bool *m_inUse = nullptr;
        bool m_constraint = false;
    };

private:
    // Runs job on the database's thread, then done on the calling thread.
    void post(std::function<void()> job, std::function<void()> done);
    [[noreturn]] void fail(int code, const char *what) const;
    // Connects again after the connection was lost, outside a transaction.
    void ensureConnected();

    std::unique_ptr<docdb::ServerDatabase> m_db;
    bool m_onServer = false;
    Failures m_failures;
    std::recursive_mutex m_mutex;
    int m_transactions = 0;
    struct Kept
    {
        std::unique_ptr<docdb::ServerStatement> statement;
        bool inUse = false;
    };
    // The statements used so far, by text, prepared once.
    std::map<std::string, Kept, std::less<>> m_kept;
    // The database server's thread (one: its connection serves one statement at a time).
    std::unique_ptr<QThreadPool> m_thread;
};

} // namespace vindral
