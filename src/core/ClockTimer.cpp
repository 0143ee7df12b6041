/*
 * Builds a repeating timer from the clock's one-shot calls; a non-zero m_id marks the call
 * outstanding.
 */
#include "core/ClockTimer.h"

namespace vindral {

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
        // Armed again before the signal, so a slot calling stop() cancels the next round.
        if (m_repeating)
            arm();
        Q_EMIT timeout();
    });
}

} // namespace vindral

#include "moc_ClockTimer.cpp"
