#include "backend/docdb/ServedDocuments.h"

#include "backend/docdb/Encoding.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/ReadPool.h"
#include "backend/docdb/Wire.h"
#include "backend/remote/Protocol.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QTimer>

namespace vindral::docdb {

namespace {

const QSet<QString> &operations()
{
    static const QSet<QString> ops{QStringLiteral("doc.get"),   QStringLiteral("query.get"), QStringLiteral("query.count"),
                                   QStringLiteral("commit"),    QStringLiteral("tx.get"),    QStringLiteral("tx.commit"),
                                   QStringLiteral("listen"),    QStringLiteral("unlisten")};
    return ops;
}

QString pathOf(const DocumentSnapshot &doc)
{
    const auto &d = Access::data(doc);
    return d->collectionPath + QLatin1Char('/') + d->id;
}

// The message that carries `pushes` (each encoded): {"t": "snaps", "p": [push, ...]}, as the
// encoder writes that map.
QByteArray snapsMessage(const QByteArray *pushes, size_t count)
{
    QByteArray message;
    qsizetype size = 16;
    for (size_t i = 0; i < count; ++i)
        size += pushes[i].size();
    message.reserve(size);
    {
        QCborStreamWriter writer(&message);
        writer.startMap(2);
        writer.append(QLatin1StringView("t"));
        writer.append(QLatin1StringView("snaps"));
        writer.append(QLatin1StringView("p"));
        writer.startArray(quint64(count));
    }
    for (size_t i = 0; i < count; ++i)
        message += pushes[i];
    return message;
}

// The change from one set of results to another as a push carries it, written once for every
// connection that gets it within one turn of the event loop; so is each push of it (by the
// listener's number and the store's version) and the message that carries that push alone.
// Connections of other callers may share one (the engine gives equal results one object): what
// became of the documents that left the results is each caller's own, written per connection.
struct SharedChange
{
    std::shared_ptr<const DeliveredResults> before;
    std::shared_ptr<const DeliveredResults> after;
    bool made = false;
    // Both hold the same documents: nothing to send.
    bool same = false;
    bool written = false;
    QCborValue docs;
    bool anyGone = false;
    QHash<std::pair<qint64, qint64>, std::pair<QByteArray, QByteArray>> encoded;
};

struct SharedChanges
{
    QHash<std::pair<quintptr, quintptr>, SharedChange> changes;
    bool forgetQueued = false;
};

SharedChanges &sharedChanges()
{
    static thread_local SharedChanges shared;
    return shared;
}

SharedChange &sharedChange(const std::shared_ptr<const DeliveredResults> &before,
                           const std::shared_ptr<const DeliveredResults> &after)
{
    SharedChanges &shared = sharedChanges();
    // Held here (so that neither address can be taken by other results) until the turn ends.
    if (!shared.forgetQueued) {
        shared.forgetQueued = true;
        QTimer::singleShot(0, [] {
            sharedChanges().changes.clear();
            sharedChanges().forgetQueued = false;
        });
    }
    SharedChange &change = shared.changes[{quintptr(before.get()), quintptr(after.get())}];
    if (!change.after) {
        change.before = before;
        change.after = after;
    }
    return change;
}

// The connections with pushes to send, in the order their first push of this turn came: one
// event sends them all.
struct PendingFlushes
{
    std::vector<QPointer<ServedDocuments>> connections;
    bool queued = false;
};

PendingFlushes &pendingFlushes()
{
    static thread_local PendingFlushes pending;
    return pending;
}

} // namespace

ServedDocuments::ServedDocuments(DocumentStore &store, std::function<Identity()> caller, Push push, QObject *parent)
    : QObject(parent)
    , m_engine(Access::engine(store))
    , m_client(std::make_shared<ClientState>())
    , m_push(std::move(push))
{
    m_client->engine = m_engine;
    m_client->identity = std::move(caller);
}

ServedDocuments::~ServedDocuments()
{
    for (Live &live : m_live)
        live.registration.remove();
}

void ServedDocuments::prepareStore(DocumentStore &store)
{
    store.enableChangeFeed();
    // Nothing is answered (nor shown to another client) before it is on the disk.
    Access::engine(store)->commitDurably();
    Access::engine(store)->deferListeners();
    Access::engine(store)->checkpointInBackground();
    Access::engine(store)->groupCommits();
}

QString ServedDocuments::durability(DocumentStore &store)
{
    return Access::engine(store)->durability();
}

QStringList ServedDocuments::weakenedDurability(DocumentStore &store)
{
    return Access::engine(store)->weakenedDurability();
}

qint64 ServedDocuments::awaitedSync(DocumentStore &store)
{
    return Access::engine(store)->awaitedSync();
}

void ServedDocuments::onSynced(DocumentStore &store, std::function<void(qint64)> synced)
{
    Access::engine(store)->setOnSynced(std::move(synced));
}

void ServedDocuments::onSyncedBeside(DocumentStore &store, std::function<void(qint64)> released)
{
    Access::engine(store)->setOnSyncedBeside(std::move(released));
}

void ServedDocuments::onWentBack(DocumentStore &store, QObject *context, std::function<void()> wentBack)
{
    QObject::connect(Access::engine(store).get(), &Engine::wentBack, context, std::move(wentBack));
}

void ServedDocuments::deliverPending()
{
    m_engine->deliverPending();
}

void ServedDocuments::afterDelivery(std::function<void()> fn)
{
    m_engine->afterDelivery(std::move(fn));
}

bool ServedDocuments::handles(const QString &op)
{
    return operations().contains(op);
}

void ServedDocuments::addAsSeen(wire::DocumentsWriter &docs, const QString &documentPath)
{
    const auto [collectionPath, id] = wire::splitDocumentPath(documentPath);
    try {
        const std::optional<QByteArray> stored = m_engine->seenAs(m_client, collectionPath, id);
        if (stored)
            docs.add(documentPath, *stored);
        else
            docs.addMissing(documentPath);
    } catch (const BackendError &e) {
        if (e.code() != QLatin1String("permission-denied"))
            throw;
        docs.addHidden(documentPath);
    }
}

QCborValue ServedDocuments::written(const std::vector<WriteOp> &ops)
{
    QSet<QString> seen;
    wire::DocumentsWriter docs;
    for (const WriteOp &op : ops) {
        const QString documentPath = op.collectionPath + QLatin1Char('/') + op.id;
        if (seen.contains(documentPath))
            continue;
        seen.insert(documentPath);
        addAsSeen(docs, documentPath);
    }
    return docs.finish();
}

QCoro::Task<QCborValue> ServedDocuments::commit(wire::CommitRequest request, bool othersWaiting)
{
    const std::vector<WriteOp> ops = std::move(request.ops);
    std::optional<MutationKey> mutation;
    if (request.batch) {
        const auto &[clientId, number] = *request.batch;
        if (number <= 0 || clientId.isEmpty() || clientId.size() > 64)
            throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Malformed batch number"));
        mutation = MutationKey{m_client->caller().uid, clientId, number};
    }
    QPointer<ServedDocuments> self(this);
    auto committing = m_engine->commitQueued(m_client, ops, std::move(mutation), othersWaiting);
    const CommitResult result = co_await committing;
    if (!self)
        throw BackendError(QStringLiteral("cancelled"), QStringLiteral("The connection closed"));
    QCborMap out{{QStringLiteral("v"), result.version}};
    if (result.duplicate)
        out.insert(QStringLiteral("dup"), true);
    // What the client's copy of each written document is now, at the current version.
    out.insert(QStringLiteral("dv"), m_engine->version());
    out.insert(QStringLiteral("dm"), m_engine->mark());
    out.insert(QStringLiteral("docs"), written(ops));
    co_return out;
}

QCborValue ServedDocuments::answerRead(Engine &engine, const std::shared_ptr<const ClientState> &client, const QString &op,
                                        const QCborMap &args)
{
    if (op == QLatin1String("doc.get")) {
        const auto [collectionPath, id] = wire::splitDocumentPath(remote::requireText(args, QLatin1String("p")));
        const DocumentSnapshot doc = engine.getDocument(client, collectionPath, id, Source::Server);
        const qint64 version = Access::data(doc)->version;
        QCborMap out{{QStringLiteral("x"), doc.exists()}, {QStringLiteral("v"), version}, {QStringLiteral("vm"), engine.markOf(version)}};
        if (doc.exists())
            out.insert(QStringLiteral("d"), wire::storedToWire(Access::data(doc)->blob));
        return out;
    }
    if (op == QLatin1String("query.get")) {
        const auto shape = wire::shapeFromWire(args.value(QLatin1String("q")));
        const QuerySnapshot snap = engine.runQuery(client, *shape, Source::Server);
        wire::DocumentsWriter docs(snap.size());
        for (const DocumentSnapshot &doc : snap.docs())
            docs.add(pathOf(doc), Access::data(doc)->blob);
        return QCborMap{{QStringLiteral("docs"), docs.finish()},
                        {QStringLiteral("v"), Access::version(snap)},
                        {QStringLiteral("vm"), engine.markOf(Access::version(snap))}};
    }
    if (op == QLatin1String("query.count")) {
        const auto shape = wire::shapeFromWire(args.value(QLatin1String("q")));
        return QCborMap{{QStringLiteral("n"), engine.count(client, *shape)}};
    }
    throw BackendError(QStringLiteral("not-found"), QStringLiteral("Unknown operation %1").arg(op));
}

QCoro::Task<QCborValue> ServedDocuments::read(ReadPool &pool, QString op, QCborMap args, QDateTime now,
                                              std::function<QByteArray(const QCborValue &)> encodeAnswer, QByteArray *encoded)
{
    // Offline (the server's own network forced off), the answer is the serving engine's: its
    // checks come in the order they always came.
    bool online = true;
    try {
        m_engine->requireServer(*m_client);
    } catch (const BackendError &) {
        online = false;
    }
    if (!online || !pool.isRunning())
        co_return handle(op, args);
    QPointer<ServedDocuments> self(this);
    auto reading = pool.read(op, args, m_client->caller(), m_client->admin, std::move(now), encoded ? std::move(encodeAnswer) : nullptr);
    ReadPool::Outcome outcome = co_await reading;
    if (!self)
        throw BackendError(QStringLiteral("cancelled"), QStringLiteral("The connection closed"));
    // What needs the writer (a schema change first) or failed on the read connection itself is
    // answered here, as if it had never left: the connection's later requests still wait.
    if (outcome.writerNeeded)
        co_return handle(op, args);
    if (outcome.error)
        throw *outcome.error;
    if (encoded)
        *encoded = std::move(outcome.encoded);
    co_return std::move(outcome.result);
}

QCborValue ServedDocuments::handle(const QString &op, const QCborMap &args)
{
    if (ReadPool::serves(op))
        return answerRead(*m_engine, m_client, op, args);
    if (op == QLatin1String("tx.get")) {
        const auto [collectionPath, id] = wire::splitDocumentPath(remote::requireText(args, QLatin1String("p")));
        const std::optional<QByteArray> blob = m_engine->readForTransaction(*m_client, collectionPath, id);
        QCborMap out{{QStringLiteral("x"), blob.has_value()}};
        if (blob) {
            // The caller sees it through the views; its revision is the stored form's, which the
            // commit compares.
            std::optional<QByteArray> seen = blob;
            m_engine->applyView(m_client->caller(), collectionPath + QLatin1Char('/') + id, seen);
            out.insert(QStringLiteral("d"), wire::storedToWire(*seen));
            out.insert(QStringLiteral("r"), revisionOf(*blob));
        }
        return out;
    }
    if (op == QLatin1String("tx.commit")) {
        const std::vector<WriteOp> ops = wire::opsFromWire(args.value(QLatin1String("w")));
        std::vector<TransactionRead> reads;
        for (const QCborValue &r : remote::requireArray(args, QLatin1String("r"))) {
            const auto [collectionPath, id] = wire::splitDocumentPath(r[0].toString());
            const QCborValue revision = r[1];
            if (!revision.isNull() && !revision.isByteArray())
                throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Malformed revision"));
            reads.push_back(TransactionRead{collectionPath, id,
                                            revision.isNull() ? std::nullopt : std::optional<QByteArray>(revision.toByteArray()),
                                            true});
        }
        // Read again now, as the rules see them: a read the caller may no longer make fails.
        for (const TransactionRead &read : reads)
            m_engine->readForTransaction(*m_client, read.collectionPath, read.id);
        qint64 version = 0;
        try {
            version = m_engine->commit(*m_client, ops, &reads);
        } catch (const TransactionConflict &) {
            throw BackendError(QStringLiteral("transaction-conflict"),
                               QStringLiteral("A document read by the transaction changed before its commit."));
        }
        return QCborMap{{QStringLiteral("v"), version},
                        {QStringLiteral("dv"), m_engine->version()},
                        {QStringLiteral("dm"), m_engine->mark()},
                        {QStringLiteral("docs"), written(ops)}};
    }
    if (op == QLatin1String("listen")) {
        const qint64 lid = remote::requireInteger(args, QLatin1String("lid"));
        if (!m_live.contains(lid) && m_live.size() >= MaxListeners)
            throw BackendError(QStringLiteral("resource-exhausted"),
                               QStringLiteral("Too many live queries on one connection (%1).").arg(MaxListeners));
        if (!args.value(QLatin1String("q")).isMap() && !args.value(QLatin1String("doc")).isString())
            throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("A live query needs \"q\" or \"doc\""));
        if (auto it = m_live.find(lid); it != m_live.end())
            it->registration.remove();
        Live live;
        live.args = args;
        // The copy the client holds must be this store's as it stands: one that reached
        // versions the store no longer has (it went back) starts again.
        live.restart = !holdsCopyAt(args.value(QLatin1String("at")));
        const QCborValue resume = args.value(QLatin1String("rv"));
        if (resume.isInteger() && args.value(QLatin1String("q")).isMap() && !live.restart)
            live.resumeFrom = resume.toInteger();
        start(lid, live);
        m_live.insert(lid, std::move(live));
        return QCborValue(true);
    }
    if (op == QLatin1String("unlisten")) {
        if (auto it = m_live.find(remote::requireInteger(args, QLatin1String("lid"))); it != m_live.end()) {
            it->registration.remove();
            m_live.erase(it);
        }
        return QCborValue(true);
    }
    throw BackendError(QStringLiteral("not-found"), QStringLiteral("Unknown operation %1").arg(op));
}

