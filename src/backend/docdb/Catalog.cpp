// The catalog: the table of each collection id, the key columns of its fields and its array
// fields, made as the queries and writes ask for them, with the indexes the queries want; kept in
// the database, versioned, so that the engines on one database agree on it.

#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Storage.h"

#include <algorithm>

namespace vindral::docdb {

using namespace engine;

void Engine::loadCatalog()
{
    // Read whole before it replaces the catalog held: a read cut short (the database's connection
    // lost midway) would leave collections out, which this engine would then take for missing
    // (their documents unread, their tables registered again and refused). Until a read succeeds,
    // the catalog held counts as stale, so that the next operation reads it again.
    m_catalogVersion = -1;
    const auto finished = [this](int rc) {
        if (rc != SQLITE_DONE)
            fail(codeFor(rc), QStringLiteral("Cannot read the catalog"));
    };
    // The version first: outside a write, on a database server each statement reads the
    // database as it is then, and another instance may change the catalog between two of them.
    // Read before the tables, the version is at most as new as what they hold, so such a change
    // leaves the catalog held older than the database's version and read again at the next
    // operation; read after them, it would name a catalog this one lacks (a collection taken for
    // missing, a key column made a second time), and nothing would read it again.
    qint64 catalogVersion = 0;
    {
        Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'catalog'");
        StatementReset reset{s};
        const int rc = s.step();
        if (rc == SQLITE_ROW)
            catalogVersion = s.integer(0);
        else
            finished(rc);
    }
    QHash<QString, TableInfo> tables;
    {
        Stmt s = statement("SELECT num, name FROM docdb_collections");
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            TableInfo t;
            t.num = int(s.integer(0));
            t.data = "d_" + std::to_string(t.num);
            t.arrays = "a_" + std::to_string(t.num);
            tables.insert(s.text(1), t);
        }
        finished(rc);
    }
    {
        Stmt s = statement("SELECT c.name, f.field FROM docdb_array_fields f "
                                  "JOIN docdb_collections c ON c.num = f.num");
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            auto it = tables.find(s.text(0));
            if (it != tables.end())
                it->arrayFields.push_back(s.text(1));
        }
        finished(rc);
    }
    {
        Stmt s = statement("SELECT c.name, f.field, f.col FROM docdb_fields f "
                                  "JOIN docdb_collections c ON c.num = f.num ORDER BY f.col");
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            auto it = tables.find(s.text(0));
            if (it != tables.end())
                it->keyColumns.emplace_back(s.text(1), s.string(2));
        }
        finished(rc);
    }
    std::unordered_set<std::string> indexes;
    {
        Stmt s = statement(m_storage->indexListing());
        StatementReset reset{s};
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            indexes.insert(s.string(0));
        finished(rc);
    }
    m_tables = std::move(tables);
    m_indexes = std::move(indexes);
    m_catalogVersion = catalogVersion;
    m_catalogDirty = false;
    m_catalogMoved = false;
}

bool Engine::catalogCurrent()
{
    Stmt s = statement("SELECT value FROM docdb_meta WHERE key = 'catalog'");
    StatementReset reset{s};
    return s.step() == SQLITE_ROW && s.integer(0) == m_catalogVersion;
}

Engine::TableInfo *Engine::table(const QString &collectionId, bool refresh)
{
    auto it = m_tables.find(collectionId);
    if (it != m_tables.end())
        return &it.value();
    if (!refresh || m_inWrite || catalogCurrent())
        return nullptr;
    loadCatalog();
    it = m_tables.find(collectionId);
    return it == m_tables.end() ? nullptr : &it.value();
}

Engine::TableInfo &Engine::createTable(const QString &collectionId)
{
    m_catalogDirty = true;
    TableInfo t;
    t.num = m_storage->makeCollection(collectionId);
    t.data = "d_" + std::to_string(t.num);
    t.arrays = "a_" + std::to_string(t.num);
    exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");
    ++m_catalogVersion;
    ++m_schemaChanges;
    return *m_tables.insert(collectionId, t);
}

