/*
 * Runs a user's reads, writes and live queries over a local copy (LocalCache) while a
 * ServerChannel talks to the server. A write is queued in the copy first, and pump() sends the
 * queue one batch at a time from the front. Each live query has two listeners: a local one on the
 * copy feeds deliver(), which decides what the caller's own listener is shown, while onPushes()
 * brings the server's changes into the copy. The coroutines share the current copy and channel, so
 * get(), query() and pump() check after waiting that the copy is still the one they began with.
 */
#include "backend/docdb/SyncEngine.h"

#include "core/OneShotWaiter.h"

#include "backend/PrivateFiles.h"
#include "backend/docdb/Wire.h"
#include "backend/remote/Protocol.h"
#include "device/Connectivity.h"
#include "core/Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSyncEngine, "vindral.docdb.sync")

namespace vindral::docdb {

namespace {

// SQLite's name for a database without a file. It is also compared against file names below, so
// that no files are looked for or deleted when the copy lives in memory.
constexpr const char *InMemory = ":memory:";

// The key documents go by in the copy and on the wire: "projects/p1/tasks" with "t7" gives
// "projects/p1/tasks/t7". cachedDocument() undoes this by cutting at the last slash, which works
// as long as an id holds no slash.
QString pathOf(const QString &collectionPath, const QString &id)
{
    return collectionPath + QLatin1Char('/') + id;
}

BackendError unavailable(const QString &message)
{
    return BackendError(QStringLiteral("unavailable"), message);
}

// Failures after which a read from the default source is answered from the copy.
bool unreachable(const QString &code)
{
    return code == QLatin1String("unavailable") || code == QLatin1String("deadline-exceeded");
}

// Suspends a coroutine until the state's finish() resumes it. `done` is looked at first, so a
// state finished before the co_await does not suspend at all. The state keeps a single handle, so
// one coroutine at a time may wait on it; the outcome is read from the state afterwards.
template<typename S>
struct Awaiter
{
    explicit Awaiter(std::shared_ptr<S> s)
        : state(std::move(s))
    {
    }
    std::shared_ptr<S> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->handle = h; }
    void await_resume() const noexcept {}
};

} // namespace

// A caller waiting for its batch.
struct SyncEngine::Waiter : OneShotWaiter
{
};

// One listener of a caller: `user` is what the caller registered, `local` is the listener on the
// copy whose snapshots deliver() filters for it. It stays in m_live when the user changes, while
// the copy under it, `local` and `lid` are replaced.
struct SyncEngine::Live
{
    std::shared_ptr<ListenerState> user;
    std::shared_ptr<ListenerState> local;
    ListenerRegistration localRegistration;
    // Its key in m_live and its number towards the server. openCache() gives it a new one, so a
    // push still under way for the former user's copy matches nothing.
    qint64 lid = 0;
    // Queries: the key their target is kept under, the version the copy stands at and the
    // server's results then.
    QByteArray key;
    qint64 version = 0;
    QSet<QString> members;
    // Tells a result the server said was empty from a result not known yet; `members` is empty in
    // both cases. listenArgs() offers a version to resume from only when this is set.
    bool membersKnown = false;
    // A push came on the current connection.
    bool synced = false;
    // The user got a snapshot.
    bool raised = false;
    // An empty first snapshot waits for the server (or for being offline).
    bool held = false;
    // What the user was last shown (a snapshot that shows the same is not sent again).
    std::vector<std::pair<QString, QByteArray>> shown;
    // The server refused it: it ends with this once the queue has been through.
    std::optional<BackendError> endError;
    // It was refused while writes of this copy were still on their way: one of them may make
    // what it reads (a project made while the server could not store it), so it is asked for
    // again once they have been through, and ends only when refused then.
    bool refusedBehindWrites = false;
    // The server could not serve it for now (its database out of reach): it goes on over the
    // copy and is asked for again later.
    bool askAgain = false;
};

SyncEngine::SyncEngine(ServerChannel &channel, Clock &clock, Connectivity &connectivity, QString cacheDir, QObject *parent)
    : QObject(parent)
    , m_channel(&channel)
    , m_clock(clock)
    , m_connectivity(connectivity)
    , m_cacheDir(std::move(cacheDir))
{
    // The channel is not owned here and keeps these callbacks, so each one goes through a guarded
    // pointer and does nothing once the engine is gone.
    QPointer<SyncEngine> self(this);
    ServerChannel::Events events;
    events.pushes = [self](const QCborArray &pushes) {
        if (self)
            self->onPushes(pushes);
    };
    events.openChanged = [self](bool open) {
        if (self)
            self->onOpenChanged(open);
    };
    events.unreachable = [self] {
        if (self)
            self->onUnreachable();
    };
    m_channel->setEvents(std::move(events));
    // Going offline lets go of what waits for the server: empty first snapshots are shown and
    // waiting writers return, their batches still queued. Coming back drops the grown retry delay,
    // so that the next failure starts again from one second.
    connect(&m_connectivity, &Connectivity::onlineChanged, this, [this](bool online) {
        if (!online) {
            releaseHeld();
            releaseWaiters();
        } else {
            m_retryDelayMs = 1000;
            schedulePump();
        }
    });
    // Without a user the copy is in memory, so that listeners and writes work before setUser() is
    // called. It comes last because openCache() already asks the channel whether it is open.
    openCache(QString());
}

SyncEngine::~SyncEngine()
{
    shutdown();
}

// The alive flag falls first: a pump() resumed by what follows, or later, sees it and leaves
// without touching members. A second run, as when the destructor follows an explicit call, finds
// the lists empty and the pointers null.
void SyncEngine::shutdown()
{
    *m_alive = false;
    m_clock.cancel(m_retryTimer);
    m_retryTimer = 0;
    m_clock.cancel(m_askAgainTimer);
    m_askAgainTimer = 0;
    for (const auto &live : std::as_const(m_live)) {
        live->user->active = false;
        live->localRegistration.remove();
        if (m_channel)
            m_channel->unlisten(live->lid);
    }
    m_live.clear();
    if (m_channel)
        m_channel->setEvents({});
    m_channel = nullptr;
    // The map is emptied before the callers are resumed: finish() may run a caller's code at once,
    // and that code must not change the list being walked.
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto &w : waiters)
        w->finish(std::make_exception_ptr(unavailable(QStringLiteral("The backend is closed"))));
    if (m_cache)
        m_cache->close();
    m_cache.reset();
}

// Makes a handle through which a caller works with this engine under the given identity. m_self
// has to be set by then, otherwise the lock gives null and the handle has no engine.
Database SyncEngine::client(std::function<Identity()> identity)
{
    auto state = std::make_shared<ClientState>();
    state->engine = m_self.lock();
    state->identity = std::move(identity);
    return Access::database(std::move(state));
}

