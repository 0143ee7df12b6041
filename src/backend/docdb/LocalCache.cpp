/*
 * Keeps a local SQLite copy of a server's documents and lays the user's unacknowledged writes over
 * it. The engine's tables hold what the user sees, while `sync_docs` keeps a document's version
 * and, as long as writes are queued on it, the server's copy as a base. `addBatch()` queues
 * writes, and `acknowledge()` or `refuse()` takes a batch off and rebuilds its documents from base
 * plus remaining writes. Documents with long queues are rebuilt on a worker thread and stored back
 * on the cache's own. `m_queue`, `m_pending` and `m_position` mirror the tables, so they must
 * change in step with the transactions.
 */
#include "backend/docdb/LocalCache.h"

#include "backend/docdb/Encoding.h"
#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Storage.h"
#include "backend/docdb/Writes.h"
#include "backend/remote/Protocol.h"
#include "core/Clock.h"

#include <QCborArray>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCache, "vindral.docdb.cache")

namespace vindral::docdb {

namespace {

// Statements belong to the engine and are used again, so they must be handed back clean. As a
// guard this also covers early returns and exceptions: a statement left mid-step would keep its
// read open, and old bindings would stay for the next user.
struct Reset
{
    sqlite3_stmt *stmt;
    ~Reset()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// `SQLITE_TRANSIENT` makes SQLite take its own copy, which is needed because `utf8` is gone when
// this returns. Parameter numbers start at 1.
void bindText(sqlite3_stmt *s, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// An empty array is bound as a zero-length blob, not as NULL. Callers that need NULL bind it
// themselves, as `writeDocRow()` does.
void bindBlob(sqlite3_stmt *s, int i, const QByteArray &bytes)
{
    sqlite3_bind_blob(s, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// Copies the bytes out, since SQLite's pointer is good only until the next step or reset. Column
// numbers start at 0, and a NULL column gives an empty array.
QByteArray columnBlob(sqlite3_stmt *s, int i)
{
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
}

QString columnText(sqlite3_stmt *s, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// This form is the key of `m_pending` and of `sync_docs`: collection "users/a/notes" and id "n1"
// give "users/a/notes/n1". `visible()` and `setVisible()` split it again at the last slash, so an
// id must not hold one.
QString pathOf(const WriteOp &op)
{
    return op.collectionPath + QLatin1Char('/') + op.id;
}

QByteArray opsToBytes(const std::vector<WriteOp> &ops)
{
    return QCborValue(wire::opsToWire(ops)).toCbor();
}

std::vector<WriteOp> opsFromBytes(const QByteArray &bytes)
{
    return wire::opsFromWire(QCborValue::fromCbor(bytes));
}

// Draws 20 characters out of 62 from the system's random source, about 119 bits, so two caches are
// not expected to get the same name. `bounded(62)` yields 0 to 61 and so stays clear of the
// array's closing NUL.
QString randomId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    for (int i = 0; i < 20; ++i)
        id.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(62)]));
    return id;
}

// An empty note becomes no bytes at all. `noteFromBytes()` reads that back as empty fields, and
// does the same for the NULL of rows stored before the column existed.
QByteArray noteToBytes(const Fields &note)
{
    return note.isEmpty() ? QByteArray() : QCborValue::fromVariant(note.toValue()).toCbor();
}

Fields noteFromBytes(const QByteArray &bytes)
{
    return bytes.isEmpty() ? Fields() : Fields::fromValue(QCborValue::fromCbor(bytes).toVariant());
}

} // namespace

// The engine keeps ownership of the statement: callers must not finalize it, and pair it with a
// `Reset` once they bind or step it.
sqlite3_stmt *LocalCache::prepare(const std::string &sql)
{
    return static_cast<SqliteStatement *>(m_engine->statement(sql).st)->handle();
}

// SQLite has no "add column if missing", so the table is asked first. Table and column names
// cannot be bound in the ALTER and are pasted into the SQL, so pass literals here.
void LocalCache::addColumn(const char *table, const char *column, const char *type)
{
    sqlite3_stmt *s = prepare(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?1");
    bool present = false;
    {
        // The inner scope ends this read before the ALTER TABLE below changes the schema.
        Reset reset{s};
        sqlite3_bind_text(s, 1, column, -1, SQLITE_STATIC);
        present = sqlite3_step(s) == SQLITE_ROW;
    }
    if (!present)
        m_engine->exec((std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + ' ' + type).c_str());
}

// The CBOR of the shape's wire form serves as primary key in `sync_targets`. A change to that form
// changes the key, and targets saved under the old one are no longer found.
QByteArray targetKey(const QueryShape &shape)
{
    return QCborValue(wire::shapeToWire(shape)).toCbor();
}

LocalCache::LocalCache(const QString &filePath, Clock &clock, Connectivity &connectivity)
    : m_filePath(filePath)
    , m_clock(clock)
    , m_engine(std::make_shared<Engine>(filePath, clock, connectivity))
    , m_folds(std::make_unique<QThreadPool>())
    , m_foldContext(std::make_unique<QObject>())
{
    // With a single thread, folds run one after another and do not compete with each other.
    m_folds->setMaxThreadCount(1);
    m_engine->setSelf(m_engine);
    auto reader = std::make_shared<ClientState>();
    reader->engine = m_engine;
    // `get()`, `query()` and `listen()` read through this client state, so local reads are made as
    // the admin.
    reader->admin = true;
    m_reader = std::move(reader);
    // The tables, the added columns and the first metadata are made in one transaction, so a
    // failure part way leaves the database file as it was.
    m_engine->beginWrite();
    try {
        m_engine->exec("CREATE TABLE IF NOT EXISTS sync_meta(key TEXT PRIMARY KEY, value)");
        m_engine->exec("CREATE TABLE IF NOT EXISTS sync_docs(path TEXT PRIMARY KEY, version INTEGER NOT NULL, "
                       "has_base INTEGER NOT NULL DEFAULT 0, base BLOB) WITHOUT ROWID");
        m_engine->exec("CREATE TABLE IF NOT EXISTS sync_queue(id INTEGER PRIMARY KEY AUTOINCREMENT, ops BLOB NOT NULL, "
                       "created INTEGER NOT NULL)");
        m_engine->exec("CREATE TABLE IF NOT EXISTS sync_refused(id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL, "
                       "code TEXT NOT NULL, message TEXT NOT NULL, ops BLOB NOT NULL)");
        m_engine->exec("CREATE TABLE IF NOT EXISTS sync_targets(key BLOB PRIMARY KEY, version INTEGER NOT NULL, "
                       "members BLOB NOT NULL)");
        // Added later: the writer's note of a batch, and when a refused batch was written.
        addColumn("sync_queue", "note", "BLOB");
        addColumn("sync_refused", "note", "BLOB");
        // Rows from before this column hold NULL here, and `load()` then takes the time of the
        // refusal instead.
        addColumn("sync_refused", "created", "INTEGER");
        {
            // OR IGNORE keeps the name and store of an existing cache: the new random id takes
            // effect the first time the database is opened. A store of 0 means that no server
            // store is known yet.
            sqlite3_stmt *s = prepare("INSERT OR IGNORE INTO sync_meta(key, value) VALUES('client', ?1), ('store', 0)");
            Reset reset{s};
            bindText(s, 1, randomId());
            if (sqlite3_step(s) != SQLITE_DONE)
                m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot name the cache"));
        }
        m_engine->commitWrite();
    } catch (...) {
        m_engine->rollbackWrite();
        // The destructor does not run for an object whose constructor throws, so the engine is
        // closed here.
        m_engine->close();
        throw;
    }
    load();
}

// The folds capture `this`, so the object must not go away before `close()` has waited for them.
LocalCache::~LocalCache()
{
    close();
}

void LocalCache::close()
{
    // A fold under way ends first; what it sends back finds the cache closed.
    m_folds->clear();
    m_folds->waitForDone();
    // A transaction still open is undone rather than half kept, and `rollback()` needs the engine
    // open.
    if (m_inWrite)
        rollback();
    m_engine->close();
}

bool LocalCache::isOpen() const
{
    return m_engine->isOpen();
}

// Rebuilds the in-memory state from the tables. The order by id matters: `findBatch()` searches
// `m_queue` by halves, and the writes in `m_pending` are applied in the order they were appended.
void LocalCache::load()
{
    {
        sqlite3_stmt *s = prepare("SELECT key, value FROM sync_meta");
        Reset reset{s};
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString key = columnText(s, 0);
            if (key == QLatin1String("client"))
                m_clientId = columnText(s, 1);
            else if (key == QLatin1String("store"))
                m_storeId = sqlite3_column_int64(s, 1);
            else if (key == QLatin1String("at"))
                m_position.version = sqlite3_column_int64(s, 1);
            else if (key == QLatin1String("mark"))
                m_position.mark = sqlite3_column_int64(s, 1);
        }
    }
    // With documents up to version 40 and targets up to 55, the position starts at 55. It is held
    // in memory until `reached()` records a higher one.
    if (m_position.version == 0) {
        // Kept before its position was: where its versions reached, of no mark.
        sqlite3_stmt *s = prepare("SELECT max((SELECT coalesce(max(version), 0) FROM sync_docs), "
                                            "(SELECT coalesce(max(version), 0) FROM sync_targets))");
        Reset reset{s};
        if (sqlite3_step(s) == SQLITE_ROW)
            m_position.version = sqlite3_column_int64(s, 0);
    }
    {
        sqlite3_stmt *s = prepare("SELECT id, ops, created, note FROM sync_queue ORDER BY id");
        Reset reset{s};
        while (sqlite3_step(s) == SQLITE_ROW) {
            Batch b;
            b.id = sqlite3_column_int64(s, 0);
            // A batch that cannot be decoded is left out of the queue in memory, while its row
            // stays in the table. The `continue` comes before anything of it enters `m_pending`,
            // which would otherwise point to a batch that `batch()` cannot find.
            try {
                b.ops = opsFromBytes(columnBlob(s, 1));
            } catch (const BackendError &e) {
                qCWarning(lcCache).noquote() << "Lote ilegível na fila local:" << b.id << e.message();
                continue;
            }
            b.created = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(s, 2), Qt::UTC);
            b.note = noteFromBytes(columnBlob(s, 3));
            // A pending write is a batch id and an index into that batch's ops, so the ops are
            // held once. Two writes of one batch to the same document become neighbouring entries,
            // which `takeWrites()` relies on.
            for (int i = 0; i < int(b.ops.size()); ++i)
                m_pending[pathOf(b.ops[size_t(i)])].writes.emplace_back(b.id, i);
            m_queue.push_back(std::move(b));
        }
    }
    {
        sqlite3_stmt *s = prepare("SELECT id, time, code, message, ops, note, created FROM sync_refused ORDER BY id");
        Reset reset{s};
        while (sqlite3_step(s) == SQLITE_ROW) {
            Refused r;
            r.id = sqlite3_column_int64(s, 0);
            r.when = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(s, 1), Qt::UTC);
            r.code = columnText(s, 2);
            r.message = columnText(s, 3);
            // A refusal whose ops cannot be read is still listed, with its code, message and note
            // but no ops.
            try {
                r.ops = opsFromBytes(columnBlob(s, 4));
            } catch (const BackendError &) {
            }
            r.note = noteFromBytes(columnBlob(s, 5));
            r.created = sqlite3_column_type(s, 6) == SQLITE_NULL ? r.when
                                                                  : QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(s, 6), Qt::UTC);
            m_refused.append(std::move(r));
        }
    }
}

