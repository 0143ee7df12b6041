/*
 * Forwards document reads, queries, counts, commits, transactions and live listeners to a server
 * over one remote connection, keeping no local store to answer from. Each one-shot operation
 * encodes its arguments with the wire helpers, awaits a single request and turns the answer into
 * the public snapshot types. Listeners instead get an id and an entry in m_live; every push for
 * that id goes through onPush(), which rebuilds the result, compares it with the last one
 * delivered and queues the callback on the listener's context. The active flag in the shared
 * listener state is what stops callbacks already queued when a listener ends.
 */
#include "backend/docdb/RemoteEngine.h"

#include "backend/docdb/Engine.h"
#include "backend/docdb/Wire.h"
#include "backend/remote/RemoteConnection.h"

#include <QCborArray>

namespace vindral::docdb {

using remote::fromWire;
using remote::mapFromWire;

namespace {

QString pathOf(const QString &collectionPath, const QString &id)
{
    return collectionPath + QLatin1Char('/') + id;
}

// Writes that did not reach the server: said plainly, since nothing keeps them for later.
BackendError notWritten(const BackendError &e)
{
    // Only "unavailable" is reworded; other errors pass through as they came. The code is kept, so
    // callers can still branch on it.
    if (e.code() != QLatin1String("unavailable"))
        return e;
    return BackendError(e.code(), QStringLiteral("A alteração não foi gravada: %1").arg(e.message()));
}

} // namespace

RemoteEngine::RemoteEngine(remote::RemoteConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(&connection)
{
}

RemoteEngine::~RemoteEngine()
{
    // The listener states are shared and can outlive the engine. Clearing active makes callbacks
    // still queued on their contexts do nothing.
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        it->state->active = false;
        if (m_connection)
            m_connection->unlisten(it.key());
    }
}

remote::RemoteConnection &RemoteEngine::connection() const
{
    // The engine does not own the connection. Coroutines that call this after it has gone fail
    // with "unavailable" when awaited, instead of using a null pointer.
    if (!m_connection)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The backend is closed"));
    return *m_connection;
}

Database RemoteEngine::client(std::function<Identity()> identity)
{
    auto state = std::make_shared<ClientState>();
    // m_self must already refer to this engine, or the client is created with a null engine.
    state->engine = m_self.lock();
    state->identity = std::move(identity);
    return Access::database(std::move(state));
}

void RemoteEngine::requireServer(Source source)
{
    // Runs before anything is sent, so a cache-only read fails without a round trip. Every other
    // source is answered by the server.
    if (source == Source::Cache)
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Este aplicativo não guarda cópia local dos dados do servidor."));
}

std::shared_ptr<DocumentSnapshot::Data> RemoteEngine::snapshotData(const std::shared_ptr<const ClientState> &client,
                                                                   const QString &path, std::optional<QVariantMap> data)
{
    const auto [collectionPath, id] = wire::splitDocumentPath(path);
    auto d = std::make_shared<DocumentSnapshot::Data>();
    d->client = client;
    d->collectionPath = collectionPath;
    d->id = id;
    // A missing document and an empty one both decode to an empty map; only exists tells them
    // apart.
    d->exists = data.has_value();
    d->decoded = data ? std::move(*data) : QVariantMap();
    return d;
}

QCoro::Task<DocumentSnapshot> RemoteEngine::get(std::shared_ptr<const ClientState> client, QString collectionPath,
                                                QString id, Source source)
{
    requireServer(source);
    auto asking = connection().request(QStringLiteral("doc.get"), QCborMap{{QStringLiteral("p"), pathOf(collectionPath, id)}});
    const QCborValue answer = co_await asking;
    std::optional<QVariantMap> data;
    // When "x" is false, data stays empty and the caller gets a snapshot that does not exist, not
    // an error.
    if (answer[QLatin1String("x")].toBool())
        data = wire::storedFromWire(answer[QLatin1String("d")]);
    co_return Access::snapshot(snapshotData(client, pathOf(collectionPath, id), std::move(data)));
}

QCoro::Task<QuerySnapshot> RemoteEngine::query(std::shared_ptr<const ClientState> client,
                                               std::shared_ptr<const QueryShape> shape, Source source)
{
    requireServer(source);
    auto asking = connection().request(QStringLiteral("query.get"), QCborMap{{QStringLiteral("q"), wire::shapeToWire(*shape)}});
    const QCborValue answer = co_await asking;
    QList<DocumentSnapshot> docs;
    // A document listed without data still becomes an existing snapshot with no fields, because
    // value_or() always supplies a map.
    for (wire::WireDocument &doc : wire::documentsFromWire(answer[QLatin1String("docs")]))
        docs.append(Access::snapshot(snapshotData(client, doc.path, std::move(doc.data).value_or(QVariantMap()))));
    co_return Access::querySnapshot(std::move(docs), SnapshotMetadata{});
}

QCoro::Task<qint64> RemoteEngine::countQuery(std::shared_ptr<const ClientState>, std::shared_ptr<const QueryShape> shape)
{
    auto asking = connection().request(QStringLiteral("query.count"), QCborMap{{QStringLiteral("q"), wire::shapeToWire(*shape)}});
    const QCborValue answer = co_await asking;
    co_return answer[QLatin1String("n")].toInteger();
}

QCoro::Task<> RemoteEngine::write(std::shared_ptr<const ClientState>, std::vector<WriteOp> ops)
{
    // Rejects the whole batch before sending any of it; exactly MaxWrites operations still pass.
    if (ops.size() > size_t(WriteBatch::MaxWrites))
        throw BackendError(QStringLiteral("invalid-argument"),
                           QStringLiteral("At most %1 writes can be committed together").arg(WriteBatch::MaxWrites));
    QCborArray writes = wire::opsToWire(ops);
    try {
        auto sending = connection().request(QStringLiteral("commit"), QCborMap{{QStringLiteral("w"), writes}});
        co_await sending;
    } catch (const BackendError &e) {
        throw notWritten(e);
    }
}

QCoro::Task<std::pair<DocumentSnapshot, TransactionRead>>
RemoteEngine::transactionGet(std::shared_ptr<const ClientState> client, QString collectionPath, QString id)
{
    auto asking = connection().request(QStringLiteral("tx.get"), QCborMap{{QStringLiteral("p"), pathOf(collectionPath, id)}});
    const QCborValue answer = co_await asking;
    std::optional<QVariantMap> data;
    // The revision stays unset for a missing document. It travels in the TransactionRead to
    // transactionCommit(), which sends it back to the server.
    std::optional<QByteArray> revision;
    if (answer[QLatin1String("x")].toBool()) {
        data = wire::storedFromWire(answer[QLatin1String("d")]);
        revision = answer[QLatin1String("r")].toByteArray();
    }
    co_return std::pair<DocumentSnapshot, TransactionRead>(
        Access::snapshot(snapshotData(client, pathOf(collectionPath, id), std::move(data))),
        TransactionRead{collectionPath, id, std::move(revision), true});
}

QCoro::Task<> RemoteEngine::transactionCommit(std::shared_ptr<const ClientState>, std::vector<WriteOp> ops,
                                              std::vector<TransactionRead> reads)
{
    QCborArray read;
    // Each read goes as a path and revision pair, with null as the revision of a document that did
    // not exist when read. Reading a/1 at revision R and finding a/2 missing gives [[a/1, R],
    // [a/2, null]].
    for (const TransactionRead &r : reads)
        read.append(QCborArray{pathOf(r.collectionPath, r.id), r.blob ? QCborValue(*r.blob) : QCborValue(nullptr)});
    const QCborMap args{{QStringLiteral("w"), wire::opsToWire(ops)}, {QStringLiteral("r"), read}};
    bool conflict = false;
    try {
        auto sending = connection().request(QStringLiteral("tx.commit"), args);
        co_await sending;
    } catch (const BackendError &e) {
        // A conflict is kept apart from other failures and becomes TransactionConflict, a type of
        // its own, where the rest stay BackendError.
        if (e.code() != QLatin1String("transaction-conflict"))
            throw notWritten(e);
        conflict = true;
    }
    if (conflict)
        throw TransactionConflict{};
}

ListenerRegistration RemoteEngine::listen(std::shared_ptr<ListenerState> state)
{
    state->engine = m_self;
    if (!state->context)
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("A listener needs a context object"));
    QCborMap args;
    if (state->isQuery)
        args.insert(QStringLiteral("q"), wire::shapeToWire(*state->shape));
    else
        args.insert(QStringLiteral("doc"), pathOf(state->collectionPath, state->docId));
    const qint64 lid = connection().newListenerId();
    // The entry must exist before the connection learns of the listener, since onPush() ignores an
    // id it cannot find.
    m_live.insert(lid, Live{state, {}, std::nullopt});
    QPointer<RemoteEngine> self(this);
    // The callback holds the id, not the entry, and looks it up on each push, because the entry
    // may have been removed. The guarded pointer covers pushes that come after the engine is
    // destroyed.
    connection().listen(lid, args, [self, lid](const QCborMap &push) {
        if (self)
            self->onPush(lid, push);
    });
    return Access::registration(std::move(state));
}