bool ServedDocuments::holdsCopyAt(const QCborValue &at)
{
    if (at.isUndefined())
        return true;
    const QCborArray position = at.toArray();
    if (!at.isArray() || position.size() != 2 || !position.at(0).isInteger() || !position.at(1).isInteger())
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("\"at\" is [version, mark]"));
    const std::pair<qint64, qint64> copy{position.at(0).toInteger(), position.at(1).toInteger()};
    // (The connection's live queries name the same position, asked once.)
    if (m_checkedAt && m_checkedAt->first == copy)
        return m_checkedAt->second;
    const bool held = m_engine->holds(copy.first, copy.second);
    m_checkedAt = {copy, held};
    return held;
}

void ServedDocuments::start(qint64 lid, Live &live)
{
    live.generation = ++m_generation;
    live.delivered = false;
    live.stale = false;
    const quint64 generation = live.generation;
    auto state = std::make_shared<ListenerState>();
    state->client = m_client;
    state->context = this;
    QPointer<ServedDocuments> self(this);
    state->onError = [self, lid, generation](const BackendError &e) {
        if (self)
            self->onError(lid, generation, e);
    };
    const QCborValue doc = live.args.value(QLatin1String("doc"));
    if (doc.isString()) {
        const auto [collectionPath, id] = wire::splitDocumentPath(doc.toString());
        state->isQuery = false;
        state->collectionPath = collectionPath;
        state->docId = id;
        state->parentKey = path::key(collectionPath);
        state->collectionId = path::lastSegment(collectionPath);
        state->onDocument = [self, lid, generation](const DocumentSnapshot &s) {
            if (self)
                self->onDocument(lid, generation, s);
        };
    } else {
        const auto shape = wire::shapeFromWire(live.args.value(QLatin1String("q")));
        state->isQuery = true;
        state->shape = shape;
        state->collectionId = shape->collectionId;
        state->parentKey = shape->group ? QString() : path::key(shape->collectionPath);
        state->onResults = [self, lid, generation](const std::shared_ptr<const DeliveredResults> &results, qint64 version) {
            if (self)
                self->onResults(lid, generation, results, version);
        };
        state->onResultsAgain = [self, lid, generation](const std::shared_ptr<const DeliveredResults> &results, qint64 version,
                                                        const QSet<QString> &named) {
            if (self)
                self->onResultsAgain(lid, generation, results, version, named);
        };
    }
    live.registration = m_engine->listen(std::move(state));
}

