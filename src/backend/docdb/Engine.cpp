#include "backend/docdb/EngineParts.h"
#include "backend/docdb/FeedFollower.h"
#include "backend/docdb/ServerStorage.h"
#include "backend/docdb/SqliteLogSync.h"
#include "backend/docdb/SqliteStorage.h"

#include "backend/PrivateFiles.h"
#include "backend/docdb/DatabaseListener.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Migration.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/docdb/WalVfs.h"
#include "backend/docdb/Writes.h"
#include "core/ClockTimer.h"
#include "device/Connectivity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSequentialIterable>
#include <QStringBuilder>
#include <QTimer>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcDocDb, "vindral.docdb")

namespace vindral::docdb {

using namespace engine;

// ---- lifecycle ---------------------------------------------------------------------------------

Engine::Engine(const QString &filePath, Clock &clock, Connectivity &connectivity)
    : m_filePath(filePath)
    , m_clock(clock)
    , m_connectivity(connectivity)
{
    open(std::make_unique<SqliteStorage>(m_filePath));
    m_pollTimer = new ClockTimer(m_clock, DocumentStore::PollIntervalMs, true, this);
    connect(m_pollTimer, &ClockTimer::timeout, this, &Engine::poll);
}

Engine::Engine(ReadOnly, std::unique_ptr<Storage> storage, Clock &clock, Connectivity &connectivity)
    : m_clock(clock)
    , m_connectivity(connectivity)
{
    m_readOnly = true;
    // The writer made the tables and brought their layout up to date; this connection only
    // reads them. The catalog is read by the first read, in its snapshot, and again whenever a
    // read finds it changed.
    setStorage(std::move(storage));
    m_filePath = m_storage->name();
}

Engine::Engine(ReadOnly, const QString &filePath, Clock &clock, Connectivity &connectivity)
    : Engine(ReadOnly{}, std::make_unique<SqliteStorage>(SqliteStorage::ReadOnly{}, filePath), clock, connectivity)
{
}

Engine::Engine(ReadOnly, std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity)
    : Engine(ReadOnly{}, std::make_unique<ServerStorage>(std::move(server)), clock, connectivity)
{
}

std::function<std::unique_ptr<ServerDatabase>()> Engine::serverConnector() const
{
    return m_storage ? m_storage->connector() : nullptr;
}

Engine::Engine(std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity)
    : m_clock(clock)
    , m_connectivity(connectivity)
{
    open(std::make_unique<ServerStorage>(std::move(server)));
    m_pollTimer = new ClockTimer(m_clock, DocumentStore::PollIntervalMs, true, this);
    connect(m_pollTimer, &ClockTimer::timeout, this, &Engine::poll);
}

Engine::~Engine()
{
    close();
}

void Engine::setStorage(std::unique_ptr<Storage> storage)
{
    m_storage = std::move(storage);
    m_db = m_storage ? m_storage->file() : nullptr;
    m_server = m_storage ? m_storage->server() : nullptr;
}

void Engine::open(std::unique_ptr<Storage> storage)
{
    setStorage(std::move(storage));
    m_filePath = m_storage->name();
    try {
        m_storage->makeTables();
        trimStatements();
        loadCatalog();
        {
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'instance'");
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW)
                m_instanceId = s.integer(0);
        }
        if (const std::optional<qint64> version = m_storage->dataVersion())
            m_dataVersion = *version;
    } catch (const BackendError &error) {
        // The operator starting the server hears the database's own words.
        const QString detail = m_storage->ownWords();
        setStorage(nullptr);
        if (error.code() == QLatin1String("failed-precondition"))
            throw;
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Cannot open the database %1: %2%3")
                                                              .arg(m_filePath, error.message(),
                                                                   detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    }
}

QStringList Engine::weakenedDurability()
{
    return m_storage ? m_storage->weakenedDurability() : QStringList();
}

void Engine::noteOwnVersions(qint64 last)
{
    // The counter stood where what this engine knows ends: no other writer's commit came
    // between, and the changes of these versions are known too.
    if (m_follower && m_lockedVersion && *m_lockedVersion == m_knownTo)
        m_knownTo = std::max(m_knownTo, last);
    // (Another writer's versions read meanwhile may stand beyond this engine's last one.)
    raiseVersion(last, m_writeMark);
}

qint64 Engine::newMark()
{
    // Never 0, which stands for a version known without its mark.
    return qint64(QRandomGenerator::system()->generate64() >> 1) | 1;
}

void Engine::raiseVersion(qint64 version, qint64 mark)
{
    if (version <= m_version)
        return;
    m_version = version;
    m_mark = mark;
    if (!mark)
        return;
    m_marks.emplace_back(version, mark);
    if (m_marks.size() > MarksKept)
        m_marks.pop_front();
}

qint64 Engine::mark()
{
    return markOf(m_version);
}

qint64 Engine::markOf(qint64 version)
{
    // (A read connection reads the marks its writer keeps.)
    if ((!m_changeFeed && !m_readOnly) || version <= 0)
        return 0;
    if (version == m_version && m_mark)
        return m_mark;
    for (const auto &[v, mark] : m_marks)
        if (v == version)
            return mark;
    return storedMarkOf(version);
}

qint64 Engine::storedMarkOf(qint64 version)
{
    // The mark of the transaction that took the version (the first one from it on).
    Stmt s = statement("SELECT mark FROM docdb_marks WHERE version >= ?1 ORDER BY version LIMIT 1");
    StatementReset reset{s};
    s.bindInt(1, version);
    const int rc = s.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot read a version's mark"));
    return rc == SQLITE_ROW ? s.integer(0) : 0;
}

bool Engine::holds(qint64 version, qint64 mark)
{
    settleCommits();
    if (version <= 0)
        return true;
    // The version is this store's when the transaction that took it here has that mark: a store
    // behind it has none, one that went back and took it again has another. (Read from the
    // database, which may have gone back before this engine heard of it.)
    return mark != 0 && m_changeFeed && storedMarkOf(version) == mark;
}

void Engine::close()
{
    settleCommits();
    m_follower.reset();
    // What was committed is on the disk before the version reached is noted.
    if (m_syncer) {
        m_syncer->finish();
        m_syncer.reset();
    }
    stopCheckpoints();
    for (const auto &l : m_listeners)
        l->active = false;
    m_listeners.clear();
    if (m_pollTimer)
        m_pollTimer->stop();
    // An unfinished write is rolled back.
    setStorage(nullptr);
}

void Engine::fail(const QString &code, const QString &what)
{
    if (!m_storage)
        throw BackendError(code, what + QStringLiteral(": database closed"));
    m_storage->fail(code, what);
}

void Engine::exec(const std::string &sql)
{
    if (!m_storage)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    m_storage->execOrFail(sql);
}

Stmt Engine::statement(const std::string &sql)
{
    if (!m_storage)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    // Between writes a lost connection is made again (a write that lost its connection fails
    // whole: its transaction went with it). Not inside a delivery's snapshot either: its reads
    // fail with it, rather than go on outside it.
    return m_storage->statement(sql, !m_inWrite && !m_inSnapshot);
}

bool Engine::inTransaction() const
{
    return m_storage && m_storage->inTransaction();
}

void Engine::trimStatements()
{
    // Queries with other shapes (IN lists, cursors) make other statements; forget them all now
    // and then. Only called between operations, when no statement is in use.
    if (m_storage && !m_inWrite)
        m_storage->forgetStatements(true);
}

bool Engine::connectionLost()
{
    return m_storage && m_storage->takeConnectionLost();
}

// ---- write transactions ------------------------------------------------------------------------

bool Engine::beginWrite(bool wait, const CommitsAhead *ahead)
{
    if (std::exchange(m_writeBegun, false))
        return true;
    if (readsOnly())
        throw WriterNeeded{};
    if (!isOpen())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    if (m_inWrite)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("Nested write"));
    m_lastWritten.clear();
    m_writeVersion.reset();
    forgetReads();
    // What the commits will read, as far as it is known before any document is: read with the
    // version counter's lock.
    ReadsAhead reads;
    if (ahead && m_server && m_changeFeed)
        lookAhead(*ahead, std::vector<bool>(ahead->size(), true), reads);
    std::vector<ServerStatement *> alongside;
    for (const std::unique_ptr<ServerStatement> &statement : reads.statements)
        alongside.push_back(statement.get());
    m_storage->beginWrite(m_changeFeed);
    m_inWrite = true;
    m_lockedVersion.reset();
    try {
        bool busy = false;
        std::vector<int> codes;
        const std::optional<Storage::HeldVersions> held =
            m_changeFeed ? m_storage->holdVersions(wait, busy, alongside, &codes) : std::nullopt;
        if (busy) {
            // Another writer holds them (the write is rolled back).
            m_inWrite = false;
            return false;
        }
        if (held) {
            m_lockedVersion = held->version;
            // Behind what this engine served: the database went back.
            if (*m_lockedVersion < m_version)
                foundBehind(*m_lockedVersion, 0);
            if (ahead && m_server) {
                m_keepingReads = true;
                m_readAgain = keepAhead(reads, codes);
            }
            if (held->catalog != m_catalogVersion) {
                loadCatalog();
                // (Tables another writer made since were not looked in.)
                m_readAgain.assign(m_readAgain.size(), true);
            }
        } else if (!catalogCurrent()) {
            loadCatalog();
        }
    } catch (...) {
        rollbackWrite();
        throw;
    }
    return true;
}