void RemoteEngine::removeListener(ListenerState *state)
{
    // Cleared before the search, so queued callbacks are stopped even when the entry has already
    // gone.
    state->active = false;
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        if (it->state.get() == state) {
            if (m_connection)
                m_connection->unlisten(it.key());
            // Erasing may release the last reference to state, so it must not be used after this.
            m_live.erase(it);
            return;
        }
    }
}

void RemoteEngine::onPush(qint64 lid, const QCborMap &push)
{
    auto it = m_live.find(lid);
    if (it == m_live.end())
        return;
    // This copy keeps the state alive while the branches below erase its entry.
    const std::shared_ptr<ListenerState> state = it->state;
    if (!state->active || !state->context) {
        removeListener(state.get());
        return;
    }
    if (push.value(QLatin1String("t")).toString() == QLatin1String("lerr")) {
        const BackendError error = remote::errorFromWire(push.value(QLatin1String("e")));
        m_live.erase(it);
        state->active = false;
        if (state->onError)
            QMetaObject::invokeMethod(state->context.data(), [state, error] { state->onError(error); }, Qt::QueuedConnection);
        return;
    }
    Live &live = *it;
    std::vector<std::pair<QString, QVariantMap>> result;
    try {
        if (state->isQuery) {
            // Rebuilt from each push, so documents the push no longer lists drop out. With a=1 and
            // b=2 held, a push listing b without data and c=3 gives b=2, c=3, and a is forgotten.
            QHash<QString, QVariantMap> docs;
            for (wire::WireDocument &item : wire::documentsFromWire(push.value(QLatin1String("docs")))) {
                // A document without data is unchanged since the last push.
                const QVariantMap data = item.data ? std::move(*item.data) : live.docs.value(item.path);
                docs.insert(item.path, data);
                result.emplace_back(item.path, data);
            }
            // Replaced only once the whole push has decoded; a failure halfway leaves the earlier
            // documents for the next push to build on.
            live.docs = std::move(docs);
        } else {
            const QCborValue doc = push.value(QLatin1String("doc"));
            if (!doc.isNull())
                result.emplace_back(pathOf(state->collectionPath, state->docId), wire::storedFromWire(doc));
        }
    } catch (const BackendError &) {
        return; // a malformed push changes nothing
    }
    // The first push is always delivered, even an empty one, because delivered starts unset; a
    // second empty one is dropped. Order counts in the comparison, so the same documents in a new
    // order are delivered again.
    if (live.delivered && *live.delivered == result)
        return;
    live.delivered = result;
    if (state->isQuery) {
        QList<DocumentSnapshot> docs;
        docs.reserve(qsizetype(result.size()));
        for (auto &[path, data] : result)
            docs.append(Access::snapshot(snapshotData(state->client, path, data)));
        const QuerySnapshot snap = Access::querySnapshot(std::move(docs), SnapshotMetadata{});
        QMetaObject::invokeMethod(
            state->context.data(),
            [state, snap] {
                // Checked again when the queued call runs, since the listener may have been
                // removed after the push was handled.
                if (state->active)
                    state->onQuery(snap);
            },
            Qt::QueuedConnection);
    } else {
        // A null "doc" left result empty, so the listener is told of a document that does not
        // exist.
        std::optional<QVariantMap> data;
        if (!result.empty())
            data = result.front().second;
        const DocumentSnapshot snap =
            Access::snapshot(snapshotData(state->client, pathOf(state->collectionPath, state->docId), std::move(data)));
        QMetaObject::invokeMethod(
            state->context.data(),
            [state, snap] {
                if (state->active)
                    state->onDocument(snap);
            },
            Qt::QueuedConnection);
    }
}

} // namespace vindral::docdb
