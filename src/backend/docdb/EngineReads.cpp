// Reads through the rules: a document or a query's results as the caller may see them (the
// rules' lookups, the views that hide keys, the answers that would tell of a document the caller
// cannot read), and the rows they come from.

#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Writes.h"
#include "device/Connectivity.h"

#include <QCryptographicHash>

#include <algorithm>

namespace vindral::docdb {

using namespace engine;

// Reads stored documents and gives each caller the part the rules let them see. The entry points
// settle waiting commits, fetch blobs through readBlob() or queryRows(), have the rules judge them
// in sight() or checkQuery(), and then take hidden keys out with applyView() or applyViews(). The
// rules read the database too: equipRequest() hands them lookup() and documentsWhere(), so judging
// one document can run more statements in the middle of a read. While reads are kept or looked
// ahead, readBlob() answers from m_keptReads, which those rule lookups share.
void Engine::requireServer(const ClientState &client) const
{
    if (!client.admin && !m_connectivity.isOnline())
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("The service is currently unavailable: the device is offline."));
}

// Source::Server matches neither branch and keeps the default flag: getDocument() and runQuery()
// have already called requireServer() for it, so an offline client does not get this far. With
// Source::Default an offline client is still answered, and the flag tells it so; an admin's answer
// is not marked.
SnapshotMetadata Engine::metadataFor(const ClientState &client, Source source) const
{
    SnapshotMetadata m;
    if (source == Source::Cache)
        m.isFromCache = true;
    else if (source == Source::Default)
        m.isFromCache = !client.admin && !m_connectivity.isOnline();
    return m;
}

// Gives a rule the stored fields of another document, with no rule or view applied: judging that
// document as well could send the rules round in circles. A closed engine, a malformed path and an
// absent document all give nullopt, so a rule cannot tell them apart.
std::optional<Fields> Engine::lookup(const QString &documentPath)
{
    settleCommits();
    if (!isOpen())
        return std::nullopt;
    const QStringList segments = documentPath.split(QLatin1Char('/'));
    // A document path alternates collection and id: "users/u1" passes, while "users" and
    // "users/u1/posts" have an odd count of segments and "users//posts/p1" has an empty one.
    if (segments.size() < 2 || segments.size() % 2 != 0 || segments.contains(QString()))
        return std::nullopt;
    const QString collectionPath = documentPath.section(QLatin1Char('/'), 0, -2);
    const QString id = segments.last();
    TableInfo *t = table(path::lastSegment(collectionPath), !m_inWrite && !m_lookingAhead);
    std::optional<QByteArray> blob = t ? readBlob(*t, path::key(collectionPath), id) : std::nullopt;
    if (!blob)
        return std::nullopt;
    return detail::decodeDocument(*blob);
}

// The function holds this engine by pointer, as do the ones equipRequest() sets, so a request that
// carries them must not outlive the engine.
std::function<std::optional<Fields>(const QString &)> Engine::ruleLookup()
{
    return [this](const QString &documentPath) { return lookup(documentPath); };
}

// The equality query a rule may ask for. It goes straight to queryRows(), past checkQuery() and
// the views, so the rule sees stored documents whole, including those its caller could not read.
// The path must name a collection: "rooms/r1/members" with three segments does, "rooms/r1" gives
// an empty list.
QList<std::pair<QString, Fields>> Engine::documentsWhere(const QString &collectionPath, const QString &field,
                                                              const QVariant &value)
{
    settleCommits();
    QList<std::pair<QString, Fields>> found;
    // (Looking ahead reads documents by their paths only.)
    if (!isOpen() || m_lookingAhead || collectionPath.isEmpty() || collectionPath.split(QLatin1Char('/')).size() % 2 != 1)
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

// Judges one document for a caller. Shown does not mean that it exists: where the rules allow
// reading a path with nothing stored, the answer is Shown with an empty blob, so callers still
// have to test the blob. A decoded form, if given, must be that of the same blob; it spares
// decoding it again.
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
    // The request already had no existing document, so asking a second time would give the same
    // refusal.
    if (!existing)
        return Sight::Refused;
    // The caller may not read it: the answer is the one the path would get without it.
    request.existing.reset();
    // With a rule that allows a read when nothing is stored or the caller owns the document,
    // someone else's document fails the first time and passes here, giving Missing. With a rule
    // that asks for a signed-in caller, both fail for a guest, giving Refused.
    return m_rules.allows(request) ? Sight::Missing : Sight::Refused;
}