ServedDocuments::Live *ServedDocuments::current(qint64 lid, quint64 generation)
{
    auto it = m_live.find(lid);
    if (it == m_live.end() || it->generation != generation)
        return nullptr;
    return &*it;
}

void ServedDocuments::queue(const QCborMap &push)
{
    queue(Outgoing{QCborValue(push).toCbor(), {}});
}

void ServedDocuments::queue(Outgoing outgoing)
{
    m_outbox.push_back(std::move(outgoing));
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    PendingFlushes &pending = pendingFlushes();
    pending.connections.emplace_back(this);
    if (pending.queued)
        return;
    pending.queued = true;
    QTimer::singleShot(0, [] {
        PendingFlushes &pending = pendingFlushes();
        const std::vector<QPointer<ServedDocuments>> connections = std::exchange(pending.connections, {});
        pending.queued = false;
        for (const QPointer<ServedDocuments> &c : connections)
            if (c && c->m_flushQueued)
                c->flush();
    });
}

void ServedDocuments::flush()
{
    m_flushQueued = false;
    if (m_outbox.empty())
        return;
    const std::vector<Outgoing> outbox = std::exchange(m_outbox, {});
    if (outbox.size() == 1 && !outbox.front().alone.isEmpty()) {
        m_push(outbox.front().alone);
        return;
    }
    std::vector<QByteArray> pushes;
    pushes.reserve(outbox.size());
    for (const Outgoing &o : outbox)
        pushes.push_back(o.push);
    m_push(snapsMessage(pushes.data(), pushes.size()));
}

