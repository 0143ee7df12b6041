/*
 * Simulated time that passes only through advance(), which runs waiting calls by due time, then by
 * id, so calls due together run in the order they were scheduled.
 */
#include "core/VirtualClock.h"

#include <QCoreApplication>

namespace vindral {

VirtualClock::VirtualClock(QDateTime start)
    : m_start(start.toUTC())
{
}

QDateTime VirtualClock::now() const
{
    return m_start.addMSecs(m_elapsed);
}

qint64 VirtualClock::elapsedMs() const
{
    return m_elapsed;
}

Clock::TimerId VirtualClock::schedule(qint64 ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = m_next++;
    const qint64 due = m_elapsed + std::max<qint64>(0, ms);
    m_queue.emplace(std::make_pair(due, id), Pending{due, id, context, context != nullptr, std::move(fn)});
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->first.second == id) {
            m_queue.erase(it);
            return;
        }
    }
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_elapsed + std::max<qint64>(0, ms);
    // Events already posted (queued signals, deleteLater) belong to "now".
    QCoreApplication::processEvents();
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        // Taken out before it runs, so fn can change the queue. Calls it adds join this loop if
        // due by target: advance(100) fires a repeating 30 ms timer at 30, 60 and 90, then ends at
        // 100.
        auto node = m_queue.extract(m_queue.begin());
        Pending &p = node.mapped();
        m_elapsed = p.due;
        if (!p.hasContext || p.context)
            p.fn();
        QCoreApplication::processEvents();
    }
    m_elapsed = target;
}

void VirtualClock::setNow(const QDateTime &utc)
{
    // Shifts only the wall time: now() gives utc at once, while elapsed and due times stay.
    m_start = utc.toUTC().addMSecs(-m_elapsed);
}

int VirtualClock::pendingTimers() const
{
    return int(m_queue.size());
}

} // namespace vindral
