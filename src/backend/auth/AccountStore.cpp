/*
 * Keeps accounts, sessions, one-time action codes, sign-in failures and e-mail budgets in SQL
 * tables, in a SQLite file or a database server. The constructors bring the tables up to date;
 * after that most methods run one or two short statements through StoreDatabase, which locks and
 * reports failures. Changes that must hold together go through transaction(), and callers can wrap
 * several calls in it as well. Rows are read and bound by position, so column lists, readAccount()
 * and bindAccount() have to change together. Instances sharing a server coordinate through
 * advisory locks, a shared key table and a numbered list of revocations.
 */
#include "backend/auth/AccountStore.h"

#include "backend/BackendError.h"
#include "backend/StoreDatabase.h"
#include "backend/docdb/ServerDatabase.h"

#include <sqlite3.h>

namespace vindral {

namespace {

// IF NOT EXISTS leaves an existing table as it is, so a column added here also needs an
// addColumnIfMissing() call in the constructor to reach existing files. No foreign keys tie
// sessions and action codes to users; removeAccount() deletes them itself.
const char *const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
    uid TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT,
    email_verified INTEGER NOT NULL DEFAULT 0,
    display_name TEXT NOT NULL DEFAULT '',
    photo_url TEXT NOT NULL DEFAULT '',
    providers TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    last_sign_in_at INTEGER NOT NULL,
    token_generation INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash BLOB PRIMARY KEY,
    uid TEXT NOT NULL,
    signed_in_at INTEGER NOT NULL,
    sid TEXT
);
CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid);
CREATE TABLE IF NOT EXISTS action_codes (
    code_hash BLOB PRIMARY KEY,
    mode TEXT NOT NULL,
    uid TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sign_in_failures (
    email TEXT PRIMARY KEY,
    failures INTEGER NOT NULL,
    window_start INTEGER NOT NULL,
    locked_until INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sign_in_failures_by_source (
    email TEXT NOT NULL,
    source TEXT NOT NULL,
    failures INTEGER NOT NULL,
    window_start INTEGER NOT NULL,
    locked_until INTEGER NOT NULL,
    PRIMARY KEY (email, source)
);
CREATE TABLE IF NOT EXISTS sign_in_sources (
    email TEXT NOT NULL,
    source TEXT NOT NULL,
    last_sign_in INTEGER NOT NULL,
    PRIMARY KEY (email, source)
);
CREATE TABLE IF NOT EXISTS account_emails_sent (
    budget TEXT NOT NULL,
    sent_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS account_emails_sent_budget ON account_emails_sent(budget, sent_at);
)sql";

// The same tables in a database server: whole numbers of 64 bits, bytes as bytes, and text that
// compares byte by byte as SQLite's does.
const char *const kServerSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
    uid text COLLATE "C" PRIMARY KEY,
    email text COLLATE "C" NOT NULL UNIQUE,
    password_hash text,
    email_verified bigint NOT NULL DEFAULT 0,
    display_name text NOT NULL DEFAULT '',
    photo_url text NOT NULL DEFAULT '',
    providers text NOT NULL DEFAULT '',
    created_at bigint NOT NULL,
    last_sign_in_at bigint NOT NULL,
    token_generation bigint NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash bytea PRIMARY KEY,
    uid text COLLATE "C" NOT NULL,
    signed_in_at bigint NOT NULL,
    sid text COLLATE "C"
);
CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid);
CREATE INDEX IF NOT EXISTS sessions_sid ON sessions(sid);
CREATE TABLE IF NOT EXISTS action_codes (
    code_hash bytea PRIMARY KEY,
    mode text NOT NULL,
    uid text COLLATE "C" NOT NULL,
    expires_at bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS sign_in_failures (
    email text COLLATE "C" PRIMARY KEY,
    failures bigint NOT NULL,
    window_start bigint NOT NULL,
    locked_until bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS sign_in_failures_by_source (
    email text COLLATE "C" NOT NULL,
    source text COLLATE "C" NOT NULL,
    failures bigint NOT NULL,
    window_start bigint NOT NULL,
    locked_until bigint NOT NULL,
    PRIMARY KEY (email, source)
);
CREATE TABLE IF NOT EXISTS sign_in_sources (
    email text COLLATE "C" NOT NULL,
    source text COLLATE "C" NOT NULL,
    last_sign_in bigint NOT NULL,
    PRIMARY KEY (email, source)
);
CREATE TABLE IF NOT EXISTS account_emails_sent (
    budget text COLLATE "C" NOT NULL,
    sent_at bigint NOT NULL
);
CREATE INDEX IF NOT EXISTS account_emails_sent_budget ON account_emails_sent(budget, sent_at);
CREATE TABLE IF NOT EXISTS server_keys (
    name text COLLATE "C" PRIMARY KEY,
    value bytea NOT NULL
);
CREATE TABLE IF NOT EXISTS session_revocations (
    seq bigint PRIMARY KEY,
    uid text COLLATE "C" NOT NULL,
    keep_session text COLLATE "C" NOT NULL,
    only_session text COLLATE "C" NOT NULL,
    instance text COLLATE "C" NOT NULL,
    revoked_at bigint NOT NULL
);
)sql";

StoreDatabase::Failures storeFailures()
{
    return {QStringLiteral("internal"), QStringLiteral("Erro no banco de contas:")};
}

using Statement = StoreDatabase::Statement;

// The order is a contract: readAccount() reads these by index from 0, and bindAccount() binds them
// as ?1 to ?10.
const char *const kAccountColumns =
    "uid, email, password_hash, email_verified, display_name, photo_url, providers, created_at, last_sign_in_at, "
    "token_generation";

// Needs a statement standing on a row whose columns follow kAccountColumns. A null password hash
// comes out as an empty one, the counterpart of bindNullableText() in bindAccount().
AccountStore::Account readAccount(const Statement &s)
{
    AccountStore::Account a;
    a.user.uid = s.text(0);
    a.user.email = s.text(1);
    a.passwordHash = s.text(2).toUtf8();
    a.user.emailVerified = s.integer(3) != 0;
    a.user.displayName = s.text(4);
    a.user.photoURL = s.text(5);
    // Stored joined by commas: "a,b" gives two providers, and the empty string gives an empty
    // list, not a list holding one empty name.
    a.user.providers = s.text(6).split(QLatin1Char(','), Qt::SkipEmptyParts);
    a.user.creationTime = QDateTime::fromMSecsSinceEpoch(s.integer(7), Qt::UTC);
    a.user.lastSignInTime = QDateTime::fromMSecsSinceEpoch(s.integer(8), Qt::UTC);
    a.tokenGeneration = s.integer(9);
    return a;
}

} // namespace