// Throws "unavailable" once the channel is dropped. Code that may run during or after shutdown(),
// such as removeListener(), offlineNow() and pump(), tests m_channel itself instead.
ServerChannel &SyncEngine::channel() const
{
    if (!m_channel)
        throw unavailable(QStringLiteral("The backend is closed"));
    return *m_channel;
}

LocalCache &SyncEngine::cache() const
{
    if (!m_cache)
        throw unavailable(QStringLiteral("The backend is closed"));
    return *m_cache;
}

QString SyncEngine::cacheFile(const QString &uid) const
{
    // SHA-256 gives 64 hex digits, of which the first 32 (128 bits) name the file. The name holds
    // no character a file system would refuse, whatever the uid contains, and the same uid leads
    // back to the same file at its next sign-in.
    const QByteArray digest = QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(m_cacheDir).filePath(QString::fromLatin1(digest) + QStringLiteral(".db"));
}

// ---- the copy of each user -------------------------------------------------------------------

void SyncEngine::setUser(const QString &uid)
{
    // The same user again changes nothing; going on would close the copy, release its waiting
    // writers and ask for each live query anew.
    if (m_cache && uid == m_uid)
        return;
    // m_uid still names the user who is leaving here; openCache() replaces it only once the new
    // copy is open.
    closeCache(!m_uid.isEmpty());
    openCache(uid);
}

// Opens the copy of `uid` and moves the live queries onto it. Up to three tries are made: the
// user's file, then a fresh file (or memory when the old one must be kept), then memory. The
// former copy has to be closed first, as closeCache() does, and the channel must still be there.
void SyncEngine::openCache(const QString &uid)
{
    QString file = QString::fromLatin1(InMemory);
    if (!uid.isEmpty() && privatefiles::makeDir(m_cacheDir))
        file = cacheFile(uid);
    try {
        m_cache = std::make_shared<LocalCache>(file, m_clock, m_connectivity);
    } catch (const BackendError &e) {
        // A copy of a newer build's layout, or one whose update failed half-way (a full disk),
        // still holds writes not yet sent: it stays on disk for a later run, and this one works
        // in memory.
        const bool keep = e.code() == QLatin1String("failed-precondition") || e.code() == QLatin1String("aborted");
        if (keep) {
            qCWarning(lcSyncEngine).noquote() << "Cópia local mantida sem uso nesta execução:" << file << e.message();
            file = QString::fromLatin1(InMemory);
        } else {
            // A copy that cannot be opened is only a copy: it starts again (in memory if need be).
            qCWarning(lcSyncEngine).noquote() << "Cópia local ilegível, recomeçada:" << file << e.message();
        }
        if (file != QLatin1String(InMemory)) {
            // "-wal" and "-shm" are the side files of SQLite's write-ahead log. They go with the
            // main file, so that a new database does not start beside the log of the old one.
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(file + QLatin1String(suffix));
        }
        try {
            m_cache = std::make_shared<LocalCache>(file, m_clock, m_connectivity);
        } catch (const BackendError &) {
            // The last resort. A failure here is not caught and reaches whoever called
            // openCache().
            m_cache = std::make_shared<LocalCache>(QString::fromLatin1(InMemory), m_clock, m_connectivity);
        }
    }
    m_uid = uid;
    m_startedAgain = false;
    // The server's store is known only while the channel is open; when it is not, onOpenChanged()
    // records it on connecting.
    if (channel().isOpen())
        m_cache->setStoreId(channel().storeId());
    // Live queries go on over the new copy, asked for again as its user; those the server
    // refused end.
    const auto lives = std::exchange(m_live, {});
    // The map was emptied into `lives` because each entry goes back under a new number, which
    // could not be done while walking m_live itself.
    for (const auto &live : lives) {
        if (live->endError) {
            // Put back for a moment, because endListener() ignores a listener that is not in
            // m_live.
            m_live.insert(live->lid, live);
            endListener(live, *live->endError);
            continue;
        }
        channel().unlisten(live->lid);
        live->lid = channel().newListenerId();
        live->synced = false;
        // The new copy's first snapshot is not news unless it holds something.
        live->raised = false;
        live->held = false;
        live->version = 0;
        live->members.clear();
        live->membersKnown = false;
        if (live->user->isQuery) {
            // Results saved when this user last ran the same query let the server send only what
            // changed since then. Without them version 0 and unknown members remain, and the query
            // comes whole.
            if (const auto t = m_cache->target(live->key)) {
                live->version = t->version;
                live->members = t->members;
                live->membersKnown = true;
            }
        }
        m_live.insert(live->lid, live);
        startLocal(live);
        channel().listen(live->lid, listenArgs(*live));
    }
    if (!m_cache->queue().empty())
        qCInfo(lcSyncEngine).noquote() << m_cache->queue().size() << "lote(s) de alterações aguardando o servidor.";
    Q_EMIT pendingWritesChanged(pendingWrites());
    Q_EMIT refusedWritesChanged();
    schedulePump();
}