// An id of 0 or the one already known changes nothing. The first real id is merely recorded, while
// a different one means another database, whose version numbers cannot be compared with those
// held. It opens its own transaction, so it must not be called inside one.
void LocalCache::setStoreId(qint64 id)
{
    if (id == m_storeId || id == 0)
        return;
    const bool known = m_storeId != 0;
    begin();
    try {
        if (known) {
            qCInfo(lcCache).noquote() << "O servidor trocou de banco de dados: as versões da cópia local foram esquecidas.";
            forgetVersions();
        }
        sqlite3_stmt *s = prepare("UPDATE sync_meta SET value = ?1 WHERE key = 'store'");
        Reset reset{s};
        sqlite3_bind_int64(s, 1, id);
        if (sqlite3_step(s) != SQLITE_DONE)
            m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot record the store"));
        commit();
    } catch (...) {
        rollback();
        throw;
    }
    // Set after the commit, so a failure leaves the old id in place and the next call tries again.
    m_storeId = id;
}

// The documents and their bases stay, but at version 0 they no longer turn away a server copy
// numbered lower than before. It needs an open transaction, since `rollback()` is what puts
// `m_position` back.
void LocalCache::forgetVersions()
{
    m_engine->exec("UPDATE sync_docs SET version = 0");
    m_engine->exec("DELETE FROM sync_targets");
    m_engine->exec("DELETE FROM sync_meta WHERE key IN ('at', 'mark')");
    m_position = Position();
}