void ServedDocuments::onResults(qint64 lid, quint64 generation, const std::shared_ptr<const DeliveredResults> &results,
                                qint64 version)
{
    // What a push reads besides the results (what changed since a resumed version, what became
    // of the documents that left them) fails while the database is out of reach: the live query
    // then ends with that error, and its client asks for it again later, as for one refused when
    // it started.
    try {
        pushResults(lid, generation, results, version);
    } catch (const BackendError &e) {
        if (Live *live = current(lid, generation))
            live->registration.remove();
        onError(lid, generation, e);
    }
}

void ServedDocuments::pushResults(qint64 lid, quint64 generation, const std::shared_ptr<const DeliveredResults> &results,
                                  qint64 version)
{
    Live *live = current(lid, generation);
    if (!live)
        return;
    if (m_paused) {
        live->stale = true;
        return;
    }
    // The push's head; made only where this listener's push is not one already written for
    // others (the common case of a change pushed to many listeners).
    std::optional<QCborMap> head;
    const auto push = [&]() -> QCborMap & {
        if (!head)
            head.emplace(QCborMap{{QStringLiteral("lid"), lid}, {QStringLiteral("v"), version}, {QStringLiteral("vm"), m_engine->markOf(version)}});
        return *head;
    };
    bool reset = false;

    // A client whose copy holds versions this store no longer has starts it again: the whole
    // results, and it forgets every version it held.
    if (!live->delivered && std::exchange(live->restart, false)) {
        push().insert(QStringLiteral("restart"), true);
        reset = true;
    }
    // Asked again after a reconnection: only what changed since the client's version, with the
    // number of results, so that the client can tell whether its copy adds up (else it asks
    // again without a version). Too far behind (the feed no longer reaches back that far), it is
    // told to start again and gets everything.
    if (!live->delivered && live->resumeFrom) {
        const qint64 from = *std::exchange(live->resumeFrom, std::nullopt);
        // What a view shows the caller changed with its parent document: every document of the
        // copy may have changed.
        bool viewChanged = false;
        QHash<QString, bool> changed;
        if (from >= m_engine->resumableFrom() && from <= version)
            for (const FeedChange &c : m_engine->changedSince(from, *wire::shapeFromWire(live->args.value(QLatin1String("q"))), &viewChanged))
                changed.insert(c.path, c.deleted);
        if (from >= m_engine->resumableFrom() && from <= version && !viewChanged) {
            wire::DocumentsWriter docs;
            QSet<QString> held;
            for (const DeliveredResults::Doc &doc : results->docs) {
                if (changed.contains(doc.path))
                    docs.add(doc.path, doc.blob);
                held.insert(doc.path);
            }
            // Documents that changed and left the results, as far as the caller may see them
            // (the deleted ones and those out of reach are not named; the count tells).
            wire::DocumentsWriter gone;
            for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
                if (held.contains(it.key()) || it.value())
                    continue;
                const auto [collectionPath, id] = wire::splitDocumentPath(it.key());
                try {
                    const DocumentSnapshot doc = m_engine->getDocument(m_client, collectionPath, id, Source::Server);
                    if (doc.exists())
                        gone.add(it.key(), Access::data(doc)->blob);
                } catch (const BackendError &) {
                }
            }
            if (reset)
                push().insert(QStringLiteral("reset"), true);
            push().insert(QStringLiteral("delta"), true);
            push().insert(QStringLiteral("docs"), docs.finish());
            push().insert(QStringLiteral("gone"), gone.finish());
            push().insert(QStringLiteral("n"), qint64(results->docs.size()));
            live->held = results;
            live->delivered = true;
            queue(push());
            return;
        }
        reset = true;
    }

    // After a restart the engine reports the results again: nothing to send when the client
    // already holds them.
    const std::shared_ptr<const DeliveredResults> before = live->delivered ? live->held : nullptr;
    if (before == results)
        return;
    // The connections whose clients held the same results get the same change: it is written
    // once (the same change of one query for the same reader) and shared until the turn ends.
    SharedChange &change = sharedChange(before, results);
    if (!change.made) {
        change.made = true;
        change.same = before && before->sameAs(*results);
    }
    if (change.same)
        return;
    if (!change.written) {
        change.written = true;
        QHash<QStringView, const QByteArray *> held;
        if (before) {
            held.reserve(qsizetype(before->docs.size()));
            for (const DeliveredResults::Doc &old : before->docs)
                held.insert(old.path, &old.blob);
        }
        wire::DocumentsWriter docs(qsizetype(results->docs.size()));
        for (const DeliveredResults::Doc &doc : results->docs) {
            const auto known = held.constFind(doc.path);
            if (known != held.constEnd() && *known.value() == doc.blob)
                docs.addUnchanged(doc.path);
            else
                docs.add(doc.path, doc.blob);
        }
        change.docs = docs.finish();
        if (before)
            change.anyGone = std::any_of(before->docs.begin(), before->docs.end(), [&](const DeliveredResults::Doc &old) {
                return !results->paths.contains(old.parentKey + QChar(1) + old.id);
            });
    }
    // Documents the client held that left the results: what became of each, as this caller may
    // see it now (changed, deleted, or out of its reach).
    QCborValue gone;
    if (change.anyGone) {
        wire::DocumentsWriter writer;
        for (const DeliveredResults::Doc &old : before->docs)
            if (!results->paths.contains(old.parentKey + QChar(1) + old.id))
                addAsSeen(writer, old.path);
        gone = writer.finish();
    }
    live->held = results;
    live->delivered = true;
    const auto fill = [&] {
        if (reset)
            push().insert(QStringLiteral("reset"), true);
        if (!gone.isUndefined())
            push().insert(QStringLiteral("gone"), gone);
        push().insert(QStringLiteral("docs"), change.docs);
        push().insert(QStringLiteral("n"), qint64(results->docs.size()));
    };
    if (reset || change.anyGone) {
        fill();
        queue(push());
        return;
    }
    // Encoded once for the listeners of this number among the connections that share the change.
    auto &[encoded, alone] = change.encoded[{lid, version}];
    if (encoded.isEmpty()) {
        fill();
        encoded = QCborValue(push()).toCbor();
        alone = snapsMessage(&encoded, 1);
    }
    queue(Outgoing{encoded, alone});
}

