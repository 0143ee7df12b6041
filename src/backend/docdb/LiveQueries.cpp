// Live queries: which listeners a commit may touch, their evaluation (beside this thread on the
// team server's read connections), and what each listener hears.

#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Storage.h"
#include "core/ClockTimer.h"

#include <QScopeGuard>
#include <QStringBuilder>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace vindral::docdb {

using namespace engine;

namespace {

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

} // namespace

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

    // Whether `held` (the document as a listener last had it) is stored just so: compared once
    // for all the listeners that hold the same bytes (those of one earlier write share them),
    // each of which would otherwise compare the whole document.
    bool storedAs(const QByteArray &held) const
    {
        if (held.constData() == m_blob.constData())
            return true;
        const std::lock_guard lock(m_mutex);
        auto known = m_compared.find(held.constData());
        if (known == m_compared.end())
            known = m_compared.emplace(held.constData(), held == m_blob).first;
        return known->second;
    }

private:
    QByteArray m_blob;
    mutable std::mutex m_mutex;
    // (By the address of the bytes compared: the listeners hold them for the whole delivery.)
    mutable std::unordered_map<const char *, bool> m_compared;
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

namespace {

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
        if (selected && stored->storedAs(was->blob))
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
    if (state->isQuery) {
        state->shareKey = shapeKey(*state->shape);
        try {
            state->matcher = std::make_shared<const StoredQuery>(*state->shape);
        } catch (const BackendError &) {
        }
    }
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

// One delivery (Engine::deliverEach()): which listeners the changes may touch and for whom each
// query is evaluated, the evaluations (here or on the read connections beside this thread), and
// what each listener hears, in their order.
struct Engine::Delivery
{
    Delivery(Engine &here, const std::vector<Change> &changes, bool all)
        : here(here)
        , changes(changes)
        , all(all)
    {
        current.docs.resize(changes.size());
    }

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
    enum class Moved { Untouched, Done, RunAgain };

    Engine &here;
    const std::vector<Change> &changes;
    const bool all;
    // A collection whose view its parent document decides (Rules::addView()) shows something
    // else when that document changes: the documents changed, and whether each collection's
    // parent is one of them, found once.
    QSet<QString> changedDocuments;
    QHash<QString, bool> viewChanged;
    std::vector<Step> steps;
    QHash<QString, qsizetype> groupOf;
    std::vector<std::vector<size_t>> groups;
    std::vector<Evaluation> evaluations;
    std::vector<char> fallBack;
    // The changed documents as stored now, each read once, by the first evaluation that needs it
    // (every snapshot is at this engine's version).
    // (None when it is gone.)
    struct Current
    {
        std::mutex mutex;
        std::vector<std::optional<std::shared_ptr<const StoredKeys>>> docs;
    } current;

    bool viewParentChanged(const QString &collectionPath)
    {
        if (all || changes.empty())
            return false;
        const auto known = viewChanged.constFind(collectionPath);
        if (known != viewChanged.constEnd())
            return known.value();
        if (changedDocuments.isEmpty())
            for (const Change &c : changes)
                changedDocuments.insert(path::fromKey(c.parentKey) + QLatin1Char('/') + c.id);
        const bool changed = here.m_rules.hasView(collectionPath)
                             && changedDocuments.contains(collectionPath.section(QLatin1Char('/'), 0, -2));
        viewChanged.insert(collectionPath, changed);
        return changed;
    }

    void plan(const std::vector<std::shared_ptr<ListenerState>> &listeners)
    {
        for (const auto &l : listeners) {
            if (!l->active)
                continue;
            if (!l->context) {
                here.removeListener(l.get());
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
            } catch (const BackendError &error) {
                step.kind = Step::Error;
                step.error = error;
                steps.push_back(std::move(step));
                continue;
            }
            const ListenerState::ReaderKeys &keys = readerKeys(*l, step.caller);
            step.reader = keys.reader;
            auto found = groupOf.constFind(keys.group);
            if (found == groupOf.constEnd()) {
                found = groupOf.insert(keys.group, qsizetype(groups.size()));
                groups.emplace_back();
            }
            step.group = found.value();
            groups[size_t(step.group)].push_back(steps.size());
            steps.push_back(std::move(step));
        }
        evaluations.resize(groups.size());
        fallBack.assign(groups.size(), 0);
    }

    // The listener's reader key and group key for `caller`, made again only when the caller
    // changed.
    static const ListenerState::ReaderKeys &readerKeys(ListenerState &l, const Identity &caller)
    {
        const bool admin = l.client->admin;
        std::optional<ListenerState::ReaderKeys> &keys = l.readerKeys;
        if (!keys || keys->uid != caller.uid || keys->email != caller.email || keys->emailVerified != caller.emailVerified
            || keys->isAdmin != caller.isAdmin || keys->clientAdmin != admin) {
            keys.emplace();
            keys->uid = caller.uid;
            keys->email = caller.email;
            keys->emailVerified = caller.emailVerified;
            keys->isAdmin = caller.isAdmin;
            keys->clientAdmin = admin;
            keys->reader = readerKey(*l.client, caller);
            keys->group = l.shareKey.isEmpty() ? QStringLiteral("#%1").arg(quintptr(&l)) : l.shareKey + QChar(0x1e) + keys->reader;
        }
        return *keys;
    }