// The position moves forward only: at version 50, a call with 48 or 50 does nothing and its mark
// is dropped. Version and mark are stored by one statement so that they stay a pair.
void LocalCache::reached(qint64 version, qint64 mark)
{
    if (version <= m_position.version)
        return;
    sqlite3_stmt *s = prepare("INSERT OR REPLACE INTO sync_meta(key, value) VALUES('at', ?1), ('mark', ?2)");
    Reset reset{s};
    sqlite3_bind_int64(s, 1, version);
    sqlite3_bind_int64(s, 2, mark);
    if (sqlite3_step(s) != SQLITE_DONE)
        m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot note the version reached"));
    m_position = Position{version, mark};
}

void LocalCache::startAgain()
{
    qCInfo(lcCache).noquote() << "O servidor não tem mais versões que esta cópia local tinha (o banco voltou atrás): "
                                 "as versões da cópia foram esquecidas e ela é lida de novo.";
    // The store id stays, unlike in `setStoreId()`. No transaction is opened here, so the caller
    // must have begun one.
    forgetVersions();
}

// ---- transactions --------------------------------------------------------------------------------

void LocalCache::begin()
{
    // Transactions do not nest: a second `begin()` would clear the lists the first one is still
    // filling.
    m_engine->trimStatements();
    m_engine->beginWrite();
    m_inWrite = true;
    // The position is the one piece of mirrored state copied for `rollback()`. Methods that alter
    // `m_pending` or `m_queue` have to undo that themselves or wait until the commit has
    // succeeded.
    m_positionBefore = m_position;
    m_changes.clear();
    m_touched.clear();
    m_toFold.clear();
}

void LocalCache::commit()
{
    m_engine->commitWrite();
    m_inWrite = false;
    // The list is moved out before listeners hear of it, because a listener may start another
    // write, and `begin()` clears `m_changes`.
    const std::vector<Engine::Change> changes = std::exchange(m_changes, {});
    m_engine->notifyLocal(changes);
    // From what is stored now.
    for (const QString &p : std::exchange(m_toFold, {}))
        fold(p);
}

// Writes taken out of `m_pending` are not restored here. `acknowledge()` and `refuse()` follow
// this call with `giveBack()`.
void LocalCache::rollback()
{
    m_engine->rollbackWrite();
    m_inWrite = false;
    m_position = m_positionBefore;
    m_changes.clear();
    // What the transaction changed is back as it was: a fold under way of one of its documents
    // computed from what is no more.
    for (const QString &p : std::exchange(m_touched, {}))
        if (const auto it = m_pending.find(p); it != m_pending.end())
            ++it->generation;
    m_toFold.clear();
}

// ---- documents -----------------------------------------------------------------------------------

