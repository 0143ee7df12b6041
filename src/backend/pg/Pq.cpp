#include "backend/pg/Pq.h"

#include <QtEndian>

#include <libpq-fe.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <poll.h>

namespace vindral::pq {

namespace {

// Type ids of the built-in types the parameters use (pg_type.dat); they never change.
constexpr unsigned BoolOid = 16;
constexpr unsigned ByteaOid = 17;
constexpr unsigned Int8Oid = 20;
constexpr unsigned TextOid = 25;
constexpr unsigned ByteaArrayOid = 1001;

unsigned typeNamed(const char *type)
{
    if (std::strcmp(type, "text") == 0)
        return TextOid;
    if (std::strcmp(type, "bytea") == 0)
        return ByteaOid;
    if (std::strcmp(type, "bool") == 0)
        return BoolOid;
    return Int8Oid;
}

Error::Kind kindOf(const QString &state, bool connectionLost)
{
    if (connectionLost || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
        || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return Error::Kind::Connection;
    // A transaction to try again: serialization failures and deadlocks, the server out of disk,
    // memory or connections (class 53), a statement cancelled or timed out, a lock not
    // available, an I/O error, a database in read-only mode (a standby, during a failover).
    if (state == QLatin1String("40001") || state == QLatin1String("40P01") || state.startsWith(QLatin1String("53"))
        || state == QLatin1String("57014") || state == QLatin1String("55P03") || state == QLatin1String("58030")
        || state == QLatin1String("25006"))
        return Error::Kind::Retry;
    if (state.startsWith(QLatin1String("23")))
        return Error::Kind::Constraint;
    return Error::Kind::Other;
}

[[noreturn]] void refuse(const QString &message)
{
    throw Error{Error::Kind::Other, {}, message};
}

} // namespace

Address Address::parse(const QString &url, bool passwordAllowed)
{
    if (!url.startsWith(QLatin1String("postgresql://")) && !url.startsWith(QLatin1String("postgres://")))
        refuse(QStringLiteral("o endereço do banco deve ter a forma postgresql://USUARIO@HOST:PORTA/BANCO."));
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(url.toUtf8().constData(), &message);
    if (!options) {
        const QString why = message ? QString::fromUtf8(message).trimmed() : QString();
        PQfreemem(message);
        refuse(QStringLiteral("o endereço do banco não pôde ser lido (%1); ele deve ter a forma "
                              "postgresql://USUARIO@HOST:PORTA/BANCO.")
                   .arg(why));
    }
    Address address;
    bool hasPassword = false;
    QString user;
    QString host;
    QString port;
    QString database;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const std::string keyword = o->keyword;
        if (keyword == "password")
            hasPassword = true;
        else if (keyword == "user")
            user = QString::fromUtf8(o->val);
        else if (keyword == "host" || keyword == "hostaddr")
            host = QString::fromUtf8(o->val);
        else if (keyword == "port")
            port = QString::fromUtf8(o->val);
        else if (keyword == "dbname")
            database = QString::fromUtf8(o->val);
        address.parameters.emplace_back(keyword, o->val);
    }
    PQconninfoFree(options);
    if (hasPassword && !passwordAllowed)
        refuse(QStringLiteral("o endereço do banco na linha de comando não pode levar senha: ponha o endereço com a senha "
                              "no arquivo de configurações (server_database_url) ou a senha no arquivo de PGPASSFILE."));
    if (database.isEmpty())
        refuse(QStringLiteral("o endereço do banco não diz qual banco usar; ele deve ter a forma "
                              "postgresql://USUARIO@HOST:PORTA/BANCO."));
    // A server that does not answer is a failure to report, not a wait without end.
    bool hasTimeout = false;
    for (const auto &[k, v] : address.parameters)
        hasTimeout = hasTimeout || k == "connect_timeout";
    if (!hasTimeout)
        address.parameters.emplace_back("connect_timeout", "10");
    address.parameters.emplace_back("application_name", "vindral-server");
    address.shown = QStringLiteral("postgresql://%1%2%3%4/%5")
                        .arg(user.isEmpty() ? QString() : user + QLatin1Char('@'), host,
                             port.isEmpty() ? QString() : QStringLiteral(":"), port, database);
    return address;
}

Result::Result(pg_result *result)
    : m_result(result)
{
}

Result::~Result()
{
    PQclear(m_result);
}

Result::Result(Result &&other) noexcept
    : m_result(std::exchange(other.m_result, nullptr))
{
}

Result &Result::operator=(Result &&other) noexcept
{
    if (this != &other) {
        PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

int Result::rows() const
{
    return m_result ? PQntuples(m_result) : 0;
}

int Result::columns() const
{
    return m_result ? PQnfields(m_result) : 0;
}

bool Result::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

std::string_view Result::view(int row, int column) const
{
    return std::string_view(PQgetvalue(m_result, row, column), size_t(PQgetlength(m_result, row, column)));
}

QByteArray Result::bytes(int row, int column) const
{
    const std::string_view v = view(row, column);
    return QByteArray(v.data(), qsizetype(v.size()));
}

qint64 Result::integer(int row, int column) const
{
    const char *v = PQgetvalue(m_result, row, column);
    switch (PQgetlength(m_result, row, column)) {
    case 8:
        return qFromBigEndian<qint64>(v);
    case 4:
        return qFromBigEndian<qint32>(v);
    case 2:
        return qFromBigEndian<qint16>(v);
    default:
        return 0;
    }
}

bool Result::boolean(int row, int column) const
{
    return PQgetlength(m_result, row, column) == 1 && *PQgetvalue(m_result, row, column) != 0;
}

std::string_view Result::command() const
{
    return m_result ? PQcmdStatus(m_result) : "";
}

qint64 Result::affected() const
{
    const char *n = m_result ? PQcmdTuples(m_result) : "";
    return *n ? std::strtoll(n, nullptr, 10) : 0;
}

Params &Params::add(unsigned type, std::string value, bool isNull)
{
    m_types.push_back(type);
    m_values.push_back(std::move(value));
    m_nulls.push_back(isNull);
    return *this;
}

Params &Params::text(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    return add(TextOid, std::string(utf8.constData(), size_t(utf8.size())));
}

Params &Params::text(std::string_view utf8)
{
    return add(TextOid, std::string(utf8));
}

Params &Params::bytes(std::string_view value)
{
    return add(ByteaOid, std::string(value));
}

Params &Params::integer(qint64 value)
{
    std::string v(8, '\0');
    qToBigEndian(value, v.data());
    return add(Int8Oid, std::move(v));
}

Params &Params::boolean(bool value)
{
    return add(BoolOid, std::string(1, value ? '\1' : '\0'));
}

Params &Params::null(const char *type)
{
    return add(typeNamed(type), {}, true);
}

Params &Params::null()
{
    return add(0, {}, true);
}

Params &Params::bytesArray(const std::vector<std::string> &values)
{
    // The binary form of a one-dimensional array: dimensions, null flag, element type, then
    // length and lower bound, then each element as its length and bytes.
    std::string v;
    const auto put = [&v](qint32 n) {
        char b[4];
        qToBigEndian(n, b);
        v.append(b, 4);
    };
    put(values.empty() ? 0 : 1);
    put(0);
    put(qint32(ByteaOid));
    if (!values.empty()) {
        put(qint32(values.size()));
        put(1);
        for (const std::string &e : values) {
            put(qint32(e.size()));
            v.append(e);
        }
    }
    return add(ByteaArrayOid, std::move(v));
}

Connection::Connection(const Address &address)
{
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &[k, v] : address.parameters) {
        keywords.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keywords.data(), values.data(), 0);
    // The server's notices (a connection ended by its shutdown) are not printed on stderr: a
    // failure comes back as an error of the statement it ends.
    PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw Error{Error::Kind::Connection, {},
                    QStringLiteral("não foi possível conectar ao banco %1: %2").arg(address.shown, why)};
    }
}

Connection::~Connection()
{
    PQfinish(m_conn);
}

bool Connection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool Connection::endedWhileIdle()
{
    // Used a moment ago (a read's COMMIT is held back for the next one): the next use finds
    // whether it still stands.
    if (!m_held.empty())
        return false;
    settle();
    if (!isOpen())
        return true;
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return false;
    pollfd p{PQsocket(m_conn), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    // The end of the connection, or the server's word of it before the end. (Nothing here asks
    // for notifications.)
    PQconsumeInput(m_conn);
    return true;
}

Connection::Wait Connection::awaitNotifications(int timeoutMs, int wakeFd, std::vector<std::string> *payloads)
{
    settle();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!isOpen())
            return Wait::Lost;
        bool notified = false;
        while (PGnotify *n = PQnotifies(m_conn)) {
            notified = true;
            if (payloads)
                payloads->emplace_back(n->extra ? n->extra : "");
            PQfreemem(n);
        }
        if (notified)
            return Wait::Notified;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Wait::TimedOut;
        pollfd p[2] = {{PQsocket(m_conn), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(p, wakeFd >= 0 ? 2 : 1, int(left.count()));
        if (ready < 0 && errno != EINTR)
            return Wait::Lost;
        if (ready <= 0)
            continue;
        if (wakeFd >= 0 && (p[1].revents & POLLIN))
            return Wait::Woken;
        if (p[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK)
                return Wait::Lost;
        }
    }
}

Error Connection::failure(pg_result *result) const
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString sqlState = state ? QString::fromLatin1(state) : QString();
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn)).trimmed();
    const bool lost = PQstatus(m_conn) != CONNECTION_OK;
    PQclear(result);
    return Error{kindOf(sqlState, lost), sqlState, message.isEmpty() ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : message};
}

