// The document engine's tables in a SQLite file (see SqliteStorage.h).

#include "backend/docdb/SqliteStorage.h"

#include "backend/PrivateFiles.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Migration.h"
#include "backend/docdb/WalVfs.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>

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

SqliteStorage::SqliteStorage(const QString &filePath)
    : m_filePath(filePath)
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
        execOrFail("PRAGMA journal_mode=WAL");
        // A commit is in the WAL file when it returns: it survives the process; only a power
        // loss may take the last ones back (never half of one). The team server syncs each one
        // (keepCommits()).
        execOrFail("PRAGMA synchronous=NORMAL");
        execOrFail("PRAGMA temp_store=MEMORY");
        sizeCache();
        if (sqlite3_create_function_v2(m_db, "vkey", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       nullptr, vkeyFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot register vkey"));
    } catch (const BackendError &error) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("Cannot open the database %1: %2").arg(m_filePath, error.message()));
    }
}

SqliteStorage::SqliteStorage(ReadOnly, const QString &filePath)
    : m_filePath(filePath)
{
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
        execOrFail("PRAGMA temp_store=MEMORY");
        sizeCache();
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteStorage::~SqliteStorage()
{
    m_statements.clear();
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
}

std::unique_ptr<EngineStatement> SqliteStorage::prepare(const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return std::make_unique<SqliteStatement>(stmt);
}

int SqliteStorage::exec(const std::string &sql)
{
    return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
}

bool SqliteStorage::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}

int SqliteStorage::errorCode() const
{
    return sqlite3_errcode(m_db);
}

QString SqliteStorage::errorMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

BackendError SqliteStorage::failure(const QString &code, const QString &what)
{
    return BackendError(code, what + QStringLiteral(": ") + errorMessage());
}