std::optional<LocalCache::DocRow> LocalCache::docRow(const QString &documentPath)
{
    // The row tells three cases apart. Without a base, what is visible is itself the server's
    // copy. With a base, queued writes cover the server's copy and the base holds it. With
    // `has_base` set but a NULL base, the server has no such document as far as this cache knows.
    sqlite3_stmt *s = prepare("SELECT version, has_base, base FROM sync_docs WHERE path = ?1");
    Reset reset{s};
    bindText(s, 1, documentPath);
    if (sqlite3_step(s) != SQLITE_ROW)
        return std::nullopt;
    DocRow row;
    row.version = sqlite3_column_int64(s, 0);
    row.hasBase = sqlite3_column_int(s, 1) != 0;
    if (sqlite3_column_type(s, 2) != SQLITE_NULL)
        row.base = columnBlob(s, 2);
    return row;
}

// Replaces the whole row, so a caller that wants to keep the version or the base must pass it in
// again. It writes no visible content.
void LocalCache::writeDocRow(const QString &documentPath, qint64 version, bool hasBase, const std::optional<QByteArray> &base)
{
    sqlite3_stmt *s = prepare("INSERT INTO sync_docs(path, version, has_base, base) VALUES(?1, ?2, ?3, ?4) "
                                        "ON CONFLICT(path) DO UPDATE SET version = excluded.version, "
                                        "has_base = excluded.has_base, base = excluded.base");
    Reset reset{s};
    bindText(s, 1, documentPath);
    sqlite3_bind_int64(s, 2, version);
    sqlite3_bind_int(s, 3, hasBase ? 1 : 0);
    if (base)
        bindBlob(s, 4, *base);
    else
        sqlite3_bind_null(s, 4);
    if (sqlite3_step(s) != SQLITE_DONE)
        m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot record a server copy"));
}

// For "users/a/notes/n1" the table is that of "notes", and the row is found by the key of
// "users/a/notes" and the id "n1". Collections with the same last segment thus share a table. A
// missing table and a missing document both give nullopt.
std::optional<QByteArray> LocalCache::visible(const QString &documentPath)
{
    const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
    const QString collectionPath = documentPath.left(slash);
    Engine::TableInfo *t = m_engine->table(path::lastSegment(collectionPath), !m_inWrite);
    if (!t)
        return std::nullopt;
    return m_engine->readBlob(*t, path::key(collectionPath), documentPath.mid(slash + 1));
}

// Applies as the admin, since the server is the one to judge the user's rights. The changes gather
// in `m_changes` until the transaction is committed and listeners are told.
void LocalCache::applyOp(const WriteOp &op, const QDateTime &when)
{
    m_engine->applyWrite(op, Identity::admin(), when, m_changes);
}

// Goes through `applyOp()` as a full Set or a Delete instead of writing the table directly, so
// that the change is collected for the listeners like a user's write.
void LocalCache::setVisible(const QString &documentPath, const std::optional<QByteArray> &blob)
{
    const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
    WriteOp op;
    op.collectionPath = documentPath.left(slash);
    op.id = documentPath.mid(slash + 1);
    if (blob) {
        op.kind = WriteOp::Kind::Set;
        op.data = detail::decodeDocument(*blob);
    } else {
        op.kind = WriteOp::Kind::Delete;
    }
    applyOp(op, m_clock.now().toUTC());
}

std::deque<LocalCache::Batch>::const_iterator LocalCache::findBatch(qint64 id) const
{
    // Numbered in the order queued.
    const auto it = std::lower_bound(m_queue.begin(), m_queue.end(), id, [](const Batch &b, qint64 n) { return b.id < n; });
    // The search stops at the first id not below the one asked for: with batches 3, 5 and 8, a
    // search for 6 stops at 8. Hence the comparison, without which a neighbour would be returned.
    return it != m_queue.end() && it->id == id ? it : m_queue.end();
}

// The pointer goes into `m_queue` and must not be kept past the removal of a batch.
const LocalCache::Batch *LocalCache::batch(qint64 id) const
{
    const auto it = findBatch(id);
    return it != m_queue.end() ? &*it : nullptr;
}

// Puts the server's copy back and applies the queued writes again in order. Starting from what is
// visible instead of the base would apply them twice, so that an increment of 1 would count as 2.
void LocalCache::recompute(const QString &documentPath)
{
    const std::optional<DocRow> row = docRow(documentPath);
    const std::optional<QByteArray> base = row && row->hasBase ? row->base : visible(documentPath);
    setVisible(documentPath, base);
    bool touched = false;
    if (const auto it = m_pending.constFind(documentPath); it != m_pending.constEnd()) {
        for (const auto &[id, index] : it->writes) {
            const Batch *b = batch(id);
            if (!b)
                continue;
            touched = true;
            try {
                // The batch's own creation time is used, so values that depend on the time come
                // out the same however often the document is rebuilt.
                applyOp(b->ops[size_t(index)], b->created);
            } catch (const BackendError &e) {
                // An update of a document this copy does not hold: the server decides.
                if (e.code() != QLatin1String("not-found"))
                    throw;
            }
        }
    }
    // With no write left on top, what is visible is the server's copy again, so the base is
    // dropped and the version kept.
    if (!touched && row && row->hasBase)
        writeDocRow(documentPath, row->version, false, std::nullopt);
}