bool Engine::writerBusy()
{
    if (!m_changeFeed || m_writeBegun || !m_storage || !m_storage->sharedByWriters())
        return false;
    if (m_writerWaitSince.isValid() && m_writerWaitSince.hasExpired(MaxWriterWaitMs)) {
        m_writerWaitSince.invalidate();
        if (m_writerRetry)
            m_writerRetry->stop();
        return false;
    }
    if (!m_writerRetry) {
        m_writerRetry = new QTimer(this);
        m_writerRetry->setSingleShot(true);
        m_writerRetry->setTimerType(Qt::PreciseTimer);
        m_writerRetry->setInterval(WriterRetryMs);
        connect(m_writerRetry, &QTimer::timeout, this, [this] { flushCommits(true); });
    }
    // Tried a moment ago: the retry (or the other writer's commit) comes.
    if (m_writerRetry->isActive())
        return true;
    try {
        const CommitsAhead ahead = aheadOf(m_queuedCommits);
        if (beginWrite(false, &ahead)) {
            m_writeBegun = true;
            m_writerWaitSince.invalidate();
            return false;
        }
    } catch (const BackendError &) {
        // The group meets the failure itself.
        m_writerWaitSince.invalidate();
        return false;
    }
    if (!m_writerWaitSince.isValid())
        m_writerWaitSince.start();
    m_writerRetry->start();
    return true;
}

