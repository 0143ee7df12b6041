#pragma once
// A thin RAII layer over libpq for the team server's PostgreSQL storage: a connection, its
// results, parameters sent in binary (bytes stay bytes, whole numbers stay whole), statements
// prepared once per connection, and transactions rolled back unless committed. Failures are
// thrown as pq::Error, classed so that a caller can tell a lost connection and a serialization
// failure (worth another try) from a refusal.

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vindral::pq {

struct Error
{
    enum class Kind {
        // The connection failed or was lost (the server stopped, the network went): retry on a
        // new connection; nothing of an unfinished transaction was applied.
        Connection,
        // The database cannot do it now: a serialization failure or a deadlock, a full disk, too
        // little memory, too many connections (class 53), a time-out or a cancel, a lock not
        // available, a failing disk, a database that only reads (a standby). Nothing of the
        // transaction is applied; try it again (later).
        Retry,
        // A unique or other constraint refused the statement.
        Constraint,
        Other,
    };
    Kind kind = Kind::Other;
    // The five-character SQLSTATE, when the server gave one.
    QString sqlState;
    QString message;
    // The failed statement was one sent ahead of those the caller waits for (runAfter()'s
    // `first`), which therefore did not run.
    bool sentAhead = false;
    // The connection then ended the transaction the failed statement was part of, though its
    // caller did not: the connection stands outside any transaction now.
    bool endedTransaction = false;
};

// Where the server's database is, from a "postgresql://USER@HOST:PORT/DB" address.
struct Address
{
    // Reads an address; `passwordAllowed` says whether it may carry a password (the settings
    // file's may; the command line's may not, since every user of the machine sees it). A
    // password may also come from PGPASSFILE, which libpq reads itself. Throws Error (Other) with
    // a message fit for the user when the address cannot be used.
    static Address parse(const QString &url, bool passwordAllowed);

    // The address without its password, for messages and logs.
    QString shown;
    // libpq's connection parameters.
    std::vector<std::pair<std::string, std::string>> parameters;
};

class Result
{
public:
    Result() = default;
    explicit Result(pg_result *result);
    ~Result();
    Result(Result &&other) noexcept;
    Result &operator=(Result &&other) noexcept;
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    // A column's value as sent (binary results): bytes and text as they are.
    QByteArray bytes(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(bytes(row, column)); }
    std::string_view view(int row, int column) const;
    // An int2, int4 or int8 column.
    qint64 integer(int row, int column) const;
    bool boolean(int row, int column) const;
    // The number of rows an INSERT, UPDATE or DELETE touched.
    qint64 affected() const;
    // The command's tag ("COMMIT", "ROLLBACK", "INSERT 0 1" ...).
    std::string_view command() const;

private:
    pg_result *m_result = nullptr;
};

// The values of one statement, all sent in binary with their types, so that the server never
// guesses one.
class Params
{
public:
    Params &text(const QString &value);
    Params &text(std::string_view utf8);
    Params &bytes(std::string_view value);
    Params &bytes(const QByteArray &value) { return bytes(std::string_view(value.constData(), size_t(value.size()))); }
    Params &integer(qint64 value);
    Params &boolean(bool value);
    // A null of the given type ("text", "bytea", "int8").
    Params &null(const char *type);
    // A null whose type the server takes from where it stands.
    Params &null();
    // An array of bytea (for "= ANY($n)").
    Params &bytesArray(const std::vector<std::string> &values);

    int size() const { return int(m_types.size()); }

private:
    friend class Connection;
    // The values as libpq takes them: pointers (null for a null), lengths, all binary.
    struct Wire
    {
        std::vector<const char *> values;
        std::vector<int> lengths;
        std::vector<int> formats;
    };
    Wire wire() const;
    Params &add(unsigned type, std::string value, bool isNull = false);
    std::vector<unsigned> m_types;
    std::vector<std::string> m_values;
    std::vector<bool> m_nulls;
};

class Connection
{
public:
    // Connects; throws Error (Connection) with libpq's reason.
    explicit Connection(const Address &address);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Whether the connection still stands (as far as libpq knows).
    bool isOpen() const;
    // Whether the server ended the connection while it stood idle (it restarted, or stopped the
    // session), seen without sending anything: an idle connection hears nothing unasked but that.
    bool endedWhileIdle();

    // Waits until the server sends a notification this connection listens for (LISTEN), `wakeFd`
    // becomes readable (another thread wants the waiting to end; -1 for none), or `timeoutMs`
    // passed. Takes every notification that came, their payloads into `payloads` when given.
    enum class Wait { Notified, TimedOut, Woken, Lost };
    Wait awaitNotifications(int timeoutMs, int wakeFd, std::vector<std::string> *payloads = nullptr);

    // Runs one or more statements without parameters (schema, settings); throws Error, also for
    // a COMMIT that rolled back a transaction that had failed (rolledBackAtCommit()).
    void exec(const char *sql);
    static Error rolledBackAtCommit();
    // Runs a statement with parameters, with binary results; throws Error.
    Result exec(const std::string &sql, const Params &params);
    // The same, the statement prepared on this connection the first time it runs.
    Result run(const std::string &sql, const Params &params);
    // Runs `first` (statements whose results no one reads, such as BEGIN, SAVEPOINT or a write
    // inside a transaction, in order) and then each of `statements` as run() does, all sent at
    // once and answered in one round trip: the results of `statements`, in order. Throws Error
    // (the first failure: the statements after it do not run). When one of `first` fails inside
    // a transaction, the transaction is rolled back whole before the error is thrown (marked
    // endedTransaction): what the statements after it relied on (a savepoint released, a row
    // written) did not happen.
    struct Statement
    {
        const std::string *sql;
        const Params *params;
    };
    struct Deferred
    {
        std::string sql;
        Params params;
    };
    std::vector<Result> runAfter(const std::vector<Deferred> &first, const std::vector<Statement> &statements);
    std::vector<Result> runAfter(const std::vector<Deferred> &first, std::initializer_list<Statement> statements)
    {
        return runAfter(first, std::vector<Statement>(statements));
    }
    // Holds a statement without parameters or rows (a read-only transaction's COMMIT) back until
    // the connection's next use, which sends it first (runAfter() in the same round trip) and
    // takes its answer without waiting for it; a failure of it is not reported (a lost
    // connection shows at that next use). sendHeld() sends it now (the connection stays idle),
    // its answer taken by the next use.
    void holdUntilNext(const char *sql);
    bool holds() const { return !m_held.empty(); }
    void sendHeld();
    // Sends what is held, and takes the answer of what was sent without waiting for it.
    void settle();

    // Quotes an identifier for SQL text (names this program makes, never outside input).
    std::string identifier(std::string_view name) const;

    pg_conn *handle() const { return m_conn; }

private:
    friend class Transaction;
    [[noreturn]] void fail(pg_result *result) const;
    // The failure `result` says (nullptr: the connection's), the result cleared.
    Error failure(pg_result *result) const;
    // Rolls back the transaction a failed statement of runAfter()'s `first` was part of (when
    // the connection still stands in one), and throws its failure, marked as having ended it.
    [[noreturn]] void failInTransaction(Error error);
    void check(pg_result *result, bool tuples) const;
    // The name `sql` is prepared under on this connection, prepared now the first time.
    const std::string &prepared(const std::string &sql, const Params &params);

    pg_conn *m_conn = nullptr;
    // The statements prepared on this connection, by text: their names.
    std::unordered_map<std::string, std::string> m_prepared;
    static constexpr size_t MaxPrepared = 1000;
    quint64 m_generation = 0;
    // What holdUntilNext() holds; what was sent of it is not answered yet.
    std::string m_held;
    bool m_unawaited = false;
    // Takes the answer of what was sent without waiting for it.
    void takeUnawaited();
};

// A transaction: begun when made, rolled back when it goes without commit().
class Transaction
{
public:
    enum class Isolation { ReadCommitted, RepeatableRead, Serializable };
    explicit Transaction(Connection &connection, Isolation isolation = Isolation::ReadCommitted);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Commits; returns once the server answered (durable with synchronous_commit=on); throws
    // Error. A connection lost during the commit leaves its outcome unknown: a caller that
    // tries again must recognise its own work (the applied-batch keys do).
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace vindral::pq