// Takes the copy away from the live queries and closes it, deleting its files only when a user
// signed out with nothing left to send. The entries stay in m_live without a local listener until
// openCache() starts them again.
void SyncEngine::closeCache(bool signedOut)
{
    if (!m_cache)
        return;
    // Waiting writers return without an error, since their batches remain in the queue of the copy
    // being closed.
    releaseWaiters();
    m_clock.cancel(m_retryTimer);
    m_retryTimer = 0;
    for (const auto &live : std::as_const(m_live)) {
        live->localRegistration.remove();
        live->local.reset();
        live->synced = false;
    }
    // The file name and the state of the queue are read now, because they are needed after the
    // copy has been closed and dropped.
    const QString file = m_cache->filePath();
    const bool pending = !m_cache->queue().empty();
    m_cache->close();
    m_cache.reset();
    if (!signedOut || file == QLatin1String(InMemory))
        return;
    if (pending) {
        // Nothing is lost: the next sign-in of this user here sends them.
        qCWarning(lcSyncEngine).noquote() << "Saída com alterações ainda não enviadas ao servidor: a cópia local desta conta foi "
                                       "mantida e elas serão enviadas quando a conta entrar de novo.";
        return;
    }
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

// Counts batches, not single operations: one write() of five documents is one. Without a copy it
// is 0.
int SyncEngine::pendingWrites() const
{
    return m_cache ? int(m_cache->queue().size()) : 0;
}

namespace {

// Folds a batch into one entry per document, in the order documents are first named. Later fields
// win: {a: 1} followed by {a: 2, b: 3} on one path gives {a: 2, b: 3}. A delete empties the entry
// and marks it deleted, and a write after the delete starts again from no fields.
QList<SyncEngine::RefusedWrite::Document> documentsOf(const std::vector<WriteOp> &ops)
{
    QList<SyncEngine::RefusedWrite::Document> out;
    for (const WriteOp &op : ops) {
        const QString p = pathOf(op.collectionPath, op.id);
        auto it = std::find_if(out.begin(), out.end(), [&p](const auto &d) { return d.path == p; });
        if (it == out.end())
            it = out.insert(out.end(), SyncEngine::RefusedWrite::Document{p, {}, false});
        if (op.kind == WriteOp::Kind::Delete) {
            it->fields.clear();
            it->deleted = true;
            continue;
        }
        it->deleted = false;
        for (auto f = op.data.cbegin(); f != op.data.cend(); ++f)
            it->fields.insert(f.key(), f.value());
    }
    return out;
}

} // namespace

SyncEngine::RefusedWrite SyncEngine::toRefused(const LocalCache::Refused &r) const
{
    RefusedWrite w;
    w.id = r.id;
    w.when = r.when;
    w.code = r.code;
    w.message = r.message;
    w.documents = documentsOf(r.ops);
    // Taken from the folded list, so a path that several operations touched appears once, in the
    // same order as `documents`.
    for (const RefusedWrite::Document &d : std::as_const(w.documents))
        w.paths.append(d.path);
    w.written = r.created;
    w.note = r.note;
    return w;
}

// A lookup in the copy that does not throw a BackendError: a closed copy, a malformed path, a
// missing document and a failed read all give nullopt, so the caller cannot tell them apart.
std::optional<Fields> SyncEngine::cachedDocument(const QString &documentPath) const
{
    if (!m_cache || !m_cache->isOpen())
        return std::nullopt;
    const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
    // "tasks" has no slash (-1) and "/t7" has no collection (0); neither names a document.
    if (slash <= 0)
        return std::nullopt;
    try {
        const DocumentSnapshot doc = m_cache->get(documentPath.left(slash), documentPath.mid(slash + 1));
        if (doc.exists())
            return doc.data();
    } catch (const BackendError &) {
    }
    return std::nullopt;
}

QList<SyncEngine::RefusedWrite> SyncEngine::refusedWrites() const
{
    QList<RefusedWrite> out;
    if (m_cache)
        for (const LocalCache::Refused &r : m_cache->refused())
            out.append(toRefused(r));
    return out;
}

void SyncEngine::dismissRefused(qint64 id)
{
    if (!m_cache)
        return;
    m_cache->dismissRefused(id);
    Q_EMIT refusedWritesChanged();
}

// Gives true as soon as the queue is empty, false when `timeoutMs` passes first. A refused batch
// leaves the queue too, so true means that nothing waits any more, not that everything was
// accepted.
QCoro::Task<bool> SyncEngine::waitForPendingWrites(qint64 timeoutMs)
{
    if (pendingWrites() == 0)
        co_return true;
    struct State
    {
        bool done = false;
        bool emptied = false;
        std::coroutine_handle<> handle;
        void finish(bool e)
        {
            // The signal and the timer may both arrive; the first one decides and the other finds
            // `done` set.
            if (done)
                return;
            done = true;
            emptied = e;
            if (auto h = std::exchange(handle, {}))
                h.resume();
        }
    };
    auto state = std::make_shared<State>();
    // The connection and the timer hang on this object. It dies with the coroutine's frame, so
    // neither can call in once the wait is over.
    auto context = std::make_unique<QObject>();
    connect(this, &SyncEngine::pendingWritesChanged, context.get(), [state](int count) {
        if (count == 0)
            state->finish(true);
    });
    const Clock::TimerId timer = m_clock.schedule(timeoutMs, context.get(), [state] { state->finish(false); });
    schedulePump();
    Awaiter<State> awaiter(state);
    co_await awaiter;
    m_clock.cancel(timer);
    co_return state->emptied;
}

// ---- snapshots ---------------------------------------------------------------------------------

std::shared_ptr<DocumentSnapshot::Data> SyncEngine::wrap(const std::shared_ptr<const ClientState> &client,
                                                         const DocumentSnapshot &doc, bool fromCache) const
{
    // Makes the snapshot a caller sees from one of the copy's: same document and data, but with
    // the caller's client and its own metadata. `fromCache` is the caller's to say, because the
    // copy cannot know whether the server has just confirmed what it holds.
    const auto &from = Access::data(doc);
    auto d = std::make_shared<DocumentSnapshot::Data>();
    d->client = client;
    d->collectionPath = from->collectionPath;
    d->id = from->id;
    d->exists = from->exists;
    d->blob = from->blob;
    d->metadata.isFromCache = fromCache;
    d->metadata.hasPendingWrites = m_cache && m_cache->hasPending(pathOf(from->collectionPath, from->id));
    return d;
}

QuerySnapshot SyncEngine::wrapQuery(const std::shared_ptr<const ClientState> &client, const QuerySnapshot &snap,
                                    bool fromCache) const
{
    QList<DocumentSnapshot> docs;
    docs.reserve(snap.size());
    SnapshotMetadata metadata;
    metadata.isFromCache = fromCache;
    for (const DocumentSnapshot &doc : snap.docs()) {
        auto d = wrap(client, doc, fromCache);
        // One document with a queued write is enough to mark the whole result as pending.
        metadata.hasPendingWrites = metadata.hasPendingWrites || d->metadata.hasPendingWrites;
        docs.append(Access::snapshot(std::move(d)));
    }
    return Access::querySnapshot(std::move(docs), metadata);
}

// ---- reads -------------------------------------------------------------------------------------

QCoro::Task<DocumentSnapshot> SyncEngine::get(std::shared_ptr<const ClientState> client, QString collectionPath,
                                              QString id, Source source)
{
    // Held for the whole read: the user may change during the wait, and the copy must outlive it
    // to be compared with the current one afterwards.
    const std::shared_ptr<LocalCache> copy = m_cache;
    if (!copy)
        throw unavailable(QStringLiteral("The backend is closed"));
    if (source == Source::Cache)
        co_return Access::snapshot(wrap(client, copy->get(collectionPath, id), true));
    const QString documentPath = pathOf(collectionPath, id);
    QCborValue answer;
    bool fallBack = false;
    try {
        auto asking = channel().call(QStringLiteral("doc.get"), QCborMap{{QStringLiteral("p"), documentPath}});
        answer = co_await asking;
    } catch (const BackendError &e) {
        if (source == Source::Server || !unreachable(e.code()))
            throw;
        // Only noted here, so that the check for a changed account comes before anything is read
        // from the copy.
        fallBack = true;
    }
    // An answer asked for by one user must not be stored in another's copy or returned as theirs.
    if (m_cache != copy || !copy->isOpen())
        throw unavailable(QStringLiteral("A conta mudou durante a leitura."));
    if (fallBack)
        co_return Access::snapshot(wrap(client, copy->get(collectionPath, id), true));
    std::optional<Fields> data;
    // When "x" is false, `data` stays empty and the document is recorded as missing at that
    // version, rather than left as the copy had it.
    if (answer[QLatin1String("x")].toBool())
        data = wire::storedFromWire(answer[QLatin1String("d")]);
    // The document and the position reached are stored together or not at all; otherwise the copy
    // could claim a version whose data it lacks.
    copy->begin();
    try {
        copy->putServer(documentPath, data, answer[QLatin1String("v")].toInteger());
        copy->reached(answer[QLatin1String("v")].toInteger(), answer[QLatin1String("vm")].toInteger());
        copy->commit();
    } catch (...) {
        copy->rollback();
        throw;
    }
    // Read back through the copy instead of returned as it came, so that a single read and a
    // listener on the same document see it the same way, this user's queued writes included.
    co_return Access::snapshot(wrap(client, copy->get(collectionPath, id), false));
}

QCoro::Task<QuerySnapshot> SyncEngine::query(std::shared_ptr<const ClientState> client,
                                             std::shared_ptr<const QueryShape> shape, Source source)
{
    const std::shared_ptr<LocalCache> copy = m_cache;
    if (!copy)
        throw unavailable(QStringLiteral("The backend is closed"));
    if (source == Source::Cache)
        co_return wrapQuery(client, copy->query(*shape), true);
    QCborValue answer;
    bool fallBack = false;
    try {
        auto asking = channel().call(QStringLiteral("query.get"), QCborMap{{QStringLiteral("q"), wire::shapeToWire(*shape)}});
        answer = co_await asking;
    } catch (const BackendError &e) {
        if (source == Source::Server || !unreachable(e.code()))
            throw;
        fallBack = true;
    }
    if (m_cache != copy || !copy->isOpen())
        throw unavailable(QStringLiteral("A conta mudou durante a leitura."));
    if (fallBack)
        co_return wrapQuery(client, copy->query(*shape), true);
    const qint64 version = answer[QLatin1String("v")].toInteger();
    const std::vector<wire::WireDocument> docs = wire::documentsFromWire(answer[QLatin1String("docs")], wire::WireData::Stored);
    copy->begin();
    try {
        QSet<QString> members;
        for (const wire::WireDocument &d : docs) {
            // A document listed without data is still a result. Leaving it out of `members` would
            // make reconcile() forget it.
            members.insert(d.path);
            if (d.stored)
                copy->putServerStored(d.path, d.stored, version);
        }
        // reconcile() works on the current copy, which is still `copy`: nothing has been awaited
        // since the check above.
        reconcile(*shape, members, version);
        copy->reached(version, answer[QLatin1String("vm")].toInteger());
        copy->commit();
    } catch (...) {
        copy->rollback();
        throw;
    }
    co_return wrapQuery(client, copy->query(*shape), false);
}

// Asked of the server alone: there is no fallback to the copy, so an unreachable server is an
// error for the caller, and batches still queued are not in the number.
QCoro::Task<qint64> SyncEngine::countQuery(std::shared_ptr<const ClientState>, std::shared_ptr<const QueryShape> shape)
{
    auto asking = channel().call(QStringLiteral("query.count"), QCborMap{{QStringLiteral("q"), wire::shapeToWire(*shape)}});
    const QCborValue answer = co_await asking;
    co_return answer[QLatin1String("n")].toInteger();
}

// Makes the copy forget documents it still matches to the query but the server no longer lists.
// With limit 3, results {a, b, c} and local matches a, x, b, c, d: x is stale, while at d all
// three results have been seen and the walk stops, so d stays. With only two results under limit 3
// the page is not full, and each local match outside it is stale.
void SyncEngine::reconcile(const QueryShape &shape, const QSet<QString> &members, qint64 version)
{
    std::vector<QString> local = cache().matches(shape);
    // For the last N the page lies at the end of the order, so the walk starts from there; the
    // stop at a full page below relies on meeting the page first.
    if (shape.limitToLast)
        std::reverse(local.begin(), local.end());
    std::vector<QString> stale;
    qsizetype seen = 0;
    for (const QString &p : local) {
        if (members.contains(p)) {
            ++seen;
            continue;
        }
        // Past the server's last result of a full page, a document is only outside the page.
        if (shape.limit >= 0 && seen >= members.size() && members.size() >= shape.limit)
            break;
        stale.push_back(p);
    }
    // A document with a queued write is spared: it may match only through that write, which the
    // server has not seen yet.
    for (const QString &p : stale)
        if (!cache().hasPending(p))
            cache().forget(p, version);
}

// Stores the documents returned with a transaction's answer. One marked unchanged is left alone,
// and an answer without documents leaves the copy and its position as they were.
void SyncEngine::applyAnswerDocs(const QCborValue &docs, qint64 version, qint64 mark)
{
    if (!m_cache || docs.isUndefined())
        return;
    const std::vector<wire::WireDocument> written = wire::documentsFromWire(docs, wire::WireData::Stored);
    m_cache->begin();
    try {
        for (const wire::WireDocument &d : written) {
            if (d.state == wire::WireDocument::State::Data)
                m_cache->putServerStored(d.path, d.stored, version);
            else if (d.state == wire::WireDocument::State::Missing)
                m_cache->putServer(d.path, std::nullopt, version);
            else if (d.state == wire::WireDocument::State::Hidden)
                m_cache->forget(d.path, version + 1);
        }
        m_cache->reached(version, mark);
        m_cache->commit();
    } catch (...) {
        m_cache->rollback();
        throw;
    }
}

// ---- transactions ------------------------------------------------------------------------------

QCoro::Task<std::pair<DocumentSnapshot, TransactionRead>>
SyncEngine::transactionGet(std::shared_ptr<const ClientState> client, QString collectionPath, QString id)
{
    // Read from the server and not stored in the copy, because a commit has to be checked against
    // what the server holds, not against an older local state.
    auto asking = channel().call(QStringLiteral("tx.get"), QCborMap{{QStringLiteral("p"), pathOf(collectionPath, id)}});
    const QCborValue answer = co_await asking;
    auto d = std::make_shared<DocumentSnapshot::Data>();
    d->client = client;
    d->collectionPath = collectionPath;
    d->id = id;
    // Stays empty for a document that does not exist. transactionCommit() then sends null for it,
    // so a read that found nothing is reported as well.
    std::optional<QByteArray> revision;
    if (answer[QLatin1String("x")].toBool()) {
        d->exists = true;
        d->decoded = wire::storedFromWire(answer[QLatin1String("d")]);
        revision = answer[QLatin1String("r")].toByteArray();
    }
    co_return std::pair<DocumentSnapshot, TransactionRead>(Access::snapshot(std::move(d)),
                                                           TransactionRead{collectionPath, id, std::move(revision), true});
}

QCoro::Task<> SyncEngine::transactionCommit(std::shared_ptr<const ClientState>, std::vector<WriteOp> ops,
                                            std::vector<TransactionRead> reads)
{
    QCborArray read;
    // `blob` carries the revision transactionGet() received, not the document's data.
    for (const TransactionRead &r : reads)
        read.append(QCborArray{pathOf(r.collectionPath, r.id), r.blob ? QCborValue(*r.blob) : QCborValue(nullptr)});
    const QCborMap args{{QStringLiteral("w"), wire::opsToWire(ops)}, {QStringLiteral("r"), read}};
    QCborValue answer;
    // The conflict is raised as a type of its own, so that a caller can tell it from other
    // failures without comparing codes.
    bool conflict = false;
    try {
        auto sending = channel().call(QStringLiteral("tx.commit"), args);
        answer = co_await sending;
    } catch (const BackendError &e) {
        if (e.code() != QLatin1String("transaction-conflict"))
            throw;
        conflict = true;
    }
    if (conflict)
        throw TransactionConflict{};
    // The server has committed by now. An error thrown from here would tell the caller that a
    // stored transaction had failed, so a copy that could not be updated is only logged.
    try {
        applyAnswerDocs(answer[QLatin1String("docs")], answer[QLatin1String("dv")].toInteger(), answer[QLatin1String("dm")].toInteger());
    } catch (const BackendError &e) {
        qCWarning(lcSyncEngine).noquote() << "Cópia local não atualizada após a transação:" << e.message();
    }
}

// ---- writes ------------------------------------------------------------------------------------

bool SyncEngine::isPassing(const QString &code)
{
    // Refusals that sending again cannot change; everything else (the network, the server
    // busy or restarting, a token being renewed) passes.
    static const QSet<QString> permanent{QStringLiteral("permission-denied"), QStringLiteral("invalid-argument"),
                                         QStringLiteral("not-found"),         QStringLiteral("already-exists"),
                                         QStringLiteral("failed-precondition"), QStringLiteral("out-of-range"),
                                         QStringLiteral("unimplemented"),     QStringLiteral("data-loss"),
                                         QStringLiteral("internal")};
    return !permanent.contains(code);
}

// Queues the batch in the copy before any attempt to send it, so it is not lost when sending
// fails. The task ends with the server's answer when the server seems in reach, and at once
// otherwise.
QCoro::Task<> SyncEngine::write(std::shared_ptr<const ClientState>, std::vector<WriteOp> ops)
{
    if (ops.size() > size_t(WriteBatch::MaxWrites))
        throw BackendError(QStringLiteral("invalid-argument"),
                           QStringLiteral("At most %1 writes can be committed together").arg(WriteBatch::MaxWrites));
    const std::shared_ptr<LocalCache> copy = m_cache;
    if (!copy)
        throw unavailable(QStringLiteral("The backend is closed"));
    Fields note;
    if (m_noteMaker) {
        // Called here and now: the reader does not outlive this call.
        note = m_noteMaker(documentsOf(ops), [this](const QString &path) { return cachedDocument(path); });
    }
    const qint64 id = copy->addBatch(std::move(ops), m_clock.now(), note);
    Q_EMIT pendingWritesChanged(pendingWrites());
    // With the server in reach the caller hears its answer; otherwise the write is kept and the
    // task ends now.
    if (!m_connectivity.isOnline() || (m_unreachable && !channel().isOpen())) {
        schedulePump();
        co_return;
    }
    auto waiter = std::make_shared<Waiter>();
    // Registered before the pump starts: pump() looks the waiter up by batch id, and a refusal
    // that finds none is announced through writeRefused instead of reaching this caller.
    m_waiters.insert(id, waiter);
    schedulePump();
    Awaiter<Waiter> awaiter(waiter);
    co_await awaiter;
    // No error does not prove that the server took the write. releaseWaiters() ends the wait in
    // the same way while the batch is still queued, and a later refusal then comes through
    // writeRefused.
    if (waiter->error)
        std::rethrow_exception(waiter->error);
}

// A batch without a waiter is normal: it was queued while offline, in an earlier run, or its
// caller was released before the answer came.
void SyncEngine::finishWaiter(qint64 batchId, std::exception_ptr error, bool)
{
    if (const std::shared_ptr<Waiter> w = m_waiters.take(batchId))
        w->finish(std::move(error));
}

void SyncEngine::releaseWaiters()
{
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto &w : waiters)
        w->finish(nullptr);
}

