#pragma once
// What the sources of the document engine share (not for use outside them): the statement over
// either database, and the small pieces of its queries' plans.

#include "backend/docdb/Engine.h"
#include "backend/docdb/ServerDatabase.h"

#include <QLoggingCategory>

#include <sqlite3.h>

#include <string>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDocDb)

namespace vindral::docdb {

// One of the engine's statements: on its SQLite connection, or on the server database it keeps
// its tables in (see ServerDatabase.h). Both answer with SQLite's step codes.
struct Stmt
{
    sqlite3_stmt *s = nullptr;
    ServerStatement *r = nullptr;

    int step() { return s ? sqlite3_step(s) : r->step(); }
    // A write inside a write transaction whose result is not read: on a database server it goes
    // with the next statement, in its round trip (see ServerStatement::stepLater()).
    int stepLater() { return s ? sqlite3_step(s) : r->stepLater(); }
    void reset()
    {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        } else {
            r->reset();
        }
    }
    // Without `copy` the bytes must stay until the statement has run.
    void bindBlob(int i, const void *p, qsizetype n, bool copy = false)
    {
        if (s)
            sqlite3_bind_blob(s, i, p, int(n), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        else
            r->bindBlob(i, std::string_view(static_cast<const char *>(p), size_t(n)));
    }
    void bindText(int i, const char *p, qsizetype n, bool copy = false)
    {
        if (s)
            sqlite3_bind_text(s, i, p, int(n), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        else
            r->bindText(i, std::string_view(p, size_t(n)));
    }
    void bindUtf8(int i, const QByteArray &utf8) { bindText(i, utf8.constData(), utf8.size(), true); }
    void bindInt(int i, qint64 v)
    {
        if (s)
            sqlite3_bind_int64(s, i, v);
        else
            r->bindInt(i, v);
    }
    void bindNull(int i)
    {
        if (s)
            sqlite3_bind_null(s, i);
        else
            r->bindNull(i);
    }
    bool isNull(int c) const { return s ? sqlite3_column_type(s, c) == SQLITE_NULL : r->isNull(c); }
    qint64 integer(int c) const { return s ? sqlite3_column_int64(s, c) : r->integer(c); }
    std::string_view view(int c) const
    {
        if (!s)
            return r->bytes(c);
        const void *p = sqlite3_column_blob(s, c);
        return std::string_view(static_cast<const char *>(p), size_t(sqlite3_column_bytes(s, c)));
    }
    QByteArray blob(int c) const
    {
        const std::string_view v = view(c);
        return QByteArray(v.data(), qsizetype(v.size()));
    }
    QString text(int c) const
    {
        if (!s) {
            const std::string_view v = r->bytes(c);
            return QString::fromUtf8(v.data(), qsizetype(v.size()));
        }
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }
    std::string string(int c) const { return std::string(view(c)); }
    qint64 changes() const { return s ? sqlite3_changes(sqlite3_db_handle(s)) : r->changes(); }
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
