/*
 * Keeps a background thread that takes and holds one PostgreSQL session lock per wanted job, and
 * tells the owner's thread when a turn is gained or lost. want() and forget() only edit sets under
 * the mutex and wake the thread; run() copies those sets, then talks to the database without the
 * mutex, so callers never wait for a round trip. Changes come back through report() as queued
 * calls, so m_held and changed() belong to the owner's thread, which needs a running event loop to
 * receive them.
 */
#include "backend/pg/AdvisoryTurns.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QtEndian>

#include <memory>

Q_LOGGING_CATEGORY(lcTurns, "vindral.server.jobs")

namespace vindral::pq {

AdvisoryTurns::AdvisoryTurns(Address address, std::chrono::milliseconds retry, QObject *parent)
    : JobTurns(parent)
    , m_address(std::move(address))
    , m_retry(retry)
{
    m_thread = std::thread([this] { run(); });
}

AdvisoryTurns::~AdvisoryTurns()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits out the pass under way, database calls included, since the thread uses this object's
    // members until run() returns.
    m_thread.join();
}

qint64 AdvisoryTurns::keyOf(const QString &job)
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayLiteral("vindral-job:") + job.toUtf8(), QCryptographicHash::Sha256);
    // The first eight of the digest's 32 bytes, read big-endian so that the host's byte order
    // doesn't matter: 00 00 00 00 00 00 01 02 gives 258. A first byte of 0x80 or more gives a
    // negative key.
    return qFromBigEndian<qint64>(digest.constData());
}

void AdvisoryTurns::want(const QString &job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_wanted.contains(job))
            return;
        m_wanted.insert(job);
        m_askedAgain = true;
    }
    m_wake.notify_all();
}

void AdvisoryTurns::forget(const QString &job)
{
    // holds() turns false at once and without changed(); the lock itself goes at the thread's next
    // pass.
    m_held.remove(job);
    {
        std::lock_guard lock(m_mutex);
        if (!m_wanted.remove(job))
            return;
        m_forgotten.insert(job);
        m_askedAgain = true;
    }
    m_wake.notify_all();
}

void AdvisoryTurns::report(const QString &job, bool held)
{
    QMetaObject::invokeMethod(
        this,
        [this, job, held] {
            // Drops a report that changes nothing, such as a loss told after forget() already
            // removed the job.
            if (held == m_held.contains(job))
                return;
            {
                // A turn forgotten meanwhile is let go at the thread's next pass.
                std::lock_guard lock(m_mutex);
                if (held && !m_wanted.contains(job))
                    return;
            }
            if (held) {
                m_held.insert(job);
                qCInfo(lcTurns).noquote() << QStringLiteral("Esta instância assumiu a tarefa \"%1\".").arg(job);
            } else {
                m_held.remove(job);
                qCWarning(lcTurns).noquote() << QStringLiteral("Esta instância deixou a tarefa \"%1\".").arg(job);
            }
            Q_EMIT changed(job, held);
        },
        Qt::QueuedConnection);
}

void AdvisoryTurns::run()
{
    std::unique_ptr<Connection> connection;
    QSet<QString> held; // the locks this thread's session holds
    const auto loseAll = [&] {
        // The session goes first, so its locks are on their way out before the losses are told.
        connection.reset();
        for (const QString &job : std::as_const(held))
            report(job, false);
        held.clear();
    };
    bool warned = false;
    for (;;) {
        QSet<QString> wanted;
        QSet<QString> forgotten;
        {
            std::unique_lock lock(m_mutex);
            if (m_stop)
                break;
            wanted = m_wanted;
            forgotten.swap(m_forgotten);
            // Cleared together with the copy: a request arriving during the pass sets it again,
            // and the wait below then ends at once.
            m_askedAgain = false;
        }
        try {
            if (connection && !connection->isOpen())
                loseAll();
            if (!connection && !wanted.isEmpty()) {
                connection = std::make_unique<Connection>(m_address);
                warned = false;
            }
            if (connection) {
                // A turn held is only as good as the session holding it: the session is checked
                // at every pass, and a failure gives up every turn before another instance can
                // take one over.
                connection->exec("SELECT 1");
                for (const QString &job : std::as_const(forgotten)) {
                    // Wanted again since: the lock is taken anew below, and told again.
                    if (!held.remove(job))
                        continue;
                    connection->run("SELECT pg_advisory_unlock($1)", Params().integer(keyOf(job)));
                }
                for (const QString &job : std::as_const(wanted)) {
                    // Session locks stack: taking one twice would need two unlocks.
                    if (held.contains(job))
                        continue;
                    const Result taken =
                        connection->run("SELECT pg_try_advisory_lock($1)", Params().integer(keyOf(job)));
                    if (taken.rows() == 1 && taken.boolean(0, 0)) {
                        held.insert(job);
                        report(job, true);
                    }
                }
            }
        } catch (const Error &error) {
            if (!warned)
                qCWarning(lcTurns).noquote()
                    << QStringLiteral("Sem o banco para as tarefas únicas (e-mails, limpeza): %1").arg(error.message);
            // One warning per outage, until a connection succeeds again.
            warned = true;
            loseAll();
        }
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, m_retry, [this] { return m_stop || m_askedAgain; });
    }
    // The session's end lets the locks go.
    connection.reset();
}

} // namespace vindral::pq