void Connection::fail(pg_result *result) const
{
    throw failure(result);
}

void Connection::failInTransaction(Error error)
{
    const PGTransactionStatusType status = PQtransactionStatus(m_conn);
    if (status == PQTRANS_INERROR || status == PQTRANS_INTRANS) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
        error.endedTransaction = true;
    }
    throw error;
}

void Connection::check(pg_result *result, bool tuples) const
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || (tuples && status == PGRES_TUPLES_OK))
        return;
    fail(result);
}

void Connection::exec(const char *sql)
{
    settle();
    pg_result *r = PQexec(m_conn, sql);
    check(r, true);
    // A transaction that failed earlier answers its COMMIT with a rollback, not with an error.
    const bool rolledBack = std::strcmp(sql, "COMMIT") == 0 && std::strcmp(PQcmdStatus(r), "ROLLBACK") == 0;
    PQclear(r);
    if (rolledBack)
        throw rolledBackAtCommit();
}

Error Connection::rolledBackAtCommit()
{
    // (The state of a statement refused in a transaction that failed before it.)
    return Error{Error::Kind::Other, QStringLiteral("25P02"), QStringLiteral("the transaction had failed: its COMMIT rolled it back")};
}

Params::Wire Params::wire() const
{
    Wire w;
    w.values.reserve(m_values.size());
    w.lengths.reserve(m_values.size());
    w.formats.assign(m_values.size(), 1);
    for (size_t i = 0; i < m_values.size(); ++i) {
        w.values.push_back(m_nulls[i] ? nullptr : m_values[i].data());
        w.lengths.push_back(int(m_values[i].size()));
    }
    return w;
}