// Without a delay the pump runs at once on the caller's stack, up to its first wait. With one, a
// single timer is kept: a request made while it runs is dropped, even if its delay is shorter.
void SyncEngine::schedulePump(qint64 delayMs)
{
    if (delayMs <= 0) {
        // A running pump needs no second start, since it looks at the queue again after each
        // batch.
        if (!m_pumping)
            pump();
        return;
    }
    if (m_retryTimer)
        return;
    m_retryTimer = m_clock.schedule(delayMs, this, [this] {
        m_retryTimer = 0;
        pump();
    });
}

// Sends the queue front first, one batch per round trip, so that the server receives a user's
// writes in the order they were made. It stops when the queue is empty, when offline, or at a
// failure that may pass; a refused batch is taken out and the next one follows.
QCoro::Task<> SyncEngine::pump()
{
    if (m_pumping || !m_channel)
        co_return;
    m_pumping = true;
    // Shared with the engine but kept alive by this coroutine, so it can still be read after a
    // wait during which the engine was destroyed.
    const std::shared_ptr<bool> alive = m_alive;
    bool retry = false;
    try {
        while (true) {
            // Taken anew each round, because the user, and the queue with it, may have changed
            // during the last wait.
            const std::shared_ptr<LocalCache> copy = m_cache;
            if (!copy || copy->queue().empty())
                break;
            if (!m_connectivity.isOnline()) {
                releaseWaiters();
                break;
            }
            const LocalCache::Batch batch = copy->queue().front();
            // The batch keeps its number in the queue, so one whose answer was lost goes again
            // under the same client and number, by which it can be recognised.
            const QCborMap args{{QStringLiteral("w"), wire::opsToWire(batch.ops)},
                                {QStringLiteral("c"), copy->clientId()},
                                {QStringLiteral("m"), batch.id}};
            QCborValue answer;
            std::optional<BackendError> error;
            try {
                auto sending = channel().call(QStringLiteral("commit"), args);
                answer = co_await sending;
            } catch (const BackendError &e) {
                error = e;
            }
            // Has to come before any member is touched: the engine may no longer exist.
            if (!*alive)
                co_return;
            if (m_cache != copy)
                continue; // another user's copy now: its own queue goes next
            if (error) {
                // The batch stays at the front and nothing behind it is sent, since a later write
                // may build on it.
                if (isPassing(error->code())) {
                    qCInfo(lcSyncEngine).noquote() << "Envio adiado:" << error->message();
                    releaseWaiters();
                    retry = true;
                    break;
                }
                const LocalCache::Refused refused = copy->refuse(batch.id, *error, m_clock.now());
                qCWarning(lcSyncEngine).noquote() << "O servidor recusou uma alteração:" << error->code() << error->message();
                Q_EMIT pendingWritesChanged(pendingWrites());
                Q_EMIT refusedWritesChanged();
                // Each refusal is told once: to the caller still waiting for this batch, else
                // through the signal for whoever shows refused writes.
                const std::shared_ptr<Waiter> waiter = m_waiters.take(batch.id);
                if (waiter && !waiter->done)
                    waiter->finish(std::make_exception_ptr(*error));
                else
                    Q_EMIT writeRefused(toRefused(refused));
                continue;
            }
            m_retryDelayMs = 1000;
            std::vector<wire::WireDocument> docs;
            try {
                docs = wire::documentsFromWire(answer[QLatin1String("docs")], wire::WireData::Stored);
            } catch (const BackendError &) {
                // The write is confirmed: the copies come with the next pushes.
            }
            // Before the waiter is finished, so that a caller resumed by it finds the batch gone
            // from the queue and the server's documents in the copy.
            copy->acknowledge(batch.id, docs, answer[QLatin1String("dv")].toInteger(), answer[QLatin1String("dm")].toInteger());
            Q_EMIT pendingWritesChanged(pendingWrites());
            finishWaiter(batch.id, nullptr, true);
        }
    } catch (const std::exception &e) {
        qCWarning(lcSyncEngine).noquote() << "Falha na fila de alterações:" << e.what();
        releaseWaiters();
        retry = true;
    }
    // Checked again, because resumed callers and receivers of the signals above run inside this
    // function and may have shut the engine down.
    if (!*alive)
        co_return;
    m_pumping = false;
    // The queue stopped moving: what the user sees of documents left behind their server copies
    // while it moved is computed again.
    if (m_cache)
        m_cache->settle();
    // With the queue at rest, queries refused behind its writes can be asked for again or ended.
    endRefusedListeners();
    if (retry) {
        // The current delay is used and the doubled one kept for next time: 1000 ms, then 2000,
        // then 4000, up to MaxRetryDelayMs. A batch that gets through or a new connection sets it
        // back to 1000.
        const qint64 delay = m_retryDelayMs;
        m_retryDelayMs = std::min(m_retryDelayMs * 2, MaxRetryDelayMs);
        schedulePump(delay);
    }
}