// Turns the verdict into what the caller will see. Missing empties the blob, so the code after it
// treats the document just like one that was never stored; Refused throws.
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

// Judges a query by its shape before its rows are read, and throws when the rules deny it.
// EachResult as the answer means the shape alone did not settle it: resultsFor() must then judge
// every candidate. readDocuments, if given, reports whether the rules looked at other documents to
// decide, so that the verdict may change when those do.
QueryAccess Engine::checkQuery(const Identity &caller, const QueryShape &shape, bool *readDocuments)
{
    if (readDocuments)
        *readDocuments = false;
    if (caller.isAdmin)
        return QueryAccess::Allowed;
    RuleRequest request;
    request.operation = RuleRequest::Operation::List;
    request.path = shape.group ? shape.collectionId : shape.collectionPath;
    request.collectionGroup = shape.group;
    request.caller = caller;
    equipRequest(request);
    if (readDocuments) {
        // The capture takes the lookup set by equipRequest() before the assignment replaces it, so
        // the wrapper calls the earlier function and not itself.
        request.lookup = [lookup = std::move(request.lookup), readDocuments](const QString &documentPath) {
            *readDocuments = true;
            return lookup(documentPath);
        };
        request.documentsWhere = [where = std::move(request.documentsWhere), readDocuments](
                                     const QString &collectionPath, const QString &field, const QVariant &value) {
            *readDocuments = true;
            return where(collectionPath, field, value);
        };
    }
    // The start is one empty conjunction, not an empty list: a product with an empty list would
    // stay empty, and a query without filters must still give the rules one alternative, with no
    // constraints. Filters (a == 1 or a == 2) and b == 3 give two: a == 1 with b == 3, and a == 2
    // with b == 3.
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
    // Comes after the access check and applies to EachResult too, since judging each result does
    // not hide what a filter on a hidden key would reveal.
    checkViewedFields(request, shape);
    return access;
}

// Fetches the rows a query may return. Unless each result has to be judged, the statement applies
// the limit itself. Otherwise the limit counts documents shown, not matches: with limit 2 over A,
// B, C, D where B is refused, the result is A and C.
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
    // A negative limit means no limit. Keeping the query's own limit here would cut the matches
    // before the refused ones are left out, and the result could come up short.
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
        // A verdict already in the map spares running the rules again. The key is the path alone,
        // so the map must belong to one caller and must drop a path once that document, or one its
        // rules read, changes.
        if (const auto known = sights ? sights->constFind(documentPath) : QHash<QString, Sight>::const_iterator();
            sights && known != sights->constEnd()) {
            seen = known.value();
        } else {
            seen = sight(caller, documentPath, blob, nullptr, true);
            if (sights)
                sights->insert(documentPath, seen);
        }
        // Missing and Refused are both left out without an error and do not count towards the
        // limit, so the caller cannot learn that a match was held back.
        if (seen != Sight::Shown)
            return;
        r.blob = std::move(*blob);
        results.push_back(std::move(r));
    };
    // Walking from the end collects the last ones first: for limit 2 over A, B, C, D with C
    // refused it takes D, then B, and the reversal returns them as B, D.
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

// Builds the error for a write refused on a document the caller may not know of; it returns it and
// leaves the throwing to the caller. An update of an absent document would fail as not-found, but
// that is told only to an admin or to someone who could have created the document with this data.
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
    // Applied to empty fields, as if nothing were stored, so the stored values do not influence
    // the answer.
    detail::applyUpdate(created, op.data, now);
    r.incoming = std::move(created);
    if (!caller.isAdmin && !m_rules.allows(r))
        return denied();
    return BackendError(QStringLiteral("not-found"), QStringLiteral("No document to update: %1/%2").arg(op.collectionPath, op.id));
}

