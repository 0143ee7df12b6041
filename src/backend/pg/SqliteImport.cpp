/*
 * Copies a server folder's SQLite data into an empty PostgreSQL database and proves the copy
 * before keeping it. The source files are first duplicated into a temporary folder and opened once
 * by their stores, so that their layout is current, then read through Source. The target gets its
 * tables from the same store classes and must turn out to be empty. One transaction then carries
 * collections, feed, accounts and file metadata, while digests are gathered from each document and
 * from each account or file row as it leaves. The rows are read back and compared with those
 * digests, and the commit comes last, so a refusal on the way leaves the transaction uncommitted.
 */
#include "backend/pg/SqliteImport.h"

#include "backend/BackendError.h"
#include "backend/auth/AccountStore.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/pg/PgDatabase.h"
#include "backend/storage/FileStore.h"
#include "device/Connectivity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace vindral::pq {

namespace {

// Reports by throwing, so a refusal raised inside a row callback or a check also leaves
// importSqlite() before its commit.
[[noreturn]] void refuse(const QString &message)
{
    throw BackendError(QStringLiteral("failed-precondition"), message);
}

// A read-only SQLite connection, closed when it goes.
class Source
{
public:
    explicit Source(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            refuse(QStringLiteral("não foi possível ler %1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    ~Source() { sqlite3_close_v2(m_db); }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    // Runs `sql` and gives each row to `row`; a table that does not exist gives no rows.
    template<typename Row>
    void each(const std::string &sql, Row row, bool tableMayBeMissing = false)
    {
        sqlite3_stmt *s = nullptr;
        // With `tableMayBeMissing` set, a statement that cannot be prepared counts as an empty
        // table. Finalizing the null statement left by a failed prepare does nothing.
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            if (tableMayBeMissing)
                return;
            refuse(QStringLiteral("não foi possível ler o banco de origem: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        }
        // Kept after the loop because stepping ends both at the last row and on an error. Only
        // SQLITE_DONE means the whole table was read; without the test below, a read that broke
        // off halfway would pass for a short table.
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            row(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            refuse(QStringLiteral("não foi possível ler o banco de origem: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

private:
    sqlite3 *m_db = nullptr;
};

// The view points into memory SQLite owns, which lasts until the statement is stepped again or
// finalized, so it must be used or copied inside the row callback. A null column gives an empty
// view, the same as empty text; copyTable() therefore tests for null before calling this.
std::string_view text(sqlite3_stmt *s, int column)
{
    return std::string_view(reinterpret_cast<const char *>(sqlite3_column_text(s, column)), size_t(sqlite3_column_bytes(s, column)));
}

// Has the same lifetime as text(): the bytes are gone once the statement moves to its next row.
std::string_view blob(sqlite3_stmt *s, int column)
{
    return std::string_view(static_cast<const char *>(sqlite3_column_blob(s, column)), size_t(sqlite3_column_bytes(s, column)));
}

QByteArray digest(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
}

// A table of the accounts or of the file metadata, as both databases hold it: its columns, each
// a whole number ('i'), text ('t') or bytes ('b'), any of them possibly null.
struct Table
{
    const char *name;
    std::vector<std::pair<const char *, char>> columns;

    // The order matters: the SELECT on both sides, the INSERT and the loops over the values all
    // match columns by position in `columns`.
    std::string columnList() const
    {
        std::string list;
        for (const auto &[column, type] : columns)
            list += (list.empty() ? "" : ", ") + std::string(column);
        return list;
    }
};

// A column missing from these lists would be neither copied nor compared, so the check in
// copyTable() would still pass. A new column in one of these tables has to be added here too.
const std::vector<Table> &accountTables()
{
    static const std::vector<Table> tables{
        {"users",
         {{"uid", 't'}, {"email", 't'}, {"password_hash", 't'}, {"email_verified", 'i'}, {"display_name", 't'},
          {"photo_url", 't'}, {"providers", 't'}, {"created_at", 'i'}, {"last_sign_in_at", 'i'}, {"token_generation", 'i'}}},
        {"sessions", {{"token_hash", 'b'}, {"uid", 't'}, {"signed_in_at", 'i'}, {"sid", 't'}}},
        {"action_codes", {{"code_hash", 'b'}, {"mode", 't'}, {"uid", 't'}, {"expires_at", 'i'}}},
        {"sign_in_failures", {{"email", 't'}, {"failures", 'i'}, {"window_start", 'i'}, {"locked_until", 'i'}}},
        {"sign_in_failures_by_source",
         {{"email", 't'}, {"source", 't'}, {"failures", 'i'}, {"window_start", 'i'}, {"locked_until", 'i'}}},
        {"sign_in_sources", {{"email", 't'}, {"source", 't'}, {"last_sign_in", 'i'}}},
    };
    return tables;
}

const Table &fileTable()
{
    static const Table table{"objects",
                             {{"path", 't'}, {"content_type", 't'}, {"size", 'i'}, {"md5", 't'}, {"tokens", 't'},
                              {"metadata", 't'}, {"created_ms", 'i'}, {"updated_ms", 'i'}, {"file", 't'}}};
    return table;
}

// One row's values in one form whatever the database: a null, a whole number or the bytes.
class RowDigest
{
public:
    // The three forms start with different letters, so a null, a zero and an empty text give
    // different digests: "n", "i0;" and "x0:".
    void null() { m_hash.addData("n"); }
    void integer(qint64 v) { m_hash.addData(QByteArray("i") + QByteArray::number(v) + ';'); }
    // The length goes before the bytes so that neighbouring columns cannot run together. The pair
    // "ab", "c" is hashed as "x2:abx1:c", while "a", "bc" is hashed as "x1:ax2:bc"; without
    // lengths both would be "abc".
    void bytes(std::string_view v)
    {
        m_hash.addData(QByteArray("x") + QByteArray::number(qsizetype(v.size())) + ':');
        m_hash.addData(QByteArrayView(v.data(), qsizetype(v.size())));
    }
    QByteArray result() const { return m_hash.result(); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

// Copies every row of `table` from the source file into the database, then reads them back there
// and compares them, as a whole, with what left. Returns the rows copied.
qint64 copyTable(Source &source, Connection &db, const Table &table, const Address &target)
{
    const std::string columns = table.columnList();
    // Builds one numbered placeholder for each column. For sessions the result is INSERT INTO
    // sessions(token_hash, uid, signed_in_at, sid) VALUES($1, $2, $3, $4).
    std::string insert = "INSERT INTO " + std::string(table.name) + "(" + columns + ") VALUES(";
    for (size_t i = 0; i < table.columns.size(); ++i)
        insert += (i ? ", $" : "$") + std::to_string(i + 1);
    insert += ")";
    std::vector<QByteArray> sent;
    source.each("SELECT " + columns + " FROM " + table.name, [&](sqlite3_stmt *s) {
        Params params;
        RowDigest row;
        for (int i = 0; i < int(table.columns.size()); ++i) {
            const char type = table.columns[size_t(i)].second;
            if (sqlite3_column_type(s, i) == SQLITE_NULL) {
                // A null is sent with the PostgreSQL type that matches the column's letter, since
                // it has no value to show its type.
                params.null(type == 'i' ? "int8" : type == 'b' ? "bytea" : "text");
                row.null();
            } else if (type == 'i') {
                params.integer(sqlite3_column_int64(s, i));
                row.integer(sqlite3_column_int64(s, i));
            } else {
                const std::string_view v = type == 'b' ? blob(s, i) : text(s, i);
                if (type == 'b')
                    params.bytes(v);
                else
                    params.text(v);
                // Text and bytes are hashed alike, by their raw bytes, which is also how the rows
                // read back are hashed below.
                row.bytes(v);
            }
        }
        db.run(insert, params);
        sent.push_back(row.result());
    });
    // Reads through the connection that did the inserts, so the rows are visible although the
    // transaction is still open.
    const Result rows = db.run("SELECT " + columns + " FROM " + table.name, Params());
    std::vector<QByteArray> arrived;
    for (int r = 0; r < rows.rows(); ++r) {
        RowDigest row;
        for (int i = 0; i < int(table.columns.size()); ++i) {
            if (rows.isNull(r, i))
                row.null();
            else if (table.columns[size_t(i)].second == 'i')
                row.integer(rows.integer(r, i));
            else
                row.bytes(rows.view(r, i));
        }
        arrived.push_back(row.result());
    }
    // Neither SELECT asks for an order, so the row digests are sorted before they are compared.
    // The vectors are equal only when each digest occurs the same number of times on both sides,
    // so a lost or doubled row shows as well as a changed one.
    std::sort(sent.begin(), sent.end());
    std::sort(arrived.begin(), arrived.end());
    if (sent != arrived)
        refuse(QStringLiteral("a tabela %1 não chegou igual ao banco %2; nada foi importado.")
                   .arg(QLatin1String(table.name), target.shown));
    return qint64(sent.size());
}

// A copy of one of the folder's SQLite files (with its log) in `work`; false when the folder has
// none.
bool copyFile(const QString &dataDir, const QString &name, const QString &work)
{
    const QString original = QDir(dataDir).filePath(name);
    if (!QFile::exists(original))
        return false;
    const QString copy = QDir(work).filePath(name);
    // The "-wal" file holds commits that SQLite may not have moved into the main file yet. Copying
    // the main file alone could lose the latest writes.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        if (QFile::exists(original + suffix) && !QFile::copy(original + suffix, copy + suffix))
            refuse(QStringLiteral("não foi possível copiar %1 para %2.").arg(original + suffix, work));
    }
    return true;
}

} // namespace

ImportReport importSqlite(const QString &dataDir, const Address &target, Clock &clock)
{
    const QString original = QDir(dataDir).filePath(QStringLiteral("vindral.db"));
    if (!QFile::exists(original))
        refuse(QStringLiteral("a pasta %1 não tem o banco de um servidor (vindral.db).").arg(dataDir));
    // A copy, so that the folder stays as it was (opening the file would bring an older one to
    // today's layout, in place).
    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("vindral.db"));
    // The result is not needed here: the file was just seen to exist, and a copy that fails
    // throws.
    copyFile(dataDir, QStringLiteral("vindral.db"), work.path());
    const bool hasAccounts = copyFile(dataDir, QStringLiteral("accounts.db"), work.path());
    const bool hasFiles = copyFile(dataDir, QStringLiteral("files.sqlite"), work.path());
    {
        // Opening the copies with their own store classes is what updates their layout. The inner
        // scope destroys these stores before the same files are opened read-only as sources below.
        Connectivity offline;
        docdb::DocumentStore upToDate(copy, clock, offline);
        if (hasAccounts)
            AccountStore accountsUpToDate(work.filePath(QStringLiteral("accounts.db")));
        if (hasFiles)
            FileStore filesUpToDate(work.path(), QStringLiteral("importacao"), QUrl(), clock);
    }

    // The database gets the engine's tables (or is refused as another application's) and must
    // hold no document yet.
    // So do the accounts and the file metadata, as the server makes them (the file store's
    // folder is the work folder's: no file is stored here).
    {
        // These stores are made only for the tables they set up, and are gone before the import
        // opens its own connection.
        Connectivity network;
        const std::unique_ptr<docdb::DocumentStore> store =
            docdb::openStoreOn(std::make_unique<PgDatabase>(target), clock, network);
        AccountStore accounts(std::make_unique<PgDatabase>(target));
        FileStore files(work.path(), QStringLiteral("importacao"), QUrl(), clock, std::make_unique<PgDatabase>(target));
    }
    Connection db(target);
    // Asks for more than stored collections: a document version above zero, a user or a file's
    // metadata is also enough to refuse. This runs after the stores above, because the queries
    // need their tables to exist.
    if (db.run("SELECT count(*) FROM docdb_collections", Params()).integer(0, 0) > 0
        || db.run("SELECT count(*) FROM docdb_meta WHERE key = 'version' AND value > 0", Params()).integer(0, 0) > 0
        || db.run("SELECT count(*) FROM users", Params()).integer(0, 0) > 0
        || db.run("SELECT count(*) FROM objects", Params()).integer(0, 0) > 0)
        refuse(QStringLiteral("o banco %1 já tem documentos: a importação precisa de um banco vazio.").arg(target.shown));

    ImportReport report;
    Source source(copy);
    // Each document's digest as it left, by table number and row.
    std::vector<std::pair<std::string, std::vector<std::pair<qint64, QByteArray>>>> sent;
    // Opened before the first insert. PostgreSQL keeps CREATE TABLE inside the transaction too, so
    // without the commit the collection tables disappear along with their rows.
    Transaction tx(db);
    std::vector<std::pair<qint64, std::string>> collections;
    source.each("SELECT num, name FROM docdb_collections ORDER BY num", [&](sqlite3_stmt *s) {
        collections.emplace_back(sqlite3_column_int64(s, 0), std::string(text(s, 1)));
    });
    for (const auto &[num, name] : collections) {
        // The collection's number is kept because the table names are built from it: number 3 is
        // read from d_3 and written to d_3, with a_3 beside it.
        const std::string data = "d_" + std::to_string(num);
        const std::string arrays = "a_" + std::to_string(num);
        db.run("INSERT INTO docdb_collections(num, name) VALUES($1, $2)", Params().integer(num).text(std::string_view(name)));
        // The tables the engine makes for a collection (Engine::createTable); key columns, array
        // members and indexes come back as queries ask for them.
        db.exec(("CREATE TABLE " + data
                 + "(rid bigserial PRIMARY KEY, parent text COLLATE \"C\" NOT NULL, id text COLLATE \"C\" NOT NULL, "
                   "data bytea NOT NULL)")
                    .c_str());
        db.exec(("CREATE UNIQUE INDEX " + data + "_path ON " + data + "(parent, id)").c_str());
        db.exec(("CREATE TABLE " + arrays
                 + "(field text COLLATE \"C\" NOT NULL, elem bytea NOT NULL, rid bigint NOT NULL, PRIMARY KEY(field, elem, rid))")
                    .c_str());
        // The reference points into `sent` and holds until the next emplace_back there, which
        // happens only in the next turn of the loop.
        auto &digests = sent.emplace_back(data, std::vector<std::pair<qint64, QByteArray>>()).second;
        const std::string insert = "INSERT INTO " + data + "(rid, parent, id, data) VALUES($1, $2, $3, $4)";
        source.each("SELECT rid, parent, id, data FROM " + data + " ORDER BY rid", [&](sqlite3_stmt *s) {
            const qint64 rid = sqlite3_column_int64(s, 0);
            db.run(insert, Params().integer(rid).text(text(s, 1)).text(text(s, 2)).bytes(blob(s, 3)));
            // Keeps the rid beside the digest, in rid order, so that the final check can walk both
            // lists side by side.
            digests.emplace_back(rid, digest(blob(s, 3)));
            ++report.documents;
        });
        // Rows were inserted with explicit rids, which does not move the sequence behind
        // bigserial. With a highest rid of 7 the sequence is set to 8 and, because of `false`,
        // gives 8 next; an empty table starts at 1. Without this, new documents would collide with
        // imported rids.
        db.exec(("SELECT setval(pg_get_serial_sequence('" + data + "', 'rid'), COALESCE(max(rid), 0) + 1, false) FROM " + data)
                    .c_str());
    }
    // The collection numbers were inserted explicitly as well, so their sequence needs the same
    // step forward.
    db.exec("SELECT setval(pg_get_serial_sequence('docdb_collections', 'num'), COALESCE(max(num), 0) + 1, false) "
            "FROM docdb_collections");
    source.each(
        "SELECT version, path, deleted FROM docdb_changes",
        [&](sqlite3_stmt *s) {
            db.run("INSERT INTO docdb_changes(version, path, deleted) VALUES($1, $2, $3)",
                   Params().integer(sqlite3_column_int64(s, 0)).text(text(s, 1)).integer(sqlite3_column_int64(s, 2)));
            ++report.changes;
        },
        true);
    source.each(
        "SELECT uid, client, mutation, version FROM docdb_clients",
        [&](sqlite3_stmt *s) {
            db.run("INSERT INTO docdb_clients(uid, client, mutation, version) VALUES($1, $2, $3, $4)",
                   Params().text(text(s, 0)).text(text(s, 1)).integer(sqlite3_column_int64(s, 2)).integer(sqlite3_column_int64(s, 3)));
            ++report.clients;
        },
        true);
    // The marks of its versions too, which the applications' copies name when they resume.
    source.each(
        "SELECT version, mark FROM docdb_marks",
        [&](sqlite3_stmt *s) {
            db.run("INSERT INTO docdb_marks(version, mark) VALUES($1, $2)",
                   Params().integer(sqlite3_column_int64(s, 0)).integer(sqlite3_column_int64(s, 1)));
        },
        true);
    // The store's identity and version go with it: the applications' copies resume from them.
    source.each(
        "SELECT key, value FROM docdb_meta WHERE key IN ('instance', 'version')",
        [&](sqlite3_stmt *s) {
            // The stores opened earlier may already have written these keys in the target, so the
            // source's value replaces what is there instead of failing on the duplicate. This read
            // does not pass the flag for a missing table, so a source without docdb_meta is
            // refused.
            db.run("INSERT INTO docdb_meta(key, value) VALUES($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   Params().text(text(s, 0)).integer(sqlite3_column_int64(s, 1)));
        });
    db.exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");

    if (hasAccounts) {
        Source accounts(work.filePath(QStringLiteral("accounts.db")));
        for (const Table &table : accountTables()) {
            const qint64 rows = copyTable(accounts, db, table, target);
            // The names are char pointers; wrapping one in a string_view compares the text and not
            // the addresses. Only the rows of users are reported as accounts, though the other
            // tables are copied and checked as well.
            if (std::string_view(table.name) == "users")
                report.accounts = rows;
        }
    }
    if (hasFiles) {
        Source files(work.filePath(QStringLiteral("files.sqlite")));
        report.files = copyTable(files, db, fileTable(), target);
    }

    // Each document as it arrived, against its digest when it left.
    for (const auto &[table, digests] : sent) {
        const Result rows = db.run("SELECT rid, data FROM " + table + " ORDER BY rid", Params());
        // The row count is compared first, which also keeps the index into `digests` within range.
        // After that the loop stops at the first rid or digest that differs.
        bool same = rows.rows() == int(digests.size());
        for (int i = 0; same && i < rows.rows(); ++i)
            same = rows.integer(i, 0) == digests[size_t(i)].first && digest(rows.view(i, 1)) == digests[size_t(i)].second;
        if (!same)
            refuse(QStringLiteral("os documentos de %1 não chegaram iguais ao banco %2; nada foi importado.")
                       .arg(QString::fromStdString(table), target.shown));
    }
    // Comes after all the comparisons: an earlier commit would keep data that a later check
    // refuses.
    tx.commit();
    return report;
}

} // namespace vindral::pq