// ---- live queries ------------------------------------------------------------------------------

QCborMap SyncEngine::listenArgs(const Live &live) const
{
    QCborMap args;
    // Where the copy stands in the store: the server checks that it still holds that version
    // (one that went back tells the copy to start again).
    if (m_cache && m_cache->position().version > 0)
        args.insert(QStringLiteral("at"), QCborArray{m_cache->position().version, m_cache->position().mark});
    if (live.user->isQuery) {
        args.insert(QStringLiteral("q"), wire::shapeToWire(*live.user->shape));
        // Offered only with known members: the server may answer with changes alone, which
        // queryMembers() applies to those members.
        if (live.membersKnown && live.version > 0)
            args.insert(QStringLiteral("rv"), live.version);
    } else {
        args.insert(QStringLiteral("doc"), pathOf(live.user->collectionPath, live.user->docId));
    }
    return args;
}

// A failed attempt counts only until the channel opens again, and a connection still being made is
// not offline yet. deliver() depends on that to hold back an empty first snapshot.
bool SyncEngine::offlineNow() const
{
    return !m_channel || !m_connectivity.isOnline() || (m_unreachable && !m_channel->isOpen());
}

// Puts a listener on the copy that asks for the same thing as the user's but reports to deliver().
// The Live must be in m_live already, because deliver() drops snapshots of one that is not.
void SyncEngine::startLocal(const std::shared_ptr<Live> &live)
{
    auto local = std::make_shared<ListenerState>();
    const ListenerState &user = *live->user;
    local->isQuery = user.isQuery;
    local->collectionPath = user.collectionPath;
    local->docId = user.docId;
    local->shape = user.shape;
    local->collectionId = user.collectionId;
    local->parentKey = user.parentKey;
    local->context = this;
    // Weak, because the Live owns `local` and `local` owns these callbacks: a strong pointer would
    // close the circle and keep all of them alive.
    const std::weak_ptr<Live> weak = live;
    QPointer<SyncEngine> self(this);
    local->onQuery = [self, weak](const QuerySnapshot &s) {
        if (auto l = weak.lock(); l && self)
            self->deliver(l, &s, nullptr);
    };
    local->onDocument = [self, weak](const DocumentSnapshot &s) {
        if (auto l = weak.lock(); l && self)
            self->deliver(l, nullptr, &s);
    };
    local->onError = [](const BackendError &e) {
        qCWarning(lcSyncEngine).noquote() << "Consulta na cópia local interrompida:" << e.toString();
    };
    live->local = local;
    live->localRegistration = cache().listen(std::move(local));
}

