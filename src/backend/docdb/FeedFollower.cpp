// The feed follower (a database server several instances write): the others' commits taken on
// the serving thread, and the deliveries that show the listeners every commit up to a version in
// one snapshot of the database.

#include "backend/docdb/FeedFollower.h"

#include <QStringBuilder>
#include <QTimer>

namespace vindral::docdb {

using namespace engine;

void Engine::expectOwnCommit(qint64 first, qint64 last)
{
    if (m_follower)
        m_follower->expect(first, last);
}

void Engine::settleOwnCommit(bool stored)
{
    if (m_follower)
        m_follower->settle(stored);
}

quint64 Engine::feedReads() const
{
    return m_follower ? m_follower->reads() : 0;
}

void Engine::takeOthersCommits(qint64 from, qint64 readTo, qint64 mark, qint64 catalog, const QStringList *paths)
{
    if (!isOpen())
        return;
    // Commits waiting for that writer to end go now.
    if (m_writerRetry && m_writerRetry->isActive())
        m_writerRetry->start(0);
    // A table, key column or array field another writer added is known before what the next
    // request reads. (The delivery reads it again in its snapshot.)
    if (catalog > m_catalogVersion && !m_inWrite) {
        try {
            loadCatalog();
        } catch (const BackendError &error) {
            qCWarning(lcDocDb) << "Cannot reload the catalog:" << error.toString();
        }
    }
    raiseVersion(readTo, mark);
    if (m_listeners.empty())
        return;
    // What they changed: a delivery that finds none of it touching a listener takes no snapshot.
    if (paths) {
        for (const QString &documentPath : *paths) {
            const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0)
                continue;
            const QString collectionPath = documentPath.left(slash);
            m_pending.push_back(Change{path::lastSegment(collectionPath), path::key(collectionPath), documentPath.mid(slash + 1)});
        }
        if (from <= m_knownTo)
            m_knownTo = std::max(m_knownTo, readTo);
    }
    if (readTo <= m_deliveredTo || m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, &Engine::deliverPending, Qt::QueuedConnection);
}

std::string Engine::changesAfter(const char *label)
{
    // The store's version, the catalog's, the version's mark, and the change rows of the
    // versions after ?1 (at most DeliveryWindow of them), one row each (a single one without a
    // change).
    return std::string("SELECT m.value AS ") + label
           + ", c.value, (SELECT mark FROM docdb_marks WHERE version = m.value), f.version, f.path FROM docdb_meta m "
             "JOIN docdb_meta c ON c.key = 'catalog' "
             "LEFT JOIN docdb_changes f ON f.version > ?1 AND f.version <= ?1 + "
           + std::to_string(DeliveryWindow) + " WHERE m.key = 'version' ORDER BY f.version";
}

bool Engine::mayTouchListeners(const std::vector<Change> &changes) const
{
    QSet<QString> collections, documents;
    for (const Change &c : changes) {
        collections.insert(c.collectionId);
        documents.insert(path::fromKey(c.parentKey) + QLatin1Char('/') + c.id);
    }
    for (const auto &l : m_listeners) {
        if (collections.contains(l->collectionId))
            return true;
        // What a view of its collection shows depends on the parent document.
        const QString collectionPath = l->isQuery ? (l->shape->group ? QString() : l->shape->collectionPath) : l->collectionPath;
        if (!collectionPath.isEmpty() && m_rules.hasView(collectionPath)
            && documents.contains(collectionPath.section(QLatin1Char('/'), 0, -2)))
            return true;
    }
    return false;
}

