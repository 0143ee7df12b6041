#pragma once
// One source of time and timers for the whole application, so that tests can run in virtual time.

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>

#include <QCoro/QCoroTask>

namespace vindral {

class Clock
{
public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    // Wall-clock time in UTC.
    virtual QDateTime now() const = 0;
    // Milliseconds on a steady timeline (never jumps back).
    virtual qint64 elapsedMs() const = 0;
    // Runs fn once after ms milliseconds. When context is given and is destroyed first, the call is
    // dropped. The returned id can be cancelled.
    virtual TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    // The process-wide real clock.
    static Clock &system();
};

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

// A repeating or single-shot timer driven by a Clock (the Clock counterpart of QTimer).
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

// Awaitable pause on a clock: co_await sleepFor(clock, 500).
struct SleepAwaiter
{
    Clock &clock;
    qint64 ms;
    QPointer<QObject> context;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> h)
    {
        clock.schedule(ms, nullptr, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

inline SleepAwaiter sleepFor(Clock &clock, qint64 ms)
{
    return SleepAwaiter{clock, ms, nullptr};
}

} // namespace vindral
