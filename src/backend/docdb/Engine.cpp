#include "backend/docdb/Engine.h"

#include "backend/PrivateFiles.h"
#include "backend/docdb/DatabaseListener.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Migration.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/docdb/WalVfs.h"
#include "backend/docdb/Writes.h"
#include "core/ClockTimer.h"
#include "device/Connectivity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSequentialIterable>
#include <QStringBuilder>
#include <QTimer>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcDocDb, "vindral.docdb")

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

namespace {

constexpr int MaxDisjunctions = 30;

// vkey(data, 'a.b'): the sort key of a field of a stored document, NULL when missing. Fills a new
// key column in one statement; never part of the file's schema.
void vkeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const void *blob = sqlite3_value_blob(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    const unsigned char *path = sqlite3_value_text(argv[1]);
    const int pathSize = sqlite3_value_bytes(argv[1]);
    if (!blob || !path) {
        sqlite3_result_null(ctx);
        return;
    }
    thread_local std::string key;
    key.clear();
    if (!detail::storedFieldKey(static_cast<const char *>(blob), size,
                                std::string_view(reinterpret_cast<const char *>(path), size_t(pathSize)), key)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_blob(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

QString codeFor(int rc)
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

std::string utf8(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

std::string sqlQuote(const QString &s)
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

quint64 fnv1a(const std::string &s)
{
    quint64 h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

struct StatementReset
{
    Stmt &stmt;
    ~StatementReset() { stmt.reset(); }
};

BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

BackendError denied()
{
    return BackendError(QStringLiteral("permission-denied"), QStringLiteral("Missing or insufficient permissions."));
}

bool isInequality(Op op)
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

bool isListOp(Op op)
{
    return op == Op::In || op == Op::NotIn || op == Op::ArrayContainsAny;
}

using Conjunction = std::vector<const FilterNode *>;

std::vector<Conjunction> product(const std::vector<Conjunction> &a, const std::vector<Conjunction> &b)
{
    std::vector<Conjunction> out;
    for (const Conjunction &x : a)
        for (const Conjunction &y : b) {
            Conjunction c = x;
            c.insert(c.end(), y.begin(), y.end());
            out.push_back(std::move(c));
            if (out.size() > size_t(MaxDisjunctions))
                throw invalid(QStringLiteral("The query has more than %1 alternatives").arg(MaxDisjunctions));
        }
    return out;
}

// The filter as an OR of ANDs of field conditions.
std::vector<Conjunction> disjunctiveForm(const FilterNode &node)
{
    switch (node.kind) {
    case FilterNode::Kind::Field:
        return {{&node}};
    case FilterNode::Kind::And: {
        std::vector<Conjunction> result{{}};
        for (const auto &child : node.children)
            result = product(result, disjunctiveForm(*child));
        return result;
    }
    case FilterNode::Kind::Or: {
        if (node.children.empty())
            throw invalid(QStringLiteral("An OR filter needs at least one condition"));
        std::vector<Conjunction> result;
        for (const auto &child : node.children) {
            auto part = disjunctiveForm(*child);
            result.insert(result.end(), part.begin(), part.end());
            if (result.size() > size_t(MaxDisjunctions))
                throw invalid(QStringLiteral("The query has more than %1 alternatives").arg(MaxDisjunctions));
        }
        return result;
    }
    }
    return {};
}

QVariantList listOperand(const FilterNode &cond)
{
    const QVariant &v = cond.value;
    const int t = v.metaType().id();
    if (t != QMetaType::QVariantList && t != QMetaType::QStringList
        && !QMetaType::canView(v.metaType(), QMetaType::fromType<QSequentialIterable>()))
        throw invalid(QStringLiteral("The filter on \"%1\" needs a list of values").arg(cond.field));
    if (t == QMetaType::QString || t == QMetaType::QByteArray)
        throw invalid(QStringLiteral("The filter on \"%1\" needs a list of values").arg(cond.field));
    QVariantList list = v.toList();
    if (list.isEmpty())
        throw invalid(QStringLiteral("The filter on \"%1\" needs a non-empty list of values").arg(cond.field));
    return list;
}

// A text naming a filter and everything under it, for shapeKey.
void appendFilterKey(QByteArray &out, const FilterNode &f)
{
    out += char('0' + int(f.kind));
    if (f.kind == FilterNode::Kind::Field) {
        const QByteArray field = f.field.toUtf8();
        const std::string value = detail::valueKey(f.value);
        out += QByteArray::number(int(f.op)) + ':' + QByteArray::number(field.size()) + ':' + field
               + QByteArray::number(qsizetype(value.size())) + ':' + QByteArray(value.data(), qsizetype(value.size()));
        return;
    }
    out += '(';
    for (const auto &child : f.children)
        appendFilterKey(out, *child);
    out += ')';
}

// The same text for queries that select the same documents in the same order (empty for a query
// with a cursor at a document, which is not shared).
QString shapeKey(const QueryShape &shape)
{
    for (const auto *cursor : {&shape.start, &shape.end})
        if (*cursor && (*cursor)->document)
            return {};
    QByteArray out = shape.collectionPath.toUtf8() + '\x1f' + shape.collectionId.toUtf8() + (shape.group ? "g" : "c");
    for (const auto &f : shape.filters)
        appendFilterKey(out, *f);
    out += '|';
    for (const OrderField &o : shape.orders)
        out += QByteArray::number(o.field.toUtf8().size()) + ':' + o.field.toUtf8() + (o.descending ? 'd' : 'a');
    out += '|' + QByteArray::number(shape.limit) + (shape.limitToLast ? 'l' : 'f');
    for (const auto *cursor : {&shape.start, &shape.end}) {
        out += '|';
        if (!*cursor)
            continue;
        out += (*cursor)->inclusive ? 'i' : 'x';
        for (const QVariant &v : (*cursor)->values) {
            const std::string key = detail::valueKey(v);
            out += QByteArray::number(qsizetype(key.size())) + ':' + QByteArray(key.data(), qsizetype(key.size()));
        }
    }
    // Hex keeps the bytes of the keys apart from the separators of the reader's part.
    return QString::fromLatin1(out.toHex());
}

QString readerKey(const ClientState &client, const Identity &caller)
{
    return caller.uid + QChar(0x1f) + caller.email + QChar(0x1f) + QChar(caller.emailVerified ? u'v' : u'-')
           + QChar(caller.isAdmin ? u'a' : u'-') + QChar(client.admin ? u'A' : u'-');
}

void checkField(const QString &field)
{
    if (field.isEmpty() || field.startsWith(QLatin1Char('.')) || field.endsWith(QLatin1Char('.'))
        || field.contains(QStringLiteral("..")) || field.contains(QChar(0)))
        throw invalid(QStringLiteral("Invalid field path \"%1\"").arg(field));
}

std::string classBound(unsigned char cls, bool upper)
{
    if (upper)
        return std::string(1, char(cls + 0x10));
    if (cls == detail::KeyNumber) {
        // Just above NaN, which sorts first among numbers but compares with nothing.
        std::string s(1, char(cls));
        s.append(8, '\0');
        s.push_back('\x02');
        return s;
    }
    return std::string(1, char(cls));
}

bool isRange(Op op)
{
    return op == Op::Less || op == Op::LessOrEqual || op == Op::Greater || op == Op::GreaterOrEqual;
}

// One bound of a range of sort keys.
struct Bound
{
    std::string key;
    bool inclusive = true;
};

// The range conditions of a conjunction, by field: the tightest lower and upper bound of each,
// each within the type class of its value.
std::vector<std::pair<QString, std::pair<Bound, Bound>>> rangesOf(const Conjunction &conj)
{
    std::vector<std::pair<QString, std::pair<Bound, Bound>>> ranges;
    for (const FilterNode *cond : conj) {
        if (!isRange(cond->op))
            continue;
        const unsigned char cls = detail::valueClass(cond->value);
        const std::string key = detail::valueKey(cond->value);
        Bound lower{classBound(cls, false), true}, upper{classBound(cls, true), false};
        if (cond->op == Op::Greater || cond->op == Op::GreaterOrEqual)
            lower = Bound{key, cond->op == Op::GreaterOrEqual};
        else
            upper = Bound{key, cond->op == Op::LessOrEqual};
        auto it = std::find_if(ranges.begin(), ranges.end(), [&](const auto &r) { return r.first == cond->field; });
        if (it == ranges.end()) {
            ranges.emplace_back(cond->field, std::make_pair(lower, upper));
            continue;
        }
        Bound &lo = it->second.first;
        Bound &hi = it->second.second;
        if (lower.key > lo.key || (lower.key == lo.key && !lower.inclusive))
            lo = lower;
        if (upper.key < hi.key || (upper.key == hi.key && !upper.inclusive))
            hi = upper;
    }
    return ranges;
}

// Whether a range holds no key.
bool emptyRange(const Bound &lo, const Bound &hi)
{
    return lo.key > hi.key || (lo.key == hi.key && !(lo.inclusive && hi.inclusive));
}

// The order a query's results come in: the explicit one, else the first inequality's field
// (then the path).
std::vector<OrderField> effectiveOrders(const QueryShape &shape, const std::vector<Conjunction> &dnf)
{
    if (!shape.orders.empty())
        return shape.orders;
    for (const Conjunction &conj : dnf)
        for (const FilterNode *cond : conj)
            if (isInequality(cond->op))
                return {OrderField{cond->field, false}};
    return {};
}

// Whether every alternative of the filters has a condition on the field.
bool filteredInEveryArm(const std::vector<Conjunction> &dnf, const QString &field)
{
    return std::all_of(dnf.begin(), dnf.end(), [&](const Conjunction &conj) {
        return std::any_of(conj.begin(), conj.end(), [&](const FilterNode *f) { return f->field == field; });
    });
}

// The sort keys of a changed document's fields, each read from its stored form once for all the
// live queries that look at it, on whichever thread asks first.
class StoredKeys
{
public:
    explicit StoredKeys(QByteArray blob)
        : m_blob(std::move(blob))
    {
    }
    const QByteArray &blob() const { return m_blob; }

    // The key of the field at a dotted path; false when the path leads to no value.
    bool field(const std::string &path, std::string &out) const
    {
        const std::lock_guard lock(m_mutex);
        auto known = m_fields.find(path);
        if (known == m_fields.end()) {
            std::string key;
            const bool found = detail::storedFieldKey(m_blob.constData(), m_blob.size(), path, key);
            known = m_fields.emplace(path, found ? std::optional<std::string>(std::move(key)) : std::nullopt).first;
        }
        if (!known->second)
            return false;
        out = *known->second;
        return true;
    }

    // Whether the array at a path has an element of one of the keys (its elements as the
    // document's array memberships are stored: storedArrayKeys()).
    bool arrayHolds(const std::string &path, const std::vector<std::string> &keys) const
    {
        const std::lock_guard lock(m_mutex);
        auto known = m_arrays.find(path);
        if (known == m_arrays.end()) {
            std::vector<std::string> elements;
            detail::storedArrayKeys(m_blob.constData(), m_blob.size(), path, elements);
            std::sort(elements.begin(), elements.end());
            known = m_arrays.emplace(path, std::move(elements)).first;
        }
        const std::vector<std::string> &elements = known->second;
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string &key) { return std::binary_search(elements.begin(), elements.end(), key); });
    }

private:
    QByteArray m_blob;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<std::string, std::optional<std::string>> m_fields;
    mutable std::unordered_map<std::string, std::vector<std::string>> m_arrays;
};

// A live query's filters and order applied to one stored document, condition by condition as
// compile() writes them in SQL (the same sort keys, compared byte by byte as the database compares
// them), so that a change to one document can be placed in the query's last results without
// running the query again. It covers the queries of one collection without a cursor or a limit
// to the last documents (covered()); the others are run again.
class StoredQuery
{
public:
    // A document's place in the query's order: the keys of its order fields, then its id.
    struct Place
    {
        std::vector<std::string> keys;
        std::string id;
    };

    // One that covers nothing.
    StoredQuery() = default;
    explicit StoredQuery(const QueryShape &shape)
    {
        if (shape.group || shape.start || shape.end || shape.limitToLast || shape.limit == 0)
            return;
        std::vector<Conjunction> dnf{{}};
        for (const auto &f : shape.filters)
            dnf = product(dnf, disjunctiveForm(*f));
        for (const Conjunction &conj : dnf) {
            Arm arm;
            bool unsatisfiable = false;
            for (const FilterNode *cond : conj) {
                if (isRange(cond->op))
                    continue;
                Term term;
                term.op = cond->op;
                term.field = utf8(cond->field);
                if (isListOp(cond->op)) {
                    for (const QVariant &v : listOperand(*cond))
                        term.keys.push_back(detail::valueKey(v));
                } else {
                    term.keys.push_back(detail::valueKey(cond->value));
                }
                // not-in with null matches nothing
                if (cond->op == Op::NotIn
                    && std::find(term.keys.begin(), term.keys.end(), std::string(1, char(detail::KeyNull))) != term.keys.end())
                    unsatisfiable = true;
                arm.terms.push_back(std::move(term));
            }
            for (const auto &[field, bounds] : rangesOf(conj)) {
                if (emptyRange(bounds.first, bounds.second))
                    unsatisfiable = true;
                Term term;
                term.field = utf8(field);
                term.range = true;
                term.lo = bounds.first;
                term.hi = bounds.second;
                arm.terms.push_back(std::move(term));
            }
            if (!unsatisfiable)
                m_arms.push_back(std::move(arm));
        }
        const std::vector<OrderField> orders = effectiveOrders(shape, dnf);
        for (const OrderField &o : orders)
            m_orders.push_back({utf8(o.field), o.descending, !filteredInEveryArm(dnf, o.field)});
        m_lastDescending = !orders.empty() && orders.back().descending;
        m_covered = true;
    }

    bool covered() const { return m_covered; }

    // Whether the query selects the document, its limit aside.
    bool selects(const StoredKeys &doc) const
    {
        std::string key;
        for (const Order &o : m_orders)
            if (o.present && (!doc.field(o.field, key) || key.empty()))
                return false;
        return std::any_of(m_arms.begin(), m_arms.end(), [&](const Arm &arm) {
            return std::all_of(arm.terms.begin(), arm.terms.end(), [&](const Term &t) { return holds(t, doc); });
        });
    }

    // The document's place in the query's order; false when an order field is missing.
    bool place(const StoredKeys &doc, const QString &id, Place &out) const
    {
        out.keys.resize(m_orders.size());
        for (size_t i = 0; i < m_orders.size(); ++i)
            if (!doc.field(m_orders[i].field, out.keys[i]))
                return false;
        out.id = utf8(id);
        return true;
    }
    // The same for a document of the results.
    bool place(const QByteArray &blob, const QString &id, Place &out) const
    {
        out.keys.resize(m_orders.size());
        for (size_t i = 0; i < m_orders.size(); ++i) {
            out.keys[i].clear();
            if (!detail::storedFieldKey(blob.constData(), blob.size(), m_orders[i].field, out.keys[i]))
                return false;
        }
        out.id = utf8(id);
        return true;
    }

    // Below zero when `a` comes before `b`, zero for the same place.
    int compare(const Place &a, const Place &b) const
    {
        for (size_t i = 0; i < m_orders.size(); ++i)
            if (const int c = a.keys[i].compare(b.keys[i]))
                return m_orders[i].descending ? -c : c;
        const int c = a.id.compare(b.id);
        return m_lastDescending ? -c : c;
    }

private:
    struct Term
    {
        Op op = Op::Equal;
        std::string field;
        std::vector<std::string> keys;
        bool range = false;
        Bound lo, hi;
    };
    struct Arm
    {
        std::vector<Term> terms;
    };
    struct Order
    {
        std::string field;
        bool descending = false;
        // The field must be there (no filter on it says so already).
        bool present = false;
    };

    static bool holds(const Term &t, const StoredKeys &doc)
    {
        const auto among = [&t](const std::string &key) {
            return std::find(t.keys.begin(), t.keys.end(), key) != t.keys.end();
        };
        if (!t.range && (t.op == Op::ArrayContains || t.op == Op::ArrayContainsAny))
            return doc.arrayHolds(t.field, t.keys);
        // A missing field has no key (NULL), which no comparison holds for.
        std::string key;
        if (!doc.field(t.field, key))
            return false;
        if (t.range)
            return (t.lo.inclusive ? key >= t.lo.key : key > t.lo.key) && (t.hi.inclusive ? key <= t.hi.key : key < t.hi.key);
        switch (t.op) {
        case Op::Equal:
            return key == t.keys.front();
        case Op::NotEqual:
            return key != t.keys.front();
        case Op::In:
            return among(key);
        case Op::NotIn:
            return !among(key) && key != std::string(1, char(detail::KeyNull));
        default:
            return true;
        }
    }

    std::vector<Arm> m_arms;
    std::vector<Order> m_orders;
    bool m_lastDescending = false;
    bool m_covered = false;
};

// Moves a live query's last results (`docs` and `paths`, in the query's order, at most its limit)
// by one changed document, as stored now (none when deleted). False when the new results cannot be
// told from the document alone: it left a full window, or moved to the end of one, where a
// document the results do not hold may come before it. `changed` tells whether they moved.
bool moveResults(const StoredQuery &query, qint64 limit, const QString &collectionPath, const QString &parentKey,
                 const QString &id, const StoredKeys *stored, std::vector<DeliveredResults::Doc> &docs,
                 QSet<QString> &paths, bool &changed)
{
    const QString key = parentKey % QChar(1) % id;
    const bool full = limit >= 0 && qint64(docs.size()) >= limit;
    const bool selected = stored && query.selects(*stored);
    StoredQuery::Place now;
    if (selected && !query.place(*stored, id, now))
        return false;
    // Where the document goes among the others (after those before it or at its place).
    const auto placeAmong = [&](size_t &at) {
        size_t lo = 0, hi = docs.size();
        StoredQuery::Place other;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (!query.place(docs[mid].blob, docs[mid].id, other))
                return false;
            if (query.compare(other, now) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        at = lo;
        return true;
    };
    if (paths.contains(key)) {
        const auto was = std::find_if(docs.begin(), docs.end(),
                                      [&](const DeliveredResults::Doc &d) { return d.id == id && d.parentKey == parentKey; });
        if (was == docs.end())
            return false;
        if (selected && was->blob == stored->blob())
            return true;
        if (!selected) {
            if (full)
                return false;
            docs.erase(was);
            paths.remove(key);
            changed = true;
            return true;
        }
        StoredQuery::Place before;
        if (!query.place(was->blob, id, before))
            return false;
        DeliveredResults::Doc doc = std::move(*was);
        docs.erase(was);
        size_t at = 0;
        if (!placeAmong(at))
            return false;
        // At the end of a full window, later in the order than it was: a document after the
        // window may now come first.
        if (full && at == docs.size() && query.compare(now, before) > 0)
            return false;
        doc.blob = stored->blob();
        docs.insert(docs.begin() + qsizetype(at), std::move(doc));
        changed = true;
        return true;
    }
    if (!selected)
        return true;
    size_t at = 0;
    if (!placeAmong(at))
        return false;
    if (full) {
        if (at == docs.size())
            return true;
        paths.remove(docs.back().parentKey % QChar(1) % docs.back().id);
        docs.pop_back();
    }
    docs.insert(docs.begin() + qsizetype(at),
                DeliveredResults::Doc{parentKey, id, stored->blob(), collectionPath % QLatin1Char('/') % id});
    paths.insert(key);
    changed = true;
    return true;
}


} // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

Engine::Engine(const QString &filePath, Clock &clock, Connectivity &connectivity)
    : m_filePath(filePath)
    , m_clock(clock)
    , m_connectivity(connectivity)
{
    open();
    m_pollTimer = new ClockTimer(m_clock, DocumentStore::PollIntervalMs, true, this);
    connect(m_pollTimer, &ClockTimer::timeout, this, &Engine::poll);
}

Engine::Engine(ReadOnly, const QString &filePath, Clock &clock, Connectivity &connectivity)
    : m_filePath(filePath)
    , m_clock(clock)
    , m_connectivity(connectivity)
{
    m_readOnly = true;
    // The writer made the file and brought its layout up to date; this connection only reads it
    // (SQLite itself refuses a write through it).
    const int rc = sqlite3_open_v2(m_filePath.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Cannot open the database %1 for reading: %2").arg(m_filePath, message));
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, 10000);
        exec("PRAGMA temp_store=MEMORY");
        sizeCache();
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Engine::Engine(ReadOnly, std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity)
    : m_clock(clock)
    , m_connectivity(connectivity)
    , m_server(std::move(server))
{
    m_readOnly = true;
    m_filePath = m_server->name();
    // The writer made the tables; the catalog is read by the first read, in its snapshot, and
    // again whenever a read finds it changed (beginRead()).
}

std::function<std::unique_ptr<ServerDatabase>()> Engine::serverConnector() const
{
    return m_server ? m_server->connector() : nullptr;
}

Engine::Engine(std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity)
    : m_clock(clock)
    , m_connectivity(connectivity)
    , m_server(std::move(server))
{
    openServer();
    m_pollTimer = new ClockTimer(m_clock, DocumentStore::PollIntervalMs, true, this);
    connect(m_pollTimer, &ClockTimer::timeout, this, &Engine::poll);
}

Engine::~Engine()
{
    close();
}

void Engine::open()
{
    // A file of an older layout is brought up to date first, once; one of a newer layout is
    // refused untouched (both throw as they are: the caller shows why the data cannot be opened).
    migration::migrateIfNeeded(m_filePath);
    // Owner-only from the start: the journal files SQLite makes take the database file's mode.
    // (":memory:" is a database that lives and dies with this engine.)
    if (m_filePath != QLatin1String(":memory:"))
        privatefiles::prepareFile(m_filePath);
    // The log's writes of a commit go out together (see WalVfs.h).
    const int rc = sqlite3_open_v2(m_filePath.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, bufferedLogVfs());
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Cannot open the database %1: %2").arg(m_filePath, message));
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, 10000);
        exec("PRAGMA journal_mode=WAL");
        // A commit is in the WAL file when it returns: it survives the process; only a power
        // loss may take the last ones back (never half of one). The team server syncs each one
        // (commitDurably()).
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA temp_store=MEMORY");
        sizeCache();
        if (sqlite3_create_function_v2(m_db, "vkey", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       nullptr, vkeyFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot register vkey"));
        exec("BEGIN IMMEDIATE");
        exec("CREATE TABLE IF NOT EXISTS docdb_meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS docdb_collections(num INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
        exec("CREATE TABLE IF NOT EXISTS docdb_array_fields(num INTEGER NOT NULL, field TEXT NOT NULL, "
             "PRIMARY KEY(num, field)) WITHOUT ROWID");
        exec("CREATE TABLE IF NOT EXISTS docdb_fields(num INTEGER NOT NULL, field TEXT NOT NULL, col TEXT NOT NULL, "
             "PRIMARY KEY(num, field)) WITHOUT ROWID");
        {
            const std::string sql = "INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('format', "
                                    + std::to_string(migration::CurrentFormat) + "), ('catalog', 0)";
            exec(sql.c_str());
        }
        {
            // Made by a newer build meanwhile (the migration looked before this connection).
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'format'");
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW && s.integer(0) > migration::CurrentFormat)
                throw BackendError(QStringLiteral("failed-precondition"),
                                   QStringLiteral("The database %1 was written by a newer version of Vindral").arg(m_filePath));
        }
        {
            Stmt s = statement("INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('instance', ?1)");
            StatementReset reset{s};
            s.bindInt(1, qint64(QRandomGenerator::system()->generate64() >> 1));
            if (s.step() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot number the file"));
        }
        exec("COMMIT");
        trimStatements();
        loadCatalog();
        {
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'instance'");
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW)
                m_instanceId = s.integer(0);
        }
        Stmt s = statement("PRAGMA data_version");
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW)
            m_dataVersion = s.integer(0);
    } catch (const BackendError &error) {
        for (auto &[sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (error.code() == QLatin1String("failed-precondition"))
            throw;
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Cannot open the database %1: %2").arg(m_filePath, error.message()));
    }
}

void Engine::openServer()
{
    m_filePath = m_server->name();
    try {
        // (Not beginWrite(): the catalog it reads may not exist yet.)
        exec("BEGIN");
        m_inWrite = true;
        try {
            // Servers started together on an empty database make its tables once.
            exec("SELECT pg_advisory_xact_lock(7391036)");
            Stmt layout = statement("SELECT count(*) FILTER (WHERE table_name = 'docdb_meta'), count(*) "
                                    "FROM information_schema.tables WHERE table_schema = current_schema()");
            bool ours = false;
            {
                StatementReset reset{layout};
                if (layout.step() != SQLITE_ROW)
                    fail(QStringLiteral("unavailable"), QStringLiteral("Cannot read the database's tables"));
                ours = layout.integer(0) > 0;
                if (!ours && layout.integer(1) > 0)
                    throw BackendError(QStringLiteral("failed-precondition"),
                                       QStringLiteral("The database %1 holds tables of another application; the team "
                                                      "server needs an empty database or one it made itself")
                                           .arg(m_filePath));
            }
            // Text compares byte by byte, as SQLite's does (the "C" collation), whatever the
            // database's own collation.
            exec("CREATE TABLE IF NOT EXISTS docdb_meta(key text COLLATE \"C\" PRIMARY KEY, value bigint NOT NULL)");
            exec("CREATE TABLE IF NOT EXISTS docdb_collections(num bigserial PRIMARY KEY, "
                 "name text COLLATE \"C\" NOT NULL UNIQUE)");
            exec("CREATE TABLE IF NOT EXISTS docdb_array_fields(num bigint NOT NULL, field text COLLATE \"C\" NOT NULL, "
                 "PRIMARY KEY(num, field))");
            exec("CREATE TABLE IF NOT EXISTS docdb_fields(num bigint NOT NULL, field text COLLATE \"C\" NOT NULL, "
                 "col text COLLATE \"C\" NOT NULL, PRIMARY KEY(num, field))");
            exec("CREATE TABLE IF NOT EXISTS docdb_changes(version bigint NOT NULL, path text COLLATE \"C\" NOT NULL, "
                 "deleted bigint NOT NULL, PRIMARY KEY(version, path))");
            exec("CREATE TABLE IF NOT EXISTS docdb_clients(uid text COLLATE \"C\" NOT NULL, "
                 "client text COLLATE \"C\" NOT NULL, mutation bigint NOT NULL, version bigint NOT NULL, "
                 "PRIMARY KEY(uid, client))");
            exec("CREATE TABLE IF NOT EXISTS docdb_marks(version bigint PRIMARY KEY, mark bigint NOT NULL)");
            exec("INSERT INTO docdb_meta(key, value) VALUES('format', " + std::to_string(migration::CurrentFormat)
                 + "), ('catalog', 0) ON CONFLICT DO NOTHING");
            {
                Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'format'");
                StatementReset reset{s};
                if (s.step() == SQLITE_ROW && s.integer(0) != migration::CurrentFormat)
                    throw BackendError(QStringLiteral("failed-precondition"),
                                       QStringLiteral("The database %1 holds documents of layout %2, not %3")
                                           .arg(m_filePath)
                                           .arg(s.integer(0))
                                           .arg(migration::CurrentFormat));
            }
            {
                Stmt s = statement("INSERT INTO docdb_meta(key, value) VALUES('instance', ?1) ON CONFLICT DO NOTHING");
                StatementReset reset{s};
                s.bindInt(1, qint64(QRandomGenerator::system()->generate64() >> 1));
                if (const int rc = s.step(); rc != SQLITE_DONE)
                    fail(codeFor(rc), QStringLiteral("Cannot number the database"));
            }
            exec("COMMIT");
            m_inWrite = false;
        } catch (...) {
            rollbackWrite();
            throw;
        }
        loadCatalog();
        Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'instance'");
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW)
            m_instanceId = s.integer(0);
    } catch (const BackendError &error) {
        // The operator starting the server hears the database's own words.
        const QString detail = m_server->errorMessage();
        m_serverStatements.clear();
        m_server.reset();
        if (error.code() == QLatin1String("failed-precondition"))
            throw;
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Cannot open the database %1: %2%3")
                                                              .arg(m_filePath, error.message(),
                                                                   detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    }
}

// ---- checkpoints -------------------------------------------------------------------------------

class Engine::Checkpointer
{
public:
    explicit Checkpointer(const QString &filePath)
        : m_thread([this, file = filePath.toUtf8()] { run(file); })
    {
    }
    ~Checkpointer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // Each commit syncs the log itself (Engine::commitDurably()): a copy syncs only the file.
    void commitsSynced() { m_commitsSynced.store(true); }
    // The store's versions are to be noted in `file` (see Engine::commitDurably()), as `instance`.
    void noteIn(const QString &file, qint64 instance)
    {
        const std::lock_guard lock(m_mutex);
        m_noteFile = file;
        m_instance = instance;
    }
    // After a commit of the serving thread: every commit up to `version` is on the disk. The
    // thread notes it when the last note is a second old (the commit pays no system call, and
    // none at all while the thread looks by itself).
    void reached(qint64 version)
    {
        m_reachedVersion.store(version, std::memory_order_relaxed);
        const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        if (now - m_notedAt.load(std::memory_order_relaxed) < NoteEveryMs || m_noteAsked.exchange(true))
            return;
        m_notedAt.store(now, std::memory_order_relaxed);
        m_noteWanted.store(true);
        if (m_sleeping.load()) {
            { const std::lock_guard lock(m_mutex); }
            m_wake.notify_one();
        }
    }

    // Called by SQLite after each commit of the serving connection with the log's length in pages.
    static int onCommit(void *self, sqlite3 *db, const char *, int pages)
    {
        auto *c = static_cast<Checkpointer *>(self);
        if (pages >= RestartPages) {
            // The log starts over only once all of it was copied, which never happens by itself
            // while commits keep coming during every copy of this thread: the log (and the disk
            // it takes) would grow for as long as they do. The copies so far have taken all but
            // the last pages: this connection copies those (and syncs the log and the file, which
            // the thread has mostly synced already), and its next commit writes the log from its
            // start again. While the
            // thread is still copying this gives way at once and tries again at the next commit.
            if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK
                && sqlite3_errcode(db) != SQLITE_BUSY)
                qCWarning(lcDocDb) << "Checkpoint failed:" << sqlite3_errmsg(db);
            return SQLITE_OK;
        }
        // Until the copy asked for is over, the commits after the one that asked have nothing to
        // add. The thread is woken only when it sleeps: while commits keep coming it looks for a
        // request every moment by itself, and the commit pays no system call.
        if (pages >= LogPages && !c->m_asked.exchange(true)) {
            c->m_wanted.store(true);
            if (c->m_sleeping.load()) {
                { const std::lock_guard lock(c->m_mutex); }
                c->m_wake.notify_one();
            }
        }
        return SQLITE_OK;
    }

private:
    // SQLite's own threshold for an automatic checkpoint.
    static constexpr int LogPages = 1000;
    // The log's length past which the serving connection copies the rest itself.
    static constexpr int RestartPages = 8 * LogPages;
    // How often the thread looks for a request by itself after a copy, and for how many rounds
    // before it sleeps until woken.
    static constexpr std::chrono::milliseconds Nap{2};
    static constexpr int NapRounds = 500;
    // How often the version reached is noted, at most.
    static constexpr qint64 NoteEveryMs = 1000;

    void run(const QByteArray &file)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            qCWarning(lcDocDb) << "Cannot open the database for checkpoints:" << sqlite3_errmsg(db);
            sqlite3_close_v2(db);
            db = nullptr;
        }
        if (db)
            sqlite3_busy_timeout(db, 1000);
        // A connection opens the write-ahead log only once it has read the file: until then
        // SQLite takes the file for one without a log, and a checkpoint asked of it copies nothing
        // (and says so with a log of -1 frames).
        bool logOpen = false;
        const QByteArray logFile = file + "-wal";
        std::unique_lock lock(m_mutex);
        // Rounds without a request since the last copy.
        int idle = 0;
        while (!m_stop) {
            const auto asked = [this] { return m_stop || m_wanted.load() || m_noteWanted.load(); };
            if (idle < NapRounds) {
                // Commits came a moment ago: the next request is likely soon.
                m_wake.wait_for(lock, Nap, asked);
            } else {
                m_sleeping.store(true);
                m_wake.wait(lock, asked);
                m_sleeping.store(false);
            }
            if (m_stop)
                break;
            const bool note = m_noteWanted.exchange(false);
            if (note) {
                const QString noteFile = m_noteFile;
                const qint64 instance = m_instance;
                lock.unlock();
                writeNote(noteFile, instance, m_reachedVersion.load(std::memory_order_relaxed));
                m_noteAsked.store(false);
                lock.lock();
            }
            if (!m_wanted.exchange(false)) {
                ++idle;
                continue;
            }
            idle = 0;
            lock.unlock();
            if (db && !logOpen)
                logOpen = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
            // Passive: copies what no reader still needs, waiting for no one; the writer goes on
            // appending meanwhile. A copy that reaches the log's end syncs the file itself.
            int logFrames = -1;
            int copiedFrames = -1;
            if (db && logOpen
                && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK
                && sqlite3_errcode(db) != SQLITE_BUSY)
                qCWarning(lcDocDb) << "Checkpoint failed:" << sqlite3_errmsg(db);
            // One that stops short of the end (a reader still needs the rest) leaves its pages
            // unsynced in the file (and the log's latest frames too, unless each commit syncs
            // them: commitDurably()): the copy that reaches the end (maybe the serving
            // connection's, see onCommit()) syncs both, while every client waits. They are synced
            // here, on this thread, so that it finds little left to write out.
            if (db && copiedFrames > 0 && copiedFrames < logFrames)
                syncFiles(db, m_commitsSynced.load() ? QByteArray() : logFile);
            // Commits from now on may ask again.
            m_asked.store(false, std::memory_order_relaxed);
            lock.lock();
        }
        lock.unlock();
        if (db)
            sqlite3_close_v2(db);
    }

    // Syncs the database file, through the connection's own handle of it (closing a descriptor
    // of our own would drop the locks SQLite holds on the file for every connection of this
    // process), and the log, through a descriptor of its own (SQLite keeps no lock on the log
    // file, and this connection holds the log only during a copy).
    static void syncFiles(sqlite3 *db, const QByteArray &logFile)
    {
        sqlite3_file *f = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods
            && f->pMethods->xSync(f, SQLITE_SYNC_NORMAL) != SQLITE_OK)
            qCWarning(lcDocDb) << "Cannot sync the database after a checkpoint";
#ifdef Q_OS_UNIX
        if (logFile.isEmpty())
            return;
        if (const int log = ::open(logFile.constData(), O_RDONLY | O_CLOEXEC); log >= 0) {
            ::fdatasync(log);
            ::close(log);
        }
#else
        Q_UNUSED(logFile);
#endif
    }

    static void writeNote(const QString &file, qint64 instance, qint64 version)
    {
        if (file.isEmpty())
            return;
        QString error;
        if (!privatefiles::writeAtomically(file, QByteArray::number(instance) + ' ' + QByteArray::number(version) + '\n', &error))
            qCWarning(lcDocDb).noquote() << "Cannot note the version reached in" << file << error;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Where the version reached is noted, and the store's identity (under m_mutex).
    QString m_noteFile;
    qint64 m_instance = 0;
    std::atomic<qint64> m_reachedVersion{0};
    // When the last note was asked for (steady clock, ms).
    std::atomic<qint64> m_notedAt{0};
    // A note was asked for and not yet begun; asked for and not yet written.
    std::atomic<bool> m_noteWanted{false};
    std::atomic<bool> m_noteAsked{false};
    std::atomic<bool> m_commitsSynced{false};
    // A copy was asked for and not yet begun.
    std::atomic<bool> m_wanted{false};
    // A copy was asked for and is not over.
    std::atomic<bool> m_asked{false};
    // The thread waits to be woken (it looks by itself otherwise).
    std::atomic<bool> m_sleeping{false};
    bool m_stop = false;
    std::thread m_thread;
};

// Syncs the write-ahead log on a thread of its own, so that the serving thread goes on with the
// next commits while the disk takes the last ones: the commits are written to the log without a
// sync (synchronous=NORMAL) and a version counts as on the disk once a sync that began after its
// commit has returned. One sync covers every commit made before it began, so syncs follow one
// another as fast as the disk allows and each takes all that came meanwhile.
class Engine::LogSyncer
{
public:
    // `synced` runs on this thread after each sync, with the version it covers.
    LogSyncer(QByteArray logFile, std::function<void(qint64)> synced)
        : m_logFile(std::move(logFile))
        , m_synced(std::move(synced))
        , m_thread([this] { run(); })
    {
    }
    ~LogSyncer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // Every commit up to `version` is in the log: it is to be synced.
    void request(qint64 version)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (version <= m_wanted)
                return;
            m_wanted = version;
        }
        m_wake.notify_one();
    }

    // Syncs what was asked for and not synced yet, on the calling thread (the engine closing).
    void finish()
    {
        qint64 wanted = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_syncing; });
            if (m_wanted <= m_done)
                return;
            wanted = m_wanted;
            m_syncing = true;
        }
        const bool ok = syncLog();
        const std::lock_guard lock(m_mutex);
        m_syncing = false;
        if (ok)
            m_done = wanted;
    }

