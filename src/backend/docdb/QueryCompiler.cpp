// The query compiler: a query's shape as one SQL statement over a collection's table, and the
// indexes it wants (see Engine.h for the tables' layout).

#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Storage.h"
#include "backend/docdb/Encoding.h"

#include <QSequentialIterable>

#include <algorithm>
#include <cstring>

namespace vindral::docdb {

namespace engine {

namespace {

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

} // namespace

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

} // namespace engine

using namespace engine;

// One query's compilation (Engine::compile()): the statement is written piece by piece, and its
// parameters, the key columns it needs and the indexes it wants are gathered on the way, in the
// order the pieces are written.
class Engine::QueryCompiler
{
public:
    QueryCompiler(const QueryShape &shape, const TableInfo &t, bool forCount, const QueryDialect &dialect)
        : shape(shape)
        , t(t)
        , forCount(forCount)
        , always(dialect.always)
        , emptyKey(dialect.emptyKey)
        , parentDriven(dialect.parentDriven)
    {
    }

    Compiled run()
    {
        // Filters as an OR of ANDs.
        for (const auto &f : shape.filters)
            dnf = product(dnf, disjunctiveForm(*f));
        for (const Conjunction &conj : dnf)
            for (const FilterNode *cond : conj) {
                checkField(cond->field);
                if (isListOp(cond->op))
                    listOperand(*cond);
            }

        orders = effectiveOrders(shape, dnf);
        for (const OrderField &o : orders)
            checkField(o.field);
        lastDescending = orders.empty() ? false : orders.back().descending;
        firstDescending = orders.empty() ? false : orders.front().descending;

        parentParam = shape.group ? std::string() : textParam(path::key(shape.collectionPath));

        const std::vector<Arm> found = arms();
        if (found.empty()) {
            c.empty = true;
            return std::move(c);
        }

        // Order columns: the order fields, then the path.
        for (const OrderField &o : orders)
            columns.push_back({keyExpr(o.field), o.descending});
        if (shape.group)
            columns.push_back({"parent", lastDescending});
        columns.push_back({"id", lastDescending});

        finish(found, condition(found));
        return std::move(c);
    }

private:
    struct Arm
    {
        std::string where;
        std::string index;
    };
    struct Column
    {
        std::string expr;
        bool descending;
    };

    // The column holding a field's sort key; a field without one yet is noted for the caller.
    std::string keyExpr(const QString &field)
    {
        if (const std::string *column = t.keyColumn(field))
            return *column;
        if (std::find(c.missingKeys.begin(), c.missingKeys.end(), field) == c.missingKeys.end())
            c.missingKeys.push_back(field);
        return "NULL";
    }

    std::string param(Bind b)
    {
        c.binds.push_back(std::move(b));
        return "?" + std::to_string(c.binds.size());
    }

    std::string blobParam(std::string bytes)
    {
        Bind b;
        b.kind = Bind::Blob;
        b.bytes = std::move(bytes);
        return param(std::move(b));
    }

    std::string textParam(const QString &text)
    {
        Bind b;
        b.kind = Bind::Text;
        b.bytes = utf8(text);
        return param(std::move(b));
    }

    std::pair<std::string, std::vector<std::string>> keyList(const FilterNode &cond)
    {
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
    }

    // One condition other than a range.
    std::string conditionSql(const FilterNode &cond, bool &unsatisfiable)
    {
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
    }

    // The index a conjunction wants: equalities, then IN fields, then the order (or, for an arm
    // of an OR, the first inequality), then the path. Returns its name ("" when the path index
    // serves or the array table drives the search).
    std::string addIndex(const Conjunction &conj, bool withOrder)
    {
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
    }

    // The alternatives of the filters, each with the index it searches; none when none can hold.
    std::vector<Arm> arms()
    {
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
        return arms;
    }

    std::string cursorSql(const Cursor &cursor, bool isStart)
    {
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
    }

    // The statement's condition: its alternatives, the order fields' presence and the cursors.
    std::string condition(const std::vector<Arm> &arms)
    {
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
        return where;
    }

    // The statement whole: its order, its limit and its head, where the index hints go.
    void finish(const std::vector<Arm> &arms, const std::string &where)
    {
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
    }

    const QueryShape &shape;
    const TableInfo &t;
    const bool forCount;
    Compiled c;
    // A condition that always holds, the key below every other (the empty one), and the
    // condition on the parent, as the database writes them (QueryDialect).
    const std::string always;
    const std::string emptyKey;
    const char *const parentDriven;
    std::vector<Conjunction> dnf{{}};
    std::vector<OrderField> orders;
    bool lastDescending = false;
    bool firstDescending = false;
    std::string parentParam;
    std::vector<Column> columns;
};

Engine::Compiled Engine::compile(const QueryShape &shape, const TableInfo &t, bool forCount)
{
    return QueryCompiler(shape, t, forCount, m_storage->queryDialect()).run();
}

std::string Engine::finalSql(const Compiled &c) const
{
    // A database server plans with the statistics it keeps: it takes no hint.
    if (!m_storage->queryDialect().indexHints)
        return c.sql;
    std::string sql = c.sql;
    std::vector<std::pair<size_t, std::string>> hints = c.hints;
    std::sort(hints.begin(), hints.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[at, name] : hints)
        if (m_indexes.count(name))
            sql.insert(at, " INDEXED BY " + name);
    return sql;
}

} // namespace vindral::docdb
