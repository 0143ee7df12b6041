#pragma once
// A clock for tests: time moves only when the test says so.

#include "core/Clock.h"

#include <QPointer>

#include <map>

namespace vindral {

// A clock that only moves when told to: advance() fires every timer that falls due, in order of
// due time, and lets the coroutines they resume run before it returns.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC));

    QDateTime now() const override;
    qint64 elapsedMs() const override;
    TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    void setNow(const QDateTime &utc);
    int pendingTimers() const;

private:
    struct Pending
    {
        qint64 due;
        TimerId id;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    QDateTime m_start;
    qint64 m_elapsed = 0;
    TimerId m_next = 1;
    std::map<std::pair<qint64, TimerId>, Pending> m_queue;
};

} // namespace vindral
