/*
 * Keeps one list of entries, each a pattern split into segments plus either a rule, a view or a
 * server-field filler, and answers requests by scanning it in registration order. Every question
 * about a path goes through match(), which also binds the wildcards that the hooks then read from
 * request.params. Rules combine as a union where one yes suffices, hidden keys add up, and shown
 * keys intersect. An admin caller leaves before any entry is looked at. Every change to the list
 * takes a new stamp, so holders of a copy can tell that theirs is out of date.
 */
#include "backend/docdb/Rules.h"

#include <atomic>

namespace vindral::docdb {

namespace {

// Shared by all tables in the process: two tables changed separately cannot end up with equal
// stamps, as they could with a counter each. The first change takes 1, so 0 means a table that was
// never changed.
std::atomic<quint64> g_lastStamp{0};
// Points into the innermost living FixedTime of this thread and owns nothing.
thread_local const QDateTime *t_fixedTime = nullptr;

bool sameValue(const QVariant &a, const QVariant &b)
{
    // QVariant's own == finds an int 1 equal to a double 1.0, hence the type check first. An
    // invalid value equals nothing, not even another invalid one, so a missing value cannot
    // satisfy a rule.
    return a.isValid() && a.metaType() == b.metaType() && a == b;
}

} // namespace

bool QueryConstraints::pins(const QString &field, const QVariant &value) const
{
    const auto it = equal.constFind(field);
    return it != equal.constEnd() && sameValue(it.value(), value);
}

bool QueryConstraints::contains(const QString &field, const QVariant &value) const
{
    const auto it = arrayContains.constFind(field);
    return it != arrayContains.constEnd() && sameValue(it.value(), value);
}

bool RuleRequest::everyAlternative(const std::function<bool(const QueryConstraints &)> &test) const
{
    // Without this the loop would accept an empty list, and a request that carries no alternatives
    // would pass every test.
    if (alternatives.empty())
        return false;
    for (const QueryConstraints &c : alternatives)
        if (!test(c))
            return false;
    return true;
}

void Rules::add(const QString &pattern, Rule rule, QueryRule query)
{
    m_entries.push_back(
        Entry{pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(rule), std::move(query), {}, {}, false, {}});
    m_stamp = ++g_lastStamp;
}

void Rules::addView(const QString &pattern, QStringList keys, ViewRule hides)
{
    Entry entry{pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), {}, {}, std::move(keys), std::move(hides), false, {}};
    m_entries.push_back(std::move(entry));
    m_stamp = ++g_lastStamp;
}

void Rules::addKeysOnlyView(const QString &pattern, QStringList keys, ViewRule narrows)
{
    Entry entry{pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), {}, {}, std::move(keys), std::move(narrows), true, {}};
    m_entries.push_back(std::move(entry));
    m_stamp = ++g_lastStamp;
}

void Rules::addServerFields(const QString &pattern, ServerFields fill)
{
    Entry entry{pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), {}, {}, {}, {}, false, std::move(fill)};
    // The collection is the segment before the last: "obras/{obraId}/diarios/{doc}" records
    // "diarios".
    if (entry.segments.size() >= 2)
        m_filledCollections.insert(entry.segments.at(entry.segments.size() - 2));
    m_entries.push_back(std::move(entry));
    m_stamp = ++g_lastStamp;
}

bool Rules::fillServerFields(RuleRequest &request, const QDateTime &now, Fields &document) const
{
    if (request.caller.isAdmin)
        return false;
    const QStringList segments = request.path.split(QLatin1Char('/'));
    bool filled = false;
    for (const Entry &e : m_entries) {
        // Unlike allows(), this binds straight into request.params, so each filler sees its own
        // pattern's wildcards. Every matching filler runs, and a later one may overwrite what an
        // earlier one set.
        if (!e.fill || !match(e, segments, false, false, request.params))
            continue;
        e.fill(request, now, document);
        filled = true;
    }
    return filled;
}

Rules::FixedTime::FixedTime(const QDateTime &now)
    : m_now(now)
    , m_previous(t_fixedTime)
{
    t_fixedTime = &m_now;
}

Rules::FixedTime::~FixedTime()
{
    // Restoring the previous pointer lets scopes nest, provided they end in reverse order on the
    // thread that opened them.
    t_fixedTime = m_previous;
}

const QDateTime *Rules::fixedTime()
{
    return t_fixedTime;
}

void Rules::clear()
{
    m_entries.clear();
    m_filledCollections.clear();
    m_stamp = ++g_lastStamp;
}

