#include "backend/docdb/Migration.h"

#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"
#include "backend/docdb/Encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcMigration, "vindral.docdb.migration")

namespace vindral::docdb::migration {

namespace {

// A failed step: the old file is untouched, the open fails and the next one starts over.
[[noreturn]] void abortWith(const QString &file, const QString &what, sqlite3 *db = nullptr)
{
    const QString detail = db ? QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    throw BackendError(QStringLiteral("aborted"),
                       QStringLiteral("Cannot bring the database %1 up to date (%2%3); it was left as it was")
                           .arg(file, what, detail));
}

struct Connection
{
    sqlite3 *db = nullptr;
    ~Connection() { close(); }
    void close()
    {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }
};

bool openFile(Connection &c, const QString &file, int flags)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &c.db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return false;
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, 10000);
    return true;
}

bool exec(sqlite3 *db, const std::string &sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The layout version, -1 when the file holds no document database (new or empty).
qint64 formatOf(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    qint64 format = -1;
    if (sqlite3_prepare_v2(db, "SELECT value FROM docdb_meta WHERE key = 'format'", -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        format = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return format;
}

bool hasTable(sqlite3 *db, const char *name)
{
    sqlite3_stmt *s = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(s) == SQLITE_ROW;
    }
    sqlite3_finalize(s);
    return found;
}

// Copies the whole database `from` into `to` (made owner-only first) with the backup API.
bool copyDatabase(sqlite3 *from, const QString &to)
{
    QFile::remove(to);
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(to + QLatin1String(suffix));
    if (!privatefiles::prepareFile(to))
        return false;
    Connection target;
    if (!openFile(target, to, SQLITE_OPEN_READWRITE))
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", from, "main");
    if (!backup)
        return false;
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return false;
    // The copy's pages are on disk before anything relies on it.
    return exec(target.db, "PRAGMA journal_mode=DELETE") && sqlite3_errcode(target.db) == SQLITE_OK;
}

bool syncPath(const QString &path, bool directory)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    Q_UNUSED(directory);
    return true;
#endif
}

// Rewrites every stored document of a table's column in today's stored form.
bool recodeColumn(sqlite3 *db, const std::string &table, const std::string &key, const std::string &column)
{
    sqlite3_stmt *read = nullptr, *write = nullptr;
    const std::string select = "SELECT " + key + ", " + column + " FROM " + table + " WHERE " + column + " IS NOT NULL";
    const std::string update = "UPDATE " + table + " SET " + column + " = ?2 WHERE " + key + " = ?1";
    bool ok = sqlite3_prepare_v2(db, select.c_str(), -1, &read, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(db, update.c_str(), -1, &write, nullptr) == SQLITE_OK;
    std::string recoded;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        recoded.clear();
        if (!detail::recodeStored(static_cast<const char *>(sqlite3_column_blob(read, 1)), sqlite3_column_bytes(read, 1),
                                  recoded))
            continue; // not a document this build can read: kept as it is
        sqlite3_bind_value(write, 1, sqlite3_column_value(read, 0));
        sqlite3_bind_blob(write, 2, recoded.data(), int(recoded.size()), SQLITE_STATIC);
        ok = sqlite3_step(write) == SQLITE_DONE;
        sqlite3_reset(write);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    return ok;
}

// Layout 1 indexed fields through expressions over a function of this program's; layout 2 keeps
// key columns instead (the engine makes them as queries need them).
bool upgradeFrom1(sqlite3 *db)
{
    std::vector<std::string> old;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%vkey(%'", -1, &s, nullptr)
        != SQLITE_OK)
        return false;
    while (sqlite3_step(s) == SQLITE_ROW)
        old.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string &name : old)
        if (!exec(db, "DROP INDEX IF EXISTS \"" + name + "\""))
            return false;
    return exec(db, "UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");
}

// Layout 3 stores whole numbers, timestamps and container lengths in fewer bytes: every stored
// document (and each base copy of the offline cache) is written again.
bool upgradeFrom2(sqlite3 *db)
{
    std::vector<std::string> tables;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT num FROM docdb_collections", -1, &s, nullptr) != SQLITE_OK)
        return false;
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.push_back("d_" + std::to_string(sqlite3_column_int64(s, 0)));
    sqlite3_finalize(s);
    for (const std::string &t : tables)
        if (!recodeColumn(db, t, "rid", "data"))
            return false;
    if (hasTable(db, "sync_docs") && !recodeColumn(db, "sync_docs", "path", "base"))
        return false;
    return true;
}

} // namespace