// Called after a document's base or queued writes changed, inside a transaction. Short queues are
// rebuilt at once. For long ones a rebuild per change would cost a pass over the whole queue each
// time, so changes are counted and a fold is started after the commit. `now` asks for that fold
// without waiting for the count.
void LocalCache::copyChanged(const QString &documentPath, bool now)
{
    const auto it = m_pending.find(documentPath);
    if (it == m_pending.end()) {
        recompute(documentPath);
        return;
    }
    // Marks the result of a fold already under way as out of date.
    ++it->generation;
    m_touched.insert(documentPath);
    // The entry goes first, so that `recompute()` finds no writes, shows the base and then drops
    // it.
    if (it->writes.empty()) {
        // Its last queued write is through: the user sees the server's copy.
        m_pending.erase(it);
        recompute(documentPath);
        return;
    }
    ++it->changes;
    if (it->writes.size() <= size_t(WritesComputedAtOnce)) {
        it->changes = 0;
        recompute(documentPath);
        return;
    }
    if (now)
        it->due = true;
    // The longer the queue, the more changes are let by: if `ChangesPerWrite` were 10, a document
    // with 200 queued writes would be folded at its twentieth change.
    if (it->due || size_t(it->changes) * ChangesPerWrite >= it->writes.size())
        m_toFold.insert(documentPath);
}

// Folds the documents whose changes have not yet reached the count. `due` stays set until a
// current result arrives, so a fold that is overtaken is run again. `fold()` neither adds nor
// removes entries of `m_pending`, which lets this loop go on.
void LocalCache::settle()
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->changes > 0 || it->due) {
            it->due = true;
            fold(it.key());
        }
    }
}

namespace {

// A document's queued writes applied to its server copy as plain maps, as the engine applies
// them as the admin (an update of a missing document leaves it missing: the server decides).
// Runs on the fold thread.
std::optional<QByteArray> foldWrites(const std::optional<QByteArray> &base,
                                     const std::vector<std::pair<WriteOp, QDateTime>> &writes)
{
    // An empty optional stands for a missing document. From base {n: 1}, the writes Merge {m: 2},
    // Delete, Update {n: 3} give {n: 1, m: 2}, then nothing, then still nothing. It works on its
    // arguments alone, because the cache's members belong to another thread. Its outcome must
    // match that of `recompute()`.
    std::optional<Fields> doc;
    if (base)
        doc = detail::decodeDocument(*base);
    for (const auto &[op, when] : writes) {
        switch (op.kind) {
        case WriteOp::Kind::Set:
            doc = detail::containsSentinel(op.data) ? detail::resolveSet(op.data, when) : op.data;
            break;
        case WriteOp::Kind::Merge:
            // A merge creates the document if it is missing, where an update does not.
            if (!doc)
                doc = Fields();
            detail::applyMerge(*doc, op.data, when);
            break;
        case WriteOp::Kind::Update:
            if (doc)
                detail::applyUpdate(*doc, op.data, when);
            break;
        case WriteOp::Kind::Delete:
            doc.reset();
            break;
        }
    }
    if (!doc)
        return std::nullopt;
    return detail::encodeDocument(*doc);
}

} // namespace

// Copies the base and the queued writes, has the worker combine them, and stores the result in a
// transaction of its own. Meanwhile the user goes on seeing the earlier content.
void LocalCache::fold(const QString &documentPath)
{
    const auto it = m_pending.find(documentPath);
    if (it == m_pending.end() || !isOpen())
        return;
    if (it->folding) {
        // Once the one under way is back.
        it->due = true;
        return;
    }
    const std::optional<DocRow> row = docRow(documentPath);
    std::optional<QByteArray> base = row && row->hasBase ? row->base : visible(documentPath);
    // The ops are copied, since the batches may leave `m_queue` while the worker runs.
    std::vector<std::pair<WriteOp, QDateTime>> writes;
    writes.reserve(it->writes.size());
    for (const auto &[id, index] : it->writes)
        if (const Batch *b = batch(id))
            writes.emplace_back(b->ops[size_t(index)], b->created);
    it->folding = true;
    // The snapshot covers the changes counted so far, so counting starts over. The generation is
    // remembered to tell later whether the snapshot still holds.
    it->changes = 0;
    const quint64 generation = it->generation;
    QObject *context = m_foldContext.get();
    m_folds->start([this, context, documentPath, generation, base = std::move(base), writes = std::move(writes)] {
        std::optional<QByteArray> result;
        bool folded = true;
        // An exception must not leave the pool's thread. The failure is passed on as a flag, and
        // the cache's thread then does the work with `recompute()`.
        try {
            result = foldWrites(base, writes);
        } catch (...) {
            folded = false;
        }
        // Back on the cache's thread (the pool is emptied before the cache closes).
        QMetaObject::invokeMethod(
            context,
            [this, documentPath, generation, folded, result = std::move(result)] {
                // Looked up anew: while the worker ran, the last write may have gone through and
                // the entry with it.
                const auto it = m_pending.find(documentPath);
                if (it == m_pending.end() || !isOpen())
                    return;
                it->folding = false;
                // If the fold began at generation 7 and an acknowledgement has since made it 8,
                // the result lacks that change and is dropped. It is not stored inside an open
                // transaction either, because `begin()` cannot nest.
                if (it->generation != generation || m_inWrite) {
                    // The document changed meanwhile: what is owed is folded again.
                    if (it->due || size_t(it->changes) * ChangesPerWrite >= it->writes.size())
                        fold(documentPath);
                    return;
                }
                it->due = false;
                begin();
                try {
                    // An equal result is not written, which spares listeners a change that is
                    // none. The base row is left alone, since the writes are still queued.
                    if (!folded)
                        recompute(documentPath);
                    else if (visible(documentPath) != result)
                        setVisible(documentPath, result);
                    commit();
                } catch (const std::exception &e) {
                    // Logged and not thrown further, because this runs from the event loop, where
                    // no caller could catch it.
                    rollback();
                    qCWarning(lcCache).noquote() << "Cópia local de um documento não recalculada:" << e.what();
                }
            },
            Qt::QueuedConnection);
    });
}

