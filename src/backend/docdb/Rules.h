#pragma once
// Access rules of the document database: hooks registered per document path pattern, asked
// before every read and write made on behalf of a user. What no rule allows is denied.
//
// A pattern is a document path whose segments may be wildcards, e.g. "usuarios/{uid}" or
// "obras/{obraId}/membros/{uid}". For a request, every rule whose pattern matches the path is
// asked and the request is allowed when one of them allows it. A path that no pattern matches is
// closed to everybody but backend code (an admin identity), which passes every rule.
//
// Queries are decided from their filters: each rule's query hook sees the query's alternatives
// (its filters as an OR of ANDs) and answers Allowed (the filters alone keep every result
// readable, e.g. "usuario_id == caller"), Denied, or EachResult: the query runs and its results
// are the documents that pass the rule as a Get, those the caller may not read being left out
// before the limit applies (so that no result, count or error depends on them). A rule without a
// query hook decides its queries per result. A collection-group query matches the patterns whose
// last collection is the group (wildcards left unbound); its results are checked at their own
// paths. The decision of a query hook itself rests on the query's shape, the caller and the
// documents the caller may read.
//
// A document the caller may not read is answered for as a missing one would be (Engine::sight):
// a read gets "does not exist" where a missing document may be read, a refusal otherwise; an
// update gets what an update of a missing document gets.
//
// The rules decide from the request alone (and from documents read through `lookup`), with no
// tie to this process: the same table can run in a network server with verified ID tokens.

#include "backend/Identity.h"
#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vindral::docdb {

// One alternative of a query: the conditions that all hold for every document it returns.
struct QueryConstraints
{
    QHash<QString, QVariant> equal;         // field == value (also "in" a single value)
    QHash<QString, QVariant> arrayContains; // field array-contains value

    // Values compare with their types: the text "1" does not pin a field to the number 1.
    bool pins(const QString &field, const QVariant &value) const;
    bool contains(const QString &field, const QVariant &value) const;
};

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
    std::optional<Fields> existing;
    // The document as it will be after the write, sentinels resolved (Create, Update).
    std::optional<Fields> incoming;
    // List: the query's alternatives; a query without filters has one empty alternative.
    std::vector<QueryConstraints> alternatives;
    // Get: the document is judged as one result of a query, not read by its path.
    bool ofQuery = false;
    // Reads another document as stored now (a path such as "obras/abc"), for rules that depend
    // on it; none when it does not exist. Set by the database for every request it asks about.
    std::function<std::optional<Fields>(const QString &documentPath)> lookup;
    // The documents of a collection ("obras") whose field equals the value, as stored now: the id
    // and the data of each. For rules that depend on which documents name the caller or a user
    // (the projects of an owner). Set by the database for every request it asks about.
    std::function<QList<std::pair<QString, Fields>>(const QString &collectionPath, const QString &field,
                                                    const QVariant &value)>
        documentsWhere;

    bool isRead() const { return operation == Operation::Get || operation == Operation::List; }
    bool isWrite() const { return !isRead(); }
    // True when the query has alternatives and each of them satisfies `test`.
    bool everyAlternative(const std::function<bool(const QueryConstraints &)> &test) const;
};

enum class QueryAccess { Denied, EachResult, Allowed };

// A rule decides from the request alone; it runs inside the database's write and must not call
// the database (only request.lookup).
using Rule = std::function<bool(const RuleRequest &request)>;
using QueryRule = std::function<QueryAccess(const RuleRequest &request)>;
// Whether the keys of a view are hidden from the request's caller (see Rules::addView()).
using ViewRule = std::function<bool(const RuleRequest &request)>;
// Writes into a document a caller creates the fields the backend vouches for (who wrote it, from
// where, when: `now` is the commit's time), whatever the caller sent in them.
using ServerFields = std::function<void(const RuleRequest &request, const QDateTime &now, Fields &document)>;

