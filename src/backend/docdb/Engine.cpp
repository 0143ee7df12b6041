#include "backend/docdb/EngineParts.h"
#include "backend/docdb/FeedFollower.h"
#include "backend/docdb/SqliteLogSync.h"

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

namespace {

// vkey(data, 'a.b'): the sort key of a field of a stored document, NULL when missing. Fills a new
// key column in one statement; never part of the file's schema.
void vkeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const void *blob = sqlite3_value_blob(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    const unsigned char *path = sqlite3_value_text(argv[1]);
    const int pathSize = sqlite3_value_bytes(argv[1]);
    if (!blob || !path) {
        sqlite3_result_null(ctx);
        return;
    }
    thread_local std::string key;
    key.clear();
    if (!detail::storedFieldKey(static_cast<const char *>(blob), size,
                                std::string_view(reinterpret_cast<const char *>(path), size_t(pathSize)), key)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_blob(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

} // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

Engine::Engine(const QString &filePath, Clock &clock, Connectivity &connectivity)
    : m_filePath(filePath)
    , m_clock(clock)
    , m_connectivity(connectivity)
{
    open();
    m_pollTimer = new ClockTimer(m_clock, DocumentStore::PollIntervalMs, true, this);
    connect(m_pollTimer, &ClockTimer::timeout, this, &Engine::poll);
}

Engine::Engine(ReadOnly, const QString &filePath, Clock &clock, Connectivity &connectivity)
    : m_filePath(filePath)
    , m_clock(clock)
    , m_connectivity(connectivity)
{
    m_readOnly = true;
    // The writer made the file and brought its layout up to date; this connection only reads it
    // (SQLite itself refuses a write through it).
    const int rc = sqlite3_open_v2(m_filePath.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Cannot open the database %1 for reading: %2").arg(m_filePath, message));
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, 10000);
        exec("PRAGMA temp_store=MEMORY");
        sizeCache();
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Engine::Engine(ReadOnly, std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity)
    : m_clock(clock)
    , m_connectivity(connectivity)
    , m_server(std::move(server))
{
    m_readOnly = true;
    m_filePath = m_server->name();
    // The writer made the tables; the catalog is read by the first read, in its snapshot, and
    // again whenever a read finds it changed (beginRead()).
}

std::function<std::unique_ptr<ServerDatabase>()> Engine::serverConnector() const
{
    return m_server ? m_server->connector() : nullptr;
}

Engine::Engine(std::unique_ptr<ServerDatabase> server, Clock &clock, Connectivity &connectivity)
    : m_clock(clock)
    , m_connectivity(connectivity)
    , m_server(std::move(server))
{
    openServer();
    m_pollTimer = new ClockTimer(m_clock, DocumentStore::PollIntervalMs, true, this);
    connect(m_pollTimer, &ClockTimer::timeout, this, &Engine::poll);
}

Engine::~Engine()
{
    close();
}

void Engine::open()
{
    // A file of an older layout is brought up to date first, once; one of a newer layout is
    // refused untouched (both throw as they are: the caller shows why the data cannot be opened).
    migration::migrateIfNeeded(m_filePath);
    // Owner-only from the start: the journal files SQLite makes take the database file's mode.
    // (":memory:" is a database that lives and dies with this engine.)
    if (m_filePath != QLatin1String(":memory:"))
        privatefiles::prepareFile(m_filePath);
    // The log's writes of a commit go out together (see WalVfs.h).
    const int rc = sqlite3_open_v2(m_filePath.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, bufferedLogVfs());
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Cannot open the database %1: %2").arg(m_filePath, message));
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, 10000);
        exec("PRAGMA journal_mode=WAL");
        // A commit is in the WAL file when it returns: it survives the process; only a power
        // loss may take the last ones back (never half of one). The team server syncs each one
        // (commitDurably()).
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA temp_store=MEMORY");
        sizeCache();
        if (sqlite3_create_function_v2(m_db, "vkey", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       nullptr, vkeyFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot register vkey"));
        exec("BEGIN IMMEDIATE");
        exec("CREATE TABLE IF NOT EXISTS docdb_meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS docdb_collections(num INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
        exec("CREATE TABLE IF NOT EXISTS docdb_array_fields(num INTEGER NOT NULL, field TEXT NOT NULL, "
             "PRIMARY KEY(num, field)) WITHOUT ROWID");
        exec("CREATE TABLE IF NOT EXISTS docdb_fields(num INTEGER NOT NULL, field TEXT NOT NULL, col TEXT NOT NULL, "
             "PRIMARY KEY(num, field)) WITHOUT ROWID");
        {
            const std::string sql = "INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('format', "
                                    + std::to_string(migration::CurrentFormat) + "), ('catalog', 0)";
            exec(sql.c_str());
        }
        {
            // Made by a newer build meanwhile (the migration looked before this connection).
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'format'");
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW && s.integer(0) > migration::CurrentFormat)
                throw BackendError(QStringLiteral("failed-precondition"),
                                   QStringLiteral("The database %1 was written by a newer version of Vindral").arg(m_filePath));
        }
        {
            Stmt s = statement("INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('instance', ?1)");
            StatementReset reset{s};
            s.bindInt(1, qint64(QRandomGenerator::system()->generate64() >> 1));
            if (s.step() != SQLITE_DONE)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot number the file"));
        }
        exec("COMMIT");
        trimStatements();
        loadCatalog();
        {
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'instance'");
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW)
                m_instanceId = s.integer(0);
        }
        Stmt s = statement("PRAGMA data_version");
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW)
            m_dataVersion = s.integer(0);
    } catch (const BackendError &error) {
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (error.code() == QLatin1String("failed-precondition"))
            throw;
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Cannot open the database %1: %2").arg(m_filePath, error.message()));
    }
}

void Engine::openServer()
{
    m_filePath = m_server->name();
    try {
        // (Not beginWrite(): the catalog it reads may not exist yet.)
        exec("BEGIN");
        m_inWrite = true;
        try {
            // Servers started together on an empty database make its tables once.
            exec("SELECT pg_advisory_xact_lock(7391036)");
            Stmt layout = statement("SELECT count(*) FILTER (WHERE table_name = 'docdb_meta'), count(*) "
                                    "FROM information_schema.tables WHERE table_schema = current_schema()");
            bool ours = false;
            {
                StatementReset reset{layout};
                if (layout.step() != SQLITE_ROW)
                    fail(QStringLiteral("unavailable"), QStringLiteral("Cannot read the database's tables"));
                ours = layout.integer(0) > 0;
                if (!ours && layout.integer(1) > 0)
                    throw BackendError(QStringLiteral("failed-precondition"),
                                       QStringLiteral("The database %1 holds tables of another application; the team "
                                                      "server needs an empty database or one it made itself")
                                           .arg(m_filePath));
            }
            // Text compares byte by byte, as SQLite's does (the "C" collation), whatever the
            // database's own collation.
            exec("CREATE TABLE IF NOT EXISTS docdb_meta(key text COLLATE \"C\" PRIMARY KEY, value bigint NOT NULL)");
            exec("CREATE TABLE IF NOT EXISTS docdb_collections(num bigserial PRIMARY KEY, "
                 "name text COLLATE \"C\" NOT NULL UNIQUE)");
            exec("CREATE TABLE IF NOT EXISTS docdb_array_fields(num bigint NOT NULL, field text COLLATE \"C\" NOT NULL, "
                 "PRIMARY KEY(num, field))");
            exec("CREATE TABLE IF NOT EXISTS docdb_fields(num bigint NOT NULL, field text COLLATE \"C\" NOT NULL, "
                 "col text COLLATE \"C\" NOT NULL, PRIMARY KEY(num, field))");
            exec("CREATE TABLE IF NOT EXISTS docdb_changes(version bigint NOT NULL, path text COLLATE \"C\" NOT NULL, "
                 "deleted bigint NOT NULL, PRIMARY KEY(version, path))");
            exec("CREATE TABLE IF NOT EXISTS docdb_clients(uid text COLLATE \"C\" NOT NULL, "
                 "client text COLLATE \"C\" NOT NULL, mutation bigint NOT NULL, version bigint NOT NULL, "
                 "PRIMARY KEY(uid, client))");
            exec("CREATE TABLE IF NOT EXISTS docdb_marks(version bigint PRIMARY KEY, mark bigint NOT NULL)");
            exec("INSERT INTO docdb_meta(key, value) VALUES('format', " + std::to_string(migration::CurrentFormat)
                 + "), ('catalog', 0) ON CONFLICT DO NOTHING");
            {
                Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'format'");
                StatementReset reset{s};
                if (s.step() == SQLITE_ROW && s.integer(0) != migration::CurrentFormat)
                    throw BackendError(QStringLiteral("failed-precondition"),
                                       QStringLiteral("The database %1 holds documents of layout %2, not %3")
                                           .arg(m_filePath)
                                           .arg(s.integer(0))
                                           .arg(migration::CurrentFormat));
            }
            {
                Stmt s = statement("INSERT INTO docdb_meta(key, value) VALUES('instance', ?1) ON CONFLICT DO NOTHING");
                StatementReset reset{s};
                s.bindInt(1, qint64(QRandomGenerator::system()->generate64() >> 1));
                if (const int rc = s.step(); rc != SQLITE_DONE)
                    fail(codeFor(rc), QStringLiteral("Cannot number the database"));
            }
            exec("COMMIT");
            m_inWrite = false;
        } catch (...) {
            rollbackWrite();
            throw;
        }
        loadCatalog();
        Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'instance'");
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW)
            m_instanceId = s.integer(0);
    } catch (const BackendError &error) {
        // The operator starting the server hears the database's own words.
        const QString detail = m_server->errorMessage();
        m_statements.clear();
        m_server.reset();
        if (error.code() == QLatin1String("failed-precondition"))
            throw;
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Cannot open the database %1: %2%3")
                                                              .arg(m_filePath, error.message(),
                                                                   detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    }
}

QStringList Engine::weakenedDurability()
{
    if (!m_server)
        return {};
    Stmt s = statement("SELECT current_setting('fsync'), current_setting('synchronous_commit')");
    StatementReset reset{s};
    if (s.step() != SQLITE_ROW)
        return {};
    QStringList weakened;
    if (s.text(0) != QLatin1String("on"))
        weakened << QStringLiteral("fsync=%1").arg(s.text(0));
    if (s.text(1) == QLatin1String("off"))
        weakened << QStringLiteral("synchronous_commit=off");
    return weakened;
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

void Engine::sizeCache()
{
    if (m_server)
        return;
    // A quarter of the file, from 32 MiB to 256 MiB: the indexes of a large collection stay in
    // memory, and a small file never holds more than it reads (the cache fills as pages are read).
    qint64 bytes = 0;
    if (m_filePath != QLatin1String(":memory:"))
        bytes = QFileInfo(m_filePath).size() + QFileInfo(m_filePath + QStringLiteral("-wal")).size();
    const qint64 kib = std::clamp<qint64>(bytes / 4 / 1024, 32 * 1024, 256 * 1024);
    if (kib == m_cacheKiB)
        return;
    m_cacheKiB = kib;
    exec(("PRAGMA cache_size=-" + std::to_string(kib)).c_str());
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
    // The checkpoints' connection closes first, so that closing the last one copies the log in.
    if (m_db && m_checkpointer)
        sqlite3_wal_hook(m_db, nullptr, nullptr);
    m_checkpointer.reset();
    // The thread's last note may be older than the last commit.
    if (m_db && m_durable && m_changeFeed && m_filePath != QLatin1String(":memory:"))
        noteReached(m_version);
    for (const auto &l : m_listeners)
        l->active = false;
    m_listeners.clear();
    if (m_pollTimer)
        m_pollTimer->stop();
    m_statements.clear();
    if (m_db) {
        if (m_inWrite)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // The server drops an unfinished transaction with its connection (its statements, those
    // above among them, go before it).
    m_readVersions.reset();
    m_server.reset();
}

void Engine::fail(const QString &code, const QString &what)
{
    const QString detail = m_server ? m_server->errorMessage()
                           : m_db   ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                    : QStringLiteral("database closed");
    // Whatever the statement, a failure of the disk (full, an I/O error) or of a lock passes: the
    // write may be sent again (a client keeps it queued), while "internal" would make it drop
    // the write as refused.
    QString said = code;
    if (isOpen() && code == QLatin1String("internal")) {
        const QString fromDatabase = codeFor(m_server ? m_server->errorCode() : sqlite3_errcode(m_db));
        if (fromDatabase != QLatin1String("internal"))
            said = fromDatabase;
    }
    if (m_server) {
        // The database server's own words (its address among them) stay in the server's log:
        // the caller, who may be any client, hears only what became of its request.
        m_connectionLost = (m_server->errorCode() & 0xFF) == SQLITE_IOERR;
        qCWarning(lcDocDb).noquote() << what + QStringLiteral(": ") + detail;
        if (said == QLatin1String("unavailable"))
            throw unreachable();
        throw BackendError(said, QStringLiteral("Falha no banco de dados do servidor."));
    }
    throw BackendError(said, what + QStringLiteral(": ") + detail);
}

void Engine::exec(const char *sql)
{
    if (!isOpen())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    const int rc = m_server ? m_server->exec(sql) : sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(codeFor(rc), QString::fromUtf8(sql).left(80));
}

sqlite3_stmt *Engine::prepare(const std::string &sql)
{
    if (!m_db)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    return static_cast<SqliteStatement *>(statement(sql).st)->handle();
}

Stmt Engine::statement(const std::string &sql)
{
    if (!m_server) {
        if (!m_db)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
        auto it = m_statements.find(sql);
        if (it != m_statements.end())
            return Stmt{it->second.get()};
        sqlite3_stmt *stmt = nullptr;
        const int rc = sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(codeFor(rc), QStringLiteral("Cannot prepare %1").arg(QString::fromStdString(sql).left(120)));
        return Stmt{m_statements.emplace(sql, std::make_unique<SqliteStatement>(stmt)).first->second.get()};
    }
    // Between writes a lost connection is made again (a write that lost its connection fails
    // whole: its transaction went with it).
    // (Not inside a delivery's snapshot either: its reads fail with it, rather than go on
    // outside it.)
    if (!m_inWrite && !m_inSnapshot && !m_server->reconnect()) {
        m_connectionLost = true;
        qCWarning(lcDocDb).noquote() << QStringLiteral("The database %1 cannot be reached: %2").arg(m_server->name(), m_server->errorMessage());
        throw unreachable();
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, std::make_unique<ServedStatement>(m_server->prepare(sql))).first;
    return Stmt{it->second.get(), static_cast<ServedStatement *>(it->second.get())->server()};
}

bool Engine::inTransaction() const
{
    if (m_server)
        return m_server->inTransaction();
    return m_db && !sqlite3_get_autocommit(m_db);
}

void Engine::trimStatements()
{
    // Queries with other shapes (IN lists, cursors) make other statements; forget them all now
    // and then. Only called between operations, when no statement is in use.
    if (m_statements.size() > 400 && !m_inWrite)
        m_statements.clear();
}

// ---- read transactions -------------------------------------------------------------------------

void Engine::beginServerRead(bool held, const std::string &snapshot)
{
    // A connection lost since the last read (the database restarted) is made again first.
    if (!m_server->reconnect())
        fail(QStringLiteral("unavailable"), QStringLiteral("Cannot reach the database"));
    // One snapshot for the whole read, taken by its first statement: it holds every commit
    // answered before this call (a commit is answered once the database has it). The catalog's
    // version and the store's are read in it (one statement), sent with the BEGIN, and, when
    // `held`, with the read's first statement too: one round trip.
    if (!m_readVersions)
        m_readVersions = m_server->prepare("SELECT c.value, v.value, (SELECT mark FROM docdb_marks WHERE version = v.value) "
                                           "FROM docdb_meta c, docdb_meta v WHERE c.key = 'catalog' AND v.key = 'version'");
    m_catalogMoved = false;
    if (snapshot.empty()) {
        m_server->holdBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", *m_readVersions);
        m_versionsHeld = true;
        if (held)
            return;
    }
    try {
        if (snapshot.empty()) {
            takeReadVersions();
        } else {
            // Another transaction's snapshot (the serving connection's delivery), taken before
            // any statement of this one, with the versions' read in one round trip. (Its name is
            // the database's own: hex digits and dashes.)
            if (!std::all_of(snapshot.begin(), snapshot.end(), [](char c) { return std::isxdigit(uchar(c)) || c == '-'; }))
                fail(QStringLiteral("internal"), QStringLiteral("Malformed snapshot name"));
            if (m_server->execBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY") != SQLITE_OK
                || m_server->execBeforeNext("SET TRANSACTION SNAPSHOT '" + snapshot + "'") != SQLITE_OK)
                fail(QStringLiteral("unavailable"), QStringLiteral("Cannot reach the database"));
            tookReadVersions(m_readVersions->step());
        }
        // The writer added tables, key columns, array fields or indexes since the catalog was
        // read: read it again as this snapshot has it.
        if (m_catalogMoved) {
            m_statements.clear();
            loadCatalog();
        }
    } catch (...) {
        endRead();
        throw;
    }
}

void Engine::takeReadVersions()
{
    if (std::exchange(m_versionsHeld, false))
        tookReadVersions(m_server->heldStep());
}

void Engine::tookReadVersions(int rc)
{
    ServerStatement &s = *m_readVersions;
    const qint64 catalog = rc == SQLITE_ROW ? s.integer(0) : 0;
    const qint64 version = rc == SQLITE_ROW ? s.integer(1) : 0;
    const qint64 mark = rc == SQLITE_ROW ? s.integer(2) : 0;
    s.reset();
    if (rc != SQLITE_ROW)
        fail(codeFor(rc), QStringLiteral("Cannot read the version"));
    m_version = version;
    m_mark = mark;
    // (A catalog read again since, inside this snapshot, is this snapshot's.)
    m_catalogMoved = catalog != m_catalogVersion;
}

void Engine::beginAnswer()
{
    if (m_server)
        beginServerRead(true);
    else
        beginRead();
}

bool Engine::catalogMovedForRead()
{
    if (!m_server)
        return false;
    takeReadVersions();
    if (!m_catalogMoved)
        return false;
    m_statements.clear();
    loadCatalog();
    return true;
}

// ---- write transactions ------------------------------------------------------------------------

bool Engine::beginWrite(bool wait)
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
    // Prepared once (as every statement of a commit): a write is mostly short, and compiling
    // its statements each time would cost as much as running them.
    Stmt begin = statement(m_server ? "BEGIN" : "BEGIN IMMEDIATE");
    // On a database server the version counter's lock below goes with it.
    const int rc = m_server && m_changeFeed ? begin.stepLater() : begin.step();
    begin.reset();
    if (rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot start a write"));
    m_inWrite = true;
    m_lockedVersion.reset();
    try {
        if (m_server && m_changeFeed) {
            // Several instances may write the database: each write holds the version counter's
            // row from its start to its end, so that the writes of all instances follow each
            // other whole, each seeing the catalog, the documents and the applied-batch keys as
            // the one before it left them (a key column another instance added is filled by this
            // write too, a batch another instance applied is known here).
            // Both rows locked: a statement that waited for a lock reads again only the rows
            // it locks, so the catalog's row is locked too, to be read as the write before left
            // it (a table that write made is known here, not made twice).
            Stmt lock = statement(wait ? "SELECT v.value, c.value FROM docdb_meta v, docdb_meta c "
                                         "WHERE v.key = 'version' AND c.key = 'catalog' FOR UPDATE"
                                       : "SELECT v.value, c.value FROM docdb_meta v, docdb_meta c "
                                         "WHERE v.key = 'version' AND c.key = 'catalog' FOR UPDATE SKIP LOCKED");
            StatementReset reset{lock};
            const int locked = lock.step();
            if (!wait && locked == SQLITE_DONE) {
                // Another writer holds them. Nothing was read or written: the ROLLBACK goes with
                // the connection's next statement.
                m_server->execUnawaited("ROLLBACK");
                m_inWrite = false;
                return false;
            }
            if (locked != SQLITE_ROW)
                fail(codeFor(locked), QStringLiteral("Cannot lock the version"));
            m_lockedVersion = lock.integer(0);
            // Behind what this engine served: the database went back.
            if (*m_lockedVersion < m_version)
                foundBehind(*m_lockedVersion, 0);
            if (lock.integer(1) != m_catalogVersion)
                loadCatalog();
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
    if (!m_server || !m_changeFeed || m_writeBegun)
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
        if (beginWrite(false)) {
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
        if (m_server) {
            // The other instances on the database hear of the version once it is committed
            // (notifications go out at the commit, in commit order).
            // (Sent with the COMMIT: the counter's row is locked by this transaction since its start.)
            Stmt store = statement("WITH raised AS (UPDATE docdb_meta SET value = ?1 WHERE key = 'version' RETURNING value) "
                                   "SELECT pg_notify('" + std::string(FeedChannel) + "', value::text) FROM raised");
            StatementReset storing{store};
            store.bindInt(1, *raised);
            if (const int rc = store.stepLater(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot raise the version"));
        } else {
            Stmt store = statement("UPDATE docdb_meta SET value = ?1 WHERE key = 'version'");
            StatementReset storing{store};
            store.bindInt(1, *raised);
            if (const int rc = store.step(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot raise the version"));
            if (store.changes() != 1)
                throw BackendError(QStringLiteral("internal"), QStringLiteral("Cannot raise the version: it is missing"));
        }
    }
    Stmt commit = statement("COMMIT");
    const bool announced = m_server && raised && m_lockedVersion && *raised > *m_lockedVersion;
    if (announced)
        expectOwnCommit(*m_lockedVersion + 1, *raised);
    const int rc = commit.step();
    // A connection lost now may have taken the commit's answer, not the commit (unless it went
    // before the COMMIT ran: a write held back for it failed first).
    const bool unknown = m_server && (rc & 0xFF) == SQLITE_IOERR && commit.r->mayHaveRun();
    commit.reset();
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
    m_writeVersion.reset();
    if (inTransaction()) {
        if (m_server)
            m_server->exec("ROLLBACK");
        else
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    m_inWrite = false;
    // (On a server whose connection was lost the catalog is read again with the next operation.)
    if (m_catalogDirty && isOpen() && (!m_server || m_server->reconnect()))
        loadCatalog();
}

// ---- the change feed ---------------------------------------------------------------------------

void Engine::enableChangeFeed()
{
    settleCommits();
    beginWrite();
    try {
        // (A server's tables are all made with it: see openServer().)
        if (!m_server) {
            exec("CREATE TABLE IF NOT EXISTS docdb_changes(version INTEGER NOT NULL, path TEXT NOT NULL, "
                 "deleted INTEGER NOT NULL, PRIMARY KEY(version, path)) WITHOUT ROWID");
            // The last batch number of each client of the team server, per user (see MutationKey).
            exec("CREATE TABLE IF NOT EXISTS docdb_clients(uid TEXT NOT NULL, client TEXT NOT NULL, "
                 "mutation INTEGER NOT NULL, version INTEGER NOT NULL, PRIMARY KEY(uid, client)) WITHOUT ROWID");
            exec("CREATE TABLE IF NOT EXISTS docdb_marks(version INTEGER PRIMARY KEY, mark INTEGER NOT NULL)");
        }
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
    if (const auto connect = m_server ? m_server->connector() : nullptr; connect && !m_follower)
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
            Stmt read = statement(m_server ? "SELECT value FROM docdb_meta WHERE key = 'version' FOR UPDATE"
                                           : "SELECT value FROM docdb_meta WHERE key = 'version'");
            StatementReset reading{read};
            if (read.step() != SQLITE_ROW)
                fail(QStringLiteral("internal"), QStringLiteral("Cannot read the version"));
            m_writeVersion = read.integer(0);
        }
    }
    const qint64 version = ++*m_writeVersion;
    Stmt insert = statement(m_server ? "INSERT INTO docdb_changes(version, path, deleted) VALUES(?1, ?2, ?3) "
                                       "ON CONFLICT(version, path) DO UPDATE SET deleted = excluded.deleted"
                                     : "INSERT OR REPLACE INTO docdb_changes(version, path, deleted) VALUES(?1, ?2, ?3)");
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
    // (The tables on a server have one writer, this engine: no other process commits there.)
    if (!m_db)
        return;
    const auto listeners = m_listeners;
    for (const auto &l : listeners)
        if (!l->context)
            removeListener(l.get());
    if (m_listeners.empty())
        return;
    qint64 version = m_dataVersion;
    {
        Stmt s = statement("PRAGMA data_version");
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW)
            version = s.integer(0);
    }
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