    // The rules' verdict on the listener's query for the step's caller: the one kept when the
    // reader and the rules are those it was given for (ListenerState::verdict).
    static QueryAccess judged(Engine &engine, ListenerState &l, const Step &step)
    {
        const quint64 rules = engine.m_rules.stamp();
        if (l.verdict && l.verdict->reader == step.reader && l.verdict->rules == rules)
            return l.verdict->access;
        bool readDocuments = false;
        const QueryAccess access = engine.checkQuery(step.caller, *l.shape, &readDocuments);
        if (readDocuments)
            l.verdict.reset();
        else
            l.verdict = ListenerState::Verdict{step.reader, rules, access};
        return access;
    }

    std::shared_ptr<const StoredKeys> currentDoc(Engine &engine, size_t i)
    {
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
    }

    // A query of one collection without views, whose rules let the caller read all it selects,
    // is not run again for a change: each changed document is placed in its last results, or
    // taken out of them (moveResults()), from the document alone. The rules still decide the
    // query for its caller. Where that cannot be told, the query runs again.
    Moved moveLast(Engine &engine, const StoredQuery &query, const ListenerState &l, const Step &step,
                   Evaluation &evaluation)
    {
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
            if (judged(engine, *step.listener, step) != QueryAccess::Allowed)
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
    }

    void evaluateGroup(Engine &engine, size_t g)
    {
        Evaluation &evaluation = evaluations[g];
        evaluation.matches.assign(changes.size(), -1);
        QHash<QString, QHash<QString, Sight>> sights;
        static const StoredQuery uncovered;
        const StoredQuery *query = nullptr;
        for (size_t index : groups[g]) {
            Step &step = steps[index];
            const ListenerState &l = *step.listener;
            if (!all && !step.viewTouched && l.delivered && l.last && l.reader == step.reader && !evaluation.results
                && !evaluation.error) {
                if (!query) {
                    query = &uncovered;
                    if (l.matcher && !l.shape->group && !engine.m_rules.hasView(l.shape->collectionPath)
                        && !engine.m_rules.hasKeysOnlyView(l.shape->collectionPath))
                        query = l.matcher.get();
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
                    if (&engine != &here)
                        throw;
                    evaluation.writerNeeded = true;
                }
            }
            step.deliver = true;
        }
    }

    void besideHere(Engine &engine, size_t g)
    {
        if (&engine == &here) {
            evaluateGroup(engine, g);
            return;
        }
        try {
            // A snapshot of another version would answer for the wrong one. (On a database
            // server each read connection takes the delivery's snapshot; one that could not
            // leaves its share to this thread.)
            if (engine.version() != (here.m_inSnapshot ? here.m_snapshotVersion : here.m_version))
                throw WriterNeeded{};
            evaluateGroup(engine, g);
        } catch (...) {
            fallBack[g] = 1;
        }
    }

    // Then each group is evaluated: on the read connections beside this thread when the team
    // server gave them (helpers()), each over a snapshot of the file at this engine's version
    // (this thread waits meanwhile, so no commit comes between), else here. A group a read
    // connection cannot evaluate unchanged (its query needs a change of the file first) is
    // evaluated here afterwards.
    void evaluate()
    {
        bool beside = here.m_helpers && groups.size() >= MinGroupsBeside && !here.m_inWrite && here.isOpen()
                      && (here.m_inSnapshot || !here.inTransaction());
        if (beside && here.m_inSnapshot && here.m_snapshotName.empty()) {
            // The read connections evaluate in the delivery's snapshot: it is exported for them.
            here.m_snapshotName = here.m_storage->exportSnapshot();
            beside = !here.m_snapshotName.empty();
        }
        if (beside) {
            here.m_helpers(
                groups.size(), [this](Engine &engine, size_t g) { besideHere(engine, g); }, here.m_snapshotName);
        } else {
            for (size_t g = 0; g < groups.size(); ++g)
                evaluateGroup(here, g);
        }
        for (size_t g = 0; g < groups.size(); ++g) {
            if (!fallBack[g])
                continue;
            evaluations[g] = Evaluation{};
            for (size_t index : groups[g])
                steps[index].deliver = false;
            evaluateGroup(here, g);
        }
    }

    // Evaluations of other queries or other readers that found the same documents, as seen,
    // share one set of results: the connections then write the change they send once.
    void shareAlike()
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
    void send()
    {
        for (Step &step : steps) {
            switch (step.kind) {
            case Step::Refresh:
                here.refresh(step.listener);
                break;
            case Step::Error:
                here.deliverError(step.listener, *step.error);
                break;
            case Step::Query: {
                if (!step.deliver)
                    break;
                step.listener->reader = step.reader;
                // The documents it held that the changes named, for a listener whose last results
                // went out under an earlier version (see ListenerState::onResultsAgain).
                QSet<QString> named;
                const ListenerState &l = *step.listener;
                if (here.m_follower && l.onResultsAgain && l.delivered && l.last && l.deliveredVersion < here.m_version) {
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
                    here.m_lookAgain.push_back(step.listener);
                    break;
                }
                here.deliverQuery(step.listener, evaluations[size_t(step.group)], named);
                break;
            }
            }
        }
    }
};

void Engine::deliverEach(const std::vector<Change> &changes, bool all)
{
    const auto listeners = m_listeners;
    Delivery delivery(*this, changes, all);
    delivery.plan(listeners);
    delivery.evaluate();
    delivery.shareAlike();
    delivery.send();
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

} // namespace vindral::docdb