ListenerRegistration SyncEngine::listen(std::shared_ptr<ListenerState> state)
{
    state->engine = m_self;
    // The context bounds the listener's life: once it is destroyed, deliver() removes the listener
    // instead of calling into it.
    if (!state->context)
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("A listener needs a context object"));
    auto live = std::make_shared<Live>();
    live->user = state;
    if (state->isQuery) {
        live->key = targetKey(*state->shape);
        if (const auto t = cache().target(live->key)) {
            live->version = t->version;
            live->members = t->members;
            live->membersKnown = true;
        }
    }
    live->lid = channel().newListenerId();
    m_live.insert(live->lid, live);
    // The copy is asked before the server, so the caller can be shown what is already held without
    // a round trip.
    startLocal(live);
    channel().listen(live->lid, listenArgs(*live));
    return Access::registration(std::move(state));
}

void SyncEngine::removeListener(ListenerState *state)
{
    state->active = false;
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        if (it.value()->user.get() != state)
            continue;
        // Held past the erase, which drops the map's reference while the registration and the
        // number are still needed. The loop returns right after, as the iterator is no longer
        // valid.
        const std::shared_ptr<Live> live = it.value();
        m_live.erase(it);
        live->localRegistration.remove();
        if (m_channel)
            m_channel->unlisten(live->lid);
        return;
    }
}