// No data means that the document does not exist on the server.
bool LocalCache::putServer(const QString &documentPath, const std::optional<Fields> &data, qint64 version)
{
    return putServerStored(documentPath, data ? std::optional<QByteArray>(detail::encodeDocument(*data)) : std::nullopt,
                           version);
}

// Takes in a server copy inside the caller's transaction, and returns false if a newer one is
// held: with version 12 recorded, 11 is turned away while 12 and 13 are taken. Under queued writes
// the copy becomes the base and the writes are laid over it again. Otherwise it is shown as it is.
bool LocalCache::putServerStored(const QString &documentPath, const std::optional<QByteArray> &blob, qint64 version)
{
    const std::optional<DocRow> row = docRow(documentPath);
    if (row && version < row->version)
        return false;
    if (hasPending(documentPath)) {
        writeDocRow(documentPath, version, true, blob);
        copyChanged(documentPath);
        return true;
    }
    // A row that already says the same is not rewritten, so a copy delivered again costs no write.
    if (!row || row->version != version || row->hasBase)
        writeDocRow(documentPath, version, false, std::nullopt);
    if (visible(documentPath) != blob)
        setVisible(documentPath, blob);
    return true;
}

// Drops a document as of `version`, unless the row is as new: a row at 9 survives a call with 9
// and gives way to one with 10.
void LocalCache::forget(const QString &documentPath, qint64 version)
{
    const std::optional<DocRow> row = docRow(documentPath);
    if (row && row->version >= version)
        return;
    if (hasPending(documentPath)) {
        // Queued writes still need something to lie on, so the document is kept as missing.
        // Version 0 lets a later server copy replace it.
        writeDocRow(documentPath, 0, true, std::nullopt);
        copyChanged(documentPath);
        return;
    }
    if (row) {
        sqlite3_stmt *s = prepare("DELETE FROM sync_docs WHERE path = ?1");
        Reset reset{s};
        bindText(s, 1, documentPath);
        if (sqlite3_step(s) != SQLITE_DONE)
            m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot forget a server copy"));
    }
    if (visible(documentPath))
        setVisible(documentPath, std::nullopt);
}

// While a base is kept it decides, because the visible document also contains the user's queued
// writes: one created offline is visible but not held from the server.
bool LocalCache::holdsServerCopy(const QString &documentPath)
{
    const std::optional<DocRow> row = docRow(documentPath);
    if (row && row->hasBase)
        return row->base.has_value();
    return visible(documentPath).has_value();
}

// -1 means that no row exists, while 0 means a row whose version was forgotten or not known.
qint64 LocalCache::versionOf(const QString &documentPath)
{
    const std::optional<DocRow> row = docRow(documentPath);
    return row ? row->version : -1;
}

// The limit is lifted, so this gives the paths of the documents that match the conditions, also
// those beyond the query's window. In a group query the collection differs from row to row and is
// read from the row's parent key.
std::vector<QString> LocalCache::matches(const QueryShape &shape)
{
    QueryShape all = shape;
    all.limit = -1;
    all.limitToLast = false;
    std::vector<QString> out;
    for (const Engine::Row &r : m_engine->queryRows(all))
        out.push_back((shape.group ? path::fromKey(r.parentKey) : shape.collectionPath) + QLatin1Char('/') + r.id);
    return out;
}

// nullopt means that the query was not recorded, which differs from a target recorded with no
// members.
std::optional<LocalCache::Target> LocalCache::target(const QByteArray &key)
{
    sqlite3_stmt *s = prepare("SELECT version, members FROM sync_targets WHERE key = ?1");
    Reset reset{s};
    bindBlob(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW)
        return std::nullopt;
    Target t;
    t.version = sqlite3_column_int64(s, 0);
    for (const QCborValue &p : QCborValue::fromCbor(columnBlob(s, 1)).toArray())
        t.members.insert(p.toString());
    return t;
}

// Stores the full member list and replaces the earlier one. The array's order carries no meaning,
// as `target()` reads it back into a set.
void LocalCache::saveTarget(const QByteArray &key, const Target &target)
{
    QCborArray members;
    for (const QString &p : target.members)
        members.append(p);
    sqlite3_stmt *s = prepare("INSERT INTO sync_targets(key, version, members) VALUES(?1, ?2, ?3) "
                                        "ON CONFLICT(key) DO UPDATE SET version = excluded.version, members = excluded.members");
    Reset reset{s};
    bindBlob(s, 1, key);
    sqlite3_bind_int64(s, 2, target.version);
    bindBlob(s, 3, QCborValue(members).toCbor());
    if (sqlite3_step(s) != SQLITE_DONE)
        m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot record a live query"));
}

// ---- the queue -----------------------------------------------------------------------------------

