// The read-only engine of a read connection of the team server (see Engine::ReadOnly): its reads,
// each in one snapshot its storage takes (Storage::beginRead()).

#include "backend/docdb/Engine.h"
#include "backend/docdb/EngineParts.h"
#include "backend/docdb/Storage.h"

namespace vindral::docdb {

std::function<std::unique_ptr<Storage>()> Engine::readerOpener() const
{
    return m_storage ? m_storage->readerOpener() : nullptr;
}

void Engine::beginRead(const std::string &snapshot)
{
    openRead(snapshot, false);
}

void Engine::beginAnswer()
{
    openRead({}, true);
}

void Engine::openRead(const std::string &snapshot, bool withFirstStatement)
{
    if (!m_storage)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("The database is closed"));
    m_catalogMoved = false;
    try {
        m_versionsPending = true;
        // Where the storage reads the versions with the read's first statement, a catalog older
        // than the snapshot's shows as WriterNeeded (see catalogMovedForRead()).
        if (m_storage->beginRead(snapshot, withFirstStatement))
            return;
        takeReadVersions();
        // The writer added tables, key columns, array fields or indexes since the catalog was
        // read: read it again as this snapshot has it.
        if (m_catalogMoved)
            readCatalogAgain();
    } catch (...) {
        endRead();
        throw;
    }
}

void Engine::takeReadVersions()
{
    if (!std::exchange(m_versionsPending, false))
        return;
    const Storage::ReadVersions read = m_storage->readVersions();
    m_version = read.version;
    m_mark = read.mark;
    m_readLayout = read.layout;
    // (A catalog read again since, inside this snapshot, is this snapshot's.)
    m_catalogMoved = read.catalog != m_catalogVersion || read.layout != m_catalogLayout;
}

void Engine::readCatalogAgain()
{
    // Every statement is compiled again against it.
    m_storage->forgetStatements();
    loadCatalog();
    m_catalogLayout = m_readLayout;
}

bool Engine::catalogMovedForRead()
{
    takeReadVersions();
    if (!m_catalogMoved)
        return false;
    readCatalogAgain();
    return true;
}

void Engine::endRead()
{
    if (m_storage) {
        // The versions read with the read's first statement say whether the catalog moved; a
        // read that ran no statement began no transaction.
        if (m_versionsPending && m_storage->inTransaction()) {
            try {
                takeReadVersions();
            } catch (const BackendError &) {
            }
        }
        m_versionsPending = false;
        // Its snapshot holds a later catalog than the one it ran with (which still named only
        // tables, columns and indexes that are there): read in the snapshot for the next reads.
        if (m_catalogMoved && m_storage->inTransaction()) {
            try {
                readCatalogAgain();
            } catch (const BackendError &) {
                // (Left stale: the next read's versions say so again.)
            }
        }
        m_storage->endRead();
    }
    trimStatements();
}

bool Engine::holdsReadCommit() const
{
    return m_storage && m_storage->holdsReadEnd();
}

void Engine::sendReadCommit()
{
    if (m_storage)
        m_storage->sendReadEnd();
}

bool Engine::sharesReadSnapshots() const
{
    return m_storage && m_storage->sharesReadSnapshots();
}

} // namespace vindral::docdb
