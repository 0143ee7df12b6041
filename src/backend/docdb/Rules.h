#pragma once
// Access rules of the document database: hooks registered per document path pattern, asked
// before every read and write made on behalf of a user.
//
// A pattern is a document path whose segments may be wildcards, e.g. "usuarios/{uid}" or
// "obras/{obraId}/membros/{uid}". For a request, every rule whose pattern matches the path is
// asked and the request is allowed when one of them allows it. A path that no pattern matches is
// open to signed-in callers and closed to everybody else. Backend code (an admin identity)
// passes every rule. A query is asked once, as "list" on its collection; a collection-group
// query matches the patterns whose last collection is the group (wildcards left empty).

#include "backend/Identity.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace vindral::docdb {

struct RuleRequest
{
    enum class Operation { Get, List, Create, Update, Delete };

    Operation operation = Operation::Get;
    // The document path; for List the collection path (for a group query: the collection id).
    QString path;
    bool collectionGroup = false;
    // Values of the pattern's wildcards, e.g. {"uid": "abc"}.
    QHash<QString, QString> params;
    Identity caller;
    // The stored document (Get, Update, Delete; also Create/Update when a write replaces it).
    std::optional<QVariantMap> existing;
    // The document as it will be after the write, sentinels resolved (Create, Update).
    std::optional<QVariantMap> incoming;
    // Reads another document as stored now (a path such as "obras/abc"), for rules that depend
    // on it; none when it does not exist. Set by the database for every request it asks about.
    std::function<std::optional<QVariantMap>(const QString &documentPath)> lookup;

    bool isRead() const { return operation == Operation::Get || operation == Operation::List; }
    bool isWrite() const { return !isRead(); }
};

// A rule decides from the request alone; it runs inside the database's write and must not call
// the database.
using Rule = std::function<bool(const RuleRequest &request)>;

class Rules
{
public:
    void add(const QString &pattern, Rule rule);
    void clear();

    // True when some rule for this collection id could match (lets the write path skip reading
    // the stored document when nothing will look at it).
    bool hasRulesFor(const QString &collectionId) const;

    // Decides a request; fills request.params from the matching pattern.
    bool allows(RuleRequest &request) const;

private:
    struct Entry
    {
        QStringList segments;
        Rule rule;
    };
    static bool match(const Entry &entry, const QStringList &segments, bool list, bool group,
                      QHash<QString, QString> &params);
    std::vector<Entry> m_entries;
};

// The rules the application starts with.
void installDefaultRules(Rules &rules);

} // namespace vindral::docdb