Result Connection::exec(const std::string &sql, const Params &params)
{
    settle();
    const Params::Wire wire = params.wire();
    pg_result *r = PQexecParams(m_conn, sql.c_str(), params.size(), params.m_types.data(), wire.values.data(),
                                wire.lengths.data(), wire.formats.data(), 1);
    check(r, true);
    return Result(r);
}

const std::string &Connection::prepared(const std::string &sql, const Params &params)
{
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        // Statements of many shapes (lists of every length) would pile up in the server's
        // memory: past a bound they are all dropped and prepared again as they come.
        if (m_prepared.size() >= MaxPrepared) {
            exec("DEALLOCATE ALL");
            m_prepared.clear();
            ++m_generation;
        }
        const std::string name = "s" + std::to_string(m_generation) + "_" + std::to_string(m_prepared.size());
        pg_result *p = PQprepare(m_conn, name.c_str(), sql.c_str(), params.size(), params.m_types.data());
        check(p, false);
        PQclear(p);
        found = m_prepared.emplace(sql, name).first;
    }
    return found->second;
}

Result Connection::run(const std::string &sql, const Params &params)
{
    settle();
    const std::string &name = prepared(sql, params);
    const Params::Wire wire = params.wire();
    pg_result *r = PQexecPrepared(m_conn, name.c_str(), params.size(), wire.values.data(), wire.lengths.data(),
                                   wire.formats.data(), 1);
    check(r, true);
    return Result(r);
}

