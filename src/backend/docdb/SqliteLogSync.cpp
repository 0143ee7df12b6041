// The log of an engine on a file (SQLite): its checkpoints on a thread of their own, and, with
// durable commits, its syncs on another before the answers go out (Engine::commitDurably()).

#include "backend/docdb/SqliteLogSync.h"
#include "backend/docdb/Storage.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

namespace vindral::docdb {

using namespace engine;

// What runs on the log sync thread after each sync (setOnSyncedBeside()), shared with that thread.
struct Engine::SyncedBeside
{
    std::mutex mutex;
    std::function<void(qint64)> released;
};

void Engine::setOnSyncedBeside(std::function<void(qint64)> released)
{
    if (!m_syncedBeside)
        m_syncedBeside = std::make_shared<SyncedBeside>();
    const std::lock_guard lock(m_syncedBeside->mutex);
    m_syncedBeside->released = std::move(released);
}

QString Engine::durability()
{
    if (!m_storage)
        return QString();
    QString said = m_storage->durability();
    // The commits' own syncs are the log syncer's (see commitDurably()).
    if (m_syncer)
        said += QStringLiteral(" wal_fdatasync=before_answer");
    return said;
}

void Engine::checkpointInBackground()
{
    // (A database whose log the engine does not sync has none of these either.)
    if (m_checkpointer || !m_storage || m_storage->logFile().isEmpty())
        return;
    m_checkpointer = std::make_unique<Checkpointer>(m_filePath);
    if (m_durable)
        m_checkpointer->commitsSynced();
    if (m_durable && m_changeFeed)
        m_checkpointer->noteIn(reachedFile(), m_instanceId);
    // Replaces SQLite's automatic checkpoint in the commit.
    sqlite3_wal_hook(m_db, &Checkpointer::onCommit, m_checkpointer.get());
}

void Engine::commitDurably()
{
    settleCommits();
    if (!isOpen() || m_durable)
        return;
    // A file's log is synced by a thread of its own (LogSyncer): the commits write it without a
    // sync, and what they answer waits for the sync that covers them (awaitedSync()).
    const QString log = m_storage->logFile();
    m_storage->keepCommits();
    m_durable = true;
    if (!log.isEmpty()) {
        QPointer<Engine> self(this);
        if (!m_syncedBeside)
            m_syncedBeside = std::make_shared<SyncedBeside>();
        m_syncer = std::make_unique<LogSyncer>(log.toUtf8(),
                                               [self, beside = m_syncedBeside](qint64 version) {
            {
                const std::lock_guard lock(beside->mutex);
                if (beside->released)
                    beside->released(version);
            }
            QMetaObject::invokeMethod(self, [self, version] {
                if (self)
                    self->logSynced(version);
            }, Qt::QueuedConnection);
        });
        m_syncedVersion = m_version;
    }
    if (m_checkpointer)
        m_checkpointer->commitsSynced();
    m_gatherTimer = new QTimer(this);
    m_gatherTimer->setSingleShot(true);
    m_gatherTimer->setTimerType(Qt::PreciseTimer);
    m_gatherTimer->setInterval(GatherMs);
    connect(m_gatherTimer, &QTimer::timeout, this, &Engine::gather);
    // (A database server keeps its own log; the store's versions never go back there with a file
    // put in place.)
    if (!m_changeFeed || log.isEmpty())
        return;
    QFile note(reachedFile());
    if (note.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = note.read(64).trimmed().split(' ');
        bool instanceRead = false;
        bool versionRead = false;
        const qint64 instance = parts.value(0).toLongLong(&instanceRead);
        const qint64 reached = parts.value(1).toLongLong(&versionRead);
        note.close();
        if (parts.size() == 2 && instanceRead && versionRead && instance == m_instanceId && reached > m_version) {
            // Versions handed out already would mean other documents here: every client's copy
            // starts again.
            const qint64 renamed = qint64(QRandomGenerator::system()->generate64() >> 1);
            beginWrite();
            try {
                Stmt s = statement("UPDATE docdb_meta SET value = ?1 WHERE key = 'instance'");
                StatementReset reset{s};
                s.bindInt(1, renamed);
                if (const int rc = s.step(); rc != SQLITE_DONE)
                    fail(codeFor(rc), QStringLiteral("Cannot rename the store"));
                commitWrite();
            } catch (...) {
                rollbackWrite();
                throw;
            }
            qCWarning(lcDocDb).noquote()
                << QStringLiteral("O banco %1 está na versão %2, atrás da %3 que já tinha alcançado (uma cópia mais antiga "
                                  "foi posta no lugar): ele recebe uma nova identidade e os aplicativos refazem suas cópias.")
                       .arg(m_filePath)
                       .arg(m_version)
                       .arg(reached);
            m_instanceId = renamed;
        }
    }
    if (!noteReached(m_version))
        qCWarning(lcDocDb).noquote() << "Cannot note the version reached in" << reachedFile();
    if (m_checkpointer)
        m_checkpointer->noteIn(reachedFile(), m_instanceId);
}

void Engine::stopCheckpoints()
{
    // The checkpoints' connection closes first, so that closing the last one copies the log in.
    if (m_checkpointer)
        sqlite3_wal_hook(m_db, nullptr, nullptr);
    m_checkpointer.reset();
    // The thread's last note may be older than the last commit.
    if (m_durable && m_changeFeed && m_storage && !m_storage->logFile().isEmpty())
        noteReached(m_version);
}

bool Engine::noteReached(qint64 version)
{
    QString error;
    return privatefiles::writeAtomically(reachedFile(), QByteArray::number(m_instanceId) + ' ' + QByteArray::number(version) + '\n',
                                         &error);
}

void Engine::askSync()
{
    if (m_syncAsked >= m_version)
        return;
    m_syncer->request(m_version);
    m_syncAsked = m_version;
    m_syncsAsked.emplace_back(m_version, m_commitsApplied);
}

void Engine::committed()
{
    if (m_syncer)
        askSync();
    else if (m_durable && m_checkpointer)
        m_checkpointer->reached(m_version);
}

qint64 Engine::awaitedSync()
{
    if (!m_syncer || m_syncedVersion >= m_version)
        return 0;
    // (A version reached some other way than by a commit of this engine is synced too.)
    askSync();
    return m_version;
}

void Engine::logSynced(qint64 version)
{
    if (version <= m_syncedVersion)
        return;
    m_syncedVersion = version;
    // The commits this sync answers.
    const auto answered = std::find_if(m_syncsAsked.begin(), m_syncsAsked.end(),
                                       [version](const auto &asked) { return asked.first > version; });
    if (answered != m_syncsAsked.begin()) {
        const quint64 applied = std::prev(answered)->second;
        m_syncCohort = size_t(applied - m_commitsAnswered);
        m_commitsAnswered = applied;
        m_syncsAsked.erase(m_syncsAsked.begin(), answered);
    }
    if (m_checkpointer)
        m_checkpointer->reached(version);
    // What waited for the sync goes out first (the commits' answers among it), then the
    // listeners look at the commits.
    if (m_onSynced)
        m_onSynced(version);
    if (std::exchange(m_deliverAfterSync, false))
        deliverPending();
    // Then the commits that came during the sync go in together, and the next sync takes them.
    settleCommits();
}

} // namespace vindral::docdb