void Engine::ensureArrayField(const QString &collectionId, const QString &field)
{
    TableInfo *t = table(collectionId, false);
    if (!t || std::find(t->arrayFields.begin(), t->arrayFields.end(), field) != t->arrayFields.end())
        return;
    if (readsOnly())
        throw WriterNeeded{};
    // Inside a write of the caller's (the offline cache queries in its own transactions), the
    // field joins that write.
    const bool own = !m_inWrite;
    if (own)
        beginWrite();
    try {
        t = table(collectionId, false);
        if (t && std::find(t->arrayFields.begin(), t->arrayFields.end(), field) == t->arrayFields.end()) {
            Stmt s = statement("INSERT OR IGNORE INTO docdb_array_fields(num, field) VALUES(?1, ?2)");
            {
                StatementReset reset{s};
                s.bindInt(1, t->num);
                s.bindUtf8(2, field.toUtf8());
                if (s.step() != SQLITE_DONE)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot register array field"));
            }
            m_catalogDirty = true;
            // Index the arrays already stored.
            const std::string path = utf8(field);
            Stmt scan = statement("SELECT rid, data FROM " + t->data);
            Stmt insert = statement("INSERT OR IGNORE INTO " + t->arrays + "(field, elem, rid) VALUES(?1, ?2, ?3)");
            StatementReset resetScan{scan};
            std::vector<std::string> keys;
            int scanned;
            while ((scanned = scan.step()) == SQLITE_ROW) {
                keys.clear();
                const std::string_view data = scan.view(1);
                if (!detail::storedArrayKeys(data.data(), qsizetype(data.size()), path, keys))
                    continue;
                for (const std::string &k : keys) {
                    StatementReset resetInsert{insert};
                    insert.bindText(1, path.data(), int(path.size()));
                    insert.bindBlob(2, k.data(), int(k.size()));
                    insert.bindInt(3, scan.integer(0));
                    if (insert.step() != SQLITE_DONE)
                        fail(QStringLiteral("internal"), QStringLiteral("Cannot index array"));
                }
            }
            if (scanned != SQLITE_DONE)
                fail(codeFor(scanned), QStringLiteral("Cannot read the arrays to index"));
            exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");
            ++m_catalogVersion;
            ++m_schemaChanges;
            t->arrayFields.push_back(field);
        }
        if (own)
            commitWrite();
    } catch (...) {
        if (own)
            rollbackWrite();
        throw;
    }
}

void Engine::ensureKeyColumns(const QString &collectionId, const std::vector<QString> &fields)
{
    const bool own = !m_inWrite;
    if (own)
        beginWrite();
    try {
        TableInfo *t = table(collectionId, false);
        for (const QString &field : fields) {
            if (!t || t->keyColumn(field))
                continue;
            // Named by number: a field path may hold any character.
            int next = 1;
            for (const auto &[f, column] : t->keyColumns)
                next = std::max(next, std::stoi(column.substr(1)) + 1);
            const std::string column = "k" + std::to_string(next);
            m_storage->addKeyColumn(t->data, column, field);
            Stmt s = statement("INSERT INTO docdb_fields(num, field, col) VALUES(?1, ?2, ?3)");
            {
                StatementReset reset{s};
                s.bindInt(1, t->num);
                s.bindUtf8(2, field.toUtf8());
                s.bindText(3, column.data(), int(column.size()), true);
                if (s.step() != SQLITE_DONE)
                    fail(QStringLiteral("internal"), QStringLiteral("Cannot register a key column"));
            }
            m_catalogDirty = true;
            exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'catalog'");
            ++m_catalogVersion;
            ++m_schemaChanges;
            t->keyColumns.emplace_back(field, column);
        }
        if (own)
            commitWrite();
    } catch (...) {
        if (own)
            rollbackWrite();
        throw;
    }
    // Statements prepared before the new columns read the table as it was.
    m_storage->forgetStatements();
}

Engine::Compiled Engine::compileWithColumns(const QueryShape &shape, TableInfo *&t, bool forCount)
{
    Compiled c = compile(shape, *t, forCount);
    if (c.missingKeys.empty())
        return c;
    ensureKeyColumns(shape.collectionId, c.missingKeys);
    t = table(shape.collectionId, true);
    if (!t)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("The collection vanished"));
    return compile(shape, *t, forCount);
}

void Engine::ensureIndexes(const Compiled &compiled)
{
    for (const auto &[name, definition] : compiled.indexes) {
        if (m_indexes.count(name))
            continue;
        if (readsOnly()) {
            // The writer makes indexes without a change of the catalog: one it made since the
            // catalog was read is found in the database.
            if (!m_storage->hasIndex(name, !m_inWrite && !m_inSnapshot))
                throw WriterNeeded{};
            m_indexes.insert(name);
            continue;
        }
        if (!m_storage->makeIndex(name, definition))
            continue;
        m_indexes.insert(name);
        ++m_schemaChanges;
        // Made inside a write that may yet be rolled back: the write's end reads the indexes
        // again then, so that no query names one that is not there.
        if (m_inWrite)
            m_catalogDirty = true;
    }
}

} // namespace vindral::docdb
