#pragma once
// What the sources of the document engine share (not for use outside them): the statement over
// either database, and the small pieces of its queries' plans.

#include "backend/docdb/Engine.h"
#include "backend/docdb/ServerDatabase.h"

#include <QLoggingCategory>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDocDb)

namespace vindral::docdb {

// A prepared statement of the database that keeps the engine's tables: a SQLite file's
// (SqliteStatement) or a database server's (ServerDatabase.h, in ServedStatement). Parameters are
// numbered (?1, ?2 ...); a step answers with SQLite's codes in both (SQLITE_ROW, SQLITE_DONE, or a
// failure's).
class EngineStatement
{
public:
    virtual ~EngineStatement() = default;
    virtual int step() = 0;
    // A write inside a write transaction whose result is not read: on a database server it goes
    // with the next statement, in its round trip (see ServerStatement::stepLater()).
    virtual int stepLater() = 0;
    // Ready to run again, its parameters cleared.
    virtual void reset() = 0;
    // Without `copy` the bytes must stay until the statement has run.
    virtual void bindBlob(int i, const void *p, qsizetype n, bool copy) = 0;
    virtual void bindText(int i, const char *p, qsizetype n, bool copy) = 0;
    virtual void bindInt(int i, qint64 v) = 0;
    virtual void bindNull(int i) = 0;
    virtual bool isNull(int c) const = 0;
    virtual qint64 integer(int c) const = 0;
    virtual std::string_view view(int c) const = 0;
    virtual QString text(int c) const
    {
        const std::string_view v = view(c);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    // The rows the last run changed.
    virtual qint64 changes() const = 0;
    // A database server's own statement (ServedStatement), for what only a server does.
    virtual ServerStatement *served() const { return nullptr; }
};

class SqliteStatement final : public EngineStatement
{
public:
    explicit SqliteStatement(sqlite3_stmt *s)
        : s(s)
    {
    }
    ~SqliteStatement() override { sqlite3_finalize(s); }
    sqlite3_stmt *handle() const { return s; }

    int step() override { return sqlite3_step(s); }
    int stepLater() override { return sqlite3_step(s); }
    void reset() override
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    void bindBlob(int i, const void *p, qsizetype n, bool copy) override
    {
        sqlite3_bind_blob(s, i, p, int(n), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
    }
    void bindText(int i, const char *p, qsizetype n, bool copy) override
    {
        sqlite3_bind_text(s, i, p, int(n), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
    }
    void bindInt(int i, qint64 v) override { sqlite3_bind_int64(s, i, v); }
    void bindNull(int i) override { sqlite3_bind_null(s, i); }
    bool isNull(int c) const override { return sqlite3_column_type(s, c) == SQLITE_NULL; }
    qint64 integer(int c) const override { return sqlite3_column_int64(s, c); }
    std::string_view view(int c) const override
    {
        const void *p = sqlite3_column_blob(s, c);
        return std::string_view(static_cast<const char *>(p), size_t(sqlite3_column_bytes(s, c)));
    }
    QString text(int c) const override
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }
    qint64 changes() const override { return sqlite3_changes(sqlite3_db_handle(s)); }

private:
    sqlite3_stmt *const s;
};

class ServedStatement final : public EngineStatement
{
public:
    explicit ServedStatement(std::unique_ptr<ServerStatement> r)
        : r(std::move(r))
    {
    }
    ServerStatement *served() const override { return r.get(); }

    int step() override { return r->step(); }
    int stepLater() override { return r->stepLater(); }
    void reset() override { r->reset(); }
    // The server's statement takes its own copy of every value.
    void bindBlob(int i, const void *p, qsizetype n, bool) override
    {
        r->bindBlob(i, std::string_view(static_cast<const char *>(p), size_t(n)));
    }
    void bindText(int i, const char *p, qsizetype n, bool) override { r->bindText(i, std::string_view(p, size_t(n))); }
    void bindInt(int i, qint64 v) override { r->bindInt(i, v); }
    void bindNull(int i) override { r->bindNull(i); }
    bool isNull(int c) const override { return r->isNull(c); }
    qint64 integer(int c) const override { return r->integer(c); }
    std::string_view view(int c) const override { return r->bytes(c); }
    qint64 changes() const override { return r->changes(); }

private:
    const std::unique_ptr<ServerStatement> r;
};

// One of the engine's statements, kept prepared by the engine (Engine::statement()).
struct Stmt
{
    EngineStatement *st = nullptr;
    // On a database server, its own statement, for what only a server does (a statement held for
    // the next one's round trip, a failed step that may have run all the same).
    ServerStatement *r = nullptr;