void ServedDocuments::onResultsAgain(qint64 lid, quint64 generation, const std::shared_ptr<const DeliveredResults> &results,
                                     qint64 version, const QSet<QString> &named)
{
    Live *live = current(lid, generation);
    if (!live)
        return;
    if (m_paused) {
        live->stale = true;
        return;
    }
    // Only over what the client holds: anything else goes as a change of the results.
    if (!live->delivered || !live->held || (live->held != results && !live->held->sameAs(*results))) {
        onResults(lid, generation, results, version);
        return;
    }
    qint64 mark = 0;
    try {
        mark = m_engine->markOf(version);
    } catch (const BackendError &e) {
        live->registration.remove();
        onError(lid, generation, e);
        return;
    }
    live->held = results;
    // The named documents whole, under this version; the others as held.
    wire::DocumentsWriter docs(qsizetype(results->docs.size()));
    for (const DeliveredResults::Doc &doc : results->docs) {
        if (named.contains(doc.parentKey + QChar(1) + doc.id))
            docs.add(doc.path, doc.blob);
        else
            docs.addUnchanged(doc.path);
    }
    queue(QCborMap{{QStringLiteral("lid"), lid},
                   {QStringLiteral("v"), version},
                   {QStringLiteral("vm"), mark},
                   {QStringLiteral("docs"), docs.finish()},
                   {QStringLiteral("n"), qint64(results->docs.size())}});
}