// Decides whether a snapshot of the copy reaches the user; exactly one of `query` and `doc` is
// set. Only the first snapshot can be held back: once something was raised, a result that becomes
// empty is shown as a change.
void SyncEngine::deliver(const std::shared_ptr<Live> &live, const QuerySnapshot *query, const DocumentSnapshot *doc)
{
    const std::shared_ptr<ListenerState> user = live->user;
    if (!user->active || !m_live.contains(live->lid))
        return;
    if (!user->context) {
        removeListener(user.get());
        return;
    }
    // An empty copy says nothing yet: the first snapshot waits for the server, unless it cannot
    // be reached.
    const bool empty = query ? query->isEmpty() : !doc->exists();
    if (!live->raised && !live->synced && empty && !offlineNow()) {
        live->held = true;
        return;
    }
    // Paths with their data, in result order, so a changed order counts as news. Metadata is not
    // part of it: a result that merely turns from the copy's into the server's is not sent again.
    std::vector<std::pair<QString, QByteArray>> shown;
    if (query) {
        shown.reserve(size_t(query->size()));
        for (const DocumentSnapshot &d : query->docs())
            shown.emplace_back(d.reference().path(), Access::data(d)->blob);
    } else if (doc->exists()) {
        shown.emplace_back(QString(), Access::data(*doc)->blob);
    }
    if (live->raised && shown == live->shown)
        return;
    // The state is settled before the callback runs, because the callback may remove this listener
    // or cause another delivery.
    live->shown = std::move(shown);
    live->held = false;
    live->raised = true;
    const bool fromCache = !live->synced;
    if (query)
        user->onQuery(wrapQuery(user->client, *query, fromCache));
    else
        user->onDocument(Access::snapshot(wrap(user->client, *doc, fromCache)));
}

// Sends held empty snapshots through deliver() again, which lets them pass only if offlineNow() is
// true by then. After a mere drop of the connection they are held again until onUnreachable() or
// the loss of the network.
void SyncEngine::releaseHeld()
{
    if (!m_cache)
        return;
    for (const auto &live : std::as_const(m_live))
        if (live->held && !live->raised && live->local)
            m_cache->redeliver(live->local);
}

void SyncEngine::onOpenChanged(bool open)
{
    if (!open) {
        for (const auto &live : std::as_const(m_live))
            live->synced = false;
        releaseHeld();
        return;
    }
    m_unreachable = false;
    m_startedAgain = false;
    if (m_cache) {
        const qint64 before = m_cache->storeId();
        try {
            m_cache->setStoreId(channel().storeId());
        } catch (const BackendError &e) {
            qCWarning(lcSyncEngine).noquote() << "Não foi possível registrar o servidor na cópia local:" << e.message();
        }
        // 0 means that no store was recorded yet. Versions count within one store, so those from
        // another would make the server compare unrelated numbers; the queries then ask for
        // everything.
        const bool otherStore = before != 0 && before != m_cache->storeId();
        for (const auto &live : std::as_const(m_live)) {
            if (otherStore) {
                live->version = 0;
                live->membersKnown = false;
                live->members.clear();
            }
            // The arguments were fixed when the query was first asked for, and the copy has moved
            // on since, so they are set to where it stands now.
            channel().setListenArgs(live->lid, listenArgs(*live));
        }
    }
    m_retryDelayMs = 1000;
    m_clock.cancel(m_retryTimer);
    m_retryTimer = 0;
    schedulePump();
}

void SyncEngine::onUnreachable()
{
    m_unreachable = true;
    releaseHeld();
}

// Applies a push's documents to the copy and gives the query's full set of results, or nullopt
// when the two sides may disagree and the query must be read whole. It runs inside the transaction
// onPushes() opened.
std::optional<QSet<QString>> SyncEngine::queryMembers(LocalCache &copy, const Live &live, const QCborMap &push, qint64 version)
{
    bool doubt = false;
    QSet<QString> listed;
    for (const wire::WireDocument &d : wire::documentsFromWire(push.value(QLatin1String("docs")), wire::WireData::Stored)) {
        listed.insert(d.path);
        switch (d.state) {
        case wire::WireDocument::State::Data:
            copy.putServerStored(d.path, d.stored, version);
            break;
        case wire::WireDocument::State::Unchanged:
            // Said to be held: a copy that does not hold it has to read the query again.
            if (!copy.holdsServerCopy(d.path))
                doubt = true;
            break;
        case wire::WireDocument::State::Missing:
            copy.putServer(d.path, std::nullopt, version);
            break;
        case wire::WireDocument::State::Hidden:
            copy.forget(d.path, version + 1);
            break;
        }
    }
    // A document that left the results may still exist, so its new state goes into the copy
    // instead of the document simply being dropped.
    QSet<QString> departed;
    if (push.value(QLatin1String("gone")).isTag()) {
        for (const wire::WireDocument &d : wire::documentsFromWire(push.value(QLatin1String("gone")), wire::WireData::Stored)) {
            departed.insert(d.path);
            if (d.state == wire::WireDocument::State::Data)
                copy.putServerStored(d.path, d.stored, version);
            else if (d.state == wire::WireDocument::State::Missing)
                copy.putServer(d.path, std::nullopt, version);
            else if (d.state == wire::WireDocument::State::Hidden)
                copy.forget(d.path, version + 1);
        }
    }
    QSet<QString> members;
    if (push.value(QLatin1String("delta")).toBool()) {
        // Only what changed since our version: the results are ours with the changes,
        // and their number must be the server's.
        members = live.members;
        // From {a, b, c} with b gone and c, d listed come {a, c, d}, and "n" must be 3. Removing
        // first matters: a path both gone and listed stays a result.
        members.subtract(departed);
        members.unite(listed);
        if (!live.membersKnown || members.size() != push.value(QLatin1String("n")).toInteger())
            doubt = true;
    } else {
        members = listed;
    }
    if (doubt)
        return std::nullopt;
    return members;
}