QString backupPath(const QString &file, qint64 format)
{
    return file + QStringLiteral(".v%1.bak").arg(format);
}

bool &failAfterCopyForTest()
{
    static bool fail = false;
    return fail;
}

bool migrateIfNeeded(const QString &file)
{
    if (file == QLatin1String(":memory:"))
        return false;
    const QString building = file + QStringLiteral(".new");
    // What a migration killed half-way left beside the file.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(building + QLatin1String(suffix));
    if (!QFileInfo::exists(file) || QFileInfo(file).size() == 0)
        return false;

    Connection old;
    if (!openFile(old, file, SQLITE_OPEN_READWRITE))
        return false; // the engine reports what is wrong with the file
    const qint64 format = formatOf(old.db);
    if (format < 0 || format == CurrentFormat)
        return false;
    if (format > CurrentFormat)
        throw BackendError(QStringLiteral("failed-precondition"),
                           QStringLiteral("The database %1 was written by a newer version of Vindral (data layout %2; "
                                          "this version reads up to %3). Install the newer version to open it; the "
                                          "file was left untouched.")
                               .arg(QDir::toNativeSeparators(file))
                               .arg(format)
                               .arg(CurrentFormat));
    qCInfo(lcMigration).noquote() << "Atualizando o banco de dados" << file << "do formato" << format << "para"
                                  << CurrentFormat;

    // Everything committed is in the main file, so that the copies hold all of it.
    int logFrames = -1, checkpointed = -1;
    if (sqlite3_wal_checkpoint_v2(old.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed) != SQLITE_OK)
        abortWith(file, QStringLiteral("checkpoint"), old.db);
    const QString backup = backupPath(file, format);
    if (!copyDatabase(old.db, backup))
        abortWith(file, QStringLiteral("backup to %1").arg(backup));
    if (!copyDatabase(old.db, building))
        abortWith(file, QStringLiteral("copy to %1").arg(building));

    {
        Connection next;
        if (!openFile(next, building, SQLITE_OPEN_READWRITE))
            abortWith(file, QStringLiteral("open %1").arg(building));
        bool ok = exec(next.db, "BEGIN IMMEDIATE");
        if (ok && format < 2)
            ok = upgradeFrom1(next.db);
        if (ok && format < 3)
            ok = upgradeFrom2(next.db);
        ok = ok && exec(next.db, "UPDATE docdb_meta SET value = " + std::to_string(CurrentFormat) + " WHERE key = 'format'")
             && exec(next.db, "COMMIT");
        // The documents written again leave free pages behind.
        ok = ok && exec(next.db, "VACUUM");
        if (!ok) {
            const QString what = QString::fromUtf8(sqlite3_errmsg(next.db));
            next.close();
            QFile::remove(building);
            abortWith(file, QStringLiteral("rewrite: %1").arg(what));
        }
        // The engine keeps its files in WAL mode, as before.
        exec(next.db, "PRAGMA journal_mode=WAL");
        exec(next.db, "PRAGMA wal_checkpoint(TRUNCATE)");
    }
    if (failAfterCopyForTest() || !syncPath(building, false)) {
        failAfterCopyForTest() = false;
        QFile::remove(building);
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(building + QLatin1String(suffix));
        abortWith(file, QStringLiteral("sync %1").arg(building));
    }
    // The old file's log was emptied by the checkpoint and goes with the last connection; none
    // may be left to pair with the new file.
    old.close();
    for (const char *suffix : {"-wal", "-shm"}) {
        QFile::remove(building + QLatin1String(suffix));
        QFile::remove(file + QLatin1String(suffix));
    }
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(building);
        abortWith(file, QStringLiteral("rename %1").arg(building));
    }
    syncPath(QFileInfo(file).absolutePath(), true);
    qCInfo(lcMigration).noquote() << "Banco de dados atualizado; cópia do anterior em" << backup;
    return true;
}

} // namespace vindral::docdb::migration