// Reads one stored document in one of three ways. Looking ahead, it runs no statement: nullopt may
// just mean "not read yet", and whatever is concluded from it is provisional. Keeping reads, the
// first answer for a document, absence included, serves the later ones. Otherwise it reads the
// table directly. rid is left untouched when nothing is found.
std::optional<QByteArray> Engine::readBlob(const TableInfo &t, const QString &parentKey, const QString &id, qint64 *rid)
{
    const QByteArray parent = parentKey.toUtf8();
    const QByteArray idUtf8 = id.toUtf8();
    KeptRead *kept = nullptr;
    if (m_lookingAhead) {
        // Read as kept, or noted to be read (and taken as missing meanwhile).
        std::string key = keptDocument(t, parent, idUtf8);
        if (const auto it = m_keptReads.find(key); it != m_keptReads.end()) {
            if (!it->second.found)
                return std::nullopt;
            if (rid)
                *rid = it->second.rid;
            return it->second.blob;
        }
        // The lambda refers to locals of this call, so it may run only while ask() is running, not
        // be stored for later.
        m_lookingAhead->ask(std::move(key), [&] {
            auto s = m_server->prepare("SELECT rid, data FROM " + t.data + " WHERE parent = ?1 AND id = ?2");
            s->bindText(1, std::string_view(parent.constData(), size_t(parent.size())));
            s->bindText(2, std::string_view(idUtf8.constData(), size_t(idUtf8.size())));
            return s;
        });
        return std::nullopt;
    }
    if (m_keepingReads) {
        // The entry goes in before the statement runs. If no row comes, it stays as not found,
        // which is how an absence is kept.
        const auto [it, added] = m_keptReads.try_emplace(keptDocument(t, parent, idUtf8));
        if (!added) {
            if (!it->second.found)
                return std::nullopt;
            if (rid)
                *rid = it->second.rid;
            return it->second.blob;
        }
        kept = &it->second;
    }
    Stmt s = statement("SELECT rid, data FROM " + t.data + " WHERE parent = ?1 AND id = ?2");
    StatementReset reset{s};
    s.bindUtf8(1, parent);
    s.bindUtf8(2, idUtf8);
    const int rc = s.step();
    if (rc == SQLITE_ROW) {
        if (rid)
            *rid = s.integer(0);
        QByteArray blob = s.blob(1);
        if (kept)
            *kept = KeptRead{true, s.integer(0), blob};
        return blob;
    }
    if (rc != SQLITE_DONE) {
        // Without this, the entry made above would stay behind and the next read would take a
        // failed read for a missing document.
        if (m_keepingReads)
            m_keptReads.erase(keptDocument(t, parent, idUtf8));
        fail(codeFor(rc), QStringLiteral("Cannot read a document"));
    }
    return std::nullopt;
}

// Zero bytes keep the parts apart: parent "ab" with id "c" and parent "a" with id "bc" would
// otherwise give the same key. The two extra bytes reserved are these separators.
std::string Engine::keptDocument(const TableInfo &table, const QByteArray &parent, const QByteArray &id)
{
    std::string key;
    key.reserve(table.data.size() + size_t(parent.size() + id.size()) + 2);
    key.append(table.data).append(1, '\0').append(parent.constData(), size_t(parent.size())).append(1, '\0');
    key.append(id.constData(), size_t(id.size()));
    return key;
}

std::string Engine::keptBatch(const QByteArray &uid, const QByteArray &client)
{
    // (A table's name never begins with this byte.)
    std::string key(1, '\1');
    key.append(uid.constData(), size_t(uid.size())).append(1, '\0').append(client.constData(), size_t(client.size()));
    return key;
}