std::vector<Result> Connection::runAfter(const std::vector<Deferred> &first, const std::vector<Statement> &statements)
{
    // Every statement goes prepared, `first` and the held one too (BEGIN, COMMIT, a savepoint's
    // statements: the same few texts over and over), so that the server parses none of them
    // again. A statement not prepared yet is prepared once what is held (a read's COMMIT) has
    // gone: in a read's transaction that failed, the server would parse nothing but its end,
    // which is why the held COMMIT may be prepared in it.
    const Params none;
    const auto isPrepared = [this](const std::string &sql) { return m_prepared.count(sql) > 0; };
    bool ready = true;
    for (const Deferred &d : first)
        ready = ready && isPrepared(d.sql);
    for (const Statement &s : statements)
        ready = ready && isPrepared(*s.sql);
    if (!ready)
        settle();
    // What is held back (the last read's COMMIT) goes first, in the same round trip.
    const std::string held = std::exchange(m_held, {});
    takeUnawaited();
    // Preparing one statement may drop those prepared before it (past MaxPrepared): all of them
    // are prepared under one generation.
    std::vector<std::string> names;
    std::vector<std::string> firstNames;
    std::string heldName;
    // A failure of one of `first` ends the transaction it was part of (failInTransaction()).
    for (quint64 generation = m_generation + 1; generation != m_generation;) {
        generation = m_generation;
        names.clear();
        firstNames.clear();
        try {
            heldName = held.empty() ? std::string() : prepared(held, none);
            for (const Deferred &d : first)
                firstNames.push_back(prepared(d.sql, d.params));
        } catch (Error &error) {
            // (As if it had failed when it ran: the server refused it.)
            if (!first.empty()) {
                error.sentAhead = true;
                failInTransaction(std::move(error));
            }
            throw;
        }
        for (const Statement &s : statements)
            names.push_back(prepared(*s.sql, *s.params));
    }
    if (PQenterPipelineMode(m_conn) != 1) {
        if (!held.empty())
            PQclear(PQexec(m_conn, held.c_str()));
        for (size_t f = 0; f < first.size(); ++f) {
            const Params::Wire w = first[f].params.wire();
            pg_result *r = PQexecPrepared(m_conn, firstNames[f].c_str(), first[f].params.size(), w.values.data(),
                                          w.lengths.data(), w.formats.data(), 1);
            if (!r || (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)) {
                Error error = failure(r);
                error.sentAhead = true;
                failInTransaction(std::move(error));
            }
            PQclear(r);
        }
        std::vector<Result> results;
        for (const Statement &s : statements)
            results.push_back(run(*s.sql, *s.params));
        return results;
    }
    std::vector<Params::Wire> wires;
    for (const Statement &s : statements)
        wires.push_back(s.params->wire());
    bool sent = held.empty() || PQsendQueryPrepared(m_conn, heldName.c_str(), 0, nullptr, nullptr, nullptr, 0) == 1;
    for (size_t f = 0; f < first.size() && sent; ++f) {
        const Params::Wire w = first[f].params.wire();
        sent = PQsendQueryPrepared(m_conn, firstNames[f].c_str(), first[f].params.size(), w.values.data(),
                                   w.lengths.data(), w.formats.data(), 1)
               == 1;
    }
    size_t i = 0;
    for (const Statement &s : statements) {
        const Params::Wire &w = wires[i];
        sent = sent
               && PQsendQueryPrepared(m_conn, names[i].c_str(), s.params->size(), w.values.data(), w.lengths.data(),
                                      w.formats.data(), 1)
                      == 1;
        ++i;
    }
    sent = sent && PQpipelineSync(m_conn) == 1;
    // The answers come in order: each statement's result followed by an empty one, then the
    // end of the pipeline. A lost connection gives a failed result and then nothing; a statement
    // after a failed one is answered as aborted.
    std::vector<pg_result *> answers(first.size() + statements.size(), nullptr);
    if (sent) {
        bool all = true;
        // The held statement's answer is not reported (a read-only transaction's COMMIT).
        if (!held.empty()) {
            pg_result *answer = PQgetResult(m_conn);
            all = answer != nullptr;
            PQclear(answer);
            while (all) {
                pg_result *more = PQgetResult(m_conn);
                if (!more)
                    break;
                PQclear(more);
            }
        }
        for (pg_result *&answer : answers) {
            if (!all)
                break;
            answer = PQgetResult(m_conn);
            if (!answer) {
                all = false;
                break;
            }
            while (pg_result *more = PQgetResult(m_conn))
                PQclear(more);
        }
        while (all) {
            pg_result *end = PQgetResult(m_conn);
            if (!end)
                break;
            const bool synced = PQresultStatus(end) == PGRES_PIPELINE_SYNC;
            PQclear(end);
            if (synced)
                break;
        }
    }
    PQexitPipelineMode(m_conn);
    for (size_t a = 0; a < answers.size(); ++a) {
        const ExecStatusType status = answers[a] ? PQresultStatus(answers[a]) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            continue;
        for (size_t other = 0; other < answers.size(); ++other)
            if (other != a)
                PQclear(answers[other]);
        if (a < first.size()) {
            // (Without its answer the connection went before the statement's end was heard of:
            // what came after it may have run.)
            const bool answered = answers[a] != nullptr;
            Error error = failure(answers[a]);
            error.sentAhead = answered;
            failInTransaction(std::move(error));
        }
        fail(answers[a]);
    }
    for (size_t a = 0; a < first.size(); ++a)
        PQclear(answers[a]);
    std::vector<Result> results;
    for (size_t a = first.size(); a < answers.size(); ++a)
        results.emplace_back(answers[a]);
    return results;
}