class Rules
{
public:
    // `rule` decides gets and writes (and each result of a query the query hook leaves to it);
    // `query`, when given, decides queries from their filters.
    void add(const QString &pattern, Rule rule, QueryRule query = {});
    // A view of the documents at `pattern`: the top-level `keys` that some callers do not see.
    // Those callers read the documents without them (a read, a query's results, a live query's
    // pushes, a write's answer), and may not filter or order a query on them. `hides` decides
    // for the request's caller from the caller and from the parent document of the collection
    // alone (obras/{id} for obras/{id}/diarios/{doc}), read through request.lookup; never from
    // the document itself, so that every document of a collection shows one caller the same
    // keys. When that parent document changes, the live queries over the collection are looked
    // at again (and a copy a client resumes is sent again whole).
    void addView(const QString &pattern, QStringList keys, ViewRule hides);
    // A view that shows some callers only `keys` of the documents at `pattern`: they read the
    // documents without every other key (a read, a live document's pushes, a write's answer).
    // `narrows` decides for the request's caller from the caller and the path's wildcards alone.
    void addKeysOnlyView(const QString &pattern, QStringList keys, ViewRule narrows);
    // The fields the backend writes itself into the documents callers create at `pattern`: they
    // are set in the document as it will be stored, before the rules decide the create (and its
    // answer tells the caller what was stored). The backend's own code writes as it says.
    void addServerFields(const QString &pattern, ServerFields fill);
    void clear();
    // Changes with every add() and clear() (a copy keeps it): a copy held elsewhere is still
    // the same rules while the stamps agree.
    quint64 stamp() const { return m_stamp; }

    // While one lives on a thread, the rules evaluated on that thread take its time as the
    // current one (AccessPolicy::now): a read answered on another thread is decided at the time
    // the serving thread took it, without that thread's clock.
    class FixedTime
    {
    public:
        explicit FixedTime(const QDateTime &now);
        ~FixedTime();
        FixedTime(const FixedTime &) = delete;
        FixedTime &operator=(const FixedTime &) = delete;

    private:
        QDateTime m_now;
        const QDateTime *m_previous;
    };
    // The time of this thread's FixedTime; none outside one.
    static const QDateTime *fixedTime();

    // Decides a Get, Create, Update or Delete; fills request.params from the matching pattern.
    bool allows(RuleRequest &request) const;
    // Decides a List from its filters.
    QueryAccess queryAccess(RuleRequest &request) const;
    // The keys hidden from the request's caller at request.path (a document for Get; a collection
    // for List, where a group query counts every key some view of the group may hide); none for
    // the backend's own code.
    QStringList hiddenKeys(RuleRequest &request) const;
    // Whether some view covers the documents of the collection (its path), whose parent document
    // then decides what they show.
    bool hasView(const QString &collectionPath) const;
    // The only keys the request's caller is shown of the document at request.path (a Get), when
    // a view shows the caller only some (addKeysOnlyView()); none otherwise, and for the backend's
    // own code.
    std::optional<QStringList> shownKeys(RuleRequest &request) const;
    // Whether some view of addKeysOnlyView() covers documents of the collection (its path).
    bool hasKeysOnlyView(const QString &collectionPath) const;
    // Whether documents of collections of this id get server's fields (addServerFields()).
    bool fillsServerFields(const QString &collectionId) const { return m_filledCollections.contains(collectionId); }
    // Fills the server's fields of a document the request's caller creates at request.path (a
    // Create); false, the document untouched, when no pattern of addServerFields() covers it or
    // the caller is the backend's own code.
    bool fillServerFields(RuleRequest &request, const QDateTime &now, Fields &document) const;

private:
    struct Entry
    {
        QStringList segments;
        Rule rule;
        QueryRule query;
        // A view (addView()): its keys and who they are hidden from; with `only`
        // (addKeysOnlyView()), the keys shown and whom the view narrows to them.
        QStringList keys;
        ViewRule hides;
        bool only;
        ServerFields fill;
    };
    static bool match(const Entry &entry, const QStringList &segments, bool list, bool group,
                      QHash<QString, QString> &params);
    std::vector<Entry> m_entries;
    // The collection ids whose documents get server's fields (addServerFields()).
    QSet<QString> m_filledCollections;
    quint64 m_stamp = 0;
};

} // namespace vindral::docdb