private:
    bool syncLog() const
    {
#ifdef Q_OS_UNIX
        // A descriptor of its own: SQLite keeps no lock on the log, and a sync through any
        // descriptor of a file writes out all of it.
        const int log = ::open(m_logFile.constData(), O_RDONLY | O_CLOEXEC);
        if (log < 0)
            return errno == ENOENT;
        const int rc = ::fdatasync(log);
        ::close(log);
        return rc == 0;
#else
        return true;
#endif
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || (m_wanted > m_done && !m_syncing); });
            if (m_stop)
                return;
            const qint64 target = m_wanted;
            m_syncing = true;
            lock.unlock();
            if (!syncLog()) {
                // What the disk says it could not keep may already be gone from memory: nothing
                // written since the last good sync may be answered as stored, and a sync that
                // succeeds later would not bring it back. The server stops, as a database server
                // does, and its restart finds what the disk kept.
                qFatal("O disco recusou gravar o registro de escritas do banco (%s): o servidor para para não "
                       "responder como guardada uma escrita perdida.",
                       std::strerror(errno));
            }
            lock.lock();
            m_syncing = false;
            m_done = std::max(m_done, target);
            m_wake.notify_all();
            lock.unlock();
            m_synced(target);
            lock.lock();
        }
    }

    const QByteArray m_logFile;
    const std::function<void(qint64)> m_synced;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_wanted = 0;
    qint64 m_done = 0;
    bool m_syncing = false;
    bool m_stop = false;
    std::thread m_thread;
};

// What runs on the log sync thread after each sync (setOnSyncedBeside()), shared with that thread.
struct Engine::SyncedBeside
{
    std::mutex mutex;
    std::function<void(qint64)> released;
};

void Engine::setOnSyncedBeside(std::function<void(qint64)> released)
{
    if (!m_syncedBeside)
        m_syncedBeside = std::make_shared<SyncedBeside>();
    const std::lock_guard lock(m_syncedBeside->mutex);
    m_syncedBeside->released = std::move(released);
}

