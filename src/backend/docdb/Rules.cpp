#include "backend/docdb/Rules.h"

namespace vindral::docdb {

void Rules::add(const QString &pattern, Rule rule)
{
    m_entries.push_back(Entry{pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(rule)});
}

void Rules::clear()
{
    m_entries.clear();
}

bool Rules::hasRulesFor(const QString &collectionId) const
{
    for (const Entry &e : m_entries) {
        if (e.segments.size() < 2)
            continue;
        const QString &coll = e.segments.at(e.segments.size() - 2);
        if (coll == collectionId || coll.startsWith(QLatin1Char('{')))
            return true;
    }
    return false;
}

bool Rules::match(const Entry &entry, const QStringList &segments, bool list, bool group,
                  QHash<QString, QString> &params)
{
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
    const QStringList segments = request.path.split(QLatin1Char('/'));
    const bool list = request.operation == RuleRequest::Operation::List;
    bool matched = false;
    QHash<QString, QString> params;
    for (const Entry &e : m_entries) {
        if (!match(e, segments, list, request.collectionGroup, params))
            continue;
        matched = true;
        request.params = params;
        if (e.rule(request))
            return true;
    }
    if (!matched)
        return request.caller.isSignedIn();
    return false;
}

} // namespace vindral::docdb