void SqliteStorage::makeTables()
{
    execOrFail("BEGIN IMMEDIATE");
    execOrFail("CREATE TABLE IF NOT EXISTS docdb_meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    execOrFail("CREATE TABLE IF NOT EXISTS docdb_collections(num INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
    execOrFail("CREATE TABLE IF NOT EXISTS docdb_array_fields(num INTEGER NOT NULL, field TEXT NOT NULL, "
               "PRIMARY KEY(num, field)) WITHOUT ROWID");
    execOrFail("CREATE TABLE IF NOT EXISTS docdb_fields(num INTEGER NOT NULL, field TEXT NOT NULL, col TEXT NOT NULL, "
               "PRIMARY KEY(num, field)) WITHOUT ROWID");
    execOrFail("INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('format', " + std::to_string(migration::CurrentFormat)
               + "), ('catalog', 0)");
    {
        // Made by a newer build meanwhile (the migration looked before this connection).
        Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'format'", false);
        StatementReset reset{s};
        if (s.step() == SQLITE_ROW && s.integer(0) > migration::CurrentFormat)
            throw BackendError(QStringLiteral("failed-precondition"),
                               QStringLiteral("The database %1 was written by a newer version of Vindral").arg(m_filePath));
    }
    {
        Stmt s = statement("INSERT OR IGNORE INTO docdb_meta(key, value) VALUES('instance', ?1)", false);
        StatementReset reset{s};
        s.bindInt(1, qint64(QRandomGenerator::system()->generate64() >> 1));
        if (s.step() != SQLITE_DONE)
            fail(QStringLiteral("internal"), QStringLiteral("Cannot number the file"));
    }
    execOrFail("COMMIT");
}

void SqliteStorage::makeFeedTables()
{
    execOrFail("CREATE TABLE IF NOT EXISTS docdb_changes(version INTEGER NOT NULL, path TEXT NOT NULL, "
               "deleted INTEGER NOT NULL, PRIMARY KEY(version, path)) WITHOUT ROWID");
    // The last batch number of each client of the team server, per user (see MutationKey).
    execOrFail("CREATE TABLE IF NOT EXISTS docdb_clients(uid TEXT NOT NULL, client TEXT NOT NULL, "
               "mutation INTEGER NOT NULL, version INTEGER NOT NULL, PRIMARY KEY(uid, client)) WITHOUT ROWID");
    execOrFail("CREATE TABLE IF NOT EXISTS docdb_marks(version INTEGER PRIMARY KEY, mark INTEGER NOT NULL)");
}

int SqliteStorage::makeCollection(const QString &collectionId)
{
    int num = 0;
    {
        Stmt s = statement("INSERT INTO docdb_collections(name) VALUES(?1)", false);
        StatementReset reset{s};
        s.bindUtf8(1, collectionId.toUtf8());
        if (const int rc = s.step(); rc != SQLITE_DONE)
            fail(codeFor(rc), QStringLiteral("Cannot register collection"));
        num = int(sqlite3_last_insert_rowid(m_db));
    }
    const std::string data = "d_" + std::to_string(num), arrays = "a_" + std::to_string(num);
    execOrFail("CREATE TABLE " + data + "(rid INTEGER PRIMARY KEY, parent TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL)");
    execOrFail("CREATE UNIQUE INDEX " + data + "_path ON " + data + "(parent, id)");
    execOrFail("CREATE TABLE " + arrays
               + "(field TEXT NOT NULL, elem BLOB NOT NULL, rid INTEGER NOT NULL, PRIMARY KEY(field, elem, rid)) WITHOUT ROWID");
    return num;
}

void SqliteStorage::addKeyColumn(const std::string &data, const std::string &column, const QString &field)
{
    execOrFail("ALTER TABLE " + data + " ADD COLUMN " + column + " BLOB");
    execOrFail("UPDATE " + data + " SET " + column + " = vkey(data, " + sqlQuote(field) + ")");
}

const char *SqliteStorage::indexListing() const
{
    return "SELECT name FROM sqlite_master WHERE type = 'index'";
}

bool SqliteStorage::makeIndex(const std::string &name, const std::string &definition)
{
    if (exec(definition) == SQLITE_OK)
        return true;
    // The query still runs, only slower; the next one tries again.
    qCWarning(lcDocDb) << "Cannot create index" << QString::fromStdString(name) << sqlite3_errmsg(m_db);
    return false;
}

void SqliteStorage::beginWrite(bool)
{
    // Prepared once (as every statement of a commit): a write is mostly short, and compiling
    // its statements each time would cost as much as running them.
    Stmt begin = statement("BEGIN IMMEDIATE", true);
    const int rc = begin.step();
    begin.reset();
    if (rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot start a write"));
}

qint64 SqliteStorage::lastInsertedRow() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void SqliteStorage::openSavepoint(const char *name)
{
    runSavepoint(std::string("SAVEPOINT ") + name);
}

void SqliteStorage::releaseSavepoint(const char *name)
{
    runSavepoint(std::string("RELEASE ") + name);
}

void SqliteStorage::runSavepoint(const std::string &sql)
{
    Stmt s = statement(sql, false);
    StatementReset reset{s};
    if (const int rc = s.step(); rc != SQLITE_DONE)
        fail(codeFor(rc), QString::fromStdString(sql));
}

int SqliteStorage::undoSavepoint(const char *name)
{
    return exec(std::string("ROLLBACK TO ") + name + "; RELEASE " + name);
}

void SqliteStorage::storeVersion(qint64 version)
{
    Stmt store = statement("UPDATE docdb_meta SET value = ?1 WHERE key = 'version'", false);
    StatementReset storing{store};
    store.bindInt(1, version);
    if (const int rc = store.step(); rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot raise the version"));
    if (store.changes() != 1)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("Cannot raise the version: it is missing"));
}

int SqliteStorage::commit(bool &unknown)
{
    unknown = false;
    Stmt commit = statement("COMMIT", false);
    const int rc = commit.step();
    commit.reset();
    return rc;
}

void SqliteStorage::rollback()
{
    if (inTransaction())
        exec("ROLLBACK");
}

bool SqliteStorage::beginRead(const std::string &, bool)
{
    // Deferred: the snapshot is taken by the first read, the versions' (read now, at no cost),
    // so it holds every commit made before this call.
    execOrFail("BEGIN");
    return false;
}

Storage::ReadVersions SqliteStorage::readVersions()
{
    ReadVersions read;
    {
        // Moved by every table, column and index the writer makes (its indexes change no
        // catalog).
        Stmt s = statement("PRAGMA schema_version", false);
        StatementReset reset{s};
        if (s.step() != SQLITE_ROW)
            fail(QStringLiteral("unavailable"), QStringLiteral("Cannot read the schema's version"));
        read.layout = s.integer(0);
    }
    {
        Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'catalog'", false);
        StatementReset reset{s};
        if (const int rc = s.step(); rc != SQLITE_ROW)
            fail(codeFor(rc), QStringLiteral("Cannot read the catalog"));
        read.catalog = s.integer(0);
    }
    // The version of the last commit this snapshot holds (what the writer's version was when it
    // was the newest); none before the change feed. (Its mark is read when an answer names it.)
    Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'version'", false);
    StatementReset reset{s};
    const int rc = s.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(QStringLiteral("unavailable"), QStringLiteral("Cannot read the version"));
    read.version = rc == SQLITE_ROW ? s.integer(0) : 0;
    return read;
}

void SqliteStorage::endRead()
{
    // (A read whose transaction failed is rolled back.)
    if (inTransaction())
        exec("COMMIT");
    if (inTransaction())
        exec("ROLLBACK");
}

std::function<std::unique_ptr<Storage>()> SqliteStorage::readerOpener() const
{
    // A database in memory is this connection's alone.
    if (m_filePath == QLatin1String(":memory:"))
        return {};
    return [filePath = m_filePath]() -> std::unique_ptr<Storage> {
        return std::make_unique<SqliteStorage>(ReadOnly{}, filePath);
    };
}

QString SqliteStorage::logFile() const
{
    return m_filePath == QLatin1String(":memory:") ? QString() : m_filePath + QStringLiteral("-wal");
}

void SqliteStorage::keepCommits()
{
    // The log is synced by the engine's own thread (Engine::LogSyncer): the commits write it
    // without a sync, and what they answer waits for the sync that covers them. A database in
    // memory has no log to sync: each commit syncs what it has.
    execOrFail(logFile().isEmpty() ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
}

QString SqliteStorage::durability()
{
    const auto pragma = [this](const char *sql) {
        Stmt s = statement(sql, false);
        StatementReset reset{s};
        return s.step() == SQLITE_ROW ? s.text(0) : QString();
    };
    static const char *const levels[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
    const int level = pragma("PRAGMA synchronous").toInt();
    return QStringLiteral("journal_mode=%1 synchronous=%2")
        .arg(pragma("PRAGMA journal_mode"), level >= 0 && level < 4 ? QLatin1String(levels[level]) : QString::number(level));
}

void SqliteStorage::sizeCache()
{
    // A quarter of the file, from 32 MiB to 256 MiB: the indexes of a large collection stay in
    // memory, and a small file never holds more than it reads (the cache fills as pages are read).
    qint64 bytes = 0;
    if (m_filePath != QLatin1String(":memory:"))
        bytes = QFileInfo(m_filePath).size() + QFileInfo(m_filePath + QStringLiteral("-wal")).size();
    const qint64 kib = std::clamp<qint64>(bytes / 4 / 1024, 32 * 1024, 256 * 1024);
    if (kib == m_cacheKiB)
        return;
    m_cacheKiB = kib;
    execOrFail("PRAGMA cache_size=-" + std::to_string(kib));
}

std::optional<qint64> SqliteStorage::dataVersion()
{
    Stmt s = statement("PRAGMA data_version", false);
    StatementReset reset{s};
    if (s.step() == SQLITE_ROW)
        return s.integer(0);
    return std::nullopt;
}

} // namespace vindral::docdb