// Reads one document for a client. A document that is absent and one whose existence is withheld
// both come out with exists false and no error; a refusal throws.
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
    // The rules judge the whole stored document, so this goes before applyView(): a rule may test
    // a key that the view then takes out.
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

// Gives a document as the client may see it, taking it from m_lastWritten where it is there, which
// spares the read and the decoding. The decoded fields match the blob before the view, so they
// serve readAs() alone.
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

// Takes out the keys the caller may not see. The request carries no stored fields, so a view is
// decided by path, caller and what its lookups find. The blob is encoded again only if a key
// really went; otherwise the stored bytes stay as they are.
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

// Removes the hidden keys, then whatever is not in shown. Without a shown list nothing more goes,
// while an empty one removes every key. For {a, b, c} with a hidden and a, b shown, b remains:
// hiding wins. Returns whether anything was removed.
bool Engine::leaveOut(Fields &data, const QStringList &hidden, const std::optional<QStringList> &shown)
{
    bool removed = false;
    // The removal stands on the left of the ||: the other way round, it would be skipped for every
    // key after the first one removed.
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
        // The flag makes the first row take this branch whatever its collection; comparing with
        // the still empty lastCollection would not guarantee that.
        if (!any || collectionPath != lastCollection) {
            auto known = decided.find(collectionPath);
            if (known == decided.end()) {
                RuleRequest request = requestFor(collectionPath, r.id);
                equipRequest(request);
                // Asked with the id of the collection's first row but kept for all its rows, which
                // holds only as long as hidden keys do not depend on the document's own id.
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

// Refuses a query that filters or sorts by a hidden key. Taking the key out of the results would
// not be enough: a filter such as salary > 1000 tells its value by which documents match, and an
// order tells how the values compare. The dot keeps a key "team" from covering a field "teams".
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
    // A std::function and not a plain lambda, because it calls itself for the children of and/or
    // nodes, however deep.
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

// Returns the stored form with no view applied, so it must not reach the client as it is:
// transactionGet() applies the view to a copy.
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

// Runs a query with no rule or view applied; callers have to check access first. Rows come in the
// query's order. With withData false their blobs are empty, and resultsFor() reads each document
// itself.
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
    // The array fields and indexes the query relies on are put in place before its statement is
    // prepared.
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
    // The statement ran in the opposite order; rows read as 5, 4 go out as 4, 5.
    if (c.reverse)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// Runs a query for a client. Access is checked before any row is read, and the views come last, on
// the rows that are left after the limit, so keys are not taken out of documents that will not be
// returned.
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

// Counts what the query would show. Where the rules allow the query as a whole, the database
// counts and no document is decoded; where each result must be judged, the matches are read one by
// one, which costs as much as running the query.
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
    // A count gives one row even when nothing matches, so no row at all is an error, not zero.
    if (rc != SQLITE_ROW)
        fail(codeFor(rc), QStringLiteral("Count failed"));
    return s.integer(0);
}

// A 20-byte digest of the encoded bytes. A blob with keys taken out by a view has another revision
// than its stored form, so both sides of a comparison must use the same form.
QByteArray revisionOf(const QByteArray &blob)
{
    return QCryptographicHash::hash(blob, QCryptographicHash::Blake2b_160);
}

// The parameters are taken by value here and in the coroutines below: they live in the coroutine's
// frame, while references could dangle once the caller has moved on. An exception from the read
// reaches whoever awaits the task.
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

QCoro::Task<std::pair<DocumentSnapshot, TransactionRead>>
Engine::transactionGet(std::shared_ptr<const ClientState> client, QString collectionPath, QString id)
{
    std::optional<QByteArray> blob = readForTransaction(*client, collectionPath, id);
    // The caller sees it through the views; the read keeps the stored form, which the commit
    // compares.
    std::optional<QByteArray> seen = blob;
    // Works on the copy alone. Were the view applied to blob itself, the commit would compare a
    // shortened document with the stored one and see a change where there was none.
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

} // namespace vindral::docdb