    int step() { return st->step(); }
    int stepLater() { return st->stepLater(); }
    void reset() { st->reset(); }
    void bindBlob(int i, const void *p, qsizetype n, bool copy = false) { st->bindBlob(i, p, n, copy); }
    void bindText(int i, const char *p, qsizetype n, bool copy = false) { st->bindText(i, p, n, copy); }
    void bindUtf8(int i, const QByteArray &utf8) { bindText(i, utf8.constData(), utf8.size(), true); }
    void bindInt(int i, qint64 v) { st->bindInt(i, v); }
    void bindNull(int i) { st->bindNull(i); }
    bool isNull(int c) const { return st->isNull(c); }
    qint64 integer(int c) const { return st->integer(c); }
    std::string_view view(int c) const { return st->view(c); }
    QByteArray blob(int c) const
    {
        const std::string_view v = view(c);
        return QByteArray(v.data(), qsizetype(v.size()));
    }
    QString text(int c) const { return st->text(c); }
    std::string string(int c) const { return std::string(view(c)); }
    qint64 changes() const { return st->changes(); }
};

struct StatementReset
{
    Stmt &stmt;
    ~StatementReset() { stmt.reset(); }
};

namespace engine {

inline QString codeFor(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PROTOCOL:
    case SQLITE_NOMEM:
        return QStringLiteral("unavailable");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("data-loss");
    default:
        return QStringLiteral("internal");
    }
}

inline std::string utf8(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

inline std::string sqlQuote(const QString &s)
{
    std::string out = "'";
    for (char c : utf8(s)) {
        out.push_back(c);
        if (c == '\'')
            out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

inline quint64 fnv1a(const std::string &s)
{
    quint64 h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

inline BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

inline BackendError denied()
{
    return BackendError(QStringLiteral("permission-denied"), QStringLiteral("Missing or insufficient permissions."));
}

inline void checkField(const QString &field)
{
    if (field.isEmpty() || field.startsWith(QLatin1Char('.')) || field.endsWith(QLatin1Char('.'))
        || field.contains(QStringLiteral("..")) || field.contains(QChar(0)))
        throw invalid(QStringLiteral("Invalid field path \"%1\"").arg(field));
}

// ---- the pieces of a query's plan (QueryCompiler.cpp) -------------------------------------------

constexpr int MaxDisjunctions = 30;

inline bool isInequality(Op op)
{
    switch (op) {
    case Op::Less:
    case Op::LessOrEqual:
    case Op::Greater:
    case Op::GreaterOrEqual:
    case Op::NotEqual:
    case Op::NotIn:
        return true;
    default:
        return false;
    }
}

inline bool isListOp(Op op)
{
    return op == Op::In || op == Op::NotIn || op == Op::ArrayContainsAny;
}

inline bool isRange(Op op)
{
    return op == Op::Less || op == Op::LessOrEqual || op == Op::Greater || op == Op::GreaterOrEqual;
}

using Conjunction = std::vector<const FilterNode *>;

// One bound of a range of sort keys.
struct Bound
{
    std::string key;
    bool inclusive = true;
};

// Whether a range holds no key.
inline bool emptyRange(const Bound &lo, const Bound &hi)
{
    return lo.key > hi.key || (lo.key == hi.key && !(lo.inclusive && hi.inclusive));
}

std::vector<Conjunction> product(const std::vector<Conjunction> &a, const std::vector<Conjunction> &b);

// The filter as an OR of ANDs of field conditions.
std::vector<Conjunction> disjunctiveForm(const FilterNode &node);

QVariantList listOperand(const FilterNode &cond);

// The range conditions of a conjunction, by field: the tightest lower and upper bound of each,
// each within the type class of its value.
std::vector<std::pair<QString, std::pair<Bound, Bound>>> rangesOf(const Conjunction &conj);

// The order a query's results come in: the explicit one, else the first inequality's field
// (then the path).
std::vector<OrderField> effectiveOrders(const QueryShape &shape, const std::vector<Conjunction> &dnf);

// Whether every alternative of the filters has a condition on the field.
bool filteredInEveryArm(const std::vector<Conjunction> &dnf, const QString &field);

void bindAll(Stmt &s, const std::vector<Engine::Bind> &binds);

} // namespace engine

} // namespace vindral::docdb