QString Engine::durability()
{
    // A file of SQLite's only.
    if (!m_db)
        return QString();
    const auto pragma = [this](const char *sql) {
        Stmt s = statement(sql);
        StatementReset reset{s};
        return s.step() == SQLITE_ROW ? s.text(0) : QString();
    };
    static const char *const levels[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
    const int level = pragma("PRAGMA synchronous").toInt();
    QString said = QStringLiteral("journal_mode=%1 synchronous=%2")
                       .arg(pragma("PRAGMA journal_mode"),
                            level >= 0 && level < 4 ? QLatin1String(levels[level]) : QString::number(level));
    // The commits' own syncs are the log syncer's (see commitDurably()).
    if (m_syncer)
        said += QStringLiteral(" wal_fdatasync=before_answer");
    return said;
}

QStringList Engine::weakenedDurability()
{
    if (!m_server)
        return {};
    Stmt s = statement("SELECT current_setting('fsync'), current_setting('synchronous_commit')");
    StatementReset reset{s};
    if (s.step() != SQLITE_ROW)
        return {};
    QStringList weakened;
    if (s.text(0) != QLatin1String("on"))
        weakened << QStringLiteral("fsync=%1").arg(s.text(0));
    if (s.text(1) == QLatin1String("off"))
        weakened << QStringLiteral("synchronous_commit=off");
    return weakened;
}

void Engine::checkpointInBackground()
{
    if (m_checkpointer || !m_db || m_filePath == QLatin1String(":memory:"))
        return;
    m_checkpointer = std::make_unique<Checkpointer>(m_filePath);
    if (m_durable)
        m_checkpointer->commitsSynced();
    if (m_durable && m_changeFeed)
        m_checkpointer->noteIn(reachedFile(), m_instanceId);
    // Replaces SQLite's automatic checkpoint in the commit.
    sqlite3_wal_hook(m_db, &Checkpointer::onCommit, m_checkpointer.get());
}

void Engine::commitDurably()
{
    settleCommits();
    if (!isOpen() || m_durable)
        return;
    // On a server, a commit is answered once its log is flushed (PostgreSQL's default, said
    // again in case the database or its role turned it off).
    // A file's log is synced by a thread of its own (LogSyncer): the commits write it without a
    // sync, and what they answer waits for the sync that covers them (awaitedSync()).
    const bool ownSyncs = !m_server && m_filePath != QLatin1String(":memory:");
    exec(m_server ? "SET synchronous_commit = on" : ownSyncs ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    m_durable = true;
    if (ownSyncs) {
        QPointer<Engine> self(this);
        if (!m_syncedBeside)
            m_syncedBeside = std::make_shared<SyncedBeside>();
        m_syncer = std::make_unique<LogSyncer>((m_filePath + QStringLiteral("-wal")).toUtf8(),
                                               [self, beside = m_syncedBeside](qint64 version) {
            {
                const std::lock_guard lock(beside->mutex);
                if (beside->released)
                    beside->released(version);
            }
            QMetaObject::invokeMethod(self, [self, version] {
                if (self)
                    self->logSynced(version);
            }, Qt::QueuedConnection);
        });
        m_syncedVersion = m_version;
    }
    if (m_checkpointer)
        m_checkpointer->commitsSynced();
    m_gatherTimer = new QTimer(this);
    m_gatherTimer->setSingleShot(true);
    m_gatherTimer->setTimerType(Qt::PreciseTimer);
    m_gatherTimer->setInterval(GatherMs);
    connect(m_gatherTimer, &QTimer::timeout, this, &Engine::gather);
    // (A server keeps its own log; the store's versions never go back there with a file put in
    // place.)
    if (!m_changeFeed || m_server || m_filePath == QLatin1String(":memory:"))
        return;
    QFile note(reachedFile());
    if (note.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = note.read(64).trimmed().split(' ');
        bool instanceRead = false;
        bool versionRead = false;
        const qint64 instance = parts.value(0).toLongLong(&instanceRead);
        const qint64 reached = parts.value(1).toLongLong(&versionRead);
        note.close();
        if (parts.size() == 2 && instanceRead && versionRead && instance == m_instanceId && reached > m_version) {
            // Versions handed out already would mean other documents here: every client's copy
            // starts again.
            const qint64 renamed = qint64(QRandomGenerator::system()->generate64() >> 1);
            beginWrite();
            try {
                Stmt s = statement("UPDATE docdb_meta SET value = ?1 WHERE key = 'instance'");
                StatementReset reset{s};
                s.bindInt(1, renamed);
                if (const int rc = s.step(); rc != SQLITE_DONE)
                    fail(codeFor(rc), QStringLiteral("Cannot rename the store"));
                commitWrite();
            } catch (...) {
                rollbackWrite();
                throw;
            }
            qCWarning(lcDocDb).noquote()
                << QStringLiteral("O banco %1 está na versão %2, atrás da %3 que já tinha alcançado (uma cópia mais antiga "
                                  "foi posta no lugar): ele recebe uma nova identidade e os aplicativos refazem suas cópias.")
                       .arg(m_filePath)
                       .arg(m_version)
                       .arg(reached);
            m_instanceId = renamed;
        }
    }
    if (!noteReached(m_version))
        qCWarning(lcDocDb).noquote() << "Cannot note the version reached in" << reachedFile();
    if (m_checkpointer)
        m_checkpointer->noteIn(reachedFile(), m_instanceId);
}

bool Engine::noteReached(qint64 version)
{
    QString error;
    return privatefiles::writeAtomically(reachedFile(), QByteArray::number(m_instanceId) + ' ' + QByteArray::number(version) + '\n',
                                         &error);
}

void Engine::noteOwnVersions(qint64 last)
{
    // The counter stood where what this engine knows ends: no other writer's commit came
    // between, and the changes of these versions are known too.
    if (m_follower && m_lockedVersion && *m_lockedVersion == m_knownTo)
        m_knownTo = std::max(m_knownTo, last);
    // (Another writer's versions read meanwhile may stand beyond this engine's last one.)
    raiseVersion(last, m_writeMark);
}

qint64 Engine::newMark()
{
    // Never 0, which stands for a version known without its mark.
    return qint64(QRandomGenerator::system()->generate64() >> 1) | 1;
}

void Engine::raiseVersion(qint64 version, qint64 mark)
{
    if (version <= m_version)
        return;
    m_version = version;
    m_mark = mark;
    if (!mark)
        return;
    m_marks.emplace_back(version, mark);
    if (m_marks.size() > MarksKept)
        m_marks.pop_front();
}

qint64 Engine::mark()
{
    return markOf(m_version);
}

qint64 Engine::markOf(qint64 version)
{
    // (A read connection reads the marks its writer keeps.)
    if ((!m_changeFeed && !m_readOnly) || version <= 0)
        return 0;
    if (version == m_version && m_mark)
        return m_mark;
    for (const auto &[v, mark] : m_marks)
        if (v == version)
            return mark;
    return storedMarkOf(version);
}

qint64 Engine::storedMarkOf(qint64 version)
{
    // The mark of the transaction that took the version (the first one from it on).
    Stmt s = statement("SELECT mark FROM docdb_marks WHERE version >= ?1 ORDER BY version LIMIT 1");
    StatementReset reset{s};
    s.bindInt(1, version);
    const int rc = s.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot read a version's mark"));
    return rc == SQLITE_ROW ? s.integer(0) : 0;
}

bool Engine::holds(qint64 version, qint64 mark)
{
    settleCommits();
    if (version <= 0)
        return true;
    // The version is this store's when the transaction that took it here has that mark: a store
    // behind it has none, one that went back and took it again has another. (Read from the
    // database, which may have gone back before this engine heard of it.)
    return mark != 0 && m_changeFeed && storedMarkOf(version) == mark;
}

void Engine::askSync()
{
    if (m_syncAsked >= m_version)
        return;
    m_syncer->request(m_version);
    m_syncAsked = m_version;
    m_syncsAsked.emplace_back(m_version, m_commitsApplied);
}

void Engine::committed()
{
    if (m_syncer)
        askSync();
    else if (m_durable && m_checkpointer)
        m_checkpointer->reached(m_version);
}

qint64 Engine::awaitedSync()
{
    if (!m_syncer || m_syncedVersion >= m_version)
        return 0;
    // (A version reached some other way than by a commit of this engine is synced too.)
    askSync();
    return m_version;
}

void Engine::logSynced(qint64 version)
{
    if (version <= m_syncedVersion)
        return;
    m_syncedVersion = version;
    // The commits this sync answers.
    const auto answered = std::find_if(m_syncsAsked.begin(), m_syncsAsked.end(),
                                       [version](const auto &asked) { return asked.first > version; });
    if (answered != m_syncsAsked.begin()) {
        const quint64 applied = std::prev(answered)->second;
        m_syncCohort = size_t(applied - m_commitsAnswered);
        m_commitsAnswered = applied;
        m_syncsAsked.erase(m_syncsAsked.begin(), answered);
    }
    if (m_checkpointer)
        m_checkpointer->reached(version);
    // What waited for the sync goes out first (the commits' answers among it), then the
    // listeners look at the commits.
    if (m_onSynced)
        m_onSynced(version);
    if (std::exchange(m_deliverAfterSync, false))
        deliverPending();
    // Then the commits that came during the sync go in together, and the next sync takes them.
    settleCommits();
}

void Engine::sizeCache()
{
    if (m_server)
        return;
    // A quarter of the file, from 32 MiB to 256 MiB: the indexes of a large collection stay in
    // memory, and a small file never holds more than it reads (the cache fills as pages are read).
    qint64 bytes = 0;
    if (m_filePath != QLatin1String(":memory:"))
        bytes = QFileInfo(m_filePath).size() + QFileInfo(m_filePath + QStringLiteral("-wal")).size();
    const qint64 kib = std::clamp<qint64>(bytes / 4 / 1024, 32 * 1024, 256 * 1024);
    if (kib == m_cacheKiB)
        return;
    m_cacheKiB = kib;
    exec(("PRAGMA cache_size=-" + std::to_string(kib)).c_str());
}

void Engine::close()
{
    settleCommits();
    m_follower.reset();
    // What was committed is on the disk before the version reached is noted.
    if (m_syncer) {
        m_syncer->finish();
        m_syncer.reset();
    }
    // The checkpoints' connection closes first, so that closing the last one copies the log in.
    if (m_db && m_checkpointer)
        sqlite3_wal_hook(m_db, nullptr, nullptr);
    m_checkpointer.reset();
    // The thread's last note may be older than the last commit.
    if (m_db && m_durable && m_changeFeed && m_filePath != QLatin1String(":memory:"))
        noteReached(m_version);
    for (const auto &l : m_listeners)
        l->active = false;
    m_listeners.clear();
    if (m_pollTimer)
        m_pollTimer->stop();
    for (auto &[sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (m_db) {
        if (m_inWrite)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // The server drops an unfinished transaction with its connection (its statements go
    // before it).
    m_serverStatements.clear();
    m_readVersions.reset();
    m_server.reset();
}

void Engine::fail(const QString &code, const QString &what)
{
    const QString detail = m_server ? m_server->errorMessage()
                           : m_db   ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                    : QStringLiteral("database closed");
    // Whatever the statement, a failure of the disk (full, an I/O error) or of a lock passes: the
    // write may be sent again (a client keeps it queued), while "internal" would make it drop
    // the write as refused.
    QString said = code;
    if (isOpen() && code == QLatin1String("internal")) {
        const QString fromDatabase = codeFor(m_server ? m_server->errorCode() : sqlite3_errcode(m_db));
        if (fromDatabase != QLatin1String("internal"))
            said = fromDatabase;
    }
    if (m_server) {
        // The database server's own words (its address among them) stay in the server's log:
        // the caller, who may be any client, hears only what became of its request.
        m_connectionLost = (m_server->errorCode() & 0xFF) == SQLITE_IOERR;
        qCWarning(lcDocDb).noquote() << what + QStringLiteral(": ") + detail;
        if (said == QLatin1String("unavailable"))
            throw unreachable();
        throw BackendError(said, QStringLiteral("Falha no banco de dados do servidor."));
    }
    throw BackendError(said, what + QStringLiteral(": ") + detail);
}

void Engine::exec(const char *sql)
{
    if (!isOpen())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    const int rc = m_server ? m_server->exec(sql) : sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(codeFor(rc), QString::fromUtf8(sql).left(80));
}

sqlite3_stmt *Engine::prepare(const std::string &sql)
{
    if (!m_db)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second;
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(codeFor(rc), QStringLiteral("Cannot prepare %1").arg(QString::fromStdString(sql).left(120)));
    m_statements.emplace(sql, stmt);
    return stmt;
}

Stmt Engine::statement(const std::string &sql)
{
    if (!m_server)
        return Stmt{prepare(sql), nullptr};
    // Between writes a lost connection is made again (a write that lost its connection fails
    // whole: its transaction went with it).
    // (Not inside a delivery's snapshot either: its reads fail with it, rather than go on
    // outside it.)
    if (!m_inWrite && !m_inSnapshot && !m_server->reconnect()) {
        m_connectionLost = true;
        qCWarning(lcDocDb).noquote() << QStringLiteral("The database %1 cannot be reached: %2").arg(m_server->name(), m_server->errorMessage());
        throw unreachable();
    }
    auto it = m_serverStatements.find(sql);
    if (it == m_serverStatements.end())
        it = m_serverStatements.emplace(sql, m_server->prepare(sql)).first;
    return Stmt{nullptr, it->second.get()};
}

bool Engine::inTransaction() const
{
    if (m_server)
        return m_server->inTransaction();
    return m_db && !sqlite3_get_autocommit(m_db);
}

void Engine::trimStatements()
{
    // Queries with other shapes (IN lists, cursors) make other statements; forget them all now
    // and then. Only called between operations, when no statement is in use.
    if (m_serverStatements.size() > 400 && !m_inWrite)
        m_serverStatements.clear();
    if (m_statements.size() <= 400 || m_inWrite)
        return;
    for (auto &[text, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
}

// ---- catalog -----------------------------------------------------------------------------------

void Engine::loadCatalog()
{
    // Read whole before it replaces the catalog held: a read cut short (the database's connection
    // lost midway) would leave collections out, which this engine would then take for missing
    // (their documents unread, their tables registered again and refused). Until a read succeeds,
    // the catalog held counts as stale, so that the next operation reads it again.
    m_catalogVersion = -1;
    const auto finished = [this](int rc) {
        if (rc != SQLITE_DONE)
            fail(codeFor(rc), QStringLiteral("Cannot read the catalog"));
    };
    // The version first: outside a write, on a database server each statement reads the
    // database as it is then, and another instance may change the catalog between two of them.
    // Read before the tables, the version is at most as new as what they hold, so such a change
    // leaves the catalog held older than the database's version and read again at the next
    // operation; read after them, it would name a catalog this one lacks (a collection taken for
    // missing, a key column made a second time), and nothing would read it again.
    qint64 catalogVersion = 0;
    {
        Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'catalog'");
        StatementReset reset{s};
        const int rc = s.step();
        if (rc == SQLITE_ROW)
            catalogVersion = s.integer(0);
        else
            finished(rc);
    }
    QHash<QString, TableInfo> tables;
    {
        Stmt s = statement("SELECT num, name FROM docdb_collections");
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            TableInfo t;
            t.num = int(s.integer(0));
            t.data = "d_" + std::to_string(t.num);
            t.arrays = "a_" + std::to_string(t.num);
            tables.insert(s.text(1), t);
        }
        finished(rc);
    }
    {
        Stmt s = statement("SELECT c.name, f.field FROM docdb_array_fields f "
                                  "JOIN docdb_collections c ON c.num = f.num");
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            auto it = tables.find(s.text(0));
            if (it != tables.end())
                it->arrayFields.push_back(s.text(1));
        }
        finished(rc);
    }
    {
        Stmt s = statement("SELECT c.name, f.field, f.col FROM docdb_fields f "
                                  "JOIN docdb_collections c ON c.num = f.num ORDER BY f.col");
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            auto it = tables.find(s.text(0));
            if (it != tables.end())
                it->keyColumns.emplace_back(s.text(1), s.string(2));
        }
        finished(rc);
    }
    std::unordered_set<std::string> indexes;
    {
        Stmt s = statement(m_server ? "SELECT indexname::text FROM pg_indexes WHERE schemaname = current_schema()"
                                    : "SELECT name FROM sqlite_master WHERE type = 'index'");
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            indexes.insert(s.string(0));
        finished(rc);
    }
    m_tables = std::move(tables);
    m_indexes = std::move(indexes);
    m_catalogVersion = catalogVersion;
    m_catalogDirty = false;
    m_catalogMoved = false;
}

bool Engine::catalogCurrent()
{
    Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'catalog'");
    StatementReset reset{s};
    return s.step() == SQLITE_ROW && s.integer(0) == m_catalogVersion;
}

void Engine::beginServerRead(bool held, const std::string &snapshot)
{
    // A connection lost since the last read (the database restarted) is made again first.
    if (!m_server->reconnect())
        fail(QStringLiteral("unavailable"), QStringLiteral("Cannot reach the database"));
    // One snapshot for the whole read, taken by its first statement: it holds every commit
    // answered before this call (a commit is answered once the database has it). The catalog's
    // version and the store's are read in it (one statement), sent with the BEGIN, and, when
    // `held`, with the read's first statement too: one round trip.
    if (!m_readVersions)
        m_readVersions = m_server->prepare("SELECT c.value, v.value, (SELECT mark FROM docdb_marks WHERE version = v.value) "
                                           "FROM docdb_meta c, docdb_meta v WHERE c.key = 'catalog' AND v.key = 'version'");
    m_catalogMoved = false;
    if (snapshot.empty()) {
        m_server->holdBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", *m_readVersions);
        m_versionsHeld = true;
        if (held)
            return;
    }
    try {
        if (snapshot.empty()) {
            takeReadVersions();
        } else {
            // Another transaction's snapshot (the serving connection's delivery), taken before
            // any statement of this one, with the versions' read in one round trip. (Its name is
            // the database's own: hex digits and dashes.)
            if (!std::all_of(snapshot.begin(), snapshot.end(), [](char c) { return std::isxdigit(uchar(c)) || c == '-'; }))
                fail(QStringLiteral("internal"), QStringLiteral("Malformed snapshot name"));
            if (m_server->execBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY") != SQLITE_OK
                || m_server->execBeforeNext("SET TRANSACTION SNAPSHOT '" + snapshot + "'") != SQLITE_OK)
                fail(QStringLiteral("unavailable"), QStringLiteral("Cannot reach the database"));
            tookReadVersions(m_readVersions->step());
        }
        // The writer added tables, key columns, array fields or indexes since the catalog was
        // read: read it again as this snapshot has it.
        if (m_catalogMoved) {
            m_serverStatements.clear();
            loadCatalog();
        }
    } catch (...) {
        endRead();
        throw;
    }
}

void Engine::takeReadVersions()
{
    if (std::exchange(m_versionsHeld, false))
        tookReadVersions(m_server->heldStep());
}

void Engine::tookReadVersions(int rc)
{
    ServerStatement &s = *m_readVersions;
    const qint64 catalog = rc == SQLITE_ROW ? s.integer(0) : 0;
    const qint64 version = rc == SQLITE_ROW ? s.integer(1) : 0;
    const qint64 mark = rc == SQLITE_ROW ? s.integer(2) : 0;
    s.reset();
    if (rc != SQLITE_ROW)
        fail(codeFor(rc), QStringLiteral("Cannot read the version"));
    m_version = version;
    m_mark = mark;
    // (A catalog read again since, inside this snapshot, is this snapshot's.)
    m_catalogMoved = catalog != m_catalogVersion;
}

void Engine::beginAnswer()
{
    if (m_server)
        beginServerRead(true);
    else
        beginRead();
}

bool Engine::catalogMovedForRead()
{
    if (!m_server)
        return false;
    takeReadVersions();
    if (!m_catalogMoved)
        return false;
    m_serverStatements.clear();
    loadCatalog();
    return true;
}

Engine::TableInfo *Engine::table(const QString &collectionId, bool refresh)
{
    auto it = m_tables.find(collectionId);
    if (it != m_tables.end())
        return &it.value();
    if (!refresh || m_inWrite || catalogCurrent())
        return nullptr;
    loadCatalog();
    it = m_tables.find(collectionId);
    return it == m_tables.end() ? nullptr : &it.value();
}

Engine::TableInfo &Engine::createTable(const QString &collectionId)
{
    TableInfo t;
    {
        Stmt s = statement(m_server ? "INSERT INTO docdb_collections(name) VALUES(?1) RETURNING num"
                                    : "INSERT INTO docdb_collections(name) VALUES(?1)");
        StatementReset reset{s};
        s.bindUtf8(1, collectionId.toUtf8());
        const int rc = s.step();
        if (rc != (m_server ? SQLITE_ROW : SQLITE_DONE))
            fail(codeFor(rc), QStringLiteral("Cannot register collection"));
        t.num = int(m_server ? s.integer(0) : sqlite3_last_insert_rowid(m_db));
    }
    t.data = "d_" + std::to_string(t.num);
    t.arrays = "a_" + std::to_string(t.num);
    m_catalogDirty = true;
    if (m_server) {
        // Paths compare byte by byte, as SQLite's text does (the "C" collation).
        exec("CREATE TABLE " + t.data
             + "(rid bigserial PRIMARY KEY, parent text COLLATE \"C\" NOT NULL, id text COLLATE \"C\" NOT NULL, "
               "data bytea NOT NULL)");
        exec("CREATE UNIQUE INDEX " + t.data + "_path ON " + t.data + "(parent, id)");
        exec("CREATE TABLE " + t.arrays
             + "(field text COLLATE \"C\" NOT NULL, elem bytea NOT NULL, rid bigint NOT NULL, "
               "PRIMARY KEY(field, elem, rid))");
    } else {
        exec(("CREATE TABLE " + t.data
              + "(rid INTEGER PRIMARY KEY, parent TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL)")
                 .c_str());
        exec(("CREATE UNIQUE INDEX " + t.data + "_path ON " + t.data + "(parent, id)").c_str());
        exec(("CREATE TABLE " + t.arrays
              + "(field TEXT NOT NULL, elem BLOB NOT NULL, rid INTEGER NOT NULL, PRIMARY KEY(field, elem, rid)) "
                "WITHOUT ROWID")
                 .c_str());
    }
    exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");
    ++m_catalogVersion;
    ++m_schemaChanges;
    return *m_tables.insert(collectionId, t);
}

void Engine::ensureArrayField(const QString &collectionId, const QString &field)
{
    TableInfo *t = table(collectionId, false);
    if (!t || std::find(t->arrayFields.begin(), t->arrayFields.end(), field) != t->arrayFields.end())
        return;
    if (readsOnly())
        throw WriterNeeded{};
    // Inside a write of the caller's (the offline cache queries in its own transactions), the
    // field joins that write.
    const bool own = !m_inWrite;
    if (own)
        beginWrite();
    try {
        t = table(collectionId, false);
        if (t && std::find(t->arrayFields.begin(), t->arrayFields.end(), field) == t->arrayFields.end()) {
            Stmt s = statement("INSERT OR IGNORE INTO docdb_array_fields(num, field) VALUES(?1, ?2)");
            {
                StatementReset reset{s};
                s.bindInt(1, t->num);
                s.bindUtf8(2, field.toUtf8());
                if (s.step() != SQLITE_DONE)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot register array field"));
            }
            m_catalogDirty = true;
            // Index the arrays already stored.
            const std::string path = utf8(field);
            Stmt scan = statement("SELECT rid, data FROM " + t->data);
            Stmt insert = statement("INSERT OR IGNORE INTO " + t->arrays + "(field, elem, rid) VALUES(?1, ?2, ?3)");
            StatementReset resetScan{scan};
            std::vector<std::string> keys;
            int scanned;
            while ((scanned = scan.step()) == SQLITE_ROW) {
                keys.clear();
                const std::string_view data = scan.view(1);
                if (!detail::storedArrayKeys(data.data(), qsizetype(data.size()), path, keys))
                    continue;
                for (const std::string &k : keys) {
                    StatementReset resetInsert{insert};
                    insert.bindText(1, path.data(), int(path.size()));
                    insert.bindBlob(2, k.data(), int(k.size()));
                    insert.bindInt(3, scan.integer(0));
                    if (insert.step() != SQLITE_DONE)
                        fail(QStringLiteral("internal"), QStringLiteral("Cannot index array"));
                }
            }
            if (scanned != SQLITE_DONE)
                fail(codeFor(scanned), QStringLiteral("Cannot read the arrays to index"));
            exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");
            ++m_catalogVersion;
            ++m_schemaChanges;
            t->arrayFields.push_back(field);
        }
        if (own)
            commitWrite();
    } catch (...) {
        if (own)
            rollbackWrite();
        throw;
    }
}

void Engine::ensureKeyColumns(const QString &collectionId, const std::vector<QString> &fields)
{
    const bool own = !m_inWrite;
    if (own)
        beginWrite();
    try {
        TableInfo *t = table(collectionId, false);
        for (const QString &field : fields) {
            if (!t || t->keyColumn(field))
                continue;
            // Named by number: a field path may hold any character.
            int next = 1;
            for (const auto &[f, column] : t->keyColumns)
                next = std::max(next, std::stoi(column.substr(1)) + 1);
            const std::string column = "k" + std::to_string(next);
            if (m_server) {
                // The server has no function of ours: the keys are read here and written back.
                exec("ALTER TABLE " + t->data + " ADD COLUMN " + column + " bytea");
                Stmt scan = statement("SELECT rid, data FROM " + t->data);
                Stmt fill = statement("UPDATE " + t->data + " SET " + column + " = ?1 WHERE rid = ?2");
                StatementReset resetScan{scan};
                const std::string path = utf8(field);
                std::string key;
                int scanned;
                while ((scanned = scan.step()) == SQLITE_ROW) {
                    const std::string_view data = scan.view(1);
                    key.clear();
                    if (!detail::storedFieldKey(data.data(), qsizetype(data.size()), path, key))
                        continue;
                    StatementReset resetFill{fill};
                    fill.bindBlob(1, key.data(), qsizetype(key.size()));
                    fill.bindInt(2, scan.integer(0));
                    if (const int rc = fill.step(); rc != SQLITE_DONE)
                        fail(codeFor(rc), QStringLiteral("Cannot fill a key column"));
                }
                if (scanned != SQLITE_DONE)
                    fail(codeFor(scanned), QStringLiteral("Cannot read the documents to fill a key column"));
            } else {
                exec(("ALTER TABLE " + t->data + " ADD COLUMN " + column + " BLOB").c_str());
                exec(("UPDATE " + t->data + " SET " + column + " = vkey(data, " + sqlQuote(field) + ")").c_str());
            }
            Stmt s = statement("INSERT INTO docdb_fields(num, field, col) VALUES(?1, ?2, ?3)");
            {
                StatementReset reset{s};
                s.bindInt(1, t->num);
                s.bindUtf8(2, field.toUtf8());
                s.bindText(3, column.data(), int(column.size()), true);
                if (s.step() != SQLITE_DONE)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot register a key column"));
            }
            m_catalogDirty = true;
            exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");
            ++m_catalogVersion;
            ++m_schemaChanges;
            t->keyColumns.emplace_back(field, column);
        }
        if (own)
            commitWrite();
    } catch (...) {
        if (own)
            rollbackWrite();
        throw;
    }
    // Statements prepared before the new columns read the table as it was.
    for (auto &[sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    m_serverStatements.clear();
}

Engine::Compiled Engine::compileWithColumns(const QueryShape &shape, TableInfo *&t, bool forCount)
{
    Compiled c = compile(shape, *t, forCount);
    if (c.missingKeys.empty())
        return c;
    ensureKeyColumns(shape.collectionId, c.missingKeys);
    t = table(shape.collectionId, true);
    if (!t)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("The collection vanished"));
    return compile(shape, *t, forCount);
}

bool Engine::serverHasIndex(const std::string &name)
{
    Stmt s = statement("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?1");
    StatementReset reset{s};
    s.bindText(1, name.data(), qsizetype(name.size()), true);
    return s.step() == SQLITE_ROW;
}

void Engine::ensureIndexes(const Compiled &compiled)
{
    for (const auto &[name, definition] : compiled.indexes) {
        if (m_indexes.count(name))
            continue;
        if (readsOnly()) {
            // The writer makes indexes without a change of the catalog: one it made since the
            // catalog was read is found in the database.
            if (!m_server || !serverHasIndex(name))
                throw WriterNeeded{};
            m_indexes.insert(name);
            continue;
        }
        if (m_server) {
            // Inside a write a failed statement would end its transaction: the index is made
            // within a savepoint of its own.
            const bool nested = m_server->inTransaction();
            const int rc = m_server->exec(nested ? "SAVEPOINT make_index; " + definition + "; RELEASE make_index"
                                                 : definition);
            if (rc != SQLITE_OK) {
                const QString why = m_server->errorMessage();
                if (nested && m_server->exec("ROLLBACK TO make_index; RELEASE make_index") != SQLITE_OK)
                    fail(QStringLiteral("unavailable"), QStringLiteral("Cannot create index"));
                qCWarning(lcDocDb) << "Cannot create index" << QString::fromStdString(name) << why;
                continue;
            }
        } else if (sqlite3_exec(m_db, definition.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The query still runs, only slower; the next one tries again.
            qCWarning(lcDocDb) << "Cannot create index" << QString::fromStdString(name) << sqlite3_errmsg(m_db);
            continue;
        }
        m_indexes.insert(name);
        ++m_schemaChanges;
        // Made inside a write that may yet be rolled back: the write's end reads the indexes
        // again then, so that no query names one that is not there.
        if (m_inWrite)
            m_catalogDirty = true;
    }
}

// ---- write transactions ------------------------------------------------------------------------

bool Engine::beginWrite(bool wait)
{
    if (std::exchange(m_writeBegun, false))
        return true;
    if (readsOnly())
        throw WriterNeeded{};
    if (!isOpen())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    if (m_inWrite)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("Nested write"));
    m_lastWritten.clear();
    m_writeVersion.reset();
    // Prepared once (as every statement of a commit): a write is mostly short, and compiling
    // its statements each time would cost as much as running them.
    Stmt begin = statement(m_server ? "BEGIN" : "BEGIN IMMEDIATE");
    // On a database server the version counter's lock below goes with it.
    const int rc = m_server && m_changeFeed ? begin.stepLater() : begin.step();
    begin.reset();
    if (rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot start a write"));
    m_inWrite = true;
    m_lockedVersion.reset();
    try {
        if (m_server && m_changeFeed) {
            // Several instances may write the database: each write holds the version counter's
            // row from its start to its end, so that the writes of all instances follow each
            // other whole, each seeing the catalog, the documents and the applied-batch keys as
            // the one before it left them (a key column another instance added is filled by this
            // write too, a batch another instance applied is known here).
            // Both rows locked: a statement that waited for a lock reads again only the rows
            // it locks, so the catalog's row is locked too, to be read as the write before left
            // it (a table that write made is known here, not made twice).
            Stmt lock = statement(wait ? "SELECT v.value, c.value FROM docdb_meta v, docdb_meta c "
                                         "WHERE v.key = 'version' AND c.key = 'catalog' FOR UPDATE"
                                       : "SELECT v.value, c.value FROM docdb_meta v, docdb_meta c "
                                         "WHERE v.key = 'version' AND c.key = 'catalog' FOR UPDATE SKIP LOCKED");
            StatementReset reset{lock};
            const int locked = lock.step();
            if (!wait && locked == SQLITE_DONE) {
                // Another writer holds them. Nothing was read or written: the ROLLBACK goes with
                // the connection's next statement.
                m_server->execUnawaited("ROLLBACK");
                m_inWrite = false;
                return false;
            }
            if (locked != SQLITE_ROW)
                fail(codeFor(locked), QStringLiteral("Cannot lock the version"));
            m_lockedVersion = lock.integer(0);
            // Behind what this engine served: the database went back.
            if (*m_lockedVersion < m_version)
                foundBehind(*m_lockedVersion, 0);
            if (lock.integer(1) != m_catalogVersion)
                loadCatalog();
        } else if (!catalogCurrent()) {
            loadCatalog();
        }
    } catch (...) {
        rollbackWrite();
        throw;
    }
    return true;
}

bool Engine::writerBusy()
{
    if (!m_server || !m_changeFeed || m_writeBegun)
        return false;
    if (m_writerWaitSince.isValid() && m_writerWaitSince.hasExpired(MaxWriterWaitMs)) {
        m_writerWaitSince.invalidate();
        if (m_writerRetry)
            m_writerRetry->stop();
        return false;
    }
    if (!m_writerRetry) {
        m_writerRetry = new QTimer(this);
        m_writerRetry->setSingleShot(true);
        m_writerRetry->setTimerType(Qt::PreciseTimer);
        m_writerRetry->setInterval(WriterRetryMs);
        connect(m_writerRetry, &QTimer::timeout, this, [this] { flushCommits(true); });
    }
    // Tried a moment ago: the retry (or the other writer's commit) comes.
    if (m_writerRetry->isActive())
        return true;
    try {
        if (beginWrite(false)) {
            m_writeBegun = true;
            m_writerWaitSince.invalidate();
            return false;
        }
    } catch (const BackendError &) {
        // The group meets the failure itself.
        m_writerWaitSince.invalidate();
        return false;
    }
    if (!m_writerWaitSince.isValid())
        m_writerWaitSince.start();
    m_writerRetry->start();
    return true;
}

void Engine::commitWrite()
{
    const std::optional<qint64> raised = std::exchange(m_writeVersion, std::nullopt);
    m_writeMark = 0;
    if (raised) {
        // The versions this transaction took are known by a mark of their own, drawn now: a
        // store that went back and took them again for other commits marks them otherwise.
        {
            Stmt mark = statement("INSERT INTO docdb_marks(version, mark) VALUES(?1, ?2)");
            StatementReset marking{mark};
            m_writeMark = newMark();
            mark.bindInt(1, *raised);
            mark.bindInt(2, m_writeMark);
            if (const int rc = mark.stepLater(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot mark the version"));
        }
        if (m_server) {
            // The other instances on the database hear of the version once it is committed
            // (notifications go out at the commit, in commit order).
            // (Sent with the COMMIT: the counter's row is locked by this transaction since its start.)
            Stmt store = statement("WITH raised AS (UPDATE docdb_meta SET value = ?1 WHERE key = 'version' RETURNING value) "
                                   "SELECT pg_notify('" + std::string(FeedChannel) + "', value::text) FROM raised");
            StatementReset storing{store};
            store.bindInt(1, *raised);
            if (const int rc = store.stepLater(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot raise the version"));
        } else {
            Stmt store = statement("UPDATE docdb_meta SET value = ?1 WHERE key = 'version'");
            StatementReset storing{store};
            store.bindInt(1, *raised);
            if (const int rc = store.step(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot raise the version"));
            if (store.changes() != 1)
                throw BackendError(QStringLiteral("internal"), QStringLiteral("Cannot raise the version: it is missing"));
        }
    }
    Stmt commit = statement("COMMIT");
    const bool announced = m_server && raised && m_lockedVersion && *raised > *m_lockedVersion;
    if (announced)
        expectOwnCommit(*m_lockedVersion + 1, *raised);
    const int rc = commit.step();
    // A connection lost now may have taken the commit's answer, not the commit (unless it went
    // before the COMMIT ran: a write held back for it failed first).
    const bool unknown = m_server && (rc & 0xFF) == SQLITE_IOERR && commit.r->mayHaveRun();
    commit.reset();
    if (announced)
        settleOwnCommit(rc == SQLITE_DONE);
    if (rc != SQLITE_DONE) {
        m_commitUnknown = unknown;
        fail(codeFor(rc), QStringLiteral("Cannot commit"));
    }
    m_inWrite = false;
    m_catalogDirty = false;
}

void Engine::rollbackWrite()
{
    m_writeVersion.reset();
    if (inTransaction()) {
        if (m_server)
            m_server->exec("ROLLBACK");
        else
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    m_inWrite = false;
    // (On a server whose connection was lost the catalog is read again with the next operation.)
    if (m_catalogDirty && isOpen() && (!m_server || m_server->reconnect()))
        loadCatalog();
}

// ---- access ------------------------------------------------------------------------------------

void Engine::requireServer(const ClientState &client) const
{
    if (!client.admin && !m_connectivity.isOnline())
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("The service is currently unavailable: the device is offline."));
}

SnapshotMetadata Engine::metadataFor(const ClientState &client, Source source) const
{
    SnapshotMetadata m;
    if (source == Source::Cache)
        m.isFromCache = true;
    else if (source == Source::Default)
        m.isFromCache = !client.admin && !m_connectivity.isOnline();
    return m;
}

std::optional<Fields> Engine::lookup(const QString &documentPath)
{
    settleCommits();
    if (!isOpen())
        return std::nullopt;
    const QStringList segments = documentPath.split(QLatin1Char('/'));
    if (segments.size() < 2 || segments.size() % 2 != 0 || segments.contains(QString()))
        return std::nullopt;
    const QString collectionPath = documentPath.section(QLatin1Char('/'), 0, -2);
    const QString id = segments.last();
    TableInfo *t = table(path::lastSegment(collectionPath), !m_inWrite);
    std::optional<QByteArray> blob = t ? readBlob(*t, path::key(collectionPath), id) : std::nullopt;
    if (!blob)
        return std::nullopt;
    return detail::decodeDocument(*blob);
}

std::function<std::optional<Fields>(const QString &)> Engine::ruleLookup()
{
    return [this](const QString &documentPath) { return lookup(documentPath); };
}

QList<std::pair<QString, Fields>> Engine::documentsWhere(const QString &collectionPath, const QString &field,
                                                              const QVariant &value)
{
    settleCommits();
    QList<std::pair<QString, Fields>> found;
    if (!isOpen() || collectionPath.isEmpty() || collectionPath.split(QLatin1Char('/')).size() % 2 != 1)
        return found;
    QueryShape shape;
    shape.collectionPath = collectionPath;
    shape.collectionId = path::lastSegment(collectionPath);
    auto filter = std::make_shared<FilterNode>();
    filter->field = field;
    filter->op = Op::Equal;
    filter->value = value;
    shape.filters.push_back(filter);
    for (Row &row : queryRows(shape))
        found.append({row.id, detail::decodeDocument(row.blob)});
    return found;
}

void Engine::equipRequest(RuleRequest &request)
{
    request.lookup = ruleLookup();
    request.documentsWhere = [this](const QString &collectionPath, const QString &field, const QVariant &value) {
        return documentsWhere(collectionPath, field, value);
    };
}

Engine::Sight Engine::sight(const Identity &caller, const QString &documentPath, const std::optional<QByteArray> &existing,
                            const Fields *decoded, bool ofQuery)
{
    if (caller.isAdmin)
        return Sight::Shown;
    RuleRequest request;
    request.operation = RuleRequest::Operation::Get;
    request.path = documentPath;
    request.caller = caller;
    request.ofQuery = ofQuery;
    equipRequest(request);
    if (existing)
        request.existing = decoded ? *decoded : detail::decodeDocument(*existing);
    if (m_rules.allows(request))
        return Sight::Shown;
    if (!existing)
        return Sight::Refused;
    // The caller may not read it: the answer is the one the path would get without it.
    request.existing.reset();
    return m_rules.allows(request) ? Sight::Missing : Sight::Refused;
}

void Engine::readAs(const Identity &caller, const QString &documentPath, std::optional<QByteArray> &blob,
                    const Fields *decoded)
{
    switch (sight(caller, documentPath, blob, decoded)) {
    case Sight::Shown:
        return;
    case Sight::Missing:
        blob.reset();
        return;
    case Sight::Refused:
        throw denied();
    }
}

QueryAccess Engine::checkQuery(const Identity &caller, const QueryShape &shape)
{
    if (caller.isAdmin)
        return QueryAccess::Allowed;
    RuleRequest request;
    request.operation = RuleRequest::Operation::List;
    request.path = shape.group ? shape.collectionId : shape.collectionPath;
    request.collectionGroup = shape.group;
    request.caller = caller;
    equipRequest(request);
    std::vector<Conjunction> dnf{{}};
    for (const auto &f : shape.filters)
        dnf = product(dnf, disjunctiveForm(*f));
    for (const Conjunction &conj : dnf) {
        QueryConstraints c;
        for (const FilterNode *cond : conj) {
            if (cond->op == Op::Equal)
                c.equal.insert(cond->field, cond->value);
            else if (cond->op == Op::In && cond->value.toList().size() == 1)
                c.equal.insert(cond->field, cond->value.toList().first());
            else if (cond->op == Op::ArrayContains)
                c.arrayContains.insert(cond->field, cond->value);
        }
        request.alternatives.push_back(std::move(c));
    }
    const QueryAccess access = m_rules.queryAccess(request);
    if (access == QueryAccess::Denied)
        throw denied();
    checkViewedFields(request, shape);
    return access;
}

std::vector<Engine::Row> Engine::resultsFor(const Identity &caller, const QueryShape &shape, QueryAccess access,
                                            QHash<QString, Sight> *sights)
{
    if (access != QueryAccess::EachResult)
        return queryRows(shape);
    std::vector<Row> results;
    if (shape.limit == 0)
        return results;
    // Every match, in the query's order, by path alone (the rules read other documents meanwhile,
    // so no statement stays open across them); then each is read and judged until the limit is
    // reached, from the end for a limit to the last ones.
    QueryShape every = shape;
    every.limit = -1;
    std::vector<Row> matches = queryRows(every, false);
    const qsizetype wanted = shape.limit < 0 ? qsizetype(matches.size()) : qsizetype(shape.limit);
    auto consider = [&](Row &r) {
        // Looked up again each time: judging a document may add tables or key columns.
        const TableInfo *t = table(shape.collectionId, false);
        std::optional<QByteArray> blob = t ? readBlob(*t, r.parentKey, r.id) : std::nullopt;
        if (!blob)
            return;
        const QString collectionPath = shape.group ? path::fromKey(r.parentKey) : shape.collectionPath;
        const QString documentPath = collectionPath + QLatin1Char('/') + r.id;
        Sight seen;
        if (const auto known = sights ? sights->constFind(documentPath) : QHash<QString, Sight>::const_iterator();
            sights && known != sights->constEnd()) {
            seen = known.value();
        } else {
            seen = sight(caller, documentPath, blob, nullptr, true);
            if (sights)
                sights->insert(documentPath, seen);
        }
        if (seen != Sight::Shown)
            return;
        r.blob = std::move(*blob);
        results.push_back(std::move(r));
    };
    if (shape.limitToLast) {
        for (auto it = matches.rbegin(); it != matches.rend() && qsizetype(results.size()) < wanted; ++it)
            consider(*it);
        std::reverse(results.begin(), results.end());
    } else {
        for (auto it = matches.begin(); it != matches.end() && qsizetype(results.size()) < wanted; ++it)
            consider(*it);
    }
    return results;
}

BackendError Engine::refusalAsIfMissing(const WriteOp &op, const Identity &caller, const QDateTime &now)
{
    if (op.kind != WriteOp::Kind::Update)
        return denied();
    RuleRequest r;
    r.operation = RuleRequest::Operation::Create;
    r.path = op.collectionPath + QLatin1Char('/') + op.id;
    r.caller = caller;
    equipRequest(r);
    Fields created;
    detail::applyUpdate(created, op.data, now);
    r.incoming = std::move(created);
    if (!caller.isAdmin && !m_rules.allows(r))
        return denied();
    return BackendError(QStringLiteral("not-found"), QStringLiteral("No document to update: %1/%2").arg(op.collectionPath, op.id));
}

// ---- reads -------------------------------------------------------------------------------------

std::optional<QByteArray> Engine::readBlob(const TableInfo &t, const QString &parentKey, const QString &id, qint64 *rid)
{
    Stmt s = statement("SELECT rid, data FROM " + t.data + " WHERE parent = ?1 AND id = ?2");
    StatementReset reset{s};
    s.bindUtf8(1, parentKey.toUtf8());
    s.bindUtf8(2, id.toUtf8());
    const int rc = s.step();
    if (rc == SQLITE_ROW) {
        if (rid)
            *rid = s.integer(0);
        return s.blob(1);
    }
    if (rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot read a document"));
    return std::nullopt;
}

DocumentSnapshot Engine::getDocument(const std::shared_ptr<const ClientState> &client, const QString &collectionPath,
                                     const QString &id, Source source)
{
    settleCommits();
    trimStatements();
    if (source == Source::Server)
        requireServer(*client);
    const Identity caller = client->caller();
    TableInfo *t = table(path::lastSegment(collectionPath), true);
    std::optional<QByteArray> blob = t ? readBlob(*t, path::key(collectionPath), id) : std::nullopt;
    readAs(caller, collectionPath + QLatin1Char('/') + id, blob);
    applyView(caller, collectionPath + QLatin1Char('/') + id, blob);
    auto d = std::make_shared<DocumentSnapshot::Data>();
    d->client = client;
    d->collectionPath = collectionPath;
    d->id = id;
    d->exists = blob.has_value();
    if (blob)
        d->blob = std::move(*blob);
    d->metadata = metadataFor(*client, source);
    d->version = readVersion();
    return DocumentSnapshot(std::move(d));
}

std::optional<QByteArray> Engine::seenAs(const std::shared_ptr<const ClientState> &client, const QString &collectionPath,
                                        const QString &id)
{
    settleCommits();
    trimStatements();
    requireServer(*client);
    const QString documentPath = collectionPath + QLatin1Char('/') + id;
    std::optional<QByteArray> blob;
    std::optional<Fields> decoded;
    if (const auto known = m_lastWritten.constFind(documentPath); known != m_lastWritten.constEnd()) {
        blob = known->blob;
        decoded = known->decoded;
    } else {
        TableInfo *t = table(path::lastSegment(collectionPath), true);
        if (t)
            blob = readBlob(*t, path::key(collectionPath), id);
    }
    const Identity caller = client->caller();
    readAs(caller, documentPath, blob, decoded ? &*decoded : nullptr);
    applyView(caller, documentPath, blob);
    return blob;
}

void Engine::applyView(const Identity &caller, const QString &documentPath, std::optional<QByteArray> &blob)
{
    if (!blob || caller.isAdmin)
        return;
    RuleRequest request;
    request.operation = RuleRequest::Operation::Get;
    request.path = documentPath;
    request.caller = caller;
    equipRequest(request);
    const QStringList hidden = m_rules.hiddenKeys(request);
    const std::optional<QStringList> shown = m_rules.shownKeys(request);
    if (hidden.isEmpty() && !shown)
        return;
    Fields data = detail::decodeDocument(*blob);
    if (leaveOut(data, hidden, shown))
        blob = detail::encodeDocument(data);
}

bool Engine::leaveOut(Fields &data, const QStringList &hidden, const std::optional<QStringList> &shown)
{
    bool removed = false;
    for (const QString &key : hidden)
        removed = data.remove(key) > 0 || removed;
    if (shown) {
        for (auto it = data.begin(); it != data.end();) {
            if (shown->contains(it.key())) {
                ++it;
            } else {
                it = data.erase(it);
                removed = true;
            }
        }
    }
    return removed;
}

void Engine::applyViews(const Identity &caller, const QueryShape &shape, std::vector<Row> &rows)
{
    if (caller.isAdmin || rows.empty())
        return;
    // Every document of one collection shows the caller the same keys hidden by addView(): decided
    // once per collection (its parent document read once). A view that shows only some keys is
    // decided per document, where some view of that kind covers the collection. The rows of one
    // collection come one after the other (a query of one collection has no other), so the
    // decision of the last collection is kept at hand.
    QHash<QString, std::pair<QStringList, bool>> decided;
    QString lastCollection;
    QStringList hidden;
    bool narrowed = false;
    bool any = false;
    const auto requestFor = [&caller](const QString &collectionPath, const QString &id) {
        RuleRequest request;
        request.operation = RuleRequest::Operation::Get;
        request.path = collectionPath + QLatin1Char('/') + id;
        request.caller = caller;
        return request;
    };
    for (Row &r : rows) {
        const QString collectionPath = shape.group ? path::fromKey(r.parentKey) : shape.collectionPath;
        if (!any || collectionPath != lastCollection) {
            auto known = decided.find(collectionPath);
            if (known == decided.end()) {
                RuleRequest request = requestFor(collectionPath, r.id);
                equipRequest(request);
                known = decided.insert(collectionPath, {m_rules.hiddenKeys(request), m_rules.hasKeysOnlyView(collectionPath)});
            }
            hidden = known->first;
            narrowed = known->second;
            lastCollection = collectionPath;
            any = true;
        }
        if (hidden.isEmpty() && !narrowed)
            continue;
        std::optional<QStringList> shown;
        if (narrowed) {
            RuleRequest request = requestFor(collectionPath, r.id);
            equipRequest(request);
            shown = m_rules.shownKeys(request);
        }
        Fields data = detail::decodeDocument(r.blob);
        if (leaveOut(data, hidden, shown))
            r.blob = detail::encodeDocument(data);
    }
}

void Engine::checkViewedFields(RuleRequest &request, const QueryShape &shape)
{
    const QStringList hidden = m_rules.hiddenKeys(request);
    if (hidden.isEmpty())
        return;
    // A key, or a path inside it ("equipe_presente.nome").
    const auto names = [&hidden](const QString &field) {
        for (const QString &key : hidden)
            if (field == key || field.startsWith(key + QLatin1Char('.')))
                return true;
        return false;
    };
    std::function<bool(const FilterNode &)> filters = [&](const FilterNode &node) {
        if (node.kind == FilterNode::Kind::Field)
            return names(node.field);
        return std::any_of(node.children.begin(), node.children.end(), [&](const auto &child) { return filters(*child); });
    };
    for (const auto &f : shape.filters)
        if (filters(*f))
            throw denied();
    for (const OrderField &o : shape.orders)
        if (names(o.field))
            throw denied();
}

std::optional<QByteArray> Engine::readForTransaction(const ClientState &client, const QString &collectionPath,
                                                     const QString &id)
{
    settleCommits();
    requireServer(client);
    TableInfo *t = table(path::lastSegment(collectionPath), true);
    std::optional<QByteArray> blob = t ? readBlob(*t, path::key(collectionPath), id) : std::nullopt;
    readAs(client.caller(), collectionPath + QLatin1Char('/') + id, blob);
    return blob;
}

Engine::Compiled Engine::compile(const QueryShape &shape, const TableInfo &t, bool forCount)
{
    Compiled c;
    // The column holding a field's sort key; a field without one yet is noted for the caller.
    auto keyExpr = [&](const QString &field) -> std::string {
        if (const std::string *column = t.keyColumn(field))
            return *column;
        if (std::find(c.missingKeys.begin(), c.missingKeys.end(), field) == c.missingKeys.end())
            c.missingKeys.push_back(field);
        return "NULL";
    };
    // A condition that always holds, and the key below every other (the empty one), as each
    // database writes them; on a server the planner needs no push away from the path index.
    const std::string always = m_server ? "true" : "1";
    const std::string emptyKey = m_server ? "'\\x'::bytea" : "x''";
    const char *parentDriven = m_server ? "parent = " : "+parent = ";
    auto param = [&c](Bind b) {
        c.binds.push_back(std::move(b));
        return "?" + std::to_string(c.binds.size());
    };
    auto blobParam = [&](std::string bytes) {
        Bind b;
        b.kind = Bind::Blob;
        b.bytes = std::move(bytes);
        return param(std::move(b));
    };
    auto textParam = [&](const QString &text) {
        Bind b;
        b.kind = Bind::Text;
        b.bytes = utf8(text);
        return param(std::move(b));
    };

    // Filters as an OR of ANDs.
    std::vector<Conjunction> dnf{{}};
    for (const auto &f : shape.filters)
        dnf = product(dnf, disjunctiveForm(*f));
    for (const Conjunction &conj : dnf)
        for (const FilterNode *cond : conj) {
            checkField(cond->field);
            if (isListOp(cond->op))
                listOperand(*cond);
        }

    const std::vector<OrderField> orders = effectiveOrders(shape, dnf);
    for (const OrderField &o : orders)
        checkField(o.field);
    const bool lastDescending = orders.empty() ? false : orders.back().descending;
    const bool firstDescending = orders.empty() ? false : orders.front().descending;

    const std::string parentParam = shape.group ? std::string() : textParam(path::key(shape.collectionPath));

    auto keyList = [&](const FilterNode &cond) {
        std::vector<std::string> keys;
        for (const QVariant &v : listOperand(cond)) {
            std::string key = detail::valueKey(v);
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
        std::string sql;
        for (size_t i = 0; i < keys.size(); ++i)
            sql += (i ? "," : "") + blobParam(keys[i]);
        return std::make_pair(sql, keys);
    };

    // One condition other than a range.
    auto conditionSql = [&](const FilterNode &cond, bool &unsatisfiable) -> std::string {
        const std::string k = keyExpr(cond.field);
        switch (cond.op) {
        case Op::Equal:
            return k + " = " + blobParam(detail::valueKey(cond.value));
        case Op::NotEqual:
            return k + " <> " + blobParam(detail::valueKey(cond.value));
        case Op::In:
            return k + " IN (" + keyList(cond).first + ")";
        case Op::NotIn: {
            const auto [sql, keys] = keyList(cond);
            if (std::find(keys.begin(), keys.end(), std::string(1, char(detail::KeyNull))) != keys.end())
                unsatisfiable = true; // not-in with null matches nothing
            return k + " NOT IN (" + sql + ") AND " + k + " <> " + blobParam(std::string(1, char(detail::KeyNull)));
        }
        case Op::ArrayContains:
        case Op::ArrayContainsAny: {
            if (std::find(c.arrayFields.begin(), c.arrayFields.end(), cond.field) == c.arrayFields.end())
                c.arrayFields.push_back(cond.field);
            std::string sql = "rid IN (SELECT rid FROM " + t.arrays + " WHERE field = " + sqlQuote(cond.field);
            if (cond.op == Op::ArrayContains)
                return sql + " AND elem = " + blobParam(detail::valueKey(cond.value)) + ")";
            return sql + " AND elem IN (" + keyList(cond).first + "))";
        }
        default:
            return always;
        }
    };

    // The index a conjunction wants: equalities, then IN fields, then the order (or, for an arm
    // of an OR, the first inequality), then the path. Returns its name ("" when the path index
    // serves or the array table drives the search).
    auto addIndex = [&](const Conjunction &conj, bool withOrder) -> std::string {
        std::vector<QString> eq, in;
        QString inequality;
        for (const FilterNode *cond : conj) {
            if (cond->op == Op::ArrayContains || cond->op == Op::ArrayContainsAny)
                return {};
            if (cond->op == Op::Equal)
                eq.push_back(cond->field);
            else if (cond->op == Op::In)
                in.push_back(cond->field);
            else if (inequality.isEmpty() && isInequality(cond->op))
                inequality = cond->field;
        }
        std::sort(eq.begin(), eq.end());
        eq.erase(std::unique(eq.begin(), eq.end()), eq.end());
        std::vector<std::string> cols;
        if (!shape.group)
            cols.push_back("parent");
        for (const QString &f : eq)
            cols.push_back(keyExpr(f));
        for (const QString &f : in)
            if (std::find(eq.begin(), eq.end(), f) == eq.end())
                cols.push_back(keyExpr(f));
        bool ordered = false;
        if (withOrder) {
            for (const OrderField &o : orders) {
                if (std::find(eq.begin(), eq.end(), o.field) != eq.end())
                    continue;
                cols.push_back(keyExpr(o.field) + (o.descending != firstDescending ? " DESC" : ""));
                ordered = true;
            }
        } else if (!inequality.isEmpty()) {
            cols.push_back(keyExpr(inequality));
            ordered = true;
        }
        if (!ordered && eq.empty() && in.empty())
            return {};
        // A count visits every match in no order: its index stops at the fields (the row number
        // SQLite keeps in each entry is all it needs besides), about half as wide as one that
        // also orders ties by path. Queries that return documents keep the path at the end.
        const bool narrow = forCount && !shape.start && !shape.end && shape.limit < 0;
        const std::string tail = (withOrder && lastDescending != firstDescending) ? " DESC" : "";
        if (shape.group && !narrow)
            cols.push_back("parent" + tail);
        if (!narrow)
            cols.push_back("id" + tail);
        std::string def;
        for (size_t i = 0; i < cols.size(); ++i)
            def += (i ? "," : "") + cols[i];
        char name[48];
        std::snprintf(name, sizeof name, "x%d_%016llx", t.num, static_cast<unsigned long long>(fnv1a(def)));
        c.indexes.emplace_back(name, "CREATE INDEX IF NOT EXISTS " + std::string(name) + " ON " + t.data + "(" + def + ")");
        return name;
    };

    struct Arm
    {
        std::string where;
        std::string index;
    };
    std::vector<Arm> arms;
    for (const Conjunction &conj : dnf) {
        bool unsatisfiable = false;
        bool arrayDriven = false;
        std::vector<std::string> terms;
        for (const FilterNode *cond : conj) {
            if (cond->op == Op::ArrayContains || cond->op == Op::ArrayContainsAny)
                arrayDriven = true;
            if (!isRange(cond->op))
                terms.push_back(conditionSql(*cond, unsatisfiable));
        }
        // Ranges on one field become one lower and one upper bound (the tightest), so that the
        // index range is exact whatever bound SQLite would have picked.
        for (const auto &[field, bounds] : rangesOf(conj)) {
            const auto &[lo, hi] = bounds;
            if (emptyRange(lo, hi))
                unsatisfiable = true;
            const std::string k = keyExpr(field);
            terms.push_back(k + (lo.inclusive ? " >= " : " > ") + blobParam(lo.key) + " AND " + k
                            + (hi.inclusive ? " <= " : " < ") + blobParam(hi.key));
        }
        if (unsatisfiable)
            continue;
        // With an array condition the array table drives the search: the unary + keeps SQLite
        // from walking the whole collection through the path index instead.
        if (!shape.group)
            terms.insert(terms.begin(), (arrayDriven ? parentDriven : "parent = ") + parentParam);
        std::string sql;
        for (size_t i = 0; i < terms.size(); ++i)
            sql += (i ? " AND " : "") + terms[i];
        arms.push_back(Arm{sql.empty() ? always : sql, addIndex(conj, dnf.size() == 1)});
    }
    if (arms.empty()) {
        c.empty = true;
        return c;
    }

    // Order columns: the order fields, then the path.
    struct Column
    {
        std::string expr;
        bool descending;
    };
    std::vector<Column> columns;
    for (const OrderField &o : orders)
        columns.push_back({keyExpr(o.field), o.descending});
    if (shape.group)
        columns.push_back({"parent", lastDescending});
    columns.push_back({"id", lastDescending});

    auto cursorSql = [&](const Cursor &cursor, bool isStart) {
        std::vector<std::string> values;
        if (cursor.document) {
            const DocumentSnapshot &doc = *cursor.document;
            if (!doc.exists())
                throw invalid(QStringLiteral("A cursor document must exist"));
            // A document read through the team server carries its fields, not the stored form.
            const QByteArray blob = doc.d->blob.isEmpty() ? detail::encodeDocument(doc.data()) : doc.d->blob;
            for (const OrderField &o : orders) {
                std::string key;
                if (!detail::storedFieldKey(blob.constData(), blob.size(), utf8(o.field), key))
                    throw invalid(QStringLiteral("The cursor document has no field \"%1\"").arg(o.field));
                values.push_back(blobParam(std::move(key)));
            }
            if (shape.group)
                values.push_back(textParam(path::key(doc.d->collectionPath)));
            values.push_back(textParam(doc.id()));
        } else {
            if (cursor.values.size() > qsizetype(orders.size()))
                throw invalid(QStringLiteral("Too many cursor values for the query's order"));
            for (const QVariant &v : cursor.values)
                values.push_back(blobParam(detail::valueKey(v)));
        }
        if (values.empty())
            return std::string();
        // "After" in query order: > for ascending columns, < for descending ones.
        auto cmp = [&](size_t i, bool strict) {
            const bool greater = isStart != columns[i].descending;
            return std::string(greater ? ">" : "<") + (strict ? "" : "=");
        };
        bool uniform = true;
        for (size_t i = 1; i < values.size(); ++i)
            uniform = uniform && columns[i].descending == columns[0].descending;
        // SQLite turns a scalar bound on an indexed expression into an index range, not a row
        // value nor an OR: the first column's bound starts the scan at the cursor.
        const std::string start =
            values.size() > 1 ? columns[0].expr + " " + cmp(0, false) + " " + values[0] + " AND " : std::string();
        if (uniform) {
            std::string lhs, rhs;
            for (size_t i = 0; i < values.size(); ++i) {
                lhs += (i ? "," : "") + columns[i].expr;
                rhs += (i ? "," : "") + values[i];
            }
            if (values.size() > 1) {
                lhs = "(" + lhs + ")";
                rhs = "(" + rhs + ")";
            }
            return start + lhs + " " + cmp(values.size() - 1, !cursor.inclusive) + " " + rhs;
        }
        std::string sql = start + "(";
        for (size_t i = 0; i < values.size(); ++i) {
            sql += i ? " OR (" : "(";
            for (size_t j = 0; j < i; ++j)
                sql += columns[j].expr + " = " + values[j] + " AND ";
            sql += columns[i].expr + " " + cmp(i, true) + " " + values[i] + ")";
        }
        if (cursor.inclusive) {
            sql += " OR (";
            for (size_t j = 0; j < values.size(); ++j)
                sql += (j ? " AND " : "") + columns[j].expr + " = " + values[j];
            sql += ")";
        }
        return sql + ")";
    };

    std::string where;
    if (arms.size() == 1) {
        where = arms.front().where;
    } else {
        // Each alternative searches its own index; their documents are then ordered together.
        where = "rid IN (";
        for (size_t i = 0; i < arms.size(); ++i) {
            if (i)
                where += " UNION ";
            where += "SELECT rid FROM " + t.data;
            if (!arms[i].index.empty())
                c.hints.emplace_back(where.size(), arms[i].index);
            where += " WHERE " + arms[i].where;
        }
        where += ")";
    }

    // Documents without an order field are not in the result. A filter on the field, or a
    // cursor on the first order field, already leaves them out; saying it again would offer
    // SQLite a looser index range than the real one.
    const bool cursorOnFirst =
        (shape.start && (shape.start->document || !shape.start->values.isEmpty()))
        || (shape.end && (shape.end->document || !shape.end->values.isEmpty()));
    for (size_t i = 0; i < orders.size(); ++i)
        if (!(i == 0 && cursorOnFirst) && !filteredInEveryArm(dnf, orders[i].field))
            where += " AND " + keyExpr(orders[i].field) + " > " + emptyKey;
    if (shape.start) {
        const std::string s = cursorSql(*shape.start, true);
        if (!s.empty())
            where += " AND " + s;
    }
    if (shape.end) {
        const std::string s = cursorSql(*shape.end, false);
        if (!s.empty())
            where += " AND " + s;
    }

    c.reverse = shape.limitToLast;
    std::string orderBy;
    for (size_t i = 0; i < columns.size(); ++i)
        orderBy += (i ? ", " : "") + columns[i].expr + ((columns[i].descending != c.reverse) ? " DESC" : "");

    std::string limit;
    if (shape.limit >= 0) {
        Bind b;
        b.kind = Bind::Int;
        b.number = shape.limit;
        limit = " LIMIT " + param(std::move(b));
    }

    std::string head;
    if (forCount)
        head = limit.empty() ? "SELECT count(*) FROM " + t.data : "SELECT count(*) FROM (SELECT 1 FROM " + t.data;
    else
        head = "SELECT parent, id, data FROM " + t.data;
    // Hints of the alternatives were taken relative to `where`.
    for (auto &hint : c.hints)
        hint.first += head.size() + std::strlen(" WHERE ");
    // A single alternative uses the index made for its shape (SQLite, without statistics, may
    // otherwise prefer the path index and filter a whole collection).
    if (arms.size() == 1 && !arms.front().index.empty())
        c.hints.emplace_back(head.size(), arms.front().index);
    c.sql = head + " WHERE " + where;
    if (forCount)
        c.sql += limit.empty() ? "" : limit + ") AS matches";
    else
        c.sql += " ORDER BY " + orderBy + limit;
    return c;
}

std::string Engine::finalSql(const Compiled &c) const
{
    // PostgreSQL plans with the statistics it keeps: it takes no hint.
    if (m_server)
        return c.sql;
    std::string sql = c.sql;
    std::vector<std::pair<size_t, std::string>> hints = c.hints;
    std::sort(hints.begin(), hints.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[at, name] : hints)
        if (m_indexes.count(name))
            sql.insert(at, " INDEXED BY " + name);
    return sql;
}

namespace {

void bindAll(Stmt &s, const std::vector<Engine::Bind> &binds)
{
    for (size_t i = 0; i < binds.size(); ++i) {
        const auto &b = binds[i];
        const int n = int(i + 1);
        switch (b.kind) {
        case Engine::Bind::Blob:
            s.bindBlob(n, b.bytes.data(), int(b.bytes.size()));
            break;
        case Engine::Bind::Text:
            s.bindText(n, b.bytes.data(), int(b.bytes.size()));
            break;
        case Engine::Bind::Int:
            s.bindInt(n, b.number);
            break;
        }
    }
}

} // namespace

std::vector<Engine::Row> Engine::queryRows(const QueryShape &shape, bool withData)
{
    std::vector<Row> rows;
    if (shape.limit == 0)
        return rows;
    TableInfo *t = table(shape.collectionId, true);
    if (!t)
        return rows;
    Compiled c = compileWithColumns(shape, t, false);
    if (c.empty)
        return rows;
    for (const QString &f : c.arrayFields)
        ensureArrayField(shape.collectionId, f);
    ensureIndexes(c);
    const std::string sql = finalSql(c);
    Stmt s = statement(sql);
    StatementReset reset{s};
    bindAll(s, c.binds);
    // The rows of one collection share its parent, read once.
    const QString parent = shape.group ? QString() : path::key(shape.collectionPath);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        rows.push_back(Row{shape.group ? s.text(0) : parent, s.text(1), withData ? s.blob(2) : QByteArray()});
    if (rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Query failed"));
    if (c.reverse)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

QuerySnapshot Engine::runQuery(const std::shared_ptr<const ClientState> &client, const QueryShape &shape, Source source)
{
    settleCommits();
    trimStatements();
    if (source == Source::Server)
        requireServer(*client);
    const Identity caller = client->caller();
    const QueryAccess access = checkQuery(caller, shape);
    std::vector<Row> rows = resultsFor(caller, shape, access);
    applyViews(caller, shape, rows);
    QuerySnapshot snap;
    snap.m_metadata = metadataFor(*client, source);
    snap.m_version = readVersion();
    snap.m_docs.reserve(qsizetype(rows.size()));
    for (Row &r : rows) {
        auto d = std::make_shared<DocumentSnapshot::Data>();
        d->client = client;
        d->collectionPath = shape.group ? path::fromKey(r.parentKey) : shape.collectionPath;
        d->id = std::move(r.id);
        d->exists = true;
        d->blob = std::move(r.blob);
        d->metadata = snap.m_metadata;
        snap.m_docs.append(DocumentSnapshot(std::move(d)));
    }
    return snap;
}

qint64 Engine::count(const std::shared_ptr<const ClientState> &client, const QueryShape &shape)
{
    settleCommits();
    trimStatements();
    requireServer(*client);
    const Identity caller = client->caller();
    if (const QueryAccess access = checkQuery(caller, shape); access == QueryAccess::EachResult) {
        // Only what the caller may read is counted: the documents they may not read change
        // nothing.
        return qint64(resultsFor(caller, shape, access).size());
    }
    if (shape.limit == 0)
        return 0;
    TableInfo *t = table(shape.collectionId, true);
    if (!t)
        return 0;
    Compiled c = compileWithColumns(shape, t, true);
    if (c.empty)
        return 0;
    for (const QString &f : c.arrayFields)
        ensureArrayField(shape.collectionId, f);
    ensureIndexes(c);
    Stmt s = statement(finalSql(c));
    StatementReset reset{s};
    bindAll(s, c.binds);
    const int rc = s.step();
    if (rc != SQLITE_ROW)
        fail(codeFor(rc), QStringLiteral("Count failed"));
    return s.integer(0);
}

// ---- writes ------------------------------------------------------------------------------------

void Engine::applyWrite(const WriteOp &op, const Identity &caller, const QDateTime &now, std::vector<Change> &changes)
{
    const QString collectionId = path::lastSegment(op.collectionPath);
    const QString parentKey = path::key(op.collectionPath);
    const bool ruled = !caller.isAdmin;
    TableInfo *t = table(collectionId, false);
    if (!t) {
        if (op.kind == WriteOp::Kind::Update)
            throw refusalAsIfMissing(op, caller, now);
        if (op.kind == WriteOp::Kind::Delete) {
            if (ruled) {
                RuleRequest r;
                r.operation = RuleRequest::Operation::Delete;
                r.path = op.collectionPath + QLatin1Char('/') + op.id;
                r.caller = caller;
                equipRequest(r);
                if (!m_rules.allows(r))
                    throw denied();
            }
            return;
        }
        t = &createTable(collectionId);
    }
    const bool arrays = !t->arrayFields.empty();
    const bool needExisting = ruled || arrays || op.kind == WriteOp::Kind::Merge || op.kind == WriteOp::Kind::Update;
    const QByteArray parentUtf8 = parentKey.toUtf8();
    const QByteArray idUtf8 = op.id.toUtf8();

    qint64 rid = 0;
    std::optional<QByteArray> existing;
    if (needExisting)
        existing = readBlob(*t, parentKey, op.id, &rid);

    // The new stored document.
    std::string &blob = m_buffer;
    blob.clear();
    std::optional<Fields> incoming;
    // The written document as the rules had it (decoded from what is stored).
    std::optional<Fields> decoded;
    switch (op.kind) {
    case WriteOp::Kind::Set:
        if (detail::containsSentinel(op.data)) {
            incoming = detail::resolveSet(op.data, now);
            detail::encodeDocument(blob, *incoming);
        } else {
            detail::encodeDocument(blob, op.data);
        }
        break;
    case WriteOp::Kind::Merge: {
        Fields doc = existing ? detail::decodeDocument(*existing) : Fields();
        detail::applyMerge(doc, op.data, now);
        detail::encodeDocument(blob, doc);
        break;
    }
    case WriteOp::Kind::Update: {
        if (!existing)
            throw refusalAsIfMissing(op, caller, now);
        Fields doc = detail::decodeDocument(*existing);
        detail::applyUpdate(doc, op.data, now);
        detail::encodeDocument(blob, doc);
        break;
    }
    case WriteOp::Kind::Delete:
        break;
    }

    // A caller's new document of a collection whose fields the backend vouches for gets them
    // from the backend, before the rules judge it.
    if (ruled && !existing && op.kind != WriteOp::Kind::Delete && m_rules.fillsServerFields(collectionId)) {
        RuleRequest f;
        f.operation = RuleRequest::Operation::Create;
        f.path = op.collectionPath + QLatin1Char('/') + op.id;
        f.caller = caller;
        Fields filled = detail::decodeDocument(blob.data(), qsizetype(blob.size()));
        if (m_rules.fillServerFields(f, now, filled)) {
            blob.clear();
            detail::encodeDocument(blob, filled);
        }
    }

    if (ruled) {
        RuleRequest r;
        r.operation = op.kind == WriteOp::Kind::Delete ? RuleRequest::Operation::Delete
                      : existing                      ? RuleRequest::Operation::Update
                                                      : RuleRequest::Operation::Create;
        r.path = op.collectionPath + QLatin1Char('/') + op.id;
        r.caller = caller;
        equipRequest(r);
        if (existing)
            r.existing = detail::decodeDocument(*existing);
        if (op.kind != WriteOp::Kind::Delete)
            r.incoming = detail::decodeDocument(blob.data(), qsizetype(blob.size()));
        if (!m_rules.allows(r)) {
            // A document the caller may not read is answered for as if it were missing.
            if (existing && sight(caller, r.path, existing) != Sight::Shown)
                throw refusalAsIfMissing(op, caller, now);
            throw denied();
        }
        decoded = std::move(r.incoming);
    }

    // Array memberships before and after.
    std::vector<std::pair<std::string, std::string>> removedKeys, addedKeys; // field, elem
    if (arrays) {
        for (const QString &field : t->arrayFields) {
            const std::string path = utf8(field);
            std::vector<std::string> before, after;
            if (existing)
                detail::storedArrayKeys(existing->constData(), existing->size(), path, before);
            if (op.kind != WriteOp::Kind::Delete)
                detail::storedArrayKeys(blob.data(), qsizetype(blob.size()), path, after);
            // Both sorted (storedArrayKeys()): the elements gone and those come in one pass.
            size_t b = 0, a = 0;
            while (b < before.size() || a < after.size()) {
                if (a == after.size() || (b < before.size() && before[b] < after[a]))
                    removedKeys.emplace_back(path, std::move(before[b++]));
                else if (b == before.size() || after[a] < before[b])
                    addedKeys.emplace_back(path, std::move(after[a++]));
                else
                    ++b, ++a;
            }
        }
    }

    if (op.kind == WriteOp::Kind::Delete) {
        if (needExisting) {
            if (existing) {
                Stmt s = statement("DELETE FROM " + t->data + " WHERE rid = ?1");
                StatementReset reset{s};
                s.bindInt(1, rid);
                if (s.stepLater() != SQLITE_DONE)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot delete"));
            }
        } else {
            Stmt s = statement("DELETE FROM " + t->data + " WHERE parent = ?1 AND id = ?2");
            StatementReset reset{s};
            s.bindText(1, parentUtf8.constData(), int(parentUtf8.size()));
            s.bindText(2, idUtf8.constData(), int(idUtf8.size()));
            const int rc = s.stepLater();
            if (rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot delete"));
        }
    } else {
        // The sort keys of the fields the table keeps columns for, from the new document.
        std::vector<std::optional<std::string>> keys;
        keys.reserve(t->keyColumns.size());
        for (const auto &[field, column] : t->keyColumns) {
            std::string key;
            if (detail::storedFieldKey(blob.data(), qsizetype(blob.size()), utf8(field), key))
                keys.emplace_back(std::move(key));
            else
                keys.emplace_back();
        }
        auto bindKeys = [&](Stmt &s, int first) {
            for (size_t i = 0; i < keys.size(); ++i) {
                if (keys[i])
                    s.bindBlob(first + int(i), keys[i]->data(), int(keys[i]->size()));
                else
                    s.bindNull(first + int(i));
            }
        };
        if (needExisting && existing) {
            std::string sql = "UPDATE " + t->data + " SET data = ?2";
            for (size_t i = 0; i < t->keyColumns.size(); ++i)
                sql += ", " + t->keyColumns[i].second + " = ?" + std::to_string(i + 3);
            Stmt s = statement(sql + " WHERE rid = ?1");
            StatementReset reset{s};
            s.bindInt(1, rid);
            s.bindBlob(2, blob.data(), int(blob.size()));
            bindKeys(s, 3);
            const int rc = s.stepLater();
            if (rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot write"));
        } else {
            std::string columns = "parent, id, data", values = "?1, ?2, ?3", updates = "data = excluded.data";
            for (size_t i = 0; i < t->keyColumns.size(); ++i) {
                const std::string &column = t->keyColumns[i].second;
                columns += ", " + column;
                values += ", ?" + std::to_string(i + 4);
                updates += ", " + column + " = excluded." + column;
            }
            std::string sql = "INSERT INTO " + t->data + "(" + columns + ") VALUES(" + values + ")";
            if (!needExisting)
                sql += " ON CONFLICT(parent, id) DO UPDATE SET " + updates;
            // A database server says the row's number only when asked; it is needed for the
            // array index's rows alone, and without them the insert goes with the next statement.
            const bool ridNeeded = m_server && !addedKeys.empty();
            if (ridNeeded)
                sql += " RETURNING rid";
            Stmt s = statement(sql);
            StatementReset reset{s};
            s.bindText(1, parentUtf8.constData(), int(parentUtf8.size()));
            s.bindText(2, idUtf8.constData(), int(idUtf8.size()));
            s.bindBlob(3, blob.data(), int(blob.size()));
            bindKeys(s, 4);
            const int rc = ridNeeded ? s.step() : s.stepLater();
            if (rc != (ridNeeded ? SQLITE_ROW : SQLITE_DONE))
                fail(codeFor(rc), QStringLiteral("Cannot write"));
            if (ridNeeded)
                rid = s.integer(0);
            else if (!m_server)
                rid = sqlite3_last_insert_rowid(m_db);
        }
    }

    if (!removedKeys.empty()) {
        Stmt s = statement("DELETE FROM " + t->arrays + " WHERE field = ?1 AND elem = ?2 AND rid = ?3");
        for (const auto &[field, elem] : removedKeys) {
            StatementReset reset{s};
            s.bindText(1, field.data(), int(field.size()));
            s.bindBlob(2, elem.data(), int(elem.size()));
            s.bindInt(3, rid);
            if (s.stepLater() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot unindex array"));
        }
    }
    if (!addedKeys.empty()) {
        Stmt s = statement("INSERT OR IGNORE INTO " + t->arrays + "(field, elem, rid) VALUES(?1, ?2, ?3)");
        for (const auto &[field, elem] : addedKeys) {
            StatementReset reset{s};
            s.bindText(1, field.data(), int(field.size()));
            s.bindBlob(2, elem.data(), int(elem.size()));
            s.bindInt(3, rid);
            if (s.stepLater() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot index array"));
        }
    }

    if (m_recording) {
        Written written;
        if (op.kind != WriteOp::Kind::Delete) {
            written.blob = QByteArray(blob.data(), qsizetype(blob.size()));
            written.decoded = std::move(decoded);
        }
        m_recording->emplace_back(op.collectionPath + QLatin1Char('/') + op.id, std::move(written));
    }
    if (!m_listeners.empty())
        changes.push_back(Change{collectionId, parentKey, op.id});
}

void Engine::keepWritten(WrittenDocs &written)
{
    for (auto &[documentPath, doc] : written)
        m_lastWritten.insert(documentPath, std::move(doc));
    written.clear();
}

qint64 Engine::commit(const ClientState &client, const std::vector<WriteOp> &ops,
                      const std::vector<TransactionRead> *reads)
{
    return commit(client, ops, reads, nullptr).version;
}

CommitResult Engine::applyCommit(const Identity &caller, const std::vector<WriteOp> &ops,
                                 const std::vector<TransactionRead> *reads, const MutationKey *mutation,
                                 const QDateTime &now, std::vector<Change> &changes)
{
    if (mutation) {
        Stmt s = statement("SELECT mutation, version FROM docdb_clients WHERE uid = ?1 AND client = ?2");
        StatementReset reset{s};
        s.bindUtf8(1, mutation->uid.toUtf8());
        s.bindUtf8(2, mutation->clientId.toUtf8());
        const int rc = s.step();
        if (rc == SQLITE_ROW && s.integer(0) >= mutation->mutationId)
            return CommitResult{s.integer(1), true};
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(codeFor(rc), QStringLiteral("Cannot read the batch's number"));
    }
    if (reads) {
        for (const TransactionRead &read : *reads) {
            TableInfo *t = table(path::lastSegment(read.collectionPath), false);
            std::optional<QByteArray> current = t ? readBlob(*t, path::key(read.collectionPath), read.id) : std::nullopt;
            // As the caller read it: a document hidden from them was read as missing.
            readAs(caller, read.collectionPath + QLatin1Char('/') + read.id, current);
            if (read.isRevision && current)
                current = revisionOf(*current);
            if (current != read.blob)
                throw TransactionConflict{};
        }
    }
    for (const WriteOp &op : ops)
        applyWrite(op, caller, now, changes);
    const qint64 version = recordChanges(ops);
    if (mutation) {
        Stmt s = statement("INSERT INTO docdb_clients(uid, client, mutation, version) VALUES(?1, ?2, ?3, ?4) "
                                  "ON CONFLICT(uid, client) DO UPDATE SET mutation = excluded.mutation, "
                                  "version = excluded.version");
        StatementReset reset{s};
        s.bindUtf8(1, mutation->uid.toUtf8());
        s.bindUtf8(2, mutation->clientId.toUtf8());
        s.bindInt(3, mutation->mutationId);
        s.bindInt(4, version);
        if (s.stepLater() != SQLITE_DONE)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot record the batch's number"));
    }
    return CommitResult{version, false};
}

CommitResult Engine::commit(const ClientState &client, const std::vector<WriteOp> &ops,
                            const std::vector<TransactionRead> *reads, const MutationKey *mutation)
{
    settleCommits();
    if (reads)
        requireServer(client);
    return commitAs(client.caller(), ops, reads, mutation);
}

BackendError Engine::unreachable()
{
    return BackendError(QStringLiteral("unavailable"),
                        QStringLiteral("O banco de dados do servidor está fora de alcance; tente de novo em instantes."));
}

BackendError Engine::outcomeUnknown()
{
    return BackendError(QStringLiteral("deadline-exceeded"),
                        QStringLiteral("O banco de dados do servidor não confirmou a gravação: ela pode ter sido feita ou não."));
}

CommitResult Engine::commitAs(const Identity &caller, const std::vector<WriteOp> &ops,
                              const std::vector<TransactionRead> *reads, const MutationKey *mutation)
{
    if (!m_server)
        return commitOnce(caller, ops, reads, mutation);
    for (bool again = false;; again = true) {
        m_connectionLost = false;
        m_commitUnknown = false;
        try {
            return commitOnce(caller, ops, reads, mutation);
        } catch (const BackendError &) {
            // The connection went: the database restarted since the last operation, or went
            // away during this one. Nothing of the write is stored unless its COMMIT may have
            // run; then only a batch with an applied-batch key goes again (it is recognised if it
            // was stored).
            if (std::exchange(m_commitUnknown, false) && !mutation)
                throw outcomeUnknown();
            if (!std::exchange(m_connectionLost, false) || again)
                throw;
            if (!m_server->reconnect())
                throw unreachable();
        }
    }
}

CommitResult Engine::commitOnce(const Identity &caller, const std::vector<WriteOp> &ops,
                                const std::vector<TransactionRead> *reads, const MutationKey *mutation)
{
    trimStatements();
    if (ops.size() > size_t(WriteBatch::MaxWrites))
        throw invalid(QStringLiteral("At most %1 writes can be committed together").arg(WriteBatch::MaxWrites));
    const QDateTime now = m_clock.now().toUTC();
    std::vector<Change> changes;
    WrittenDocs written;
    beginWrite();
    try {
        // The team server answers with the documents written: kept as they are written.
        m_recording = m_groupCommits ? &written : nullptr;
        const CommitResult result = applyCommit(caller, ops, reads, mutation, now, changes);
        m_recording = nullptr;
        if (result.duplicate) {
            rollbackWrite();
            return result;
        }
        commitWrite();
        if (m_changeFeed) {
            noteOwnVersions(result.version);
            committed();
        }
    } catch (...) {
        m_recording = nullptr;
        rollbackWrite();
        throw;
    }
    keepWritten(written);
    m_writesSinceSizing += int(ops.size());
    if (m_writesSinceSizing >= 20000) {
        m_writesSinceSizing = 0;
        sizeCache();
    }
    notifyLocal(changes);
    return CommitResult{m_changeFeed ? m_version : 0, false};
}

// ---- commits applied together --------------------------------------------------------------------

struct Engine::QueuedCommit
{
    // Who asked, as they were when they asked (a request after it may change the connection's
    // caller before the group is applied).
    Identity caller;
    std::vector<WriteOp> ops;
    std::optional<MutationKey> mutation;
    CommitResult result;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiting;
};

namespace {

// Waits for a queued commit's turn; gives its result or throws its error.
template<typename Queued>
struct CommitApplied
{
    std::shared_ptr<Queued> queued;
    bool await_ready() const noexcept { return queued->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { queued->waiting = h; }
    CommitResult await_resume() const
    {
        if (queued->error)
            std::rethrow_exception(queued->error);
        return queued->result;
    }
};

} // namespace

QCoro::Task<CommitResult> Engine::commitQueued(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                               std::optional<MutationKey> mutation, bool othersWaiting)
{
    if (!m_groupCommits)
        co_return commit(*client, ops, nullptr, mutation ? &*mutation : nullptr);
    auto queued = std::make_shared<QueuedCommit>();
    queued->caller = client->caller();
    queued->ops = std::move(ops);
    queued->mutation = std::move(mutation);
    m_queuedCommits.push_back(queued);
    if (m_durable && !m_syncer && m_queuedCommits.size() < m_expectedGroup) {
        // Each group costs a sync of the log: the callers of the last group were answered
        // together and send their next commits together, so the group waits for them (a moment
        // at most: see gather()).
        if (!m_gatherTimer->isActive())
            m_gatherTimer->start();
    } else if (m_syncer && m_syncAsked > m_syncedVersion && m_queuedCommits.size() < m_syncCohort) {
        // A sync is under way: this commit is answered after the next one whenever it goes in,
        // so it waits for the others of its callers' cohort, or for the sync to end
        // (logSynced()), and they all go into one transaction, its pages written to the log once.
    } else if (!othersWaiting) {
        // Nothing behind it to wait for: the group closes now, without a turn's delay. The
        // listeners look at it once this caller was answered too (its request does that).
        applyQueuedCommits(true);
    } else if (m_flushPostedFor != m_groupsTaken) {
        // After the messages already waiting: those that came in the same turn join the group.
        const quint64 group = m_groupsTaken;
        m_flushPostedFor = group;
        QMetaObject::invokeMethod(
            this,
            [this, group] {
                if (m_groupsTaken == group)
                    flushCommits(true);
            },
            Qt::QueuedConnection);
    }
    CommitApplied<QueuedCommit> applied{queued};
    co_return co_await applied;
}

void Engine::gather()
{
    // The commits expected did not all come: the group closes with those that did, and the
    // next one expects as many.
    m_expectedGroup = std::max<size_t>(1, m_queuedCommits.size());
    flushCommits(true);
}

void Engine::flushCommits(bool mayWait)
{
    if (applyQueuedCommits(mayWait))
        deliverPending();
}

bool Engine::applyQueuedCommits(bool mayWait)
{
    if (m_queuedCommits.empty() || m_applyingGroup)
        return false;
    if (mayWait) {
        if (writerBusy())
            return false;
    } else {
        // Applied now, waiting on the database if need be: a retry planned has nothing to do.
        if (m_writerRetry)
            m_writerRetry->stop();
        m_writerWaitSince.invalidate();
    }
    const std::vector<std::shared_ptr<QueuedCommit>> group = std::exchange(m_queuedCommits, {});
    ++m_groupsTaken;
    m_commitsApplied += group.size();
    if (m_durable) {
        m_gatherTimer->stop();
        m_expectedGroup = group.size();
    }
    m_applyingGroup = true;
    {
        // Cleared however the group ends: left set, every later commit would wait behind it
        // for good.
        const auto applied = qScopeGuard([this] {
            m_applyingGroup = false;
            // A write begun for the group that none of its commits took (each was refused before
            // its transaction began) leaves the version counter to the other writers.
            if (std::exchange(m_writeBegun, false))
                rollbackWrite();
        });
        applyGroup(group);
    }
    // Every result is known (and stored) before the first caller hears of its own, and every
    // caller is answered before the listeners look at what the group changed.
    m_answeringGroup = true;
    for (const std::shared_ptr<QueuedCommit> &queued : group) {
        queued->done = true;
        if (queued->waiting)
            std::exchange(queued->waiting, {}).resume();
    }
    m_answeringGroup = false;
    // What they wrote is kept until the commit that closed the group (when it did, it is
    // answered after this) has made its answer too: see deliverPending().
    return true;
}

void Engine::applyGroup(const std::vector<std::shared_ptr<QueuedCommit>> &group)
{
    auto alone = [this](QueuedCommit &queued) {
        try {
            queued.result = commitAs(queued.caller, queued.ops, nullptr, queued.mutation ? &*queued.mutation : nullptr);
            queued.error = nullptr;
        } catch (...) {
            queued.error = std::current_exception();
        }
    };
    if (group.size() == 1) {
        alone(*group.front());
        return;
    }
    trimStatements();
    const QDateTime now = m_clock.now().toUTC();
    try {
        beginWrite();
    } catch (...) {
        for (const std::shared_ptr<QueuedCommit> &queued : group)
            queued->error = std::current_exception();
        return;
    }
    std::vector<Change> changes;
    std::optional<qint64> lastVersion;
    int written = 0;
    bool lost = false;
    // The documents the commits that are stored wrote, in their order.
    WrittenDocs writtenDocs, ownDocs;
    auto step = [this](const char *sql) {
        // On a database server a savepoint's statements go with the commit's next statement, in
        // its round trip: the group holds the version counter's row, which the other instances'
        // writes wait for, for fewer round trips.
        if (m_server) {
            if (const int rc = m_server->execBeforeNext(sql); rc != SQLITE_OK)
                fail(codeFor(rc), QString::fromLatin1(sql));
            return;
        }
        Stmt s = statement(sql);
        StatementReset reset{s};
        const int rc = s.step();
        if (rc != SQLITE_DONE)
            fail(codeFor(rc), QString::fromLatin1(sql));
    };
    for (const std::shared_ptr<QueuedCommit> &queued : group) {
        if (queued->ops.size() > size_t(WriteBatch::MaxWrites)) {
            queued->error = std::make_exception_ptr(
                invalid(QStringLiteral("At most %1 writes can be committed together").arg(WriteBatch::MaxWrites)));
            continue;
        }
        const size_t changesBefore = changes.size();
        const quint64 schemaBefore = m_schemaChanges;
        const std::optional<qint64> versionBefore = m_writeVersion;
        try {
            step("SAVEPOINT queued_commit");
            ownDocs.clear();
            m_recording = &ownDocs;
            queued->result = applyCommit(queued->caller, queued->ops, nullptr,
                                         queued->mutation ? &*queued->mutation : nullptr, now, changes);
            m_recording = nullptr;
            step("RELEASE queued_commit");
            std::move(ownDocs.begin(), ownDocs.end(), std::back_inserter(writtenDocs));
            if (!queued->result.duplicate) {
                // A commit without writes takes no number of its own: it stands at the latest.
                if (lastVersion && queued->result.version < *lastVersion)
                    queued->result.version = *lastVersion;
                lastVersion = queued->result.version;
                written += int(queued->ops.size());
            }
        } catch (...) {
            m_recording = nullptr;
            queued->error = std::current_exception();
            changes.resize(changesBefore);
            // Its number is the next commit's (the savepoint's rollback takes back its rows).
            m_writeVersion = versionBefore;
            // Some failures (a full disk, an I/O error) end the whole transaction in SQLite.
            if (!inTransaction()) {
                lost = true;
                break;
            }
            try {
                if ((m_server ? m_server->exec("ROLLBACK TO queued_commit; RELEASE queued_commit")
                              : sqlite3_exec(m_db, "ROLLBACK TO queued_commit; RELEASE queued_commit", nullptr, nullptr, nullptr))
                    != SQLITE_OK)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot undo a refused commit"));
                if (m_schemaChanges != schemaBefore) {
                    // Its tables, columns or indexes are gone again.
                    loadCatalog();
                    m_catalogDirty = true;
                }
            } catch (...) {
                lost = true;
                break;
            }
        }
    }
    bool unknown = false;
    if (!lost) {
        m_commitUnknown = false;
        try {
            commitWrite();
        } catch (...) {
            lost = true;
            unknown = std::exchange(m_commitUnknown, false);
        }
    }
    if (lost) {
        // Nothing of the group is stored: each commit runs again on its own, as it would have
        // without the others. When the database's connection went during the COMMIT, the group
        // may be stored: only the commits with an applied-batch key go again (a stored one is
        // recognised by it); the others are answered that their outcome is unknown.
        try {
            rollbackWrite();
        } catch (...) {
            // The transaction is gone, but the catalog the group changed could not be read
            // again (the connection lost once more): it stays stale, so the next write reads it
            // first (beginWrite()), and each commit below meets that or the failure itself.
        }
        for (const std::shared_ptr<QueuedCommit> &queued : group) {
            queued->result = CommitResult();
            if (unknown && !queued->mutation) {
                queued->error = std::make_exception_ptr(outcomeUnknown());
                continue;
            }
            alone(*queued);
        }
        return;
    }
    if (m_changeFeed && lastVersion) {
        noteOwnVersions(*lastVersion);
        committed();
    }
    keepWritten(writtenDocs);
    m_writesSinceSizing += written;
    if (m_writesSinceSizing >= 20000) {
        m_writesSinceSizing = 0;
        sizeCache();
    }
    notifyLocal(changes);
}

void Engine::enableChangeFeed()
{
    settleCommits();
    beginWrite();
    try {
        // (A server's tables are all made with it: see openServer().)
        if (!m_server) {
            exec("CREATE TABLE IF NOT EXISTS docdb_changes(version INTEGER NOT NULL, path TEXT NOT NULL, "
                 "deleted INTEGER NOT NULL, PRIMARY KEY(version, path)) WITHOUT ROWID");
            // The last batch number of each client of the team server, per user (see MutationKey).
            exec("CREATE TABLE IF NOT EXISTS docdb_clients(uid TEXT NOT NULL, client TEXT NOT NULL, "
                 "mutation INTEGER NOT NULL, version INTEGER NOT NULL, PRIMARY KEY(uid, client)) WITHOUT ROWID");
            exec("CREATE TABLE IF NOT EXISTS docdb_marks(version INTEGER PRIMARY KEY, mark INTEGER NOT NULL)");
        }
        exec("INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('version', 0)");
        // The versions reached before the store kept marks (or by another program) take one
        // now, so that the version reached has one.
        {
            Stmt mark = statement("INSERT OR IGNORE INTO docdb_marks(version, mark) "
                                  "SELECT value, ?1 FROM docdb_meta WHERE key = 'version' AND value > 0");
            StatementReset reset{mark};
            mark.bindInt(1, newMark());
            if (const int rc = mark.step(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot mark the version"));
        }
        commitWrite();
    } catch (...) {
        rollbackWrite();
        throw;
    }
    Stmt s = statement("SELECT value, (SELECT mark FROM docdb_marks WHERE version = value) FROM docdb_meta WHERE key = 'version'");
    StatementReset reset{s};
    const bool read = s.step() == SQLITE_ROW;
    m_version = read ? s.integer(0) : 0;
    m_mark = read ? s.integer(1) : 0;
    m_deliveredTo = m_knownTo = m_version;
    m_changeFeed = true;
    if (const auto connect = m_server ? m_server->connector() : nullptr; connect && !m_follower)
        m_follower = std::make_unique<Follower>(*this, connect, m_version);
}

qint64 Engine::recordChanges(const std::vector<WriteOp> &ops)
{
    if (!m_changeFeed || ops.empty())
        return m_version;
    if (!m_writeVersion) {
        // Read once per transaction (in it, so as it stands for this writer) and stored once,
        // before its commit (commitWrite()): the commits of a group each take the next number.
        // On a server the counter row is locked with it until the commit, so that another
        // writer's transaction takes its numbers after this one's, never the same.
        if (m_lockedVersion) {
            m_writeVersion = m_lockedVersion;
        } else {
            Stmt read = statement(m_server ? "SELECT value FROM docdb_meta WHERE key = 'version' FOR UPDATE"
                                           : "SELECT value FROM docdb_meta WHERE key = 'version'");
            StatementReset reading{read};
            if (read.step() != SQLITE_ROW)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot read the version"));
            m_writeVersion = read.integer(0);
        }
    }
    const qint64 version = ++*m_writeVersion;
    Stmt insert = statement(m_server ? "INSERT INTO docdb_changes(version, path, deleted) VALUES(?1, ?2, ?3) "
                                       "ON CONFLICT(version, path) DO UPDATE SET deleted = excluded.deleted"
                                     : "INSERT OR REPLACE INTO docdb_changes(version, path, deleted) VALUES(?1, ?2, ?3)");
    for (const WriteOp &op : ops) {
        StatementReset reset{insert};
        const QByteArray p = (op.collectionPath + QLatin1Char('/') + op.id).toUtf8();
        insert.bindInt(1, version);
        insert.bindText(2, p.constData(), int(p.size()), true);
        insert.bindInt(3, op.kind == WriteOp::Kind::Delete ? 1 : 0);
        if (insert.stepLater() != SQLITE_DONE)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot record a change"));
    }
    // The oldest versions go now and then, in the same commit.
    if (version % 256 == 0) {
        for (const char *sql : {"DELETE FROM docdb_changes WHERE version <= ?1", "DELETE FROM docdb_marks WHERE version <= ?1"}) {
            Stmt prune = statement(sql);
            StatementReset reset{prune};
            prune.bindInt(1, version - FeedLength);
            if (prune.stepLater() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot trim the change feed"));
        }
    }
    return version;
}

qint64 Engine::resumableFrom()
{
    settleCommits();
    if (!m_changeFeed)
        return m_version;
    // Every version took at least one row: the first one kept tells where trimming stopped.
    Stmt s = statement("SELECT MIN(version) FROM docdb_changes");
    StatementReset reset{s};
    if (s.step() != SQLITE_ROW || s.isNull(0))
        return m_version;
    return s.integer(0) - 1;
}

std::vector<FeedChange> Engine::changedSince(qint64 version, const QueryShape &shape, bool *viewChanged)
{
    settleCommits();
    std::vector<FeedChange> out;
    if (viewChanged)
        *viewChanged = false;
    if (!m_changeFeed)
        return out;
    // The document that decides what a view of the collection shows.
    const QString viewParent = viewChanged && !shape.group && m_rules.hasView(shape.collectionPath)
                                   ? shape.collectionPath.section(QLatin1Char('/'), 0, -2)
                                   : QString();
    // The latest entry of each path wins (deleted, then written again, is written).
    Stmt s = statement("SELECT path, deleted FROM docdb_changes WHERE version > ?1 ORDER BY version");
    StatementReset reset{s};
    s.bindInt(1, version);
    QHash<QString, size_t> seen;
    const QString prefix = shape.group ? QString() : shape.collectionPath + QLatin1Char('/');
    while (s.step() == SQLITE_ROW) {
        const QString p = s.text(0);
        if (!viewParent.isEmpty() && p == viewParent)
            *viewChanged = true;
        const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QString collectionPath = p.left(slash);
        if (shape.group ? path::lastSegment(collectionPath) != shape.collectionId
                        : !(p.startsWith(prefix) && collectionPath.size() == prefix.size() - 1))
            continue;
        const bool deleted = int(s.integer(1)) != 0;
        const auto it = seen.constFind(p);
        if (it != seen.constEnd()) {
            out[it.value()].deleted = deleted;
            continue;
        }
        seen.insert(p, out.size());
        out.push_back(FeedChange{p, deleted});
    }
    return out;
}

// ---- the engine as a client's backend ----------------------------------------------------------

QByteArray revisionOf(const QByteArray &blob)
{
    return QCryptographicHash::hash(blob, QCryptographicHash::Blake2b_160);
}

QCoro::Task<DocumentSnapshot> Engine::get(std::shared_ptr<const ClientState> client, QString collectionPath, QString id,
                                          Source source)
{
    co_return getDocument(client, collectionPath, id, source);
}

QCoro::Task<QuerySnapshot> Engine::query(std::shared_ptr<const ClientState> client,
                                         std::shared_ptr<const QueryShape> shape, Source source)
{
    co_return runQuery(client, *shape, source);
}

QCoro::Task<qint64> Engine::countQuery(std::shared_ptr<const ClientState> client, std::shared_ptr<const QueryShape> shape)
{
    co_return count(client, *shape);
}

QCoro::Task<> Engine::write(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops)
{
    commit(*client, ops);
    co_return;
}

QCoro::Task<std::pair<DocumentSnapshot, TransactionRead>>
Engine::transactionGet(std::shared_ptr<const ClientState> client, QString collectionPath, QString id)
{
    std::optional<QByteArray> blob = readForTransaction(*client, collectionPath, id);
    // The caller sees it through the views; the read keeps the stored form, which the commit
    // compares.
    std::optional<QByteArray> seen = blob;
    applyView(client->caller(), collectionPath + QLatin1Char('/') + id, seen);
    auto d = std::make_shared<DocumentSnapshot::Data>();
    d->client = client;
    d->collectionPath = collectionPath;
    d->id = id;
    d->exists = seen.has_value();
    if (seen)
        d->blob = *seen;
    co_return std::pair<DocumentSnapshot, TransactionRead>(DocumentSnapshot(std::move(d)),
                                                           TransactionRead{collectionPath, id, std::move(blob), false});
}

QCoro::Task<> Engine::transactionCommit(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                        std::vector<TransactionRead> reads)
{
    commit(*client, ops, &reads);
    co_return;
}

// ---- listeners ---------------------------------------------------------------------------------

namespace {

// The fields a listener's last snapshot was read into, for the documents of its next one. Both
// are in the query's order, so a walk along them finds a document where it was or one further
// (one added, removed or changed before it); any other is looked up by its id. Only a document
// stored exactly as before takes the fields it had.
class LastDecoded
{
public:
    explicit LastDecoded(const QList<DocumentSnapshot> &docs)
        : m_docs(docs)
    {
    }

    std::optional<Fields> of(const DocumentSnapshot::Data &now)
    {
        if (m_docs.isEmpty())
            return std::nullopt;
        qsizetype found = -1;
        if (at(m_next, now))
            found = m_next;
        else if (at(m_next + 1, now))
            found = m_next + 1;
        else
            found = lookUp(now);
        if (found < 0)
            return std::nullopt;
        m_next = found + 1;
        const DocumentSnapshot::Data &was = *Access::data(m_docs[found]);
        if (!was.decoded || !was.exists || (was.blob.constData() != now.blob.constData() && was.blob != now.blob))
            return std::nullopt;
        return was.decoded;
    }

private:
    bool at(qsizetype i, const DocumentSnapshot::Data &now) const
    {
        if (i >= m_docs.size())
            return false;
        const DocumentSnapshot::Data &was = *Access::data(m_docs[i]);
        return was.id == now.id && was.collectionPath == now.collectionPath;
    }

    qsizetype lookUp(const DocumentSnapshot::Data &now)
    {
        if (m_byId.isEmpty()) {
            m_byId.reserve(m_docs.size());
            for (qsizetype i = 0; i < m_docs.size(); ++i)
                m_byId.insert(QStringView(Access::data(m_docs[i])->id), i);
        }
        const auto it = m_byId.constFind(QStringView(now.id));
        return it != m_byId.constEnd() && at(it.value(), now) ? it.value() : -1;
    }

    const QList<DocumentSnapshot> &m_docs;
    qsizetype m_next = 0;
    QHash<QStringView, qsizetype> m_byId;
};

} // namespace

bool DeliveredResults::sameAs(const DeliveredResults &other) const
{
    if (docs.size() != other.docs.size())
        return false;
    for (size_t i = 0; i < docs.size(); ++i) {
        const Doc &a = docs[i];
        const Doc &b = other.docs[i];
        if (a.id != b.id || a.parentKey != b.parentKey)
            return false;
        if (a.blob.constData() != b.blob.constData() && a.blob != b.blob)
            return false;
    }
    return true;
}

ListenerRegistration Engine::listen(std::shared_ptr<ListenerState> state)
{
    settleCommits();
    state->engine = m_self;
    if (!state->context)
        throw invalid(QStringLiteral("A listener needs a context object"));
    if (state->isQuery)
        state->shareKey = shapeKey(*state->shape);
    m_listeners.push_back(state);
    if (!m_pollTimer->isActive())
        m_pollTimer->start();
    refresh(state);
    return ListenerRegistration(state);
}

void Engine::removeListener(ListenerState *state)
{
    state->active = false;
    state->lastDocs.clear();
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [state](const auto &l) { return l.get() == state; }),
                      m_listeners.end());
    if (m_listeners.empty() && m_pollTimer)
        m_pollTimer->stop();
}

void Engine::notifyLocal(const std::vector<Change> &changes)
{
    if (changes.empty() || m_listeners.empty())
        return;
    if (!m_deferListeners) {
        if (m_follower) {
            m_pending.insert(m_pending.end(), changes.begin(), changes.end());
            deliverShared();
        } else {
            deliver(changes, false);
        }
        return;
    }
    m_pending.insert(m_pending.end(), changes.begin(), changes.end());
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, &Engine::deliverPending, Qt::QueuedConnection);
}

void Engine::deliverPending()
{
    if (m_answeringGroup)
        return;
    // The answers of the commits applied are made: what they wrote is read from the file again
    // from now on.
    m_lastWritten.clear();
    // The listeners see what is stored: commits still queued are not, and are delivered after
    // their own group (applying them here would close their group before the messages behind
    // them could join it).
    m_deliveryQueued = false;
    // Their pushes could not go out before the log is synced, and the evaluations would hold
    // this thread while the answers wait for that sync: they start once it is in (and take
    // whatever was committed meanwhile too).
    if (!m_pending.empty() && m_syncer && m_syncedVersion < m_version) {
        m_deliverAfterSync = true;
        return;
    }
    if (m_follower) {
        deliverShared();
    } else if (!m_pending.empty() || m_pendingAll) {
        const std::vector<Change> changes = std::exchange(m_pending, {});
        if (isOpen())
            deliver(changes, std::exchange(m_pendingAll, false));
    }
    // Those waiting for this delivery hear of it after the listeners did (their calls are one
    // event, posted by deliver()).
    if (!m_afterDelivery.empty())
        QTimer::singleShot(0, [waiting = std::exchange(m_afterDelivery, {})] {
            for (const std::function<void()> &fn : waiting)
                fn();
        });
}

void Engine::afterDelivery(std::function<void()> fn)
{
    if (m_pending.empty() && !m_deliverAfterSync && !m_deliveryQueued) {
        // Nothing left to evaluate, but the listeners' calls of the last delivery may still wait
        // in the event queue (deliver() posts them as one event): `fn` runs after them.
        QTimer::singleShot(0, std::move(fn));
        return;
    }
    m_afterDelivery.push_back(std::move(fn));
    // (Changes noted while no delivery is queued wait for the next request's; this one asks.)
    if (!m_deliverAfterSync && !m_deliveryQueued) {
        m_deliveryQueued = true;
        QMetaObject::invokeMethod(this, &Engine::deliverPending, Qt::QueuedConnection);
    }
}

bool Engine::selectsNow(const QueryShape &shape, const Change &change)
{
    TableInfo *t = table(shape.collectionId, false);
    if (!t)
        return false;
    QueryShape every = shape;
    every.limit = -1;
    every.limitToLast = false;
    Compiled c = compile(every, *t, true);
    if (c.empty)
        return false;
    // A field the table has no key column for, or an array field not kept yet: the query's own
    // evaluation adds them; until then, the change may touch it.
    if (!c.missingKeys.empty())
        return true;
    for (const QString &field : c.arrayFields)
        if (std::find(t->arrayFields.begin(), t->arrayFields.end(), field) == t->arrayFields.end())
            return true;
    // The document itself, by the parameters after the query's own ones.
    const size_t n = c.binds.size();
    const std::string sql =
        c.sql + " AND parent = ?" + std::to_string(n + 1) + " AND id = ?" + std::to_string(n + 2);
    Bind parent, id;
    parent.kind = id.kind = Bind::Text;
    parent.bytes = utf8(change.parentKey);
    id.bytes = utf8(change.id);
    c.binds.push_back(std::move(parent));
    c.binds.push_back(std::move(id));
    Stmt s = statement(sql);
    StatementReset reset{s};
    bindAll(s, c.binds);
    if (s.step() != SQLITE_ROW)
        fail(QStringLiteral("internal"), QStringLiteral("Cannot match a change"));
    return s.integer(0) > 0;
}

void Engine::post(QObject *context, std::function<void()> fn)
{
    if (!context)
        return;
    if (m_batch && context->thread() == thread()) {
        m_batch->emplace_back(context, std::move(fn));
        return;
    }
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void Engine::deliver(const std::vector<Change> &changes, bool all)
{
    // What the listeners hear goes out as one event, in their order: hundreds of listeners of one
    // change cost one turn of the event loop instead of one event each.
    auto batch = std::make_shared<std::vector<std::pair<QPointer<QObject>, std::function<void()>>>>();
    m_batch = batch.get();
    const auto sendBatch = qScopeGuard([this, batch] {
        m_batch = nullptr;
        if (batch->empty())
            return;
        // Not tied to the engine: like the calls one by one, they reach listeners whose
        // contexts are still there even when the store closed meanwhile.
        QTimer::singleShot(0, [batch] {
            for (auto &[context, fn] : *batch)
                if (context)
                    fn();
        });
    });
    m_sameResults.clear();
    deliverEach(changes, all);
    m_sameResults.clear();
}

void Engine::deliverEach(const std::vector<Change> &changes, bool all)
{
    const auto listeners = m_listeners;
    // A collection whose view its parent document decides (Rules::addView()) shows something
    // else when that document changes: the documents changed, and whether each collection's
    // parent is one of them, found once.
    QSet<QString> changedDocuments;
    QHash<QString, bool> viewChanged;
    const auto viewParentChanged = [&](const QString &collectionPath) {
        if (all || changes.empty())
            return false;
        const auto known = viewChanged.constFind(collectionPath);
        if (known != viewChanged.constEnd())
            return known.value();
        if (changedDocuments.isEmpty())
            for (const Change &c : changes)
                changedDocuments.insert(path::fromKey(c.parentKey) + QLatin1Char('/') + c.id);
        const bool changed = m_rules.hasView(collectionPath)
                             && changedDocuments.contains(collectionPath.section(QLatin1Char('/'), 0, -2));
        viewChanged.insert(collectionPath, changed);
        return changed;
    };

    // First, here: which listeners the changes may touch, and for whom each query is evaluated.
    // The listeners of one query and one reader share one evaluation (a group).
    struct Step
    {
        enum Kind { Refresh, Error, Query } kind = Query;
        std::shared_ptr<ListenerState> listener;
        std::optional<BackendError> error;
        Identity caller;
        QString reader;
        std::vector<size_t> touching;
        bool viewTouched = false;
        qsizetype group = -1;
        // Set by the evaluation: the listener hears of its results.
        bool deliver = false;
    };
    std::vector<Step> steps;
    QHash<QString, qsizetype> groupOf;
    std::vector<std::vector<size_t>> groups;
    for (const auto &l : listeners) {
        if (!l->active)
            continue;
        if (!l->context) {
            removeListener(l.get());
            continue;
        }
        if (!l->isQuery) {
            const bool affected = all || std::any_of(changes.begin(), changes.end(), [&](const Change &c) {
                                      return c.id == l->docId && c.parentKey == l->parentKey;
                                  }) || viewParentChanged(l->collectionPath);
            if (affected) {
                Step refresh;
                refresh.kind = Step::Refresh;
                refresh.listener = l;
                steps.push_back(std::move(refresh));
            }
            continue;
        }
        Step step;
        step.listener = l;
        for (size_t i = 0; i < changes.size(); ++i) {
            const Change &c = changes[i];
            if (c.collectionId == l->collectionId && (l->shape->group || c.parentKey == l->parentKey))
                step.touching.push_back(i);
        }
        step.viewTouched = !l->shape->group && viewParentChanged(l->shape->collectionPath);
        if (!all && step.touching.empty() && !step.viewTouched)
            continue;
        try {
            step.caller = l->client->caller();
            step.reader = readerKey(*l->client, step.caller);
        } catch (const BackendError &error) {
            step.kind = Step::Error;
            step.error = error;
            steps.push_back(std::move(step));
            continue;
        }
        const QString key = l->shareKey.isEmpty() ? QStringLiteral("#%1").arg(quintptr(l.get()))
                                                  : l->shareKey + QChar(0x1e) + step.reader;
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, qsizetype(groups.size()));
            groups.emplace_back();
        }
        step.group = found.value();
        groups[size_t(step.group)].push_back(steps.size());
        steps.push_back(std::move(step));
    }

    // Then each group is evaluated: on the read connections beside this thread when the team
    // server gave them (helpers()), each over a snapshot of the file at this engine's version
    // (this thread waits meanwhile, so no commit comes between), else here. A group a read
    // connection cannot evaluate unchanged (its query needs a change of the file first) is
    // evaluated here afterwards.
    std::vector<Evaluation> evaluations(groups.size());
    std::vector<char> fallBack(groups.size(), 0);
    // The changed documents as stored now, each read once, by the first evaluation that needs it
    // (every snapshot is at this engine's version).
    // (None when it is gone.)
    struct Current
    {
        std::mutex mutex;
        std::vector<std::optional<std::shared_ptr<const StoredKeys>>> docs;
    } current;
    current.docs.resize(changes.size());
    const auto currentDoc = [&](Engine &engine, size_t i) {
        {
            const std::lock_guard lock(current.mutex);
            if (current.docs[i])
                return *current.docs[i];
        }
        const Change &c = changes[i];
        const TableInfo *t = engine.table(c.collectionId, false);
        std::optional<QByteArray> blob = t ? engine.readBlob(*t, c.parentKey, c.id) : std::nullopt;
        const std::lock_guard lock(current.mutex);
        if (!current.docs[i])
            current.docs[i] = blob ? std::make_shared<const StoredKeys>(std::move(*blob)) : nullptr;
        return *current.docs[i];
    };
    // A query of one collection without views, whose rules let the caller read all it selects,
    // is not run again for a change: each changed document is placed in its last results, or
    // taken out of them (moveResults()), from the document alone. The rules still decide the
    // query for its caller. Where that cannot be told, the query runs again.
    enum class Moved { Untouched, Done, RunAgain };
    const auto moveLast = [&](Engine &engine, const StoredQuery &query, const ListenerState &l, const Step &step,
                              Evaluation &evaluation) {
        const QueryShape &shape = *l.shape;
        std::shared_ptr<DeliveredResults> moved;
        bool changed = false;
        try {
            for (size_t i : step.touching) {
                const Change &c = changes[i];
                const std::shared_ptr<const StoredKeys> doc = currentDoc(engine, i);
                const QSet<QString> &held = moved ? moved->paths : l.last->paths;
                if (!held.contains(QString(c.parentKey % QChar(1) % c.id)) && !(doc && query.selects(*doc)))
                    continue;
                if (!moved)
                    moved = std::make_shared<DeliveredResults>(*l.last);
                if (!moveResults(query, shape.limit, shape.collectionPath, c.parentKey, c.id, doc.get(), moved->docs,
                                 moved->paths, changed))
                    return Moved::RunAgain;
            }
        } catch (const BackendError &) {
            return Moved::RunAgain;
        }
        if (!moved)
            return Moved::Untouched;
        try {
            if (engine.checkQuery(step.caller, shape) != QueryAccess::Allowed)
                return Moved::RunAgain;
        } catch (const BackendError &error) {
            evaluation.error = error;
            return Moved::Done;
        }
        if (changed)
            evaluation.results = std::move(moved);
        else
            evaluation.results = l.last;
        return Moved::Done;
    };
    const auto evaluateGroup = [&](Engine &engine, size_t g) {
        Evaluation &evaluation = evaluations[g];
        evaluation.matches.assign(changes.size(), -1);
        QHash<QString, QHash<QString, Sight>> sights;
        std::optional<StoredQuery> query;
        for (size_t index : groups[g]) {
            Step &step = steps[index];
            const ListenerState &l = *step.listener;
            if (!all && !step.viewTouched && l.delivered && l.last && l.reader == step.reader && !evaluation.results
                && !evaluation.error) {
                if (!query) {
                    query.emplace();
                    if (!l.shape->group && !engine.m_rules.hasView(l.shape->collectionPath)
                        && !engine.m_rules.hasKeysOnlyView(l.shape->collectionPath)) {
                        try {
                            query.emplace(*l.shape);
                        } catch (const BackendError &) {
                        }
                    }
                }
                if (query->covered()) {
                    const Moved moved = moveLast(engine, *query, l, step, evaluation);
                    if (moved == Moved::Untouched)
                        continue;
                    if (moved == Moved::Done) {
                        step.deliver = true;
                        continue;
                    }
                }
            }
            if (!all && !step.viewTouched && l.delivered && l.last && l.reader == step.reader && !evaluation.results
                && !evaluation.error && !(query && query->covered())) {
                // Only a change to a document it held, or to one it selects now, can touch it.
                bool affected = false;
                for (size_t i : step.touching) {
                    const Change &c = changes[i];
                    if (l.last->paths.contains(QString(c.parentKey % QChar(1) % c.id))) {
                        affected = true;
                        break;
                    }
                    signed char &match = evaluation.matches[i];
                    if (match < 0) {
                        try {
                            match = engine.selectsNow(*l.shape, c) ? 1 : 0;
                        } catch (const BackendError &) {
                            match = 1;
                        }
                    }
                    if (match) {
                        affected = true;
                        break;
                    }
                }
                if (!affected)
                    continue;
            }
            if (!evaluation.results && !evaluation.error && !evaluation.writerNeeded) {
                try {
                    engine.evaluate(l, step.caller, evaluation, &sights[step.reader]);
                } catch (const WriterNeeded &) {
                    // (On a read connection the group goes to this thread; here, in a delivery's
                    // snapshot, it waits for the snapshot's end.)
                    if (&engine != this)
                        throw;
                    evaluation.writerNeeded = true;
                }
            }
            step.deliver = true;
        }
    };
    const auto besideHere = [&](Engine &engine, size_t g) {
        if (&engine == this) {
            evaluateGroup(engine, g);
            return;
        }
        try {
            // A snapshot of another version would answer for the wrong one. (On a database
            // server each read connection takes the delivery's snapshot; one that could not
            // leaves its share to this thread.)
            if (engine.version() != (m_inSnapshot ? m_snapshotVersion : m_version))
                throw WriterNeeded{};
            evaluateGroup(engine, g);
        } catch (...) {
            fallBack[g] = 1;
        }
    };
    bool beside = m_helpers && groups.size() >= MinGroupsBeside && !m_inWrite && isOpen() && (m_inSnapshot || !inTransaction());
    if (beside && m_inSnapshot && m_snapshotName.empty()) {
        // The read connections evaluate in the delivery's snapshot: it is exported for them.
        Stmt s = statement("SELECT pg_export_snapshot()");
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW)
            m_snapshotName = s.string(0);
        else
            beside = false;
    }
    if (beside) {
        m_helpers(groups.size(), besideHere, m_snapshotName);
    } else {
        for (size_t g = 0; g < groups.size(); ++g)
            evaluateGroup(*this, g);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!fallBack[g])
            continue;
        evaluations[g] = Evaluation{};
        for (size_t index : groups[g])
            steps[index].deliver = false;
        evaluateGroup(*this, g);
    }

    // Evaluations of other queries or other readers that found the same documents, as seen,
    // share one set of results: the connections then write the change they send once.
    {
        QHash<std::pair<size_t, QString>, std::vector<size_t>> alike;
        for (size_t g = 0; g < groups.size(); ++g) {
            std::shared_ptr<const DeliveredResults> &results = evaluations[g].results;
            if (!results)
                continue;
            std::vector<size_t> &candidates =
                alike[{results->docs.size(), results->docs.empty() ? QString() : results->docs.front().path}];
            const auto same = std::find_if(candidates.begin(), candidates.end(), [&](size_t other) {
                return evaluations[other].results->sameAs(*results);
            });
            if (same != candidates.end())
                results = evaluations[*same].results;
            else
                candidates.push_back(g);
        }
    }

    // Last, here, in the listeners' order: what each hears.
    for (Step &step : steps) {
        switch (step.kind) {
        case Step::Refresh:
            refresh(step.listener);
            break;
        case Step::Error:
            deliverError(step.listener, *step.error);
            break;
        case Step::Query: {
            if (!step.deliver)
                break;
            step.listener->reader = step.reader;
            // The documents it held that the changes named, for a listener whose last results
            // went out under an earlier version (see ListenerState::onResultsAgain).
            QSet<QString> named;
            const ListenerState &l = *step.listener;
            if (m_follower && l.onResultsAgain && l.delivered && l.last && l.deliveredVersion < m_version) {
                if (all) {
                    for (const DeliveredResults::Doc &doc : l.last->docs)
                        named.insert(doc.parentKey + QChar(1) + doc.id);
                } else {
                    for (size_t i : step.touching) {
                        QString key = changes[i].parentKey % QChar(1) % changes[i].id;
                        if (l.last->paths.contains(key))
                            named.insert(std::move(key));
                    }
                }
            }
            if (evaluations[size_t(step.group)].writerNeeded) {
                m_lookAgain.push_back(step.listener);
                break;
            }
            deliverQuery(step.listener, evaluations[size_t(step.group)], named);
            break;
        }
        }
    }
}

void Engine::evaluate(const ListenerState &state, const Identity &caller, Evaluation &out, QHash<QString, Sight> *sights)
{
    try {
        const QueryShape &shape = *state.shape;
        const QueryAccess access = checkQuery(caller, shape);
        std::vector<Row> rows = resultsFor(caller, shape, access, sights);
        applyViews(caller, shape, rows);
        auto results = std::make_shared<DeliveredResults>();
        results->docs.reserve(rows.size());
        results->paths.reserve(qsizetype(rows.size()));
        for (Row &r : rows) {
            // Each text made in one allocation (a result may hold thousands of documents).
            results->paths.insert(QString(r.parentKey % QChar(1) % r.id));
            QString documentPath = (shape.group ? path::fromKey(r.parentKey) : shape.collectionPath) % QLatin1Char('/') % r.id;
            results->docs.push_back(DeliveredResults::Doc{std::move(r.parentKey), std::move(r.id), std::move(r.blob),
                                                          std::move(documentPath)});
        }
        out.results = std::move(results);
    } catch (const BackendError &error) {
        out.error = error;
    }
}

void Engine::deliverQuery(const std::shared_ptr<ListenerState> &state, Evaluation &evaluation, const QSet<QString> &named)
{
    if (evaluation.error) {
        deliverError(state, *evaluation.error);
        return;
    }
    const std::shared_ptr<const DeliveredResults> &results = evaluation.results;
    bool same = false;
    if (state->delivered && state->last) {
        const DeliveredResults *before = state->last.get();
        if (before == results.get()) {
            same = true;
        } else if (!m_batch) {
            // Results are compared once per pair within a delivery (many listeners hold the same
            // ones). Its new results are all made before the first comparison, and each earlier
            // one compared is held by its listener until then, so an address names one set of
            // results.
            same = before->sameAs(*results);
        } else {
            const std::pair<const void *, const void *> pair{before, results.get()};
            auto known = m_sameResults.constFind(pair);
            if (known == m_sameResults.constEnd())
                known = m_sameResults.insert(pair, before->sameAs(*results));
            same = known.value();
        }
    }
    if (same) {
        if (!named.isEmpty() && state->onResultsAgain) {
            state->deliveredVersion = m_version;
            post(state->context.data(), [state, held = state->last, version = m_version, named] {
                if (state->active)
                    state->onResultsAgain(held, version, named);
            });
        }
        return;
    }
    // The documents the changes named that stayed as the listener held them: beside the other
    // changes of the results they would go as unchanged, though their last push may have shown
    // them under a version below their change's (see ListenerState::onResultsAgain).
    QSet<QString> again;
    if (!named.isEmpty() && state->onResultsAgain && state->last) {
        QHash<QString, const QByteArray *> held;
        for (const DeliveredResults::Doc &doc : state->last->docs)
            if (QString key = doc.parentKey % QChar(1) % doc.id; named.contains(key))
                held.insert(std::move(key), &doc.blob);
        for (const DeliveredResults::Doc &doc : results->docs)
            if (const auto it = held.constFind(doc.parentKey % QChar(1) % doc.id); it != held.constEnd() && *it.value() == doc.blob)
                again.insert(it.key());
    }
    state->last = results;
    state->delivered = true;
    state->deliveredVersion = m_version;
    if (state->onResults) {
        post(state->context.data(), [state, results, version = m_version] {
            if (state->active)
                state->onResults(results, version);
        });
        if (!again.isEmpty())
            post(state->context.data(), [state, results, version = m_version, again = std::move(again)] {
                if (state->active)
                    state->onResultsAgain(results, version, again);
            });
        return;
    }
    const QueryShape &shape = *state->shape;
    const SnapshotMetadata metadata = metadataFor(*state->client, Source::Default);
    QuerySnapshot snap;
    snap.m_metadata = metadata;
    snap.m_version = m_version;
    snap.m_docs.reserve(qsizetype(results->docs.size()));
    // The fields a document of the last snapshot was read into serve it again when it is stored
    // unchanged (a change to one document of thousands decodes that one). Those fields are filled
    // where the listener reads them: only on this thread are they read here.
    const bool here = state->context->thread() == thread();
    const QList<DocumentSnapshot> before = here ? std::exchange(state->lastDocs, {}) : QList<DocumentSnapshot>();
    if (!here)
        state->lastDocs.clear();
    LastDecoded decodedBefore(before);
    for (const DeliveredResults::Doc &r : results->docs) {
        auto d = std::make_shared<DocumentSnapshot::Data>();
        d->client = state->client;
        d->collectionPath = shape.group ? path::fromKey(r.parentKey) : shape.collectionPath;
        d->id = r.id;
        d->exists = true;
        d->blob = r.blob;
        d->metadata = metadata;
        d->decoded = decodedBefore.of(*d);
        snap.m_docs.append(DocumentSnapshot(std::move(d)));
    }
    if (here)
        state->lastDocs = snap.m_docs;
    post(state->context.data(), [state, snap] {
        if (state->active)
            state->onQuery(snap);
    });
}

void Engine::deliverError(const std::shared_ptr<ListenerState> &state, const BackendError &error)
{
    removeListener(state.get());
    if (!state->onError) {
        qCWarning(lcDocDb) << "Listener stopped:" << error.toString();
        return;
    }
    post(state->context.data(), [state, error] { state->onError(error); });
}

void Engine::shareResults(const ListenerState &state, Evaluation &evaluation)
{
    if (!evaluation.results || state.shareKey.isEmpty())
        return;
    const QString key = state.shareKey + QChar(0x1e) + state.reader;
    std::weak_ptr<const DeliveredResults> &known = m_sharedResults[key];
    if (const auto existing = known.lock(); existing && existing->sameAs(*evaluation.results)) {
        evaluation.results = existing;
        return;
    }
    known = evaluation.results;
    // Results no listener holds any more are forgotten now and then.
    if (m_sharedResults.size() > 2 * qsizetype(m_listeners.size()) + 16)
        m_sharedResults.removeIf([](const auto &entry) { return entry.value().expired(); });
}

void Engine::refresh(const std::shared_ptr<ListenerState> &state)
{
    if (!state->active)
        return;
    if (!state->context) {
        removeListener(state.get());
        return;
    }
    try {
        const Identity caller = state->client->caller();
        if (state->isQuery) {
            state->reader = readerKey(*state->client, caller);
            Evaluation evaluation;
            evaluate(*state, caller, evaluation, nullptr);
            shareResults(*state, evaluation);
            deliverQuery(state, evaluation);
            return;
        }
        const SnapshotMetadata metadata = metadataFor(*state->client, Source::Default);
        TableInfo *t = table(path::lastSegment(state->collectionPath), true);
        std::optional<QByteArray> blob = t ? readBlob(*t, state->parentKey, state->docId) : std::nullopt;
        readAs(caller, state->collectionPath + QLatin1Char('/') + state->docId, blob);
        applyView(caller, state->collectionPath + QLatin1Char('/') + state->docId, blob);
        auto seen = std::make_shared<DeliveredResults>();
        if (blob)
            seen->docs.push_back(DeliveredResults::Doc{QString(), QString(), *blob, QString()});
        // The same document goes again under a later version on a database other instances
        // write: an earlier push may have shown it under a version below its change's (see
        // ListenerState::onResultsAgain).
        if (state->delivered && state->last && seen->sameAs(*state->last) && (!m_follower || state->deliveredVersion >= m_version))
            return;
        state->last = std::move(seen);
        state->delivered = true;
        state->deliveredVersion = m_version;
        auto d = std::make_shared<DocumentSnapshot::Data>();
        d->client = state->client;
        d->collectionPath = state->collectionPath;
        d->id = state->docId;
        d->exists = blob.has_value();
        if (blob)
            d->blob = std::move(*blob);
        d->metadata = metadata;
        d->version = m_version;
        DocumentSnapshot snap(std::move(d));
        post(state->context.data(), [state, snap] {
            if (state->active)
                state->onDocument(snap);
        });
    } catch (const BackendError &error) {
        deliverError(state, error);
    }
}

// ---- other writers of a database server --------------------------------------------------------

class Engine::Follower
{
public:
    Follower(Engine &engine, std::function<std::unique_ptr<ServerDatabase>()> connect, qint64 after)
        : m_after(after)
        , m_listener(std::move(connect), FeedChannel, FollowPollMs,
                     [this, target = &engine](ServerDatabase &db, const std::vector<std::string> &payloads, bool fresh) {
                         read(db, payloads, fresh, target);
                     },
                     QStringLiteral("The feed of the database's commits"))
    {
    }

    // The engine is committing versions `first` to `last`: its announcement may be heard before
    // the engine hears that the commit went through (settle()).
    void expect(qint64 first, qint64 last)
    {
        const std::lock_guard lock(m_ownMutex);
        m_expected = {first, last};
    }
    // Whether the commit expected went through (not when its outcome is unknown).
    void settle(bool stored)
    {
        {
            const std::lock_guard lock(m_ownMutex);
            if (stored && m_expected)
                m_own.push_back(*m_expected);
            // (Kept while the feed's connection is down, without end: past this many the oldest
            // go, whose announcements are then read.)
            if (m_own.size() > MaxOwn)
                m_own.pop_front();
            m_expected.reset();
        }
        m_settled.notify_all();
    }
    quint64 reads() const { return m_reads; }
    // The engine found the database behind the versions read: reading goes on from `version`.
    void rewind(qint64 version)
    {
        const std::lock_guard lock(m_ownMutex);
        if (version < m_after) {
            m_after = version;
            m_own.clear();
        }
    }

private:
    // Whether the versions announced in `payloads` were read already, or are all the engine's
    // own commits following the last version read without a gap: then no other writer
    // committed in between and there is nothing to read (the engine knows those commits). The
    // versions read then go past them.
    bool ownOnly(const std::vector<std::string> &payloads)
    {
        // (A wait that heard nothing reads, should an announcement have been lost.)
        if (payloads.empty())
            return false;
        qint64 announced = 0;
        for (const std::string &p : payloads) {
            qint64 v = 0;
            const auto [end, error] = std::from_chars(p.data(), p.data() + p.size(), v);
            if (error != std::errc() || end != p.data() + p.size())
                return false;
            announced = std::max(announced, v);
        }
        std::unique_lock lock(m_ownMutex);
        forgetOwn();
        // Read already (with the rows of another writer's commit announced before).
        if (announced <= m_after)
            return true;
        qint64 reached = m_after;
        const auto covered = [&] {
            reached = m_after;
            for (const auto &[first, last] : m_own) {
                if (first != reached + 1 || last > announced)
                    break;
                reached = last;
            }
            return reached >= announced;
        };
        if (!covered()) {
            // The announcement of the commit the engine is finishing: whether it went through is
            // known in a moment. (Should the engine take longer, the rows are read.)
            if (!m_expected || m_expected->first != reached + 1 || m_expected->second != announced)
                return false;
            m_settled.wait_for(lock, SettleWait, [this] { return !m_expected; });
            if (!covered())
                return false;
        }
        m_after = announced;
        forgetOwn();
        return true;
    }
    // Drops the ranges the versions read passed; m_ownMutex is held.
    void forgetOwn()
    {
        while (!m_own.empty() && m_own.front().second <= m_after)
            m_own.pop_front();
    }

    // The version the database's commits reached, with the catalog's and the paths the commits
    // after the last version read changed (one statement, so one state of the database), handed
    // to the engine's thread when it moved past the last one read (a connection lost meanwhile
    // reads it on the next one). The engine's delivery reads them again in its own snapshot: these
    // only tell it whether they may touch its listeners.
    void read(ServerDatabase &db, const std::vector<std::string> &payloads, bool fresh, Engine *engine)
    {
        if (!fresh && ownOnly(payloads))
            return;
        if (!payloads.empty())
            ++m_reads;
        // Prepared for this read: a statement kept would outlive its connection, which the
        // listener's thread drops when it is lost and when it stops.
        const std::unique_ptr<ServerStatement> statement = db.prepare(changesAfter("followed"));
        qint64 from;
        {
            const std::lock_guard lock(m_ownMutex);
            from = m_after;
        }
        statement->bindInt(1, from);
        int rc = statement->step();
        const qint64 version = rc == SQLITE_ROW ? statement->integer(0) : 0;
        const qint64 catalog = rc == SQLITE_ROW ? statement->integer(1) : 0;
        const qint64 mark = rc == SQLITE_ROW ? statement->integer(2) : 0;
        QStringList paths;
        for (; rc == SQLITE_ROW; rc = statement->step()) {
            if (statement->isNull(3))
                continue;
            const std::string_view p = statement->bytes(4);
            paths.append(QString::fromUtf8(p.data(), qsizetype(p.size())));
        }
        if (rc != SQLITE_DONE)
            throw BackendError(QStringLiteral("unavailable"), db.errorMessage());
        {
            const std::lock_guard lock(m_ownMutex);
            if (version < m_after) {
                // The database went back behind what was read (restored, or another server took
                // over without the last commits): the engine hears of it.
                m_after = version;
                m_own.clear();
                QMetaObject::invokeMethod(
                    engine, [engine, version, mark] { engine->checkBehind(version, mark); }, Qt::QueuedConnection);
                return;
            }
            if (version == m_after)
                return;
            m_after = version;
            forgetOwn();
        }
        // (Past the rows read at once, what changed is not known here.)
        const bool complete = version - from <= DeliveryWindow;
        QMetaObject::invokeMethod(
            engine,
            [engine, from, version, mark, catalog, paths = std::move(paths), complete] {
                engine->takeOthersCommits(from, version, mark, catalog, complete ? &paths : nullptr);
            },
            Qt::QueuedConnection);
    }

    // Only the listener's thread writes these (it stops before they go).
    qint64 m_after = 0;
    std::atomic<quint64> m_reads{0};
    // The engine's own commits after m_after, in version order, and the one it is finishing.
    std::mutex m_ownMutex;
    std::condition_variable m_settled;
    std::deque<std::pair<qint64, qint64>> m_own;
    std::optional<std::pair<qint64, qint64>> m_expected;
    static constexpr std::chrono::milliseconds SettleWait{200};
    static constexpr size_t MaxOwn = 10000;
    DatabaseListener m_listener;
};

void Engine::expectOwnCommit(qint64 first, qint64 last)
{
    if (m_follower)
        m_follower->expect(first, last);
}

void Engine::settleOwnCommit(bool stored)
{
    if (m_follower)
        m_follower->settle(stored);
}

quint64 Engine::feedReads() const
{
    return m_follower ? m_follower->reads() : 0;
}

void Engine::foundBehind(qint64 version, qint64 mark)
{
    qCWarning(lcDocDb).noquote()
        << QStringLiteral("O banco %1 está na versão %2, atrás da %3 que este servidor já tinha visto (foi restaurado de uma "
                          "cópia, ou outro servidor assumiu sem as últimas escritas): as conexões são fechadas e os "
                          "aplicativos que tinham versões que ele não tem refazem suas cópias.")
               .arg(m_filePath)
               .arg(version)
               .arg(m_version);
    m_version = version;
    m_mark = mark;
    m_marks.clear();
    m_deliveredTo = m_knownTo = version;
    m_pending.clear();
    // What the listeners hold came from versions the store no longer has.
    m_pendingAll = true;
    if (m_follower)
        m_follower->rewind(version);
    // (After the operation under way: its caller closes the connections that were served.)
    QMetaObject::invokeMethod(this, &Engine::wentBack, Qt::QueuedConnection);
}

void Engine::checkBehind(qint64 version, qint64 mark)
{
    if (isOpen() && version < m_version)
        foundBehind(version, mark);
}

void Engine::takeOthersCommits(qint64 from, qint64 readTo, qint64 mark, qint64 catalog, const QStringList *paths)
{
    if (!isOpen())
        return;
    // Commits waiting for that writer to end go now.
    if (m_writerRetry && m_writerRetry->isActive())
        m_writerRetry->start(0);
    // A table, key column or array field another writer added is known before what the next
    // request reads. (The delivery reads it again in its snapshot.)
    if (catalog > m_catalogVersion && !m_inWrite) {
        try {
            loadCatalog();
        } catch (const BackendError &error) {
            qCWarning(lcDocDb) << "Cannot reload the catalog:" << error.toString();
        }
    }
    raiseVersion(readTo, mark);
    if (m_listeners.empty())
        return;
    // What they changed: a delivery that finds none of it touching a listener takes no snapshot.
    if (paths) {
        for (const QString &documentPath : *paths) {
            const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0)
                continue;
            const QString collectionPath = documentPath.left(slash);
            m_pending.push_back(Change{path::lastSegment(collectionPath), path::key(collectionPath), documentPath.mid(slash + 1)});
        }
        if (from <= m_knownTo)
            m_knownTo = std::max(m_knownTo, readTo);
    }
    if (readTo <= m_deliveredTo || m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, &Engine::deliverPending, Qt::QueuedConnection);
}

std::string Engine::changesAfter(const char *label)
{
    // The store's version, the catalog's, the version's mark, and the change rows of the
    // versions after ?1 (at most DeliveryWindow of them), one row each (a single one without a
    // change).
    return std::string("SELECT m.value AS ") + label
           + ", c.value, (SELECT mark FROM docdb_marks WHERE version = m.value), f.version, f.path FROM docdb_meta m "
             "JOIN docdb_meta c ON c.key = 'catalog' "
             "LEFT JOIN docdb_changes f ON f.version > ?1 AND f.version <= ?1 + "
           + std::to_string(DeliveryWindow) + " WHERE m.key = 'version' ORDER BY f.version";
}

bool Engine::mayTouchListeners(const std::vector<Change> &changes) const
{
    QSet<QString> collections, documents;
    for (const Change &c : changes) {
        collections.insert(c.collectionId);
        documents.insert(path::fromKey(c.parentKey) + QLatin1Char('/') + c.id);
    }
    for (const auto &l : m_listeners) {
        if (collections.contains(l->collectionId))
            return true;
        // What a view of its collection shows depends on the parent document.
        const QString collectionPath = l->isQuery ? (l->shape->group ? QString() : l->shape->collectionPath) : l->collectionPath;
        if (!collectionPath.isEmpty() && m_rules.hasView(collectionPath)
            && documents.contains(collectionPath.section(QLatin1Char('/'), 0, -2)))
            return true;
    }
    return false;
}

void Engine::deliverShared()
{
    if (!isOpen())
        return;
    if (m_listeners.empty()) {
        // No one to tell: a listener that comes reads the database as it is then.
        m_pending.clear();
        m_pendingAll = false;
        m_deliveredTo = m_knownTo = std::max(m_knownTo, m_version);
        return;
    }
    // Every commit since the last delivery is this engine's own and none touches a listener (or
    // none came): nothing to evaluate.
    if (!m_pendingAll && m_knownTo >= m_version && (m_pending.empty() || !mayTouchListeners(m_pending))) {
        m_pending.clear();
        m_deliveredTo = m_knownTo;
        return;
    }
    std::vector<Change> changes;
    bool all = false;
    if (!beginSnapshot(changes, all)) {
        // The database is out of reach: the delivery is tried again in a moment (meanwhile
        // nothing commits, and what did waits, still unknown to the listeners).
        if (!m_deliveryRetry) {
            m_deliveryRetry = new QTimer(this);
            m_deliveryRetry->setSingleShot(true);
            m_deliveryRetry->setInterval(FollowPollMs);
            connect(m_deliveryRetry, &QTimer::timeout, this, [this] {
                if (!m_deliveryQueued)
                    deliverPending();
            });
        }
        m_deliveryRetry->start();
        return;
    }
    m_pending.clear();
    all = std::exchange(m_pendingAll, false) || all;
    m_lookAgain.clear();
    try {
        deliver(changes, all);
    } catch (...) {
        endSnapshot();
        throw;
    }
    endSnapshot();
    m_deliveredTo = m_knownTo = std::max(m_knownTo, m_snapshotVersion);
    // Listeners whose evaluation needed a change of the schema (a key column, an index) first
    // look again outside the snapshot, where it is made: the database as it is then, under the
    // version just delivered (a later state than it says, never an earlier one).
    for (const std::shared_ptr<ListenerState> &l : std::exchange(m_lookAgain, {}))
        refresh(l);
}

bool Engine::beginSnapshot(std::vector<Change> &changes, bool &all)
{
    try {
        // The BEGIN, the versions and the change rows after the last delivery, in one round trip.
        Stmt s = statement(changesAfter("delivered"));
        StatementReset reset{s};
        s.bindInt(1, m_deliveredTo);
        m_server->holdBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", *s.r);
        m_inSnapshot = true;
        m_snapshotName.clear();
        int rc = s.step();
        if (rc != SQLITE_ROW)
            fail(codeFor(rc), QStringLiteral("Cannot read the changes"));
        const qint64 version = s.integer(0);
        const qint64 catalog = s.integer(1);
        const qint64 mark = s.integer(2);
        if (version < m_deliveredTo)
            foundBehind(version, mark);
        // Too many commits since the last delivery: every listener looks again.
        all = version - m_deliveredTo > DeliveryWindow;
        QSet<QString> seen;
        for (; rc == SQLITE_ROW && !all; rc = s.step()) {
            if (s.isNull(3))
                continue;
            const QString documentPath = s.text(4);
            const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0 || seen.contains(documentPath))
                continue;
            seen.insert(documentPath);
            const QString collectionPath = documentPath.left(slash);
            changes.push_back(Change{path::lastSegment(collectionPath), path::key(collectionPath), documentPath.mid(slash + 1)});
        }
        m_snapshotVersion = version;
        raiseVersion(version, mark);
        // A table, key column or array field another writer added, as this snapshot holds it.
        if (catalog != m_catalogVersion)
            loadCatalog();
        return true;
    } catch (const BackendError &error) {
        qCWarning(lcDocDb).noquote() << "Cannot read the commits to deliver:" << error.toString();
        endSnapshot();
        return false;
    }
}

void Engine::endSnapshot()
{
    if (!std::exchange(m_inSnapshot, false))
        return;
    m_snapshotName.clear();
    // Read-only: its COMMIT goes with the connection's next statement, unawaited.
    if (m_server->inTransaction())
        m_server->execUnawaited("COMMIT");
}

void Engine::poll()
{
    settleCommits();
    // (The tables on a server have one writer, this engine: no other process commits there.)
    if (!m_db)
        return;
    const auto listeners = m_listeners;
    for (const auto &l : listeners)
        if (!l->context)
            removeListener(l.get());
    if (m_listeners.empty())
        return;
    qint64 version = m_dataVersion;
    {
        Stmt s = statement("PRAGMA data_version");
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW)
            version = s.integer(0);
    }
    if (version == m_dataVersion)
        return;
    // Another process committed: its changes are unknown, so every listener looks again and
    // reports only when its result changed.
    m_dataVersion = version;
    try {
        if (!catalogCurrent())
            loadCatalog();
        if (m_changeFeed) {
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'version'");
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW)
                m_version = s.integer(0);
        }
    } catch (const BackendError &error) {
        qCWarning(lcDocDb) << "Cannot reload the catalog:" << error.toString();
        return;
    }
    deliver({}, true);
}

} // namespace vindral::docdb

#include "moc_Engine.cpp"