void ServedDocuments::onDocument(qint64 lid, quint64 generation, const DocumentSnapshot &snapshot)
{
    Live *live = current(lid, generation);
    if (!live)
        return;
    if (m_paused) {
        live->stale = true;
        return;
    }
    const QString p = pathOf(snapshot);
    QHash<QString, QByteArray> sent;
    if (snapshot.exists())
        sent.insert(p, Access::data(snapshot)->blob);
    // The same document under a later version goes again: the engine sends it again so only
    // where an earlier push may have shown it under a version below its change's.
    const qint64 version = Access::data(snapshot)->version;
    if (live->delivered && sent == live->sent && version <= live->sentVersion)
        return;
    live->sent = std::move(sent);
    live->sentVersion = version;
    live->delivered = true;
    QCborMap push{{QStringLiteral("lid"), lid}, {QStringLiteral("v"), version}};
    try {
        push.insert(QStringLiteral("vm"), m_engine->markOf(version));
    } catch (const BackendError &e) {
        // (As a push that cannot be made: the live query ends, and its client asks again.)
        live->registration.remove();
        onError(lid, generation, e);
        return;
    }
    if (std::exchange(live->restart, false))
        push.insert(QStringLiteral("restart"), true);
    push.insert(QStringLiteral("doc"), snapshot.exists() ? wire::storedToWire(Access::data(snapshot)->blob) : QCborValue(nullptr));
    queue(push);
}

void ServedDocuments::onError(qint64 lid, quint64 generation, const BackendError &error)
{
    if (!current(lid, generation))
        return;
    m_live.remove(lid);
    queue(QCborMap{{QStringLiteral("lid"), lid}, {QStringLiteral("e"), remote::errorToWire(error)}});
}

void ServedDocuments::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (!paused)
        restartListeners();
}

void ServedDocuments::endListeners(const BackendError &error)
{
    const auto lids = m_live.keys();
    for (qint64 lid : lids) {
        m_live[lid].registration.remove();
        m_live.remove(lid);
        queue(QCborMap{{QStringLiteral("lid"), lid}, {QStringLiteral("e"), remote::errorToWire(error)}});
    }
    flush();
}

void ServedDocuments::restartListeners()
{
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        it->registration.remove();
        const bool delivered = it->delivered;
        start(it.key(), *it);
        // What the client holds stays known: only differences go out.
        it->delivered = delivered;
    }
}

} // namespace vindral::docdb

#include "moc_ServedDocuments.cpp"
