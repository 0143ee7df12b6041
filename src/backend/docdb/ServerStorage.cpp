// The document engine's tables in a database server (see ServerStorage.h).

#include "backend/docdb/ServerStorage.h"

#include "backend/docdb/Encoding.h"
#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Migration.h"
#include "backend/docdb/ServerDatabase.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

namespace vindral::docdb {

using namespace engine;

ServerStorage::ServerStorage(std::unique_ptr<ServerDatabase> server)
    : m_server(std::move(server))
{
}

ServerStorage::~ServerStorage()
{
    // The server drops an unfinished transaction with its connection (its statements go before
    // it).
    m_statements.clear();
    m_readVersions.reset();
}

QString ServerStorage::name() const
{
    return m_server->name();
}

std::unique_ptr<EngineStatement> ServerStorage::prepare(const std::string &sql)
{
    return std::make_unique<ServedStatement>(m_server->prepare(sql));
}

std::function<std::unique_ptr<ServerDatabase>()> ServerStorage::connector() const
{
    return m_server->connector();
}

int ServerStorage::exec(const std::string &sql)
{
    return m_server->exec(sql);
}

bool ServerStorage::inTransaction() const
{
    return m_server->inTransaction();
}

bool ServerStorage::reconnect()
{
    return m_server->reconnect();
}

int ServerStorage::errorCode() const
{
    return m_server->errorCode();
}

QString ServerStorage::errorMessage() const
{
    return m_server->errorMessage();
}

QString ServerStorage::ownWords() const
{
    return m_server->errorMessage();
}

BackendError ServerStorage::failure(const QString &code, const QString &what)
{
    // The database server's own words (its address among them) stay in the server's log: the
    // caller, who may be any client, hears only what became of its request.
    m_connectionLost = (m_server->errorCode() & 0xFF) == SQLITE_IOERR;
    qCWarning(lcDocDb).noquote() << what + QStringLiteral(": ") + m_server->errorMessage();
    if (code == QLatin1String("unavailable"))
        return unreachable();
    return BackendError(code, QStringLiteral("Falha no banco de dados do servidor."));
}

void ServerStorage::makeTables()
{
    // (Not beginWrite(): the catalog it reads may not exist yet.)
    execOrFail("BEGIN");
    try {
        // Servers started together on an empty database make its tables once.
        execOrFail("SELECT pg_advisory_xact_lock(7391036)");
        {
            Stmt layout = statement("SELECT count(*) FILTER (WHERE table_name = 'docdb_meta'), count(*) "
                                    "FROM information_schema.tables WHERE table_schema = current_schema()",
                                    false);
            StatementReset reset{layout};
            if (layout.step() != SQLITE_ROW)
                fail(QStringLiteral("unavailable"), QStringLiteral("Cannot read the database's tables"));
            if (layout.integer(0) == 0 && layout.integer(1) > 0)
                throw BackendError(QStringLiteral("failed-precondition"),
                                   QStringLiteral("The database %1 holds tables of another application; the team "
                                                  "server needs an empty database or one it made itself")
                                       .arg(name()));
        }
        // Text compares byte by byte, as SQLite's does (the "C" collation), whatever the
        // database's own collation.
        execOrFail("CREATE TABLE IF NOT EXISTS docdb_meta(key text COLLATE \"C\" PRIMARY KEY, value bigint NOT NULL)");
        execOrFail("CREATE TABLE IF NOT EXISTS docdb_collections(num bigserial PRIMARY KEY, "
                   "name text COLLATE \"C\" NOT NULL UNIQUE)");
        execOrFail("CREATE TABLE IF NOT EXISTS docdb_array_fields(num bigint NOT NULL, field text COLLATE \"C\" NOT NULL, "
                   "PRIMARY KEY(num, field))");
        execOrFail("CREATE TABLE IF NOT EXISTS docdb_fields(num bigint NOT NULL, field text COLLATE \"C\" NOT NULL, "
                   "col text COLLATE \"C\" NOT NULL, PRIMARY KEY(num, field))");
        execOrFail("CREATE TABLE IF NOT EXISTS docdb_changes(version bigint NOT NULL, path text COLLATE \"C\" NOT NULL, "
                   "deleted bigint NOT NULL, PRIMARY KEY(version, path))");
        execOrFail("CREATE TABLE IF NOT EXISTS docdb_clients(uid text COLLATE \"C\" NOT NULL, "
                   "client text COLLATE \"C\" NOT NULL, mutation bigint NOT NULL, version bigint NOT NULL, "
                   "PRIMARY KEY(uid, client))");
        execOrFail("CREATE TABLE IF NOT EXISTS docdb_marks(version bigint PRIMARY KEY, mark bigint NOT NULL)");
        execOrFail("INSERT INTO docdb_meta(key, value) VALUES('format', " + std::to_string(migration::CurrentFormat)
                   + "), ('catalog', 0) ON CONFLICT DO NOTHING");
        {
            Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'format'", false);
            StatementReset reset{s};
            if (s.step() == SQLITE_ROW && s.integer(0) != migration::CurrentFormat)
                throw BackendError(QStringLiteral("failed-precondition"),
                                   QStringLiteral("The database %1 holds documents of layout %2, not %3")
                                       .arg(name())
                                       .arg(s.integer(0))
                                       .arg(migration::CurrentFormat));
        }
        {
            Stmt s = statement("INSERT INTO docdb_meta(key, value) VALUES('instance', ?1) ON CONFLICT DO NOTHING", false);
            StatementReset reset{s};
            s.bindInt(1, qint64(QRandomGenerator::system()->generate64() >> 1));
            if (const int rc = s.step(); rc != SQLITE_DONE)
                fail(codeFor(rc), QStringLiteral("Cannot number the database"));
        }
        execOrFail("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
}

int ServerStorage::makeCollection(const QString &collectionId)
{
    int num = 0;
    {
        Stmt s = statement("INSERT INTO docdb_collections(name) VALUES(?1) RETURNING num", false);
        StatementReset reset{s};
        s.bindUtf8(1, collectionId.toUtf8());
        if (const int rc = s.step(); rc != SQLITE_ROW)
            fail(codeFor(rc), QStringLiteral("Cannot register collection"));
        num = int(s.integer(0));
    }
    const std::string data = "d_" + std::to_string(num), arrays = "a_" + std::to_string(num);
    // Paths compare byte by byte, as SQLite's text does (the "C" collation).
    execOrFail("CREATE TABLE " + data
               + "(rid bigserial PRIMARY KEY, parent text COLLATE \"C\" NOT NULL, id text COLLATE \"C\" NOT NULL, "
                 "data bytea NOT NULL)");
    execOrFail("CREATE UNIQUE INDEX " + data + "_path ON " + data + "(parent, id)");
    execOrFail("CREATE TABLE " + arrays
               + "(field text COLLATE \"C\" NOT NULL, elem bytea NOT NULL, rid bigint NOT NULL, "
                 "PRIMARY KEY(field, elem, rid))");
    return num;
}

void ServerStorage::addKeyColumn(const std::string &data, const std::string &column, const QString &field)
{
    // The server has no function of ours: the keys are read here and written back.
    execOrFail("ALTER TABLE " + data + " ADD COLUMN " + column + " bytea");
    Stmt scan = statement("SELECT rid, data FROM " + data, false);
    Stmt fill = statement("UPDATE " + data + " SET " + column + " = ?1 WHERE rid = ?2", false);
    StatementReset resetScan{scan};
    const std::string path = utf8(field);
    std::string key;
    int scanned;
    while ((scanned = scan.step()) == SQLITE_ROW) {
        const std::string_view stored = scan.view(1);
        key.clear();
        if (!detail::storedFieldKey(stored.data(), qsizetype(stored.size()), path, key))
            continue;
        StatementReset resetFill{fill};
        fill.bindBlob(1, key.data(), qsizetype(key.size()));
        fill.bindInt(2, scan.integer(0));
        if (const int rc = fill.step(); rc != SQLITE_DONE)
            fail(codeFor(rc), QStringLiteral("Cannot fill a key column"));
    }
    if (scanned != SQLITE_DONE)
        fail(codeFor(scanned), QStringLiteral("Cannot read the documents to fill a key column"));
}

const char *ServerStorage::indexListing() const
{
    return "SELECT indexname::text FROM pg_indexes WHERE schemaname = current_schema()";
}

bool ServerStorage::hasIndex(const std::string &name, bool mayReconnect)
{
    Stmt s = statement("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?1", mayReconnect);
    StatementReset reset{s};
    s.bindText(1, name.data(), qsizetype(name.size()), true);
    return s.step() == SQLITE_ROW;
}

bool ServerStorage::makeIndex(const std::string &name, const std::string &definition)
{
    // Inside a write a failed statement would end its transaction: the index is made within a
    // savepoint of its own.
    const bool nested = m_server->inTransaction();
    if (m_server->exec(nested ? "SAVEPOINT make_index; " + definition + "; RELEASE make_index" : definition) == SQLITE_OK)
        return true;
    const QString why = m_server->errorMessage();
    if (nested && m_server->exec("ROLLBACK TO make_index; RELEASE make_index") != SQLITE_OK)
        fail(QStringLiteral("unavailable"), QStringLiteral("Cannot create index"));
    qCWarning(lcDocDb) << "Cannot create index" << QString::fromStdString(name) << why;
    return false;
}

void ServerStorage::beginWrite(bool versionsFollow)
{
    // (A lost connection is made again before it: outside a write.)
    Stmt begin = statement("BEGIN", true);
    // The version counter's lock goes with it.
    const int rc = versionsFollow ? begin.stepLater() : begin.step();
    begin.reset();
    if (rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot start a write"));
}

std::optional<Storage::HeldVersions> ServerStorage::holdVersions(bool wait, bool &busy,
                                                                 const std::vector<ServerStatement *> &alongside,
                                                                 std::vector<int> *codes)
{
    busy = false;
    // Several instances may write the database: each write holds the version counter's row from
    // its start to its end, so that the writes of all instances follow each other whole, each
    // seeing the catalog, the documents and the applied-batch keys as the one before it left them
    // (a key column another instance added is filled by this write too, a batch another instance
    // applied is known here). Both rows locked: a statement that waited for a lock reads again
    // only the rows it locks, so the catalog's row is locked too, to be read as the write before
    // left it (a table that write made is known here, not made twice).
    Stmt lock = statement(wait ? "SELECT v.value, c.value FROM docdb_meta v, docdb_meta c "
                                 "WHERE v.key = 'version' AND c.key = 'catalog' FOR UPDATE"
                               : "SELECT v.value, c.value FROM docdb_meta v, docdb_meta c "
                                 "WHERE v.key = 'version' AND c.key = 'catalog' FOR UPDATE SKIP LOCKED",
                          false);
    StatementReset reset{lock};
    int locked;
    if (alongside.empty()) {
        locked = lock.step();
    } else {
        // The reads go after the lock in its round trip: each sees what the writers before this
        // one left (a statement of a transaction at PostgreSQL's default isolation sees what was
        // committed when it starts, after the lock's statement took the row).
        std::vector<ServerStatement *> together{lock.r};
        together.insert(together.end(), alongside.begin(), alongside.end());
        std::vector<int> stepped = m_server->stepTogether(together);
        locked = stepped.front();
        if (codes)
            codes->assign(stepped.begin() + 1, stepped.end());
    }
    if (!wait && locked == SQLITE_DONE) {
        // Another writer holds them. Nothing was read or written: the ROLLBACK goes with the
        // connection's next statement.
        m_server->execUnawaited("ROLLBACK");
        busy = true;
        return std::nullopt;
    }
    if (locked != SQLITE_ROW)
        fail(codeFor(locked), QStringLiteral("Cannot lock the version"));
    return HeldVersions{lock.integer(0), lock.integer(1)};
}

void ServerStorage::openSavepoint(const char *name)
{
    // A savepoint's statements go with the commit's next statement, in its round trip (the group
    // holds the version counter's row, which the other instances' writes wait for, for fewer
    // round trips), or not at all when nothing of the commit is sent before its end.
    if (const int rc = m_server->openSavepoint(name); rc != SQLITE_OK)
        fail(codeFor(rc), QStringLiteral("SAVEPOINT ") + QLatin1String(name));
}

void ServerStorage::releaseSavepoint(const char *name)
{
    if (const int rc = m_server->releaseSavepoint(name); rc != SQLITE_OK)
        fail(codeFor(rc), QStringLiteral("RELEASE ") + QLatin1String(name));
}

int ServerStorage::undoSavepoint(const char *name)
{
    return m_server->undoSavepoint(name);
}

void ServerStorage::storeVersion(qint64 version)
{
    // The other instances on the database hear of the version once it is committed
    // (notifications go out at the commit, in commit order).
    // (Sent with the COMMIT: the counter's row is locked by this transaction since its start.)
    Stmt store = statement("WITH raised AS (UPDATE docdb_meta SET value = ?1 WHERE key = 'version' RETURNING value) "
                           "SELECT pg_notify('" + std::string(Engine::FeedChannel) + "', value::text) FROM raised",
                           false);
    StatementReset storing{store};
    store.bindInt(1, version);
    if (const int rc = store.stepLater(); rc != SQLITE_DONE)
        fail(codeFor(rc), QStringLiteral("Cannot raise the version"));
}

int ServerStorage::commit(bool &unknown)
{
    Stmt commit = statement("COMMIT", false);
    const int rc = commit.step();
    // A connection lost now may have taken the commit's answer, not the commit (unless it went
    // before the COMMIT ran: a write held back for it failed first).
    unknown = (rc & 0xFF) == SQLITE_IOERR && commit.r->mayHaveRun();
    commit.reset();
    return rc;
}

void ServerStorage::rollback()
{
    if (m_server->inTransaction())
        m_server->exec("ROLLBACK");
}

bool ServerStorage::beginRead(const std::string &exported, bool withFirstStatement)
{
    // A connection lost since the last read (the database restarted) is made again first.
    if (!m_server->reconnect())
        fail(QStringLiteral("unavailable"), QStringLiteral("Cannot reach the database"));
    // One snapshot for the whole read, taken by its first statement: it holds every commit
    // answered before this call (a commit is answered once the database has it). The catalog's
    // version and the store's are read in it (one statement), sent with the BEGIN, and, when the
    // caller waits for it, with the read's first statement too: one round trip.
    if (!m_readVersions)
        m_readVersions = m_server->prepare("SELECT c.value, v.value, (SELECT mark FROM docdb_marks WHERE version = v.value) "
                                           "FROM docdb_meta c, docdb_meta v WHERE c.key = 'catalog' AND v.key = 'version'");
    if (exported.empty()) {
        m_server->holdBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", *m_readVersions);
        m_versionsHeld = true;
        return withFirstStatement;
    }
    // Another transaction's snapshot, taken before any statement of this one, with the versions'
    // read in one round trip. (Its name is the database's own: hex digits and dashes.)
    if (!std::all_of(exported.begin(), exported.end(), [](char c) { return std::isxdigit(uchar(c)) || c == '-'; }))
        fail(QStringLiteral("internal"), QStringLiteral("Malformed snapshot name"));
    if (m_server->execBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY") != SQLITE_OK
        || m_server->execBeforeNext("SET TRANSACTION SNAPSHOT '" + exported + "'") != SQLITE_OK)
        fail(QStringLiteral("unavailable"), QStringLiteral("Cannot reach the database"));
    m_versionsHeld = false;
    return false;
}

Storage::ReadVersions ServerStorage::readVersions()
{
    ServerStatement &s = *m_readVersions;
    const int rc = std::exchange(m_versionsHeld, false) ? m_server->heldStep() : s.step();
    ReadVersions read;
    if (rc == SQLITE_ROW) {
        read.catalog = s.integer(0);
        read.version = s.integer(1);
        read.mark = s.integer(2);
    }
    s.reset();
    if (rc != SQLITE_ROW)
        fail(codeFor(rc), QStringLiteral("Cannot read the version"));
    return read;
}

void ServerStorage::endRead()
{
    // Versions held for a read that ran no statement are never sent: it began no transaction.
    if (std::exchange(m_versionsHeld, false))
        m_server->dropHeld();
    // A read-only transaction has nothing to keep: its COMMIT (which also ends one that failed)
    // goes with the connection's next statements (sendReadEnd() when it stays idle), without
    // waiting for the answer, which the connection's next use takes.
    if (m_server->inTransaction())
        m_server->execUnawaited("COMMIT");
}

bool ServerStorage::holdsReadEnd() const
{
    return m_server->holdsUnawaited();
}

void ServerStorage::sendReadEnd()
{
    m_server->sendUnawaited();
}

std::string ServerStorage::exportSnapshot()
{
    Stmt s = statement("SELECT pg_export_snapshot()", false);
    StatementReset reset{s};
    return s.step() == SQLITE_ROW ? s.string(0) : std::string();
}

std::function<std::unique_ptr<Storage>()> ServerStorage::readerOpener() const
{
    auto connect = m_server->connector();
    if (!connect)
        return {};
    return [connect = std::move(connect)]() -> std::unique_ptr<Storage> { return std::make_unique<ServerStorage>(connect()); };
}

void ServerStorage::keepCommits()
{
    // A commit is answered once its log is flushed (PostgreSQL's default, said again in case the
    // database or its role turned it off).
    execOrFail("SET synchronous_commit = on");
}

QStringList ServerStorage::weakenedDurability()
{
    Stmt s = statement("SELECT current_setting('fsync'), current_setting('synchronous_commit')", true);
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

} // namespace vindral::docdb
