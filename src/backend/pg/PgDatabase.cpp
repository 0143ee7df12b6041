#include "backend/pg/PgDatabase.h"

#include "backend/BackendError.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace vindral::pq {

namespace {

int codeOf(Error::Kind kind)
{
    switch (kind) {
    case Error::Kind::Connection:
        return SQLITE_IOERR;
    case Error::Kind::Retry:
        return SQLITE_BUSY;
    case Error::Kind::Constraint:
        return SQLITE_CONSTRAINT;
    case Error::Kind::Other:
        break;
    }
    return SQLITE_ERROR;
}

bool startsWith(const std::string &s, std::string_view prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

class PgStatement : public docdb::ServerStatement
{
public:
    PgStatement(PgDatabase &db, std::string sql)
        : m_db(db)
        , m_sql(std::move(sql))
    {
    }
    ~PgStatement() override
    {
        if (m_db.m_heldBefore == this)
            m_db.m_heldBefore = nullptr;
    }

    void bindBlob(int i, std::string_view bytes) override { slot(i) = Value{Value::Bytes, std::string(bytes), 0}; }
    void bindText(int i, std::string_view utf8) override { slot(i) = Value{Value::Text, std::string(utf8), 0}; }
    void bindInt(int i, qint64 value) override { slot(i) = Value{Value::Int, {}, value}; }
    void bindNull(int i) override { slot(i) = Value{}; }

    int step() override
    {
        if (m_ran)
            return ++m_row < m_result.rows() ? SQLITE_ROW : SQLITE_DONE;
        // What the connection holds back (a savepoint's statements; a read's BEGIN and its first
        // statement) goes first, in the same round trip.
        PgStatement *before = std::exchange(m_db.m_heldBefore, nullptr);
        if (before == this)
            return m_db.m_heldRc = stepAfterHeld();
        m_mayHaveRun = false;
        if (const int rc = m_db.refusedAfterEnd()) {
            if (before)
                m_db.m_heldRc = rc;
            return rc;
        }
        std::vector<Connection::Deferred> first = m_db.takeBeforeNext();
        if (!m_db.m_connection || !m_db.m_connection->isOpen()) {
            const int rc = m_db.lost();
            if (before)
                m_db.m_heldRc = rc;
            return rc;
        }
        const Params params = bound();
        try {
            if (before) {
                first.push_back({m_db.m_heldFirst, {}});
                const Params held = before->bound();
                std::vector<Result> results =
                    m_db.m_connection->runAfter(first, {{&before->m_sql, &held}, {&m_sql, &params}});
                m_db.m_heldRc = before->took(std::move(results[0]));
                return took(std::move(results[1]));
            }
            if (!first.empty())
                return took(std::move(m_db.m_connection->runAfter(first, {{&m_sql, &params}}).front()));
            return took(m_db.m_connection->run(m_sql, params));
        } catch (const Error &error) {
            m_mayHaveRun = !error.sentAhead;
            const int rc = m_db.failed(error);
            if (before)
                m_db.m_heldRc = rc;
            return rc;
        }
    }

    bool mayHaveRun() const override { return m_mayHaveRun; }

    int stepLater() override
    {
        if (const int rc = m_db.refusedAfterEnd())
            return rc;
        if (!m_db.m_connection || !m_db.m_connection->isOpen())
            return m_db.lost();
        // (After what holdBeforeNext() holds: a read's, never within a write.)
        if (m_db.m_heldBefore)
            m_db.heldStep();
        m_db.m_beforeNext.push_back({m_sql, bound()});
        m_ran = true;
        m_result = Result();
        m_row = 0;
        return SQLITE_DONE;
    }

    // The first step, after what the connection holds back (holdBeforeNext()'s statement) in
    // the same round trip.
    int stepAfterHeld()
    {
        if (const int rc = m_db.refusedAfterEnd())
            return rc;
        std::vector<Connection::Deferred> first = m_db.takeBeforeNext();
        first.push_back({m_db.m_heldFirst, {}});
        if (!m_db.m_connection || !m_db.m_connection->isOpen())
            return m_db.lost();
        const Params params = bound();
        try {
            return took(std::move(m_db.m_connection->runAfter(first, {{&m_sql, &params}}).front()));
        } catch (const Error &error) {
            return m_db.failed(error);
        }
    }

    bool isNull(int column) const override { return m_result.isNull(m_row, column); }
    qint64 integer(int column) const override
    {
        return m_result.isNull(m_row, column) ? 0 : m_result.integer(m_row, column);
    }
    std::string_view bytes(int column) const override { return m_result.view(m_row, column); }

    void reset() override
    {
        m_values.clear();
        m_result = Result();
        m_ran = false;
        m_row = 0;
    }

    qint64 changes() const override { return m_result.affected(); }

    Params bound() const
    {
        Params params;
        for (const Value &v : m_values) {
            switch (v.kind) {
            case Value::Null:
                params.null();
                break;
            case Value::Bytes:
                params.bytes(v.bytes);
                break;
            case Value::Text:
                params.text(std::string_view(v.bytes));
                break;
            case Value::Int:
                params.integer(v.number);
                break;
            }
        }
        return params;
    }
    int took(Result result)
    {
        m_result = std::move(result);
        m_ran = true;
        m_row = 0;
        // A transaction that failed earlier answers its COMMIT with a rollback, not with an
        // error: it failed for what failed in it.
        if (m_sql == "COMMIT" && m_result.command() == "ROLLBACK")
            return m_db.failed(Connection::rolledBackAtCommit());
        return m_result.rows() > 0 ? SQLITE_ROW : SQLITE_DONE;
    }
    const std::string &sql() const { return m_sql; }
    void failedTogether(const Error &error) { m_mayHaveRun = !error.sentAhead; }

private:
    struct Value
    {
        enum Kind { Null, Bytes, Text, Int } kind = Null;
        std::string bytes;
        qint64 number = 0;
    };
    Value &slot(int i)
    {
        if (m_ran)
            reset();
        if (size_t(i) > m_values.size())
            m_values.resize(size_t(i));
        return m_values[size_t(i - 1)];
    }

    PgDatabase &m_db;
    std::string m_sql;
    std::vector<Value> m_values;
    Result m_result;
    bool m_ran = false;
    bool m_mayHaveRun = false;
    int m_row = 0;
};

PgDatabase::PgDatabase(Address address)
    : m_address(std::move(address))
{
    connect();
}

PgDatabase::~PgDatabase() = default;

void PgDatabase::connect()
{
    m_connection.reset();
    // (What was held for a transaction of the lost connection went with it.)
    m_beforeNext.clear();
    m_savepoint.reset();
    auto connection = std::make_unique<Connection>(m_address);
    // Every commit is answered once its log is on the disk, whatever the server's default; the
    // server's notices (a table that already exists) are no news.
    // The documents' queries walk the index made for their shape, whose pages a busy database
    // keeps in memory. PostgreSQL's own price of a page read out of order (four sequential ones,
    // a spinning disk's) made it read a whole small collection and sort its rows rather than walk
    // that index when a query selects a fifth of it: unless the database's operator priced such
    // reads, they are priced as on solid-state disks and in memory.
    connection->exec("SET synchronous_commit = on; SET client_min_messages = warning; "
                     "SELECT set_config('random_page_cost', '1.1', false) FROM pg_settings "
                     "WHERE name = 'random_page_cost' AND source = 'default'");
    m_connection = std::move(connection);
}

bool PgDatabase::reconnect()
{
    // A connection the database ended while it stood idle (PostgreSQL restarted since the last
    // statement) is made again before anything is sent on it, so that the next statement does
    // not fail for it.
    if (m_connection && !m_connection->endedWhileIdle())
        return true;
    try {
        connect();
        return true;
    } catch (const Error &error) {
        failed(error);
        return false;
    }
}

std::function<std::unique_ptr<docdb::ServerDatabase>()> PgDatabase::connector() const
{
    return [address = m_address]() -> std::unique_ptr<docdb::ServerDatabase> {
        try {
            return std::make_unique<PgDatabase>(address);
        } catch (const Error &error) {
            throw BackendError(QStringLiteral("unavailable"), error.message);
        }
    };
}

bool PgDatabase::listen(const std::string &channel)
{
    if (!m_connection || !m_connection->isOpen())
        return false;
    try {
        m_connection->exec(("LISTEN " + m_connection->identifier(channel)).c_str());
        return true;
    } catch (const Error &error) {
        failed(error);
        return false;
    }
}

docdb::ServerDatabase::Wait PgDatabase::awaitNotification(int timeoutMs, int wakeFd, std::vector<std::string> *payloads)
{
    if (!m_connection)
        return Wait::Lost;
    switch (m_connection->awaitNotifications(timeoutMs, wakeFd, payloads)) {
    case Connection::Wait::Notified:
        return Wait::Notified;
    case Connection::Wait::TimedOut:
        return Wait::TimedOut;
    case Connection::Wait::Woken:
        return Wait::Woken;
    case Connection::Wait::Lost:
        break;
    }
    return Wait::Lost;
}

int PgDatabase::lost()
{
    return failed(Error{Error::Kind::Connection, {}, QStringLiteral("the connection to the database was lost")});
}

int PgDatabase::failed(const Error &error)
{
    if (error.endedTransaction)
        m_ended = error;
    // (Refused as the transaction had failed already, or rolled back by its COMMIT for that:
    // that failure says why.)
    if (error.sqlState == QLatin1String("25P02") && m_errorCode != 0)
        return m_errorCode;
    m_error = error.message;
    m_errorCode = codeOf(error.kind);
    return m_errorCode;
}

int PgDatabase::refusedAfterEnd()
{
    return m_ended ? failed(*m_ended) : 0;
}

std::unique_ptr<docdb::ServerStatement> PgDatabase::prepare(const std::string &sql)
{
    return std::make_unique<PgStatement>(*this, translate(sql));
}

int PgDatabase::exec(const std::string &sql)
{
    // What is held back goes first; a ROLLBACK drops what was held for its transaction.
    if (m_heldBefore)
        heldStep();
    if (sql == "ROLLBACK") {
        m_beforeNext.clear();
        m_savepoint.reset();
        // (A transaction that ended under its caller is over on the connection already.)
        if (std::exchange(m_ended, std::nullopt))
            return SQLITE_OK;
    } else if (const int rc = refusedAfterEnd()) {
        return rc;
    }
    if (!m_connection || !m_connection->isOpen())
        return lost();
    try {
        if (holdsBeforeNext())
            m_connection->runAfter(takeBeforeNext(), {});
        m_connection->exec(translate(sql).c_str());
    } catch (const Error &error) {
        return failed(error);
    }
    return SQLITE_OK;
}

int PgDatabase::execBeforeNext(const std::string &sql)
{
    if (const int rc = refusedAfterEnd())
        return rc;
    if (!m_connection || !m_connection->isOpen())
        return lost();
    m_beforeNext.push_back({translate(sql), {}});
    return SQLITE_OK;
}

std::vector<Connection::Deferred> PgDatabase::takeBeforeNext()
{
    if (m_savepoint) {
        m_beforeNext.insert(m_beforeNext.begin() + std::ptrdiff_t(m_savepoint->at), {"SAVEPOINT " + m_savepoint->name, {}});
        m_savepoint.reset();
    }
    return std::exchange(m_beforeNext, {});
}

int PgDatabase::openSavepoint(const std::string &name)
{
    if (const int rc = refusedAfterEnd())
        return rc;
    if (!m_connection || !m_connection->isOpen())
        return lost();
    // (One at a time: a commit of a group at a time has one.)
    m_savepoint = Savepoint{name, m_beforeNext.size()};
    return SQLITE_OK;
}

int PgDatabase::releaseSavepoint(const std::string &name)
{
    if (m_savepoint && m_savepoint->name == name) {
        m_savepoint.reset();
        return SQLITE_OK;
    }
    return execBeforeNext("RELEASE " + name);
}

int PgDatabase::undoSavepoint(const std::string &name)
{
    if (m_savepoint && m_savepoint->name == name) {
        // Nothing of it went: what it held back is dropped.
        m_beforeNext.resize(m_savepoint->at);
        m_savepoint.reset();
        return SQLITE_OK;
    }
    return exec("ROLLBACK TO " + name + "; RELEASE " + name);
}

std::vector<int> PgDatabase::stepTogether(const std::vector<docdb::ServerStatement *> &statements)
{
    if (m_heldBefore)
        heldStep();
    int rc = refusedAfterEnd();
    if (rc == 0 && (!m_connection || !m_connection->isOpen()))
        rc = lost();
    if (rc != 0 || statements.empty())
        return std::vector<int>(statements.size(), rc);
    std::vector<Params> params;
    params.reserve(statements.size());
    std::vector<Connection::Statement> list;
    list.reserve(statements.size());
    for (docdb::ServerStatement *s : statements) {
        auto *statement = static_cast<PgStatement *>(s);
        params.push_back(statement->bound());
        list.push_back({&statement->sql(), &params.back()});
    }
    try {
        std::vector<Result> results = m_connection->runAfter(takeBeforeNext(), list);
        std::vector<int> codes;
        codes.reserve(statements.size());
        for (size_t i = 0; i < statements.size(); ++i)
            codes.push_back(static_cast<PgStatement *>(statements[i])->took(std::move(results[i])));
        return codes;
    } catch (const Error &error) {
        for (docdb::ServerStatement *s : statements)
            static_cast<PgStatement *>(s)->failedTogether(error);
        return std::vector<int>(statements.size(), failed(error));
    }
}

void PgDatabase::holdBeforeNext(const std::string &first, docdb::ServerStatement &before)
{
    m_heldFirst = first;
    m_heldBefore = &static_cast<PgStatement &>(before);
}

int PgDatabase::heldStep()
{
    if (PgStatement *before = std::exchange(m_heldBefore, nullptr))
        m_heldRc = before->stepAfterHeld();
    return m_heldRc;
}

void PgDatabase::dropHeld()
{
    m_heldBefore = nullptr;
}

void PgDatabase::execUnawaited(const std::string &sql)
{
    // (A transaction that ended under its caller is over on the connection already.)
    if (m_ended) {
        if (sql == "COMMIT" || sql == "ROLLBACK")
            m_ended.reset();
        return;
    }
    if (m_connection && m_connection->isOpen())
        m_connection->holdUntilNext(sql.c_str());
}

void PgDatabase::sendUnawaited()
{
    if (m_connection && m_connection->isOpen())
        m_connection->sendHeld();
}

bool PgDatabase::inTransaction() const
{
    // Until its caller ends it.
    if (m_ended)
        return true;
    if (!m_connection || !m_connection->isOpen())
        return false;
    // (What was sent unawaited, a read's COMMIT, is over once its answer is taken.)
    m_connection->settle();
    const PGTransactionStatusType status = PQtransactionStatus(m_connection->handle());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

std::string PgDatabase::translate(const std::string &sql)
{
    std::string out;
    out.reserve(sql.size() + 24);
    std::string_view rest(sql);
    bool ignore = false;
    if (startsWith(sql, "INSERT OR IGNORE INTO ")) {
        out += "INSERT INTO ";
        rest.remove_prefix(std::string_view("INSERT OR IGNORE INTO ").size());
        ignore = true;
    }
    // Numbered parameters become PostgreSQL's, outside quoted text and names.
    char quote = 0;
    for (char c : rest) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out.push_back(c);
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        out.push_back(c == '?' ? '$' : c);
    }
    if (ignore)
        out += " ON CONFLICT DO NOTHING";
    return out;
}

} // namespace vindral::pq
