/*
 * Turns the public handles of the document database into calls on an engine. References, queries,
 * batches and transactions hold a shared client state, and through it reach the engine that does
 * the reading, writing and listening. Paths are checked by counting segments: an odd count names a
 * collection, an even one a document. Query builders copy an immutable shape, while writes become
 * ops that go out at once, on a batch's commit, or at the end of a transaction attempt. The store
 * creates the engine, hands out clients that share it, and closes it when destroyed.
 */
#include "backend/docdb/Database.h"

#include "backend/docdb/Encoding.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/docdb/Internal.h"

#include <QRandomGenerator>

namespace vindral::docdb {

namespace {

// Only builds the error; the throw stays at the call site, so the compiler and the reader see
// where control leaves.
BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

// Picks 20 characters independently. bounded(62) yields 0 to 61, which covers the 62 letters and
// digits and stops short of the terminating zero, so the number must change with the alphabet.
// Nothing is looked up: uniqueness rests on chance alone.
QString autoId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(20);
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < 20; ++i)
        id.append(QLatin1Char(alphabet[rng->bounded(62)]));
    return id;
}

// Hands back the very pointer it was given, as a reference, so the argument must outlive the
// result. Code that suspends takes a copy of it.
const std::shared_ptr<const ClientState> &requireClient(const std::shared_ptr<const ClientState> &client)
{
    if (!client)
        throw invalid(QStringLiteral("The reference is not bound to a database"));
    return client;
}

EngineApi &engineOf(const std::shared_ptr<const ClientState> &client)
{
    return *requireClient(client)->engine;
}

// Shared by direct writes, batches and transactions, so an unbound reference is refused with the
// same error in all of them, before anything is queued or sent.
WriteOp makeOp(WriteOp::Kind kind, const DocumentReference &ref, const Fields &data)
{
    // Must come before parent(): a default-constructed reference has an empty collection path, and
    // parent() would throw "Empty path" instead of this clearer message.
    if (!ref.isValid())
        throw invalid(QStringLiteral("The reference is not bound to a database"));
    WriteOp op;
    op.kind = kind;
    op.collectionPath = ref.parent().path();
    op.id = ref.id();
    op.data = data;
    return op;
}

WriteOp::Kind setKind(SetOptions options)
{
    return options.merge ? WriteOp::Kind::Merge : WriteOp::Kind::Set;
}

} // namespace

// ---- paths -------------------------------------------------------------------------------------