struct AccountStore::Db
{
    std::unique_ptr<StoreDatabase> db;
};

StoreDatabase &AccountStore::database() const
{
    return *d->db;
}

namespace {
// Spelled out whole, but in the order of kAccountColumns, because readAccount() reads this row
// too.
const char *const kAccountByUid =
    "SELECT uid, email, password_hash, email_verified, display_name, photo_url, providers, created_at, "
    "last_sign_in_at, token_generation FROM users WHERE uid = ?1";
const char *const kHasSession = "SELECT 1 FROM sessions WHERE sid = ?1 AND uid = ?2";

// Adds a column a file of an older build lacks.
void addColumnIfMissing(StoreDatabase &db, const char *table, const QString &column, const char *alter)
{
    bool has = false;
    {
        Statement columns(db, (QByteArray("PRAGMA table_info(") + table + ")").constData());
        while (columns.step())
            has = has || columns.text(1) == column;
    }
    if (!has)
        db.exec(alter);
}
} // namespace

AccountStore::AccountStore(const QString &file)
    : d(std::make_unique<Db>())
{
    // Each change is on the disk before it is answered (an account made, a session begun, a
    // password changed survive a power cut): the log is synced at every commit.
    d->db = std::make_unique<StoreDatabase>(file, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA secure_delete=ON;",
                                            storeFailures());
    // Makes what is missing in a new or older file; tables already there keep their old columns,
    // which the next two calls complete.
    d->db->exec(kSchema);
    // Files made before ID tokens could be revoked lack the generation.
    addColumnIfMissing(*d->db, "users", QStringLiteral("token_generation"),
                       "ALTER TABLE users ADD COLUMN token_generation INTEGER NOT NULL DEFAULT 0");
    // Files made before ID tokens named their session lack the session's public id (such
    // sessions get one when they next issue a token).
    addColumnIfMissing(*d->db, "sessions", QStringLiteral("sid"), "ALTER TABLE sessions ADD COLUMN sid TEXT");
    // Kept out of kSchema because it must follow the column's addition: on a file whose sessions
    // table lacks sid, creating this index earlier would fail.
    d->db->exec("CREATE INDEX IF NOT EXISTS sessions_sid ON sessions(sid)");
}