bool Rules::match(const Entry &entry, const QStringList &segments, bool list, bool group,
                  QHash<QString, QString> &params)
{
    // Cleared even when the match then fails, so bindings of the entry tried before cannot leak
    // into this one.
    params.clear();
    const QStringList &pattern = entry.segments;
    auto isWildcard = [](const QString &s) { return s.startsWith(QLatin1Char('{')) && s.endsWith(QLatin1Char('}')); };
    auto bind = [&](const QString &p, const QString &value) {
        if (isWildcard(p))
            params.insert(p.mid(1, p.size() - 2), value);
        else if (p != value)
            return false;
        return true;
    };
    if (group) {
        // A group query is "list" on every collection with that id: the pattern's last collection
        // must be the group; its other wildcards stay unbound.
        if (pattern.size() < 2)
            return false;
        const QString &coll = pattern.at(pattern.size() - 2);
        return coll == segments.value(0) || isWildcard(coll);
    }
    // For a list the request path is a collection: it must match the pattern without its
    // document segment.
    const qsizetype compared = list ? pattern.size() - 1 : pattern.size();
    // With list set, "obras/{obraId}/membros/{uid}" compares three segments: "obras/abc/membros"
    // matches and binds obraId to "abc", while uid stays unbound. Request paths keep their empty
    // segments, so "/usuarios/abc" counts three and does not match "usuarios/{uid}".
    if (segments.size() != compared)
        return false;
    for (qsizetype i = 0; i < compared; ++i)
        if (!bind(pattern.at(i), segments.at(i)))
            return false;
    return true;
}

bool Rules::allows(RuleRequest &request) const
{
    if (request.caller.isAdmin)
        return true;
    // EachResult comes out as false here; a caller that can filter results one by one has to ask
    // queryAccess() itself.
    if (request.operation == RuleRequest::Operation::List)
        return queryAccess(request) == QueryAccess::Allowed;
    const QStringList segments = request.path.split(QLatin1Char('/'));
    QHash<QString, QString> params;
    for (const Entry &e : m_entries) {
        if (!e.rule || !match(e, segments, false, false, params))
            continue;
        // Set before the rule runs because the rule reads it. After a yes, request.params holds
        // the bindings of the rule that allowed.
        request.params = params;
        if (e.rule(request))
            return true;
    }
    return false;
}

QStringList Rules::hiddenKeys(RuleRequest &request) const
{
    QStringList hidden;
    if (request.caller.isAdmin)
        return hidden;
    const bool list = request.operation == RuleRequest::Operation::List;
    const QStringList segments = request.path.split(QLatin1Char('/'));
    QHash<QString, QString> params;
    for (const Entry &e : m_entries) {
        // Keys-only entries keep their predicate in the same hides field, where true means the
        // opposite, so they must be skipped here.
        if (!e.hides || e.only || !match(e, segments, list, list && request.collectionGroup, params))
            continue;
        request.params = params;
        // A group query's documents lie under many parents: whatever they may hide counts.
        if ((list && request.collectionGroup) || e.hides(request))
            for (const QString &key : e.keys)
                if (!hidden.contains(key))
                    hidden.append(key);
    }
    return hidden;
}

bool Rules::hasView(const QString &collectionPath) const
{
    const QStringList segments = collectionPath.split(QLatin1Char('/'));
    QHash<QString, QString> params;
    for (const Entry &e : m_entries)
        if (e.hides && !e.only && match(e, segments, true, false, params))
            return true;
    return false;
}

std::optional<QStringList> Rules::shownKeys(RuleRequest &request) const
{
    // None means the whole document is shown; an empty list means that no key is.
    if (request.caller.isAdmin || request.operation != RuleRequest::Operation::Get)
        return std::nullopt;
    const QStringList segments = request.path.split(QLatin1Char('/'));
    QHash<QString, QString> params;
    std::optional<QStringList> shown;
    for (const Entry &e : m_entries) {
        if (!e.only || !match(e, segments, false, false, params))
            continue;
        request.params = params;
        if (!e.hides(request))
            continue;
        // Two views that narrow the same caller show what both show.
        if (!shown) {
            shown = e.keys;
        } else {
            QStringList both;
            for (const QString &key : std::as_const(*shown))
                if (e.keys.contains(key))
                    both.append(key);
            // Keys [a, b] and then [b, c] leave [b]. Disjoint views leave an empty list, which
            // still narrows and must not turn into none.
            shown = both;
        }
    }
    return shown;
}

bool Rules::hasKeysOnlyView(const QString &collectionPath) const
{
    const QStringList segments = collectionPath.split(QLatin1Char('/'));
    QHash<QString, QString> params;
    for (const Entry &e : m_entries)
        if (e.only && match(e, segments, true, false, params))
            return true;
    return false;
}

QueryAccess Rules::queryAccess(RuleRequest &request) const
{
    if (request.caller.isAdmin)
        return QueryAccess::Allowed;
    const QStringList segments = request.path.split(QLatin1Char('/'));
    QueryAccess best = QueryAccess::Denied;
    QHash<QString, QString> params;
    for (const Entry &e : m_entries) {
        // Entries for views and server fields have neither hook. Without this test they would fall
        // through to EachResult below.
        if ((!e.rule && !e.query) || !match(e, segments, true, request.collectionGroup, params))
            continue;
        request.params = params;
        const QueryAccess access = e.query ? e.query(request) : QueryAccess::EachResult;
        // The first Allowed ends the scan, whereas a Denied only moves on to the next entry and
        // cannot veto another rule.
        if (access == QueryAccess::Allowed)
            return access;
        // Results can be judged one by one only by a rule, so a query hook without one that
        // answers EachResult opens nothing.
        if (access == QueryAccess::EachResult && e.rule)
            best = QueryAccess::EachResult;
    }
    return best;
}

} // namespace vindral::docdb