qint64 LocalCache::addBatch(std::vector<WriteOp> ops, const QDateTime &now, const Fields &note)
{
    // The writes are applied to what the user sees at once, before the server has heard of them.
    // One transaction covers them, the bases and the queue row, and the lists in memory follow
    // after the commit, so a failure leaves nothing of the batch behind.
    const QDateTime created = now.toUTC();
    qint64 id = 0;
    begin();
    try {
        // `m_pending` learns of this batch after the commit, so `hasPending()` cannot tell that an
        // earlier op of it touched the same document. If {n: 1} is set to 2 and then to 3, the
        // base must stay {n: 1}; without this set the second op would record {n: 2}.
        QSet<QString> based;
        for (const WriteOp &op : ops) {
            const QString p = pathOf(op);
            // The server's copy is kept beside the first write that covers it.
            if (!hasPending(p) && !based.contains(p)) {
                const std::optional<DocRow> row = docRow(p);
                writeDocRow(p, row ? row->version : 0, true, visible(p));
                based.insert(p);
            }
            try {
                applyOp(op, created);
            } catch (const BackendError &e) {
                // An update of a document not held here is queued anyway and left to the server.
                // Other errors refuse the whole batch.
                if (op.kind != WriteOp::Kind::Update || e.code() != QLatin1String("not-found"))
                    throw;
            }
        }
        sqlite3_stmt *s = prepare("INSERT INTO sync_queue(ops, created, note) VALUES(?1, ?2, ?3)");
        {
            Reset reset{s};
            bindBlob(s, 1, opsToBytes(ops));
            sqlite3_bind_int64(s, 2, created.toMSecsSinceEpoch());
            bindBlob(s, 3, noteToBytes(note));
            if (sqlite3_step(s) != SQLITE_DONE)
                m_engine->fail(QStringLiteral("unavailable"), QStringLiteral("Cannot queue the write"));
        }
        // Read before another insert can replace it. AUTOINCREMENT makes new ids larger than
        // earlier ones, so appending keeps `m_queue` sorted for `findBatch()`.
        id = m_engine->m_storage->lastInsertedRow();
        // `commit()` is not used here because it tells the listeners straight away, when the batch
        // would not yet be in `m_queue` and `m_pending`.
        m_engine->commitWrite();
        m_inWrite = false;
    } catch (...) {
        rollback();
        throw;
    }
    for (int i = 0; i < int(ops.size()); ++i) {
        Pending &p = m_pending[pathOf(ops[size_t(i)])];
        p.writes.emplace_back(id, i);
        // A fold under way does not contain this write, so its result must not be stored over it.
        ++p.generation;
    }
    m_queue.push_back(Batch{id, std::move(ops), created, note});
    const std::vector<Engine::Change> changes = std::exchange(m_changes, {});
    m_engine->notifyLocal(changes);
    return id;
}

// Takes a batch that went through off the queue and makes the server's copies the new bases. A
// batch id that is not queued, such as one acknowledged before, is ignored.
void LocalCache::acknowledge(qint64 batchId, const std::vector<wire::WireDocument> &docs, qint64 version, qint64 mark)
{
    const auto acknowledged = findBatch(batchId);
    if (acknowledged == m_queue.end())
        return;
    QSet<QString> paths;
    for (const WriteOp &op : acknowledged->ops)
        paths.insert(pathOf(op));
    begin();
    // The batch's writes leave `m_pending` before the rebuild, or they would be applied again on
    // top of a server copy that already contains them. The batch itself stays in `m_queue` until
    // the commit is done.
    const Taken taken = takeWrites(batchId, paths);
    try {
        {
            sqlite3_stmt *s = prepare("DELETE FROM sync_queue WHERE id = ?1");
            Reset reset{s};
            sqlite3_bind_int64(s, 1, batchId);
            if (sqlite3_step(s) != SQLITE_DONE)
                m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot take a batch off the queue"));
        }
        // The server's copies first, as bases: the rest of the queue goes on top.
        for (const wire::WireDocument &d : docs) {
            if (!paths.contains(d.path))
                continue;
            const std::optional<DocRow> row = docRow(d.path);
            // A copy older than the base held is passed over.
            if (row && version < row->version)
                continue;
            switch (d.state) {
            case wire::WireDocument::State::Data:
                writeDocRow(d.path, version, true, d.stored ? *d.stored : detail::encodeDocument(d.data.value_or(Fields())));
                break;
            case wire::WireDocument::State::Missing:
                writeDocRow(d.path, version, true, std::nullopt);
                break;
            default:
                // Written but not readable by this user: nothing of it is kept.
                writeDocRow(d.path, 0, true, std::nullopt);
                break;
            }
        }
        // This covers the documents for which no copy came as well, since they too have fewer
        // writes on top now.
        for (const QString &p : paths)
            copyChanged(p);
        // Recorded in the same transaction as the documents, so the stored position cannot run
        // ahead of the copies it stands for.
        reached(version, mark);
        commit();
    } catch (...) {
        rollback();
        giveBack(taken);
        throw;
    }
    m_queue.erase(acknowledged);
}