namespace path {

// An empty segment is refused, so "/a", "a/" and "a//b" all throw. Characters 0 and 1 are refused
// too; key() puts character 1 in place of the slash, and a segment containing it could not be told
// from two segments.
QStringList split(const QString &p)
{
    if (p.isEmpty())
        throw invalid(QStringLiteral("Empty path"));
    const QStringList segments = p.split(QLatin1Char('/'));
    for (const QString &s : segments)
        if (s.isEmpty() || s.contains(QChar(0)) || s.contains(QChar(1)))
            throw invalid(QStringLiteral("Invalid path \"%1\"").arg(p));
    return segments;
}

// The stored form of a collection path: "a/b/c" keeps its three names with character 1 between
// them. The path should have passed split(), or fromKey() may not give the same path back.
QString key(const QString &collectionPath)
{
    QString k = collectionPath;
    k.replace(QLatin1Char('/'), QChar(1));
    return k;
}

QString fromKey(const QString &key)
{
    QString p = key;
    p.replace(QChar(1), QLatin1Char('/'));
    return p;
}

// "obras/abc/diarios" gives "diarios"; a path without a slash comes back whole.
QString lastSegment(const QString &p)
{
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

} // namespace path

// ---- snapshots ---------------------------------------------------------------------------------

const Fields &DocumentSnapshot::Data::map() const
{
    // Decoding waits for the first access and its result is kept. Copies of a snapshot share one
    // Data, so the blob is decoded once for all of them. A missing document caches empty fields
    // without touching the blob. The returned reference lives only as long as this Data.
    if (!decoded)
        decoded = exists ? detail::decodeDocument(blob) : Fields();
    return *decoded;
}

// Allocates an empty Data rather than leaving d null, because the accessors dereference it without
// a check.
DocumentSnapshot::DocumentSnapshot()
    : d(std::make_shared<Data>())
{
}

DocumentSnapshot::DocumentSnapshot(std::shared_ptr<Data> data)
    : d(std::move(data))
{
}

QString DocumentSnapshot::id() const
{
    return d->id;
}

DocumentReference DocumentSnapshot::reference() const
{
    return DocumentReference(d->client, d->collectionPath, d->id);
}

bool DocumentSnapshot::exists() const
{
    return d->exists;
}

Fields DocumentSnapshot::data() const
{
    return d->map();
}

QVariant DocumentSnapshot::get(const QString &fieldPath) const
{
    return d->map().at(fieldPath);
}

// A field stored as null counts as present, since QVariant::fromValue(nullptr) is a valid
// QVariant; only a missing field yields an invalid one.
bool DocumentSnapshot::contains(const QString &fieldPath) const
{
    return get(fieldPath).isValid();
}

SnapshotMetadata DocumentSnapshot::metadata() const
{
    return d->metadata;
}

// ---- listeners ---------------------------------------------------------------------------------

ListenerRegistration::ListenerRegistration(std::shared_ptr<ListenerState> state)
    : m_state(std::move(state))
{
}

// Does nothing on a default-constructed handle.
void ListenerRegistration::remove()
{
    if (!m_state)
        return;
    // Cleared before the engine is asked, so isActive() turns false even when the engine is
    // already gone. The state holds the engine weakly, so a kept registration does not keep the
    // engine alive.
    m_state->active = false;
    if (auto engine = m_state->engine.lock())
        engine->removeListener(m_state.get());
}

// Copies of a registration share one state, so removing through one copy shows as inactive in the
// others.
bool ListenerRegistration::isActive() const
{
    return m_state && m_state->active;
}

// ---- filters -----------------------------------------------------------------------------------

Filter::Filter(const QString &field, Op op, const QVariant &value)
{
    // The node is filled while still mutable and then held as const, which lets filters and query
    // shapes share it without copying. Field and value are not checked here.
    auto node = std::make_shared<FilterNode>();
    node->kind = FilterNode::Kind::Field;
    node->field = field;
    node->op = op;
    node->value = value;
    m_node = std::move(node);
}

Filter::Filter(std::shared_ptr<const FilterNode> node)
    : m_node(std::move(node))
{
}

// The new node points at the children's existing nodes, so nested filters are shared and not
// cloned. An empty list is accepted and gives an Or node without children.
Filter Filter::or_(const QList<Filter> &filters)
{
    auto node = std::make_shared<FilterNode>();
    node->kind = FilterNode::Kind::Or;
    for (const Filter &f : filters)
        node->children.push_back(f.m_node);
    return Filter(std::shared_ptr<const FilterNode>(std::move(node)));
}

Filter Filter::and_(const QList<Filter> &filters)
{
    auto node = std::make_shared<FilterNode>();
    node->kind = FilterNode::Kind::And;
    for (const Filter &f : filters)
        node->children.push_back(f.m_node);
    return Filter(std::shared_ptr<const FilterNode>(std::move(node)));
}

// ---- document references -----------------------------------------------------------------------

DocumentReference::DocumentReference(std::shared_ptr<const ClientState> client, QString collectionPath, QString id)
    : m_client(std::move(client))
    , m_collectionPath(std::move(collectionPath))
    , m_id(std::move(id))
{
}

QString DocumentReference::path() const
{
    return m_collectionPath + QLatin1Char('/') + m_id;
}

// Building the collection checks the path again, so this throws on a default-constructed
// reference, whose path is empty.
CollectionReference DocumentReference::parent() const
{
    return CollectionReference(m_client, m_collectionPath);
}

// A document path has an even number of segments, so subPath must add an odd number. From
// "obras/abc", "diarios" makes 3 and passes, while "diarios/xyz" makes 4 and throws.
CollectionReference DocumentReference::collection(const QString &subPath) const
{
    return CollectionReference(m_client, path() + QLatin1Char('/') + subPath);
}

QCoro::Task<DocumentSnapshot> DocumentReference::get(Source source) const
{
    // Copied into the coroutine frame, because the reference may be a temporary that is gone by
    // the time the task resumes. The members are read before the await and not after it. An
    // unbound reference fails through the task, when it is awaited.
    const auto client = m_client;
    auto reading = engineOf(client).get(client, m_collectionPath, m_id, source);
    co_return co_await reading;
}

// The op is built from data before the first suspension, and data is not used after it. update()
// and remove() work the same way, each sending a list of one op.
QCoro::Task<> DocumentReference::set(const Fields &data, SetOptions options) const
{
    const auto client = requireClient(m_client);
    auto writing = client->engine->write(client, {makeOp(setKind(options), *this, data)});
    co_await writing;
}

QCoro::Task<> DocumentReference::update(const Fields &fields) const
{
    const auto client = requireClient(m_client);
    auto writing = client->engine->write(client, {makeOp(WriteOp::Kind::Update, *this, fields)});
    co_await writing;
}

QCoro::Task<> DocumentReference::remove() const
{
    const auto client = requireClient(m_client);
    auto writing = client->engine->write(client, {makeOp(WriteOp::Kind::Delete, *this, {})});
    co_await writing;
}

// Not a coroutine: an unbound reference throws here, at the call, and is not reported through
// onError.
ListenerRegistration DocumentReference::addSnapshotListener(QObject *context,
                                                            std::function<void(const DocumentSnapshot &)> onNext,
                                                            std::function<void(const BackendError &)> onError) const
{
    auto state = std::make_shared<ListenerState>();
    state->client = requireClient(m_client);
    state->isQuery = false;
    state->collectionPath = m_collectionPath;
    state->docId = m_id;
    // The listener carries its place in two forms: for "obras/abc/diarios" the key is the whole
    // path with its slashes replaced, and the collection id is "diarios".
    state->parentKey = path::key(m_collectionPath);
    state->collectionId = path::lastSegment(m_collectionPath);
    state->context = context;
    state->onDocument = std::move(onNext);
    state->onError = std::move(onError);
    return m_client->engine->listen(std::move(state));
}

// ---- queries -----------------------------------------------------------------------------------

Query::Query(std::shared_ptr<const ClientState> client, std::shared_ptr<const QueryShape> shape)
    : m_client(std::move(client))
    , m_shape(std::move(shape))
{
}

Query Query::where(const QString &field, Op op, const QVariant &value) const
{
    return where(Filter(field, op, value));
}

// Shapes are shared between queries and may be in use by a running read or a listener, so each
// builder changes a copy and leaves this query as it was. Repeated calls append filters and keep
// the earlier ones.
Query Query::where(const Filter &filter) const
{
    auto shape = std::make_shared<QueryShape>(*m_shape);
    shape->filters.push_back(filter.m_node);
    return Query(m_client, std::move(shape));
}

// Orders are appended, so the sequence of calls matters.
Query Query::orderBy(const QString &field, Direction direction) const
{
    auto shape = std::make_shared<QueryShape>(*m_shape);
    shape->orders.push_back(OrderField{field, direction == Direction::Descending});
    return Query(m_client, std::move(shape));
}

// Zero is accepted. limit() and limitToLast() write the same two fields, so the last call wins:
// limit(5).limitToLast(3) keeps only the 3, counted from the end.
Query Query::limit(int count) const
{
    if (count < 0)
        throw invalid(QStringLiteral("A limit cannot be negative"));
    auto shape = std::make_shared<QueryShape>(*m_shape);
    shape->limit = count;
    shape->limitToLast = false;
    return Query(m_client, std::move(shape));
}

Query Query::limitToLast(int count) const
{
    if (count < 0)
        throw invalid(QStringLiteral("A limit cannot be negative"));
    auto shape = std::make_shared<QueryShape>(*m_shape);
    shape->limit = count;
    shape->limitToLast = true;
    return Query(m_client, std::move(shape));
}

// Backs all eight cursor builders. start picks which end of the range is set and inclusive whether
// the cursor's own position belongs to it: endBefore() passes false and false. Each end holds one
// cursor, so startAfter() following startAt() replaces it, while an end cursor stays.
Query Query::withCursor(bool start, bool inclusive, const QVariantList &values, const DocumentSnapshot *document) const
{
    auto shape = std::make_shared<QueryShape>(*m_shape);
    Cursor cursor;
    cursor.inclusive = inclusive;
    cursor.values = values;
    // The snapshot is copied into the cursor, so the pointer needs to be good only during this
    // call. The document overloads pass no values, and the value overloads no document.
    if (document)
        cursor.document = *document;
    (start ? shape->start : shape->end) = std::move(cursor);
    return Query(m_client, std::move(shape));
}

Query Query::startAt(const QVariantList &values) const
{
    return withCursor(true, true, values, nullptr);
}

Query Query::startAt(const DocumentSnapshot &document) const
{
    return withCursor(true, true, {}, &document);
}

Query Query::startAfter(const QVariantList &values) const
{
    return withCursor(true, false, values, nullptr);
}

Query Query::startAfter(const DocumentSnapshot &document) const
{
    return withCursor(true, false, {}, &document);
}

Query Query::endAt(const QVariantList &values) const
{
    return withCursor(false, true, values, nullptr);
}

Query Query::endAt(const DocumentSnapshot &document) const
{
    return withCursor(false, true, {}, &document);
}

Query Query::endBefore(const QVariantList &values) const
{
    return withCursor(false, false, values, nullptr);
}

Query Query::endBefore(const DocumentSnapshot &document) const
{
    return withCursor(false, false, {}, &document);
}

QCoro::Task<QuerySnapshot> Query::get(Source source) const
{
    // As in DocumentReference::get, the frame keeps its own client so that a query built as a
    // temporary can be awaited.
    const auto client = m_client;
    auto reading = engineOf(client).query(client, m_shape, source);
    co_return co_await reading;
}

QCoro::Task<qint64> Query::count() const
{
    const auto client = m_client;
    auto counting = engineOf(client).countQuery(client, m_shape);
    co_return co_await counting;
}

ListenerRegistration Query::addSnapshotListener(QObject *context, std::function<void(const QuerySnapshot &)> onNext,
                                                std::function<void(const BackendError &)> onError) const
{
    auto state = std::make_shared<ListenerState>();
    state->client = requireClient(m_client);
    state->isQuery = true;
    state->shape = m_shape;
    state->collectionId = m_shape->collectionId;
    // A collection group spans many parents and its shape has no collection path, so its key stays
    // empty and the collection id alone says what it covers.
    state->parentKey = m_shape->group ? QString() : path::key(m_shape->collectionPath);
    state->context = context;
    state->onQuery = std::move(onNext);
    state->onError = std::move(onError);
    return m_client->engine->listen(std::move(state));
}

// ---- collections -------------------------------------------------------------------------------

namespace {

// The gate every collection path goes through. "obras" (1 segment) and "obras/abc/diarios" (3)
// pass; "obras/abc" (2) names a document and throws.
std::shared_ptr<const QueryShape> collectionShape(const QString &collectionPath)
{
    const QStringList segments = path::split(collectionPath);
    if (segments.size() % 2 == 0)
        throw invalid(QStringLiteral("\"%1\" is a document path, not a collection path").arg(collectionPath));
    auto shape = std::make_shared<QueryShape>();
    shape->collectionPath = segments.join(QLatin1Char('/'));
    shape->collectionId = segments.last();
    return shape;
}

} // namespace

// The base is initialised first, so the path is already checked and m_shape set when m_path is
// read from it.
CollectionReference::CollectionReference(std::shared_ptr<const ClientState> client, const QString &collectionPath)
    : Query(std::move(client), collectionShape(collectionPath))
    , m_path(m_shape->collectionPath)
{
}

QString CollectionReference::id() const
{
    return m_shape->collectionId;
}

QString CollectionReference::path() const
{
    return m_path;
}

// For "obras/abc/diarios" the last slash is at 9, leaving "obras/abc"; its slash at 5 splits it
// into collection "obras" and id "abc". The second slash must exist, because a checked collection
// path with any slash has at least three segments.
std::optional<DocumentReference> CollectionReference::parent() const
{
    const qsizetype slash = m_path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const QString docPath = m_path.left(slash);
    const qsizetype idSlash = docPath.lastIndexOf(QLatin1Char('/'));
    return DocumentReference(m_client, docPath.left(idSlash), docPath.mid(idSlash + 1));
}

// Each call draws a new id and writes nothing, so keep the returned reference to reach the same
// document again.
DocumentReference CollectionReference::doc() const
{
    return DocumentReference(m_client, m_path, autoId());
}

// The joined path must have an even number of segments. From "obras", "abc/diarios/xyz" makes 4:
// collection "obras/abc/diarios", id "xyz". "abc/diarios" makes 3 and throws, and an empty
// relative path throws in split() for its empty last segment.
DocumentReference CollectionReference::doc(const QString &relativePath) const
{
    const QStringList segments = path::split(m_path + QLatin1Char('/') + relativePath);
    if (segments.size() % 2 != 0)
        throw invalid(QStringLiteral("\"%1\" is not a document path").arg(relativePath));
    return DocumentReference(m_client, segments.mid(0, segments.size() - 1).join(QLatin1Char('/')), segments.last());
}

QCoro::Task<DocumentReference> CollectionReference::add(const Fields &data) const
{
    // Drawn once and kept in the frame, so the reference returned is the one written, and it
    // outlives the await on its own set().
    const DocumentReference ref = doc();
    co_await ref.set(data);
    co_return ref;
}

// ---- batches and transactions ------------------------------------------------------------------

WriteBatch::WriteBatch(std::shared_ptr<const ClientState> client)
    : m_client(std::move(client))
    , m_ops(std::make_shared<std::vector<WriteOp>>())
{
}

// makeOp() runs before the push, so a bad reference throws and leaves the ops queued so far
// untouched.
WriteBatch &WriteBatch::set(const DocumentReference &ref, const Fields &data, SetOptions options)
{
    m_ops->push_back(makeOp(setKind(options), ref, data));
    return *this;
}

WriteBatch &WriteBatch::update(const DocumentReference &ref, const Fields &fields)
{
    m_ops->push_back(makeOp(WriteOp::Kind::Update, ref, fields));
    return *this;
}

WriteBatch &WriteBatch::remove(const DocumentReference &ref)
{
    m_ops->push_back(makeOp(WriteOp::Kind::Delete, ref, {}));
    return *this;
}

int WriteBatch::size() const
{
    return int(m_ops->size());
}

QCoro::Task<> WriteBatch::commit()
{
    if (m_committed)
        throw BackendError(QStringLiteral("failed-precondition"), QStringLiteral("A write batch can only be committed once"));
    // Set before the write is tried, so a commit that fails also uses up the batch; a retry needs
    // a new one.
    m_committed = true;
    const auto client = requireClient(m_client);
    // Shares ownership of the list, so the ops stay alive if the batch object is destroyed while
    // the write is pending.
    const auto ops = m_ops;
    auto writing = client->engine->write(client, *ops);
    co_await writing;
}

Transaction::Transaction(std::shared_ptr<TransactionState> state)
    : m_state(std::move(state))
{
}

QCoro::Task<DocumentSnapshot> Transaction::get(const DocumentReference &ref)
{
    // The frame holds the attempt's state itself, so recording the read after the await does not
    // depend on this Transaction object.
    const auto state = m_state;
    // One queued write is enough to refuse further reads in this attempt. A re-run starts with an
    // empty list and may read again.
    if (!state->writes.empty())
        throw invalid(QStringLiteral("A transaction must do all its reads before its writes"));
    if (!ref.isValid())
        throw invalid(QStringLiteral("The reference is not bound to a database"));
    auto reading = state->client->engine->transactionGet(state->client, ref.parent().path(), ref.id());
    std::pair<DocumentSnapshot, TransactionRead> read = co_await reading;
    // The engine returns the snapshot for the caller and a record of the read for the commit,
    // which is given all these records to detect conflicts. A read that throws leaves no record.
    state->reads.push_back(std::move(read.second));
    co_return std::move(read.first);
}

// Only queues the op in the state shared with runTransactionImpl(), which sends the whole list
// after the body has finished.
Transaction &Transaction::set(const DocumentReference &ref, const Fields &data, SetOptions options)
{
    m_state->writes.push_back(makeOp(setKind(options), ref, data));
    return *this;
}

Transaction &Transaction::update(const DocumentReference &ref, const Fields &fields)
{
    m_state->writes.push_back(makeOp(WriteOp::Kind::Update, ref, fields));
    return *this;
}

Transaction &Transaction::remove(const DocumentReference &ref)
{
    m_state->writes.push_back(makeOp(WriteOp::Kind::Delete, ref, {}));
    return *this;
}

// ---- clients -----------------------------------------------------------------------------------

Database::Database(std::shared_ptr<const ClientState> client)
    : m_client(std::move(client))
{
}

CollectionReference Database::collection(const QString &collectionPath) const
{
    return CollectionReference(requireClient(m_client), collectionPath);
}

// "obras/abc" gives collection "obras" and id "abc"; a single segment or any other odd count
// throws.
DocumentReference Database::doc(const QString &documentPath) const
{
    const QStringList segments = path::split(documentPath);
    if (segments.size() % 2 != 0)
        throw invalid(QStringLiteral("\"%1\" is not a document path").arg(documentPath));
    return DocumentReference(requireClient(m_client), segments.mid(0, segments.size() - 1).join(QLatin1Char('/')),
                             segments.last());
}

// Requiring one segment refuses any slash. The shape is built here and not by collectionShape(),
// since a group has an id but no path.
Query Database::collectionGroup(const QString &collectionId) const
{
    if (path::split(collectionId).size() != 1)
        throw invalid(QStringLiteral("A collection group is named by a collection id, not a path"));
    auto shape = std::make_shared<QueryShape>();
    shape->collectionId = collectionId;
    shape->group = true;
    return Query(requireClient(m_client), std::move(shape));
}

WriteBatch Database::batch() const
{
    return WriteBatch(requireClient(m_client));
}

// An unbound client answers with a default Identity, where the other operations throw.
Identity Database::identity() const
{
    return m_client ? m_client->caller() : Identity();
}

// Runs the body, then commits what it queued, and starts over when the commit throws
// TransactionConflict. The body can run up to 5 times, so any effect it has outside the
// transaction may be repeated.
QCoro::Task<> Database::runTransactionImpl(std::function<QCoro::Task<>(Transaction &)> body) const
{
    const auto client = requireClient(m_client);
    for (int attempt = 1; attempt <= MaxTransactionAttempts; ++attempt) {
        // Fresh for each attempt: reads and writes left from a lost attempt would be checked and
        // committed again with the new ones.
        auto state = std::make_shared<TransactionState>();
        state->client = client;
        Transaction tx(state);
        // Outside the try, so whatever the body throws ends the transaction without a commit or a
        // re-run. From the commit, too, only TransactionConflict is caught; other errors pass to
        // the caller.
        co_await body(tx);
        bool conflict = false;
        try {
            auto committing = client->engine->transactionCommit(client, state->writes, state->reads);
            co_await committing;
        } catch (const TransactionConflict &) {
            conflict = true;
        }
        if (!conflict)
            co_return;
    }
    // Reached when the fifth attempt also ends in a conflict; there is no pause between attempts.
    throw BackendError(QStringLiteral("aborted"),
                       QStringLiteral("The transaction was retried %1 times and gave up").arg(MaxTransactionAttempts));
}

// ---- the store ---------------------------------------------------------------------------------

DocumentStore::DocumentStore(const QString &filePath, Clock &clock, Connectivity &connectivity)
    : m_engine(std::make_shared<Engine>(filePath, clock, connectivity))
{
    // A separate step after construction, because no shared pointer owns the engine while its
    // constructor runs. Any other place that makes an Engine must do it too, as storeOn() does.
    m_engine->setSelf(m_engine);
}

// Goes through Access, a friend of DocumentStore, because replacing the store's private engine is
// closed to a free function.
std::unique_ptr<DocumentStore> openStoreOn(std::unique_ptr<ServerDatabase> server, Clock &clock,
                                           Connectivity &connectivity)
{
    return Access::storeOn(std::move(server), clock, connectivity);
}

std::unique_ptr<DocumentStore> Access::storeOn(std::unique_ptr<ServerDatabase> server, Clock &clock,
                                               Connectivity &connectivity)
{
    // Made in memory, then given the engine over the server (the store's public constructor is
    // the file's): the engine made in memory is closed unused.
    auto store = std::make_unique<DocumentStore>(QStringLiteral(":memory:"), clock, connectivity);
    // Made before the old engine is closed, so if this throws, the store still holds an engine for
    // its destructor to close.
    auto engine = std::make_shared<Engine>(std::move(server), clock, connectivity);
    engine->setSelf(engine);
    store->m_engine->close();
    store->m_engine = std::move(engine);
    return store;
}

// Clients share ownership of the engine and may keep the object alive after the store, so it is
// closed explicitly instead of relying on its destruction.
DocumentStore::~DocumentStore()
{
    m_engine->close();
}

void DocumentStore::enableChangeFeed()
{
    m_engine->enableChangeFeed();
}

qint64 DocumentStore::version() const
{
    return m_engine->version();
}

qint64 DocumentStore::instanceId() const
{
    return m_engine->instanceId();
}

// The function is stored and not called here, so the caller's identity is not fixed when the
// client is made. It must stay callable as long as the client or anything made from it is in use.
Database DocumentStore::client(std::function<Identity()> identity) const
{
    auto state = std::make_shared<ClientState>();
    state->engine = m_engine;
    state->identity = std::move(identity);
    return Database(std::move(state));
}

// Sets the admin flag and leaves the identity function empty, so code that asks for the caller has
// to allow for that.
Database DocumentStore::admin() const
{
    auto state = std::make_shared<ClientState>();
    state->engine = m_engine;
    state->admin = true;
    return Database(std::move(state));
}

// The reference points into the engine, so it must not be kept beyond the engine's life.
Rules &DocumentStore::rules()
{
    return m_engine->rules();
}

std::optional<Fields> DocumentStore::lookup(const QString &documentPath) const
{
    return m_engine->lookup(documentPath);
}

QList<std::pair<QString, Fields>> DocumentStore::documentsWhere(const QString &collectionPath, const QString &field,
                                                                     const QVariant &value) const
{
    return m_engine->documentsWhere(collectionPath, field, value);
}

QString DocumentStore::filePath() const
{
    return m_engine->filePath();
}

} // namespace vindral::docdb