AccountStore::AccountStore(std::unique_ptr<docdb::ServerDatabase> server)
    : d(std::make_unique<Db>())
{
    d->db = std::make_unique<StoreDatabase>(std::move(server), storeFailures());
    // Servers started together on one database make the tables once.
    d->db->transaction([this] {
        // The lock lasts until the transaction ends, by commit or rollback, so nothing has to
        // release it. An instance that waited here then finds the tables made. The locks in
        // takeFromBudgets() and recordRevocation() use other numbers, so the three do not hold
        // each other up.
        d->db->exec("SELECT pg_advisory_xact_lock(7391037)");
        d->db->exec(kServerSchema);
    });
}

AccountStore::~AccountStore() = default;

// Store methods called inside fn join this transaction, including those that open one themselves.
// An exception leaving fn rolls everything back and reaches the caller.
void AccountStore::transaction(const std::function<void()> &fn)
{
    d->db->transaction(fn);
}

// Compares the address byte by byte, with no folding of case here, so callers must look it up in
// the form it was stored in. The column is unique, so one step is enough.
std::optional<AccountStore::Account> AccountStore::accountByEmail(const QString &email) const
{
    Statement s(*d->db, (QByteArray("SELECT ") + kAccountColumns + " FROM users WHERE email = ?1").constData());
    s.bind(1, email);
    if (!s.step())
        return std::nullopt;
    return readAccount(s);
}

std::optional<AccountStore::Account> AccountStore::accountByUid(const QString &uid) const
{
    Statement s(*d->db, kAccountByUid);
    s.bind(1, uid);
    if (!s.step())
        return std::nullopt;
    return readAccount(s);
}

// Looks up many accounts in one query. Uids that are unknown or whose e-mail is unverified are
// simply absent from the result, and a uid given twice yields one entry.
QHash<QString, QString> AccountStore::verifiedEmails(const QStringList &uids) const
{
    QHash<QString, QString> found;
    // Without this an empty list would produce "IN ()", which PostgreSQL rejects.
    if (uids.isEmpty())
        return found;
    QByteArray sql = "SELECT uid, email FROM users WHERE email_verified != 0 AND uid IN (";
    // Only placeholders are added to the text, numbered from 1: three uids give "IN (?1, ?2, ?3)".
    // The values are bound below. Each list length is a different text and so has its own kept
    // statement.
    for (qsizetype i = 0; i < uids.size(); ++i)
        sql += (i ? ", ?" : "?") + QByteArray::number(i + 1);
    sql += ')';
    Statement s(*d->db, sql.constData());
    for (qsizetype i = 0; i < uids.size(); ++i)
        s.bind(int(i + 1), uids[i]);
    while (s.step())
        found.insert(s.text(0), s.text(1));
    return found;
}

namespace {
// Shared by the INSERT and the UPDATE, which therefore number their parameters alike; ?1 is the
// uid, a value in the first and the WHERE key in the second.
void bindAccount(Statement &s, const AccountStore::Account &a)
{
    s.bind(1, a.user.uid)
        .bind(2, a.user.email)
        .bindNullableText(3, a.passwordHash)
        .bind(4, qint64(a.user.emailVerified ? 1 : 0))
        .bind(5, a.user.displayName)
        .bind(6, a.user.photoURL)
        .bind(7, a.user.providers.join(QLatin1Char(',')))
        .bind(8, a.user.creationTime.toMSecsSinceEpoch())
        .bind(9, a.user.lastSignInTime.toMSecsSinceEpoch())
        .bind(10, a.tokenGeneration);
}
} // namespace