// Cuts a batch's writes out of the given documents and notes where they were. With entries (3,0),
// (5,0), (5,2), (6,1) and batch 5, `first` is 1 and `last` is 3, which leaves (3,0), (6,1). An
// emptied entry stays for `copyChanged()` to remove.
LocalCache::Taken LocalCache::takeWrites(qint64 batchId, const QSet<QString> &paths)
{
    Taken taken;
    for (const QString &p : paths) {
        const auto it = m_pending.find(p);
        if (it == m_pending.end())
            continue;
        std::deque<std::pair<qint64, int>> &writes = it->writes;
        // The batch going is nearly always the first.
        size_t first = 0;
        while (first < writes.size() && writes[first].first != batchId)
            ++first;
        size_t last = first;
        while (last < writes.size() && writes[last].first == batchId)
            ++last;
        taken.emplace_back(p, first, std::vector<std::pair<qint64, int>>(writes.begin() + qsizetype(first), writes.begin() + qsizetype(last)));
        writes.erase(writes.begin() + qsizetype(first), writes.begin() + qsizetype(last));
    }
    return taken;
}

// Undoes `takeWrites()` after a rollback. An entry that `copyChanged()` erased is made again, and
// the position is kept within the list. The generation moves on, as the list has changed once
// more.
void LocalCache::giveBack(const Taken &taken)
{
    for (const auto &[p, at, writes] : taken) {
        Pending &pending = m_pending[p];
        pending.writes.insert(pending.writes.begin() + qsizetype(std::min(at, pending.writes.size())), writes.begin(), writes.end());
        ++pending.generation;
    }
}

// Moves a batch from the queue to the refused ones in one transaction, so that the tables do not
// lose it or hold it twice. An unknown batch id returns a `Refused` with nothing filled in.
LocalCache::Refused LocalCache::refuse(qint64 batchId, const BackendError &error, const QDateTime &now)
{
    Refused refused;
    const auto it = findBatch(batchId);
    if (it == m_queue.end())
        return refused;
    QSet<QString> paths;
    for (const WriteOp &op : it->ops)
        paths.insert(pathOf(op));
    // The batch's content is copied now, because the queue entry is erased at the end.
    refused.when = now.toUTC();
    refused.code = error.code();
    refused.message = error.message();
    refused.ops = it->ops;
    refused.note = it->note;
    refused.created = it->created;
    begin();
    const Taken taken = takeWrites(batchId, paths);
    try {
        {
            sqlite3_stmt *s = prepare("DELETE FROM sync_queue WHERE id = ?1");
            Reset reset{s};
            sqlite3_bind_int64(s, 1, batchId);
            if (sqlite3_step(s) != SQLITE_DONE)
                m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot take a batch off the queue"));
        }
        {
            sqlite3_stmt *s = prepare("INSERT INTO sync_refused(time, code, message, ops, note, created) "
                                                "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
            Reset reset{s};
            sqlite3_bind_int64(s, 1, refused.when.toMSecsSinceEpoch());
            bindText(s, 2, refused.code);
            bindText(s, 3, refused.message);
            bindBlob(s, 4, opsToBytes(refused.ops));
            bindBlob(s, 5, noteToBytes(refused.note));
            sqlite3_bind_int64(s, 6, refused.created.toMSecsSinceEpoch());
            if (sqlite3_step(s) != SQLITE_DONE)
                m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot keep a refused batch"));
            refused.id = m_engine->m_storage->lastInsertedRow();
        }
        // Taken back from what the user sees now (or on the fold thread, for a document with
        // many queued writes).
        for (const QString &p : paths)
            copyChanged(p, true);
        commit();
    } catch (...) {
        rollback();
        giveBack(taken);
        throw;
    }
    // The lists in memory follow once the commit has succeeded. On failure the batch is still
    // queued, and `giveBack()` restores its writes.
    m_queue.erase(it);
    m_refused.append(refused);
    return refused;
}

// An id of 0 dismisses the whole list, and cannot be mistaken for a row because AUTOINCREMENT ids
// start at 1. The single statement needs no `begin()`, and the list in memory is trimmed after it
// succeeds.
void LocalCache::dismissRefused(qint64 id)
{
    sqlite3_stmt *s = prepare(id == 0 ? "DELETE FROM sync_refused" : "DELETE FROM sync_refused WHERE id = ?1");
    Reset reset{s};
    if (id != 0)
        sqlite3_bind_int64(s, 1, id);
    if (sqlite3_step(s) != SQLITE_DONE)
        m_engine->fail(QStringLiteral("internal"), QStringLiteral("Cannot forget a refused batch"));
    m_refused.erase(std::remove_if(m_refused.begin(), m_refused.end(), [id](const Refused &r) { return id == 0 || r.id == id; }),
                    m_refused.end());
}

// ---- reads ---------------------------------------------------------------------------------------

DocumentSnapshot LocalCache::get(const QString &collectionPath, const QString &id)
{
    // Reads what is visible, so queued writes are included.
    return m_engine->getDocument(m_reader, collectionPath, id, Source::Cache);
}

QuerySnapshot LocalCache::query(const QueryShape &shape)
{
    return m_engine->runQuery(m_reader, shape, Source::Cache);
}

ListenerRegistration LocalCache::listen(std::shared_ptr<ListenerState> state)
{
    // The caller's client is replaced by the cache's own reader before the engine takes the
    // listener on.
    state->client = m_reader;
    return m_engine->listen(std::move(state));
}

// Clears the record of what the listener was last given, so that the refresh has no earlier
// snapshot to compare with. A listener that is no longer active is left alone.
void LocalCache::redeliver(const std::shared_ptr<ListenerState> &state)
{
    if (!state->active)
        return;
    state->delivered = false;
    state->last.reset();
    m_engine->refresh(state);
}

} // namespace vindral::docdb