void Engine::deliverShared()
{
    if (!isOpen())
        return;
    if (m_listeners.empty()) {
        // No one to tell: a listener that comes reads the database as it is then.
        m_pending.clear();
        m_pendingAll = false;
        m_deliveredTo = m_knownTo = std::max(m_knownTo, m_version);
        return;
    }
    // Every commit since the last delivery is this engine's own and none touches a listener (or
    // none came): nothing to evaluate.
    if (!m_pendingAll && m_knownTo >= m_version && (m_pending.empty() || !mayTouchListeners(m_pending))) {
        m_pending.clear();
        m_deliveredTo = m_knownTo;
        return;
    }
    std::vector<Change> changes;
    bool all = false;
    if (!beginSnapshot(changes, all)) {
        // The database is out of reach: the delivery is tried again in a moment (meanwhile
        // nothing commits, and what did waits, still unknown to the listeners).
        if (!m_deliveryRetry) {
            m_deliveryRetry = new QTimer(this);
            m_deliveryRetry->setSingleShot(true);
            m_deliveryRetry->setInterval(FollowPollMs);
            connect(m_deliveryRetry, &QTimer::timeout, this, [this] {
                if (!m_deliveryQueued)
                    deliverPending();
            });
        }
        m_deliveryRetry->start();
        return;
    }
    m_pending.clear();
    all = std::exchange(m_pendingAll, false) || all;
    m_lookAgain.clear();
    try {
        deliver(changes, all);
    } catch (...) {
        endSnapshot();
        throw;
    }
    endSnapshot();
    m_deliveredTo = m_knownTo = std::max(m_knownTo, m_snapshotVersion);
    // Listeners whose evaluation needed a change of the schema (a key column, an index) first
    // look again outside the snapshot, where it is made: the database as it is then, under the
    // version just delivered (a later state than it says, never an earlier one).
    for (const std::shared_ptr<ListenerState> &l : std::exchange(m_lookAgain, {}))
        refresh(l);
}

bool Engine::beginSnapshot(std::vector<Change> &changes, bool &all)
{
    try {
        // The BEGIN, the versions and the change rows after the last delivery, in one round trip.
        Stmt s = statement(changesAfter("delivered"));
        StatementReset reset{s};
        s.bindInt(1, m_deliveredTo);
        m_server->holdBeforeNext("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", *s.r);
        m_inSnapshot = true;
        m_snapshotName.clear();
        int rc = s.step();
        if (rc != SQLITE_ROW)
            fail(codeFor(rc), QStringLiteral("Cannot read the changes"));
        const qint64 version = s.integer(0);
        const qint64 catalog = s.integer(1);
        const qint64 mark = s.integer(2);
        if (version < m_deliveredTo)
            foundBehind(version, mark);
        // Too many commits since the last delivery: every listener looks again.
        all = version - m_deliveredTo > DeliveryWindow;
        QSet<QString> seen;
        for (; rc == SQLITE_ROW && !all; rc = s.step()) {
            if (s.isNull(3))
                continue;
            const QString documentPath = s.text(4);
            const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0 || seen.contains(documentPath))
                continue;
            seen.insert(documentPath);
            const QString collectionPath = documentPath.left(slash);
            changes.push_back(Change{path::lastSegment(collectionPath), path::key(collectionPath), documentPath.mid(slash + 1)});
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(codeFor(rc), QStringLiteral("Cannot read the changes"));
        m_snapshotVersion = version;
        raiseVersion(version, mark);
        // A table, key column or array field another writer added, as this snapshot holds it.
        if (catalog != m_catalogVersion)
            loadCatalog();
        return true;
    } catch (const BackendError &error) {
        qCWarning(lcDocDb).noquote() << "Cannot read the commits to deliver:" << error.toString();
        endSnapshot();
        return false;
    }
}

void Engine::endSnapshot()
{
    if (!std::exchange(m_inSnapshot, false))
        return;
    m_snapshotName.clear();
    // Read-only: its COMMIT goes with the connection's next statement, unawaited.
    if (m_server->inTransaction())
        m_server->execUnawaited("COMMIT");
}

void Engine::checkBehind(qint64 version, qint64 mark)
{
    if (isOpen() && version < m_version)
        foundBehind(version, mark);
}

void Engine::foundBehind(qint64 version, qint64 mark)
{
    qCWarning(lcDocDb).noquote()
        << QStringLiteral("O banco %1 está na versão %2, atrás da %3 que este servidor já tinha visto (foi restaurado de uma "
                          "cópia, ou outro servidor assumiu sem as últimas escritas): as conexões são fechadas e os "
                          "aplicativos que tinham versões que ele não tem refazem suas cópias.")
               .arg(m_filePath)
               .arg(version)
               .arg(m_version);
    m_version = version;
    m_mark = mark;
    m_marks.clear();
    m_deliveredTo = m_knownTo = version;
    m_pending.clear();
    // What the listeners hold came from versions the store no longer has.
    m_pendingAll = true;
    if (m_follower)
        m_follower->rewind(version);
    // (After the operation under way: its caller closes the connections that were served.)
    QMetaObject::invokeMethod(this, &Engine::wentBack, Qt::QueuedConnection);
}

} // namespace vindral::docdb