void Connection::holdUntilNext(const char *sql)
{
    settle();
    m_held = sql;
}

void Connection::sendHeld()
{
    if (m_held.empty())
        return;
    takeUnawaited();
    // When it cannot be sent the connection is gone, which its next use finds. (Prepared when it
    // went with a statement before.)
    const auto found = m_prepared.find(m_held);
    m_unawaited = (found != m_prepared.end()
                       ? PQsendQueryPrepared(m_conn, found->second.c_str(), 0, nullptr, nullptr, nullptr, 0)
                       : PQsendQuery(m_conn, m_held.c_str()))
                  == 1;
    m_held.clear();
}

void Connection::settle()
{
    sendHeld();
    takeUnawaited();
}

void Connection::takeUnawaited()
{
    if (!std::exchange(m_unawaited, false))
        return;
    while (pg_result *r = PQgetResult(m_conn))
        PQclear(r);
}

std::string Connection::identifier(std::string_view name) const
{
    char *quoted = PQescapeIdentifier(m_conn, name.data(), name.size());
    if (!quoted)
        fail(nullptr);
    std::string out(quoted);
    PQfreemem(quoted);
    return out;
}

Transaction::Transaction(Connection &connection, Isolation isolation)
    : m_connection(connection)
{
    m_connection.settle();
    switch (isolation) {
    case Isolation::ReadCommitted:
        m_connection.exec("BEGIN");
        break;
    case Isolation::RepeatableRead:
        m_connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ");
        break;
    case Isolation::Serializable:
        m_connection.exec("BEGIN ISOLATION LEVEL SERIALIZABLE");
        break;
    }
}

Transaction::~Transaction()
{
    if (m_done || !m_connection.isOpen())
        return;
    // A failed rollback leaves nothing applied either: the server drops an unfinished
    // transaction with its connection.
    PQclear(PQexec(m_connection.handle(), "ROLLBACK"));
}

void Transaction::commit()
{
    m_done = true;
    pg_result *r = PQexec(m_connection.handle(), "COMMIT");
    m_connection.check(r, false);
    // A transaction that failed earlier answers COMMIT with ROLLBACK, not with an error.
    const bool committed = std::strcmp(PQcmdStatus(r), "COMMIT") == 0;
    PQclear(r);
    if (!committed)
        throw Connection::rolledBackAtCommit();
}

} // namespace vindral::pq
