// The read-only engine of a read connection of the team server (see Engine::ReadOnly).

#include "backend/docdb/Engine.h"
#include "backend/docdb/EngineParts.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/docdb/Storage.h"

#include <sqlite3.h>

namespace vindral::docdb {

void Engine::beginRead(const std::string &snapshot)
{
    if (m_server) {
        beginServerRead(false, snapshot);
        return;
    }
    if (!m_db)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    // Deferred: the snapshot is taken by the first read below, so it holds every commit made
    // before this call.
    exec("BEGIN");
    try {
        qint64 schema = 0;
        {
            sqlite3_stmt *s = prepare("PRAGMA schema_version");
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW)
                schema = sqlite3_column_int64(s, 0);
            sqlite3_reset(s);
            if (rc != SQLITE_ROW)
                fail(QStringLiteral("unavailable"), QStringLiteral("Cannot read the schema's version"));
        }
        // The writer added tables, key columns, array fields or indexes since the catalog was
        // read: read it again as this snapshot has it, and compile every statement again.
        if (schema != m_schemaVersion || !catalogCurrent()) {
            m_storage->forgetStatements();
            loadCatalog();
            m_schemaVersion = schema;
        }
        // The version of the last commit this snapshot holds (what the writer's version was
        // when it was the newest).
        sqlite3_stmt *s = prepare("SELECT value FROM docdb_meta WHERE key = 'version'");
        const int rc = sqlite3_step(s);
        m_version = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        // (Read when an answer names it: see markOf().)
        m_mark = 0;
        sqlite3_reset(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(QStringLiteral("unavailable"), QStringLiteral("Cannot read the version"));
    } catch (...) {
        endRead();
        throw;
    }
}

void Engine::endRead()
{
    if (m_server) {
        // The versions read with the read's first statement say whether the catalog moved; a
        // read that ran no statement began no transaction.
        if (m_versionsHeld) {
            if (m_server->inTransaction()) {
                try {
                    takeReadVersions();
                } catch (const BackendError &) {
                }
            }
            m_versionsHeld = false;
            m_server->dropHeld();
        }
        // Its snapshot holds a later catalog than the one it ran with (which still named only
        // tables, columns and indexes that are there): read in the snapshot for the next reads.
        if (m_catalogMoved && m_server->inTransaction()) {
            try {
                m_storage->forgetStatements();
                loadCatalog();
            } catch (const BackendError &) {
                // (Left stale: the next read's versions say so again.)
            }
        }
        // A read-only transaction has nothing to keep: its COMMIT (which also ends one that
        // failed) goes with the connection's next statements (sendReadCommit() when it stays
        // idle), without waiting for the answer, which the connection's next use takes.
        if (m_server->inTransaction())
            m_server->execUnawaited("COMMIT");
        trimStatements();
        return;
    }
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    trimStatements();
}

bool Engine::holdsReadCommit() const
{
    return m_server && m_server->holdsUnawaited();
}

void Engine::sendReadCommit()
{
    if (m_server)
        m_server->sendUnawaited();
}

} // namespace vindral::docdb
