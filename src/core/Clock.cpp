/*
 * Runs the clock on real time: each scheduled call gets its own single-shot QTimer, held in a map
 * under its id until it fires or is cancelled.
 */
#include "core/Clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <map>

namespace vindral {

namespace {

// The real clock: QDateTime and QTimer.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    qint64 elapsedMs() const override;
    TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    TimerId m_next = 1;
    std::map<TimerId, QObject *> m_timers;
};

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::elapsedMs() const
{
    // Starts on the first call, so values count from then and only differences between them mean
    // anything.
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
    // A QPointer is null both for no context and for a destroyed one; this flag tells them apart.
    const bool hasContext = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, guard, hasContext, fn = std::move(fn)] {
        // Forgotten before fn runs, so cancelling this id from inside fn finds nothing.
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
    // Deletion waits for the event loop; stopping now keeps the timer from firing before then.
    static_cast<QTimer *>(it->second)->stop();
    m_timers.erase(it);
}

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace vindral
