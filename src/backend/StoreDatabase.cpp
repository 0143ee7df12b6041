/*
 * Runs a store's SQL over either a local SQLite file or a database server's connection, both
 * answering with SQLite's result codes. A Statement locks the database for its whole life,
 * reconnects if need be, and borrows a prepared statement kept by its SQL text. Bad codes end in
 * fail(), which turns them into a BackendError; a refused constraint is only flagged, for the
 * caller to check. transaction() holds the same recursive lock, so statements and nested
 * transactions on that thread join it. On a server, post() queues work on a single thread and
 * hands the completion back to the asking thread.
 */
#include "backend/StoreDatabase.h"

#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"
#include "backend/docdb/ServerDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThreadPool>

#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcStoreDatabase, "vindral.backend.store")

namespace vindral {

namespace {

// A statement of a SQLite file, answering as a database server's does.
class FileStatement : public docdb::ServerStatement
{
public:
    FileStatement(sqlite3 *db, const std::string &sql)
        : m_db(db)
    {
        // The result is kept instead of thrown: with no statement the binds do nothing, and step()
        // returns this code, so bad SQL surfaces as a failed step.
        m_prepared = sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
        if (m_prepared != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~FileStatement() override { sqlite3_finalize(m_stmt); }

    // An empty value is bound as empty bytes, not as a null (a null pointer would be one).
    void bindBlob(int i, std::string_view bytes) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which the callers need: Statement::bind()
        // passes a view of a local buffer that is gone when it returns.
        if (m_stmt)
            sqlite3_bind_blob(m_stmt, i, bytes.empty() ? "" : bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bindText(int i, std::string_view utf8) override
    {
        if (m_stmt)
            sqlite3_bind_text(m_stmt, i, utf8.empty() ? "" : utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindInt(int i, qint64 value) override
    {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, i, value);
    }
    void bindNull(int i) override
    {
        if (m_stmt)
            sqlite3_bind_null(m_stmt, i);
    }
    int step() override { return m_stmt ? sqlite3_step(m_stmt) : m_prepared; }
    bool isNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    std::string_view bytes(int column) const override
    {
        // The blob is asked for before its size, since the first call may convert the value. A
        // null and a zero-length value both give an empty view; isNull() tells them apart. The
        // view lasts only until the next step or reset.
        const void *data = sqlite3_column_blob(m_stmt, column);
        return data ? std::string_view(static_cast<const char *>(data), size_t(sqlite3_column_bytes(m_stmt, column)))
                    : std::string_view();
    }
    void reset() override
    {
        if (!m_stmt)
            return;
        sqlite3_reset(m_stmt);
        // A reset alone keeps the bound values, and the next user of this kept statement would
        // inherit them.
        sqlite3_clear_bindings(m_stmt);
    }
    // SQLite counts per connection, not per statement: read it before another write runs.
    qint64 changes() const override { return sqlite3_changes64(m_db); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_prepared = SQLITE_OK;
};

class SqliteFile : public docdb::ServerDatabase
{
public:
    explicit SqliteFile(const QString &file)
        : m_file(file)
    {
        // SQLite creates a missing file but not a missing folder, so the folder comes first.
        privatefiles::makeDir(QFileInfo(file).absolutePath());
        privatefiles::prepareFile(file);
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
            != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed; it is null only when SQLite could not allocate it.
            const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
            sqlite3_close(m_db);
            m_db = nullptr;
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Não foi possível abrir %1: %2").arg(file, message));
        }
        // A lock held by another connection is waited for up to 5 seconds before SQLITE_BUSY comes
        // back.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~SqliteFile() override { sqlite3_close(m_db); }

    QString name() const override { return m_file; }
    std::unique_ptr<docdb::ServerStatement> prepare(const std::string &sql) override
    {
        return std::make_unique<FileStatement>(m_db, sql);
    }
    int exec(const std::string &sql) override { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }
    // SQLite leaves autocommit mode between BEGIN and its COMMIT or ROLLBACK.
    bool inTransaction() const override { return sqlite3_get_autocommit(m_db) == 0; }
    QString errorMessage() const override { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    int errorCode() const override { return sqlite3_errcode(m_db); }
    bool reconnect() override { return true; }

private:
    QString m_file;
    sqlite3 *m_db = nullptr;
};

} // namespace

StoreDatabase::StoreDatabase(const QString &file, const char *pragmas, Failures failures)
    : m_db(std::make_unique<SqliteFile>(file))
    , m_failures(std::move(failures))
{
    exec(pragmas);
}

StoreDatabase::StoreDatabase(std::unique_ptr<docdb::ServerDatabase> server, Failures failures)
    : m_db(std::move(server))
    , m_onServer(true)
    , m_failures(std::move(failures))
    , m_thread(std::make_unique<QThreadPool>())
{
    // One thread that never expires: jobs run one at a time, in the order they were started.
    m_thread->setMaxThreadCount(1);
    m_thread->setExpiryTimeout(-1);
}

StoreDatabase::~StoreDatabase()
{
    // The work under way ends before the connection it uses.
    if (m_thread)
        m_thread->waitForDone();
    // The statements go before their connection.
    m_kept.clear();
}

// The queued call runs where `home` lives, so the calling thread needs a running event loop for
// `done` to be reached. Nothing here catches what `job` throws; Apart's job stores its exception
// itself and rethrows it on resuming.
void StoreDatabase::post(std::function<void()> job, std::function<void()> done)
{
    auto *home = new QObject; // lives in the calling thread
    m_thread->start([job = std::move(job), done = std::move(done), home] {
        job();
        QMetaObject::invokeMethod(home, [home, done] {
            home->deleteLater();
            done();
        }, Qt::QueuedConnection);
    });
}

void StoreDatabase::fail(int code, const char *what) const
{
    const QString message = QStringLiteral("%1: %2").arg(QLatin1String(what), m_db->errorMessage());
    qCWarning(lcStoreDatabase).noquote() << m_failures.prefix << message;
    // A database server out of reach, or one asking for another try, is a failure of the moment.
    // Its details (the database's address among them) stay in the server's log: the caller, who
    // may be any client, hears only that.
    const int primary = code & 0xff;
    // The low byte is the primary code: an extended 266 (10 + 256) gives 10, SQLITE_IOERR. On a
    // SQLite file the same codes fall through to the store's own code below.
    if (m_onServer && (primary == SQLITE_IOERR || primary == SQLITE_BUSY))
        throw BackendError(QStringLiteral("unavailable"),
                           QStringLiteral("%1 o banco de dados do servidor está fora de alcance; tente de novo em instantes.")
                               .arg(m_failures.prefix));
    throw BackendError(m_failures.code, QStringLiteral("%1 %2").arg(m_failures.prefix, message));
}

// Inside a transaction a new connection would not have its BEGIN, and the remaining statements
// would apply on their own.
void StoreDatabase::ensureConnected()
{
    if (m_transactions == 0 && !m_db->reconnect())
        fail(m_db->errorCode(), "connect");
}

void StoreDatabase::exec(const char *sql)
{
    const std::lock_guard lock(m_mutex);
    ensureConnected();
    if (const int rc = m_db->exec(sql); rc != SQLITE_OK && rc != SQLITE_DONE)
        fail(rc, "exec");
}

void StoreDatabase::transaction(const std::function<void()> &fn)
{
    const std::lock_guard lock(m_mutex);
    if (m_transactions > 0) {
        // A nested call has no rollback of its own: its exception must travel out of the outermost
        // transaction for the work to be undone.
        fn();
        return;
    }
    // IMMEDIATE takes SQLite's write lock at the start, so that a transaction that reads first
    // cannot be refused later when it turns to writing.
    exec(m_onServer ? "BEGIN" : "BEGIN IMMEDIATE");
    ++m_transactions;
    try {
        fn();
    } catch (...) {
        --m_transactions;
        // Called on the connection directly, with its result ignored, so that a failing rollback
        // does not replace the exception under way.
        m_db->exec("ROLLBACK");
        throw;
    }
    --m_transactions;
    try {
        exec("COMMIT");
    } catch (...) {
        // A commit that failed leaves the transaction open on SQLite: nothing of it stays.
        if (m_db->inTransaction())
            m_db->exec("ROLLBACK");
        throw;
    }
}

StoreDatabase::Statement::Statement(StoreDatabase &db, const char *sql)
    : m_db(db)
    , m_lock(db.m_mutex)
{
    db.ensureConnected();
    Kept &kept = db.m_kept[sql];
    if (!kept.statement)
        kept.statement = db.m_db->prepare(sql);
    // The same SQL may be asked for again while an outer Statement is still reading its rows;
    // sharing the kept one would reset that reading, so this use gets its own.
    if (kept.inUse) {
        m_own = db.m_db->prepare(sql);
        m_statement = m_own.get();
    } else {
        kept.inUse = true;
        // The pointer stays valid while other texts are added, because std::map does not move its
        // elements.
        m_inUse = &kept.inUse;
        m_statement = kept.statement.get();
    }
}

// The lock is released after this body, and after m_own is destroyed, as members go in reverse
// order of declaration.
StoreDatabase::Statement::~Statement()
{
    m_statement->reset();
    if (m_inUse)
        *m_inUse = false;
}

StoreDatabase::Statement &StoreDatabase::Statement::bind(int i, const QString &v)
{
    const QByteArray utf8 = v.toUtf8();
    m_statement->bindText(i, std::string_view(utf8.constData(), size_t(utf8.size())));
    return *this;
}

StoreDatabase::Statement &StoreDatabase::Statement::bind(int i, const QByteArray &v)
{
    m_statement->bindBlob(i, std::string_view(v.constData(), size_t(v.size())));
    return *this;
}

StoreDatabase::Statement &StoreDatabase::Statement::bindNullableText(int i, const QByteArray &v)
{
    // Bound as text, unlike bind() with a QByteArray, which binds a blob. The null reads back as
    // an empty value.
    if (v.isEmpty())
        m_statement->bindNull(i);
    else
        m_statement->bindText(i, std::string_view(v.constData(), size_t(v.size())));
    return *this;
}

StoreDatabase::Statement &StoreDatabase::Statement::bind(int i, qint64 v)
{
    m_statement->bindInt(i, v);
    return *this;
}

bool StoreDatabase::Statement::step()
{
    const int rc = m_statement->step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Extended codes count too: 2067 (a UNIQUE refusal) has the low byte 19, SQLITE_CONSTRAINT.
    // The flag is not cleared by later steps of this Statement.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        m_constraint = true;
        return false;
    }
    m_db.fail(rc, "step");
}

bool StoreDatabase::Statement::isNull(int col) const
{
    return m_statement->isNull(col);
}

QString StoreDatabase::Statement::text(int col) const
{
    const std::string_view v = m_statement->bytes(col);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

QByteArray StoreDatabase::Statement::bytes(int col) const
{
    const std::string_view v = m_statement->bytes(col);
    // Copies, since the view points into memory the statement owns.
    return QByteArray(v.data(), qsizetype(v.size()));
}

qint64 StoreDatabase::Statement::integer(int col) const
{
    return m_statement->integer(col);
}

qint64 StoreDatabase::Statement::changes() const
{
    return m_statement->changes();
}

} // namespace vindral