void AccountStore::insertAccount(const Account &account)
{
    Statement s(*d->db, (QByteArray("INSERT INTO users (") + kAccountColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)").constData());
    bindAccount(s, account);
    s.step();
    // step() answers false for a refused constraint just as for a finished write, so without this
    // check a duplicate would pass for success.
    if (s.constraintFailed())
        throw BackendError(QStringLiteral("email-already-in-use"), QStringLiteral("Este e-mail já está em uso por outra conta."));
}

// Writes the whole row, not just what changed. A caller that alters one field should read the
// account and write it back inside one transaction(), or it may undo a change made in between. A
// uid without a row changes nothing and raises no error.
void AccountStore::updateAccount(const Account &account)
{
    Statement s(*d->db,
                "UPDATE users SET email = ?2, password_hash = ?3, email_verified = ?4, display_name = ?5, photo_url = ?6, "
                "providers = ?7, created_at = ?8, last_sign_in_at = ?9, token_generation = ?10 WHERE uid = ?1");
    bindAccount(s, account);
    s.step();
    if (s.constraintFailed())
        throw BackendError(QStringLiteral("email-already-in-use"), QStringLiteral("Este e-mail já está em uso por outra conta."));
}

void AccountStore::removeAccount(const QString &uid)
{
    // One transaction, so that a failure halfway cannot leave sessions or codes of an account that
    // is gone, or the account without them.
    transaction([&] {
        for (const char *sql : {"DELETE FROM sessions WHERE uid = ?1", "DELETE FROM action_codes WHERE uid = ?1",
                                "DELETE FROM users WHERE uid = ?1"}) {
            Statement s(*d->db, sql);
            s.bind(1, uid).step();
        }
    });
}

void AccountStore::insertSession(const QByteArray &tokenHash, const QString &uid, qint64 signedInAtMs, const QString &sid)
{
    Statement s(*d->db, "INSERT INTO sessions (token_hash, uid, signed_in_at, sid) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, tokenHash).bind(2, uid).bind(3, signedInAtMs).bind(4, sid).step();
}

std::optional<AccountStore::Session> AccountStore::session(const QByteArray &tokenHash) const
{
    Statement s(*d->db, "SELECT uid, signed_in_at, sid FROM sessions WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    if (!s.step())
        return std::nullopt;
    // A session stored before the sid column existed has a null there, which reads as an empty
    // string; setSessionId() fills it in.
    return Session{s.text(0), s.integer(1), s.text(2)};
}

// A hash without a session updates no row and is not reported.
void AccountStore::setSessionId(const QByteArray &tokenHash, const QString &sid)
{
    Statement s(*d->db, "UPDATE sessions SET sid = ?2 WHERE token_hash = ?1");
    s.bind(1, tokenHash).bind(2, sid).step();
}

// Both must match: a sid belonging to another uid is refused. A session whose sid is still null
// matches nothing, since SQL equality with null is not true.
bool AccountStore::hasSession(const QString &uid, const QString &sid) const
{
    Statement s(*d->db, kHasSession);
    s.bind(1, sid).bind(2, uid);
    return s.step();
}

void AccountStore::removeSession(const QByteArray &tokenHash)
{
    Statement s(*d->db, "DELETE FROM sessions WHERE token_hash = ?1");
    s.bind(1, tokenHash).step();
}

// Ends the uid's sessions except the one whose hash is `keep`. With an empty `keep` they all go:
// it is bound as empty bytes, which differ from each real hash. Bound as a null, the comparison
// would be null for each row and nothing would be deleted.
void AccountStore::removeSessionsOf(const QString &uid, const QByteArray &keep)
{
    Statement s(*d->db, "DELETE FROM sessions WHERE uid = ?1 AND token_hash != ?2");
    s.bind(1, uid).bind(2, keep).step();
}

void AccountStore::insertActionCode(const QByteArray &codeHash, const ActionCode &code)
{
    Statement s(*d->db, "INSERT INTO action_codes (code_hash, mode, uid, expires_at) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, codeHash).bind(2, code.mode).bind(3, code.uid).bind(4, code.expiresAtMs).step();
}

// Looks without using the code up and without judging its date: the caller compares expiresAtMs,
// and takeActionCode() is what spends the code.
std::optional<AccountStore::ActionCode> AccountStore::actionCode(const QByteArray &codeHash) const
{
    Statement s(*d->db, "SELECT mode, uid, expires_at FROM action_codes WHERE code_hash = ?1");
    s.bind(1, codeHash);
    if (!s.step())
        return std::nullopt;
    return ActionCode{s.text(0), s.text(1), s.integer(2)};
}

// Records one sending against all the budgets, or against none if one of them is full. The window
// slides: with a limit of 5, four rows within the last windowMs let this one in as the fifth, and
// the next is refused until the oldest row leaves the window.
bool AccountStore::takeFromBudgets(const QStringList &budgets, const QList<int> &limits, qint64 nowMs, qint64 windowMs)
{
    bool fits = true;
    transaction([&] {
        // Instances on one database count one after the other (a file's write transaction is
        // alone already).
        if (d->db->onServer())
            d->db->exec("SELECT pg_advisory_xact_lock(7391038)");
        // Removes old rows of all budgets by this call's window, not just those listed, so a call
        // with a shorter window forgets rows that a longer one would still count. A row exactly
        // windowMs old goes, in step with the strict "sent_at > ?2" below.
        Statement prune(*d->db, "DELETE FROM account_emails_sent WHERE sent_at <= ?1");
        prune.bind(1, nowMs - windowMs).step();
        for (qsizetype i = 0; i < budgets.size() && fits; ++i) {
            Statement count(*d->db, "SELECT count(*) FROM account_emails_sent WHERE budget = ?1 AND sent_at > ?2");
            // A budget without a matching limit gets 0 from value() and is refused. The loop stops
            // at the first full one.
            fits = count.bind(1, budgets[i]).bind(2, nowMs - windowMs).step() && count.integer(0) < limits.value(i);
        }
        // Returning normally still commits, so the pruning stays even when the sending is refused.
        if (!fits)
            return;
        // Inserts only after all budgets have been counted; otherwise a refusal by the second
        // would leave the first already charged.
        for (const QString &budget : budgets) {
            Statement insert(*d->db, "INSERT INTO account_emails_sent(budget, sent_at) VALUES(?1, ?2)");
            insert.bind(1, budget).bind(2, nowMs).step();
        }
    });
    return fits;
}

// Settles on one value per name: if one instance offers K1 and another K2, both get back whichever
// was stored first. The table exists only in the server's schema, so this is for a store on a
// database server.
QByteArray AccountStore::sharedKey(const QString &name, const QByteArray &offered)
{
    // The first instance's offer stays; instances starting together each read that one.
    QByteArray kept;
    transaction([&] {
        Statement insert(*d->db, "INSERT INTO server_keys(name, value) VALUES(?1, ?2) ON CONFLICT (name) DO NOTHING");
        insert.bind(1, name).bind(2, offered).step();
        // Read back rather than returning `offered`, because the insert does nothing when the name
        // is already taken.
        Statement read(*d->db, "SELECT value FROM server_keys WHERE name = ?1");
        if (read.bind(1, name).step())
            kept = read.bytes(0);
    });
    return kept;
}

void AccountStore::recordRevocation(const Revocation &revocation, qint64 nowMs, qint64 forgetBeforeMs)
{
    // A SQLite file has no session_revocations table, so there is nothing to record.
    if (!d->db->onServer())
        return;
    transaction([&] {
        // One writer at a time: the numbers then follow the commits' order, so that a reader that
        // read up to a number never meets a smaller one committed later.
        d->db->exec("SELECT pg_advisory_xact_lock(7391039)");
        // The next number comes from the table itself: 1 when it is empty, 9 when the highest is
        // 8. The aggregate yields exactly one row even from an empty table, so one row is inserted
        // either way.
        Statement insert(*d->db,
                         "INSERT INTO session_revocations(seq, uid, keep_session, only_session, instance, revoked_at) "
                         "SELECT coalesce(max(seq), 0) + 1, ?1, ?2, ?3, ?4, ?5 FROM session_revocations");
        insert.bind(1, revocation.uid)
            .bind(2, revocation.keepSession)
            .bind(3, revocation.onlySession)
            .bind(4, revocation.instance)
            .bind(5, nowMs)
            .step();
        // The newest stays whatever the clocks say: the numbering goes on from it.
        Statement prune(*d->db, "DELETE FROM session_revocations WHERE revoked_at < ?1 "
                                "AND seq < (SELECT max(seq) FROM session_revocations)");
        // If rows 7 and 8 are both past the date, 7 goes and 8 stays, so the next is 9. Were the
        // table emptied, numbering would restart at 1 and readers already at 8 would skip the new
        // rows.
        prune.bind(1, forgetBeforeMs).step();
        // Heard by the other instances once committed.
        Statement announce(*d->db, "SELECT pg_notify(?1, '')");
        // The payload is empty: a listener learns only that something changed and fetches the rows
        // with revocationsAfter().
        announce.bind(1, QString::fromLatin1(kRevocationChannel)).step();
    });
}

// Gives a starting point for revocationsAfter(): 0 stands before the first number, so nothing is
// skipped when the table is empty.
qint64 AccountStore::lastRevocation() const
{
    if (!d->db->onServer())
        return 0;
    Statement s(*d->db, "SELECT coalesce(max(seq), 0) FROM session_revocations");
    return s.step() ? s.integer(0) : 0;
}

// Reads over the connection it is given, not over this store's. StoreDatabase's lock, kept
// statements and failure handling do not apply, so the caller keeps other threads off `db` and the
// result codes are checked here. Rows come in ascending order, so the last one's seq is where the
// next read starts.
std::vector<AccountStore::Revocation> AccountStore::revocationsAfter(docdb::ServerDatabase &db, qint64 seq)
{
    const std::unique_ptr<docdb::ServerStatement> s =
        db.prepare("SELECT seq, uid, keep_session, only_session, instance FROM session_revocations WHERE seq > ?1 ORDER BY seq");
    s->bindInt(1, seq);
    std::vector<Revocation> out;
    // Copies the text out at once, because the view may not outlive the next step.
    const auto text = [&s](int column) {
        const std::string_view bytes = s->bytes(column);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    };
    int rc;
    while ((rc = s->step()) == SQLITE_ROW)
        out.push_back(Revocation{s->integer(0), text(1), text(2), text(3), text(4)});
    // The loop also ends on an error. Throwing drops the rows read so far, so that a partial list
    // is not taken for the complete one.
    if (rc != SQLITE_DONE)
        throw BackendError(QStringLiteral("unavailable"), db.errorMessage());
    return out;
}

// Spends a code: the delete itself is the test, so of two callers racing with the same code one
// sees a changed row and the other sees none. It does not look at the expiry date.
bool AccountStore::takeActionCode(const QByteArray &codeHash)
{
    Statement s(*d->db, "DELETE FROM action_codes WHERE code_hash = ?1");
    s.bind(1, codeHash).step();
    return s.changes() == 1;
}

void AccountStore::removeExpiredActionCodes(qint64 nowMs)
{
    // A code expires at its very millisecond: expires_at equal to nowMs is removed.
    Statement s(*d->db, "DELETE FROM action_codes WHERE expires_at <= ?1");
    s.bind(1, nowMs).step();
}

// An e-mail without a row gives a default Failures, so callers need no separate case for a first
// failure.
AccountStore::Failures AccountStore::failures(const QString &email) const
{
    Statement s(*d->db, "SELECT failures, window_start, locked_until FROM sign_in_failures WHERE email = ?1");
    s.bind(1, email);
    if (!s.step())
        return {};
    return Failures{int(s.integer(0)), s.integer(1), s.integer(2)};
}

// Replaces the stored counters and adds nothing to them. Counting one more failure is a read, a
// change and a write, which belong in one transaction() so that two attempts at once are both
// counted.
void AccountStore::setFailures(const QString &email, const Failures &f)
{
    Statement s(*d->db,
                "INSERT INTO sign_in_failures (email, failures, window_start, locked_until) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT(email) DO UPDATE SET failures = ?2, window_start = ?3, locked_until = ?4");
    s.bind(1, email).bind(2, qint64(f.count)).bind(3, f.windowStartMs).bind(4, f.lockedUntilMs).step();
}

void AccountStore::clearFailures(const QString &email)
{
    Statement s(*d->db, "DELETE FROM sign_in_failures WHERE email = ?1");
    s.bind(1, email).step();
}

// A row goes only when its window is old and its lock is over. One whose window began long ago but
// whose locked_until is still ahead of nowMs stays; deleting it would lift the lock early.
void AccountStore::pruneFailures(qint64 windowStartBeforeMs, qint64 nowMs)
{
    Statement s(*d->db, "DELETE FROM sign_in_failures WHERE window_start < ?1 AND locked_until <= ?2");
    s.bind(1, windowStartBeforeMs).bind(2, nowMs).step();
    Statement bySource(*d->db, "DELETE FROM sign_in_failures_by_source WHERE window_start < ?1 AND locked_until <= ?2");
    bySource.bind(1, windowStartBeforeMs).bind(2, nowMs).step();
}

// The same counters kept per pair of e-mail and source, in a table apart, so that failures from
// one source leave the others' counts alone.
AccountStore::Failures AccountStore::failuresFrom(const QString &email, const QString &source) const
{
    Statement s(*d->db,
                "SELECT failures, window_start, locked_until FROM sign_in_failures_by_source WHERE email = ?1 AND source = ?2");
    s.bind(1, email).bind(2, source);
    if (!s.step())
        return {};
    return Failures{int(s.integer(0)), s.integer(1), s.integer(2)};
}

void AccountStore::setFailuresFrom(const QString &email, const QString &source, const Failures &f)
{
    // The conflict target has to name the table's whole primary key; the same e-mail from another
    // source is a new row.
    Statement s(*d->db,
                "INSERT INTO sign_in_failures_by_source (email, source, failures, window_start, locked_until) "
                "VALUES (?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT(email, source) DO UPDATE SET failures = ?3, window_start = ?4, locked_until = ?5");
    s.bind(1, email).bind(2, source).bind(3, qint64(f.count)).bind(4, f.windowStartMs).bind(5, f.lockedUntilMs).step();
}

void AccountStore::clearFailuresFrom(const QString &email, const QString &source)
{
    Statement s(*d->db, "DELETE FROM sign_in_failures_by_source WHERE email = ?1 AND source = ?2");
    s.bind(1, email).bind(2, source).step();
}

// sinceMs is inclusive: a sign-in at exactly that moment still counts.
bool AccountStore::signedInFrom(const QString &email, const QString &source, qint64 sinceMs) const
{
    Statement s(*d->db, "SELECT 1 FROM sign_in_sources WHERE email = ?1 AND source = ?2 AND last_sign_in >= ?3");
    s.bind(1, email).bind(2, source).bind(3, sinceMs);
    return s.step();
}

// Keeps one row per e-mail and source, moving its date to atMs at each sign-in, so the table grows
// with the number of sources and not of sign-ins.
void AccountStore::rememberSignIn(const QString &email, const QString &source, qint64 atMs, qint64 forgetBeforeMs)
{
    Statement s(*d->db,
                "INSERT INTO sign_in_sources (email, source, last_sign_in) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(email, source) DO UPDATE SET last_sign_in = ?3");
    s.bind(1, email).bind(2, source).bind(3, atMs).step();
    // Only this e-mail's old sources are forgotten; other accounts are pruned at their own next
    // sign-in. A row dated exactly forgetBeforeMs stays, matching the inclusive test in
    // signedInFrom().
    Statement prune(*d->db, "DELETE FROM sign_in_sources WHERE email = ?1 AND last_sign_in < ?2");
    prune.bind(1, email).bind(2, forgetBeforeMs).step();
}

} // namespace vindral