// Applies everything one message brought in a single transaction of the copy, and only afterwards
// acts on the listeners, sorted meanwhile into doubtful, up to date, refused and unserved.
void SyncEngine::onPushes(const QCborArray &pushes)
{
    if (!m_cache)
        return;
    const std::shared_ptr<LocalCache> copy = m_cache;
    std::vector<std::shared_ptr<Live>> doubts, synced;
    std::vector<std::pair<std::shared_ptr<Live>, BackendError>> refused;
    std::vector<std::shared_ptr<Live>> unserved;
    copy->begin();
    try {
        // The store no longer holds what the copy had reached (it went back): the copy forgets
        // every version it held, once for the connection (each live query it asks for there is
        // told so, and comes whole).
        if (!m_startedAgain && std::any_of(pushes.begin(), pushes.end(), [](const QCborValue &push) {
                return push.toMap().value(QLatin1String("restart")).toBool();
            })) {
            copy->startAgain();
            m_startedAgain = true;
        }
        for (const QCborValue &value : pushes) {
            const QCborMap push = value.toMap();
            // A number no longer in m_live belongs to a listener removed or renumbered since; its
            // push is skipped.
            const auto it = m_live.constFind(push.value(QLatin1String("lid")).toInteger());
            if (it == m_live.constEnd())
                continue;
            const std::shared_ptr<Live> live = it.value();
            if (push.value(QLatin1String("e")).isMap()) {
                BackendError error = remote::errorFromWire(push.value(QLatin1String("e")));
                if (unreachable(error.code()))
                    unserved.push_back(live);
                else
                    refused.emplace_back(live, std::move(error));
                continue;
            }
            // The server is serving queries again, so the next one it cannot serve is retried
            // after one second.
            m_askAgainDelayMs = 1000;
            const qint64 version = push.value(QLatin1String("v")).toInteger();
            copy->reached(version, push.value(QLatin1String("vm")).toInteger());
            if (!live->user->isQuery) {
                const QCborValue doc = push.value(QLatin1String("doc"));
                copy->putServer(pathOf(live->user->collectionPath, live->user->docId),
                                doc.isNull() ? std::nullopt : std::optional<Fields>(wire::storedFromWire(doc)), version);
                live->synced = true;
                synced.push_back(live);
                continue;
            }
            const std::optional<QSet<QString>> members = queryMembers(*copy, *live, push, version);
            if (!members) {
                doubts.push_back(live);
                continue;
            }
            // After the push's documents are stored, because it matches the query against what the
            // copy holds now.
            reconcile(*live->user->shape, *members, version);
            live->members = *members;
            live->membersKnown = true;
            live->version = version;
            live->synced = true;
            // Saved in the same transaction as the documents, so that a saved version does not
            // stand for data the copy failed to store.
            copy->saveTarget(live->key, LocalCache::Target{version, *members});
            synced.push_back(live);
        }
        copy->commit();
    } catch (const std::exception &e) {
        copy->rollback();
        qCWarning(lcSyncEngine).noquote() << "Atualização do servidor não aplicada à cópia local:" << e.what();
        // Whatever the message held is asked for again, whole.
        for (const QCborValue &value : pushes) {
            const auto it = m_live.constFind(value.toMap().value(QLatin1String("lid")).toInteger());
            if (it != m_live.constEnd() && it.value()->user->isQuery)
                doubts.push_back(it.value());
        }
        synced.clear();
        refused.clear();
    }
    for (const auto &live : doubts) {
        qCInfo(lcSyncEngine).noquote() << "Cópia local de uma consulta em dúvida: lida de novo do servidor.";
        // Together these make listenArgs() leave out "rv", so the server sends the whole result
        // instead of changes to a set that is in doubt.
        live->version = 0;
        live->membersKnown = false;
        channel().setListenArgs(live->lid, listenArgs(*live));
        channel().relisten(live->lid);
    }
    // An empty answer changes nothing in the copy, so no local snapshot would follow by itself.
    // Redelivering now, with `synced` set, lets the held empty result through.
    for (const auto &live : synced)
        if (!live->raised && live->local && m_live.contains(live->lid))
            copy->redeliver(live->local);
    for (const auto &live : unserved) {
        qCInfo(lcSyncEngine).noquote() << "Consulta sem resposta do servidor por ora: segue na cópia e é pedida de novo.";
        live->askAgain = true;
    }
    if (!unserved.empty())
        scheduleAskAgain();
    bool ending = false;
    for (const auto &[live, error] : refused) {
        if (!m_live.contains(live->lid))
            continue;
        // Writes of this copy still on their way may be refused too (a user who lost a project
        // while offline): the query goes on over the copy until they have been through, so that
        // what is taken back leaves the screen before the query ends.
        live->endError = error;
        // The server is done with it, but the local listener goes on, so the user still sees the
        // copy's changes until endListener().
        m_channel->unlisten(live->lid);
        if (!copy->queue().empty() && m_connectivity.isOnline()) {
            live->refusedBehindWrites = true;
            schedulePump();
        } else {
            ending = true;
        }
    }
    // Not at once: after what the copy has already sent on its way (a write taken back a moment
    // ago, whose answer came in the same read as this refusal).
    if (ending)
        endRefusedListeners();
}

void SyncEngine::scheduleAskAgain()
{
    // One timer serves all marked queries, since askAgain() walks the whole of m_live; a query
    // marked while it runs is picked up by it.
    if (m_askAgainTimer)
        return;
    const qint64 delay = m_askAgainDelayMs;
    m_askAgainDelayMs = std::min(m_askAgainDelayMs * 2, MaxRetryDelayMs);
    m_askAgainTimer = m_clock.schedule(delay, this, [this] {
        m_askAgainTimer = 0;
        askAgain();
    });
}

void SyncEngine::askAgain()
{
    // After the copy's own writes: one of them may make the document the query reads (a project
    // made meanwhile), which the server would refuse to show before it is stored.
    if (m_cache && !m_cache->queue().empty()) {
        scheduleAskAgain();
        return;
    }
    for (const auto &live : std::as_const(m_live)) {
        // Reads and clears the mark in one step; a query the server fails again is marked anew by
        // onPushes().
        if (!std::exchange(live->askAgain, false))
            continue;
        channel().setListenArgs(live->lid, listenArgs(*live));
        channel().relisten(live->lid);
    }
}

// Ends a refused listener. The server side is not told here, because onPushes() did that on the
// refusal. Without `now` the error is posted to the context's event loop, and Qt drops it if the
// context is destroyed first.
void SyncEngine::endListener(const std::shared_ptr<Live> &live, const BackendError &error, bool now)
{
    if (!m_live.contains(live->lid))
        return;
    // Removed and inactive before onError runs, so a callback that removes the listener or starts
    // a new one finds this one already gone.
    m_live.remove(live->lid);
    live->localRegistration.remove();
    const std::shared_ptr<ListenerState> user = live->user;
    user->active = false;
    if (!user->onError || !user->context)
        return;
    if (now)
        user->onError(error);
    else
        QMetaObject::invokeMethod(user->context.data(), [user, error] { user->onError(error); }, Qt::QueuedConnection);
}

void SyncEngine::endRefusedListeners()
{
    const bool writesWaiting = m_cache && !m_cache->queue().empty();
    for (const auto &live : std::as_const(m_live)) {
        if (!live->endError)
            continue;
        if (live->refusedBehindWrites) {
            // Its writes still wait (the server could not take them yet): it waits with them.
            if (writesWaiting)
                continue;
            // They have been through: the server decides again, after them.
            live->refusedBehindWrites = false;
            // Cleared so that the new request starts clean; if it is refused again, onPushes()
            // sets the error anew and, with no writes waiting, the query ends.
            live->endError.reset();
            channel().listen(live->lid, listenArgs(*live));
            continue;
        }
        // After the copy's own deliveries already on their way (they are queued too).
        const std::weak_ptr<Live> weak = live;
        QMetaObject::invokeMethod(
            this,
            [this, weak] {
                if (const std::shared_ptr<Live> l = weak.lock(); l && l->endError)
                    endListener(l, *l->endError, true);
            },
            Qt::QueuedConnection);
    }
}

} // namespace vindral::docdb

#include "moc_SyncEngine.cpp"