void Engine::commitWrite()
{
    forgetReads();
    const std::optional<qint64> raised = std::exchange(m_writeVersion, std::nullopt);
    m_writeMark = 0;
    if (raised) {
        // The versions this transaction took are known by a mark of their own, drawn now: a
        // store that went back and took them again for other commits marks them otherwise.
        {
            Stmt mark = statement("INSERT INTO docdb_marks(version, mark) VALUES(?1, ?2)");
            StatementReset marking{mark};
            m_writeMark = newMark();
            mark.bindInt(1, *raised);
            mark.bindInt(2, m_writeMark);
            if (const int rc = mark.stepLater(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot mark the version"));
        }
        m_storage->storeVersion(*raised);
    }
    // Where other writers hold the version counter in turn, their followers hear of these
    // versions once committed.
    const bool announced = raised && m_lockedVersion && *raised > *m_lockedVersion;
    if (announced)
        expectOwnCommit(*m_lockedVersion + 1, *raised);
    bool unknown = false;
    const int rc = m_storage->commit(unknown);
    if (announced)
        settleOwnCommit(rc == SQLITE_DONE);
    if (rc != SQLITE_DONE) {
        m_commitUnknown = unknown;
        fail(codeFor(rc), QStringLiteral("Cannot commit"));
    }
    m_inWrite = false;
    m_catalogDirty = false;
}

void Engine::rollbackWrite()
{
    forgetReads();
    m_writeVersion.reset();
    if (m_storage)
        m_storage->rollback();
    m_inWrite = false;
    // (On a server whose connection was lost the catalog is read again with the next operation.)
    if (m_catalogDirty && isOpen() && m_storage->reconnect())
        loadCatalog();
}

// ---- the change feed ---------------------------------------------------------------------------

void Engine::enableChangeFeed()
{
    settleCommits();
    beginWrite();
    try {
        m_storage->makeFeedTables();
        exec("INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('version', 0)");
        // The versions reached before the store kept marks (or by another program) take one
        // now, so that the version reached has one.
        {
            Stmt mark = statement("INSERT OR IGNORE INTO docdb_marks(version, mark) "
                                  "SELECT value, ?1 FROM docdb_meta WHERE key = 'version' AND value > 0");
            StatementReset reset{mark};
            mark.bindInt(1, newMark());
            if (const int rc = mark.step(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot mark the version"));
        }
        commitWrite();
    } catch (...) {
        rollbackWrite();
        throw;
    }
    Stmt s = statement("SELECT value, (SELECT mark FROM docdb_marks WHERE version = value) FROM docdb_meta WHERE key = 'version'");
    StatementReset reset{s};
    const bool read = s.step() == SQLITE_ROW;
    m_version = read ? s.integer(0) : 0;
    m_mark = read ? s.integer(1) : 0;
    m_deliveredTo = m_knownTo = m_version;
    m_changeFeed = true;
    if (const auto connect = serverConnector(); connect && !m_follower)
        m_follower = std::make_unique<Follower>(*this, connect, m_version);
}

qint64 Engine::recordChanges(const std::vector<WriteOp> &ops)
{
    if (!m_changeFeed || ops.empty())
        return m_version;
    if (!m_writeVersion) {
        // Read once per transaction (in it, so as it stands for this writer) and stored once,
        // before its commit (commitWrite()): the commits of a group each take the next number.
        // On a server the counter row is locked with it until the commit, so that another
        // writer's transaction takes its numbers after this one's, never the same.
        if (m_lockedVersion) {
            m_writeVersion = m_lockedVersion;
        } else {
            Stmt read = statement(m_storage->versionReadForWrite());
            StatementReset reading{read};
            if (read.step() != SQLITE_ROW)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot read the version"));
            m_writeVersion = read.integer(0);
        }
    }
    const qint64 version = ++*m_writeVersion;
    Stmt insert = statement(m_storage->changeRowUpsert());
    for (const WriteOp &op : ops) {
        StatementReset reset{insert};
        const QByteArray p = (op.collectionPath + QLatin1Char('/') + op.id).toUtf8();
        insert.bindInt(1, version);
        insert.bindText(2, p.constData(), int(p.size()), true);
        insert.bindInt(3, op.kind == WriteOp::Kind::Delete ? 1 : 0);
        if (insert.stepLater() != SQLITE_DONE)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot record a change"));
    }
    // The oldest versions go now and then, in the same commit.
    if (version % 256 == 0) {
        for (const char *sql : {"DELETE FROM docdb_changes WHERE version <= ?1", "DELETE FROM docdb_marks WHERE version <= ?1"}) {
            Stmt prune = statement(sql);
            StatementReset reset{prune};
            prune.bindInt(1, version - FeedLength);
            if (prune.stepLater() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot trim the change feed"));
        }
    }
    return version;
}

qint64 Engine::resumableFrom()
{
    settleCommits();
    if (!m_changeFeed)
        return m_version;
    // Every version took at least one row: the first one kept tells where trimming stopped.
    Stmt s = statement("SELECT MIN(version) FROM docdb_changes");
    StatementReset reset{s};
    if (s.step() != SQLITE_ROW || s.isNull(0))
        return m_version;
    return s.integer(0) - 1;
}

std::vector<FeedChange> Engine::changedSince(qint64 version, const QueryShape &shape, bool *viewChanged)
{
    settleCommits();
    std::vector<FeedChange> out;
    if (viewChanged)
        *viewChanged = false;
    if (!m_changeFeed)
        return out;
    // The document that decides what a view of the collection shows.
    const QString viewParent = viewChanged && !shape.group && m_rules.hasView(shape.collectionPath)
                                   ? shape.collectionPath.section(QLatin1Char('/'), 0, -2)
                                   : QString();
    // The latest entry of each path wins (deleted, then written again, is written).
    Stmt s = statement("SELECT path, deleted FROM docdb_changes WHERE version > ?1 ORDER BY version");
    StatementReset reset{s};
    s.bindInt(1, version);
    QHash<QString, size_t> seen;
    const QString prefix = shape.group ? QString() : shape.collectionPath + QLatin1Char('/');
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        const QString p = s.text(0);
        if (!viewParent.isEmpty() && p == viewParent)
            *viewChanged = true;
        const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QString collectionPath = p.left(slash);
        if (shape.group ? path::lastSegment(collectionPath) != shape.collectionId
                        : !(p.startsWith(prefix) && collectionPath.size() == prefix.size() - 1))
            continue;
        const bool deleted = int(s.integer(1)) != 0;
        const auto it = seen.constFind(p);
        if (it != seen.constEnd()) {
            out[it.value()].deleted = deleted;
            continue;
        }
        seen.insert(p, out.size());
        out.push_back(FeedChange{p, deleted});
    }
    // A read that failed part way is no answer: what it did not read may have changed.
    if (rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot read the changes"));
    return out;
}

void Engine::poll()
{
    settleCommits();
    // (A database server's other writers are heard of through the follower.)
    if (!m_storage || !m_storage->polledForOthers())
        return;
    const auto listeners = m_listeners;
    for (const auto &l : listeners)
        if (!l->context)
            removeListener(l.get());
    if (m_listeners.empty())
        return;
    const qint64 version = m_storage->dataVersion().value_or(m_dataVersion);
    if (version == m_dataVersion)
        return;
    // Another process committed: its changes are unknown, so every listener looks again and
    // reports only when its result changed.
    m_dataVersion = version;
    try {
        if (!catalogCurrent())
            loadCatalog();
        if (m_changeFeed) {
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'version'");
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW)
                m_version = s.integer(0);
        }
    } catch (const BackendError &error) {
        qCWarning(lcDocDb) << "Cannot reload the catalog:" << error.toString();
        return;
    }
    deliver({}, true);
}

} // namespace vindral::docdb

#include "moc_Engine.cpp"
