#include "utils/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace vindral {

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::elapsedMs() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

Clock::TimerId SystemClock::schedule(qint64 ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = m_next++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, guard, hasContext, fn = std::move(fn)] {
        m_timers.erase(id);
        timer->deleteLater();
        if (hasContext && !guard)
            return;
        fn();
    });
    m_timers.emplace(id, timer);
    timer->start(int(std::max<qint64>(0, ms)));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->deleteLater();
    static_cast<QTimer *>(it->second)->stop();
    m_timers.erase(it);
}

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
    m_start = utc.toUTC().addMSecs(-m_elapsed);
}

int VirtualClock::pendingTimers() const
{
    return int(m_queue.size());
}

ClockTimer::ClockTimer(Clock &clock, qint64 intervalMs, bool repeating, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_interval(intervalMs)
    , m_repeating(repeating)
{
}

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::start()
{
    stop();
    arm();
}

void ClockTimer::stop()
{
    if (m_id) {
        m_clock.cancel(m_id);
        m_id = 0;
    }
}

void ClockTimer::arm()
{
    m_id = m_clock.schedule(m_interval, this, [this] {
        m_id = 0;
        if (m_repeating)
            arm();
        Q_EMIT timeout();
    });
}

} // namespace vindral
