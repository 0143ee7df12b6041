#include "backend/pg/SqliteImport.h"

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/pg/PgDatabase.h"
#include "device/Connectivity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace vindral::pq {

namespace {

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
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            if (tableMayBeMissing)
                return;
            refuse(QStringLiteral("não foi possível ler o banco de origem: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        }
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

std::string_view text(sqlite3_stmt *s, int column)
{
    return std::string_view(reinterpret_cast<const char *>(sqlite3_column_text(s, column)), size_t(sqlite3_column_bytes(s, column)));
}

std::string_view blob(sqlite3_stmt *s, int column)
{
    return std::string_view(static_cast<const char *>(sqlite3_column_blob(s, column)), size_t(sqlite3_column_bytes(s, column)));
}

QByteArray digest(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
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
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        if (QFile::exists(original + suffix) && !QFile::copy(original + suffix, copy + suffix))
            refuse(QStringLiteral("não foi possível copiar %1 para %2.").arg(original + suffix, work.path()));
    }
    {
        Connectivity offline;
        docdb::DocumentStore upToDate(copy, clock, offline);
    }

    // The database gets the engine's tables (or is refused as another application's) and must
    // hold no document yet.
    {
        Connectivity network;
        const std::unique_ptr<docdb::DocumentStore> store =
            docdb::openStoreOn(std::make_unique<PgDatabase>(target), clock, network);
    }
    Connection db(target);
    if (db.run("SELECT count(*) FROM docdb_collections", Params()).integer(0, 0) > 0
        || db.run("SELECT count(*) FROM docdb_meta WHERE key = 'version' AND value > 0", Params()).integer(0, 0) > 0)
        refuse(QStringLiteral("o banco %1 já tem documentos: a importação precisa de um banco vazio.").arg(target.shown));

    ImportReport report;
    Source source(copy);
    // Each document's digest as it left, by table number and row.
    std::vector<std::pair<std::string, std::vector<std::pair<qint64, QByteArray>>>> sent;
    Transaction tx(db);
    std::vector<std::pair<qint64, std::string>> collections;
    source.each("SELECT num, name FROM docdb_collections ORDER BY num", [&](sqlite3_stmt *s) {
        collections.emplace_back(sqlite3_column_int64(s, 0), std::string(text(s, 1)));
    });
    for (const auto &[num, name] : collections) {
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
        auto &digests = sent.emplace_back(data, std::vector<std::pair<qint64, QByteArray>>()).second;
        const std::string insert = "INSERT INTO " + data + "(rid, parent, id, data) VALUES($1, $2, $3, $4)";
        source.each("SELECT rid, parent, id, data FROM " + data + " ORDER BY rid", [&](sqlite3_stmt *s) {
            const qint64 rid = sqlite3_column_int64(s, 0);
            db.run(insert, Params().integer(rid).text(text(s, 1)).text(text(s, 2)).bytes(blob(s, 3)));
            digests.emplace_back(rid, digest(blob(s, 3)));
            ++report.documents;
        });
        db.exec(("SELECT setval(pg_get_serial_sequence('" + data + "', 'rid'), COALESCE(max(rid), 0) + 1, false) FROM " + data)
                    .c_str());
    }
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
    // The store's identity and version go with it: the applications' copies resume from them.
    source.each(
        "SELECT key, value FROM docdb_meta WHERE key IN ('instance', 'version')",
        [&](sqlite3_stmt *s) {
            db.run("INSERT INTO docdb_meta(key, value) VALUES($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   Params().text(text(s, 0)).integer(sqlite3_column_int64(s, 1)));
        });
    db.exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");

    // Each document as it arrived, against its digest when it left.
    for (const auto &[table, digests] : sent) {
        const Result rows = db.run("SELECT rid, data FROM " + table + " ORDER BY rid", Params());
        bool same = rows.rows() == int(digests.size());
        for (int i = 0; same && i < rows.rows(); ++i)
            same = rows.integer(i, 0) == digests[size_t(i)].first && digest(rows.view(i, 1)) == digests[size_t(i)].second;
        if (!same)
            refuse(QStringLiteral("os documentos de %1 não chegaram iguais ao banco %2; nada foi importado.")
                       .arg(QString::fromStdString(table), target.shown));
    }
    tx.commit();
    return report;
}

} // namespace vindral::pq
