#pragma once
// A repeating or single-shot timer driven by a Clock, so that it runs in virtual time in tests.

#include "core/Clock.h"

#include <QObject>

namespace vindral {

class ClockTimer : public QObject
{
    Q_OBJECT
public:
    ClockTimer(Clock &clock, qint64 intervalMs, bool repeating, QObject *parent = nullptr);
    ~ClockTimer() override;
    void start();
    void stop();
    bool isActive() const { return m_id != 0; }
    qint64 interval() const { return m_interval; }

Q_SIGNALS:
    void timeout();

private:
    void arm();
    Clock &m_clock;
    qint64 m_interval;
    bool m_repeating;
    Clock::TimerId m_id = 0;
};

} // namespace vindral
