#pragma once
// One source of time and timers for the whole application, so that tests can run in virtual time.
// The real clock is Clock::system(); tests use VirtualClock (core/VirtualClock.h), and
// ClockTimer (core/ClockTimer.h) is the clock's counterpart of QTimer.

#include <QDateTime>

#include <coroutine>
#include <functional>

class QObject;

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

    // The process-wide real clock (QDateTime and QTimer).
    static Clock &system();
};

// Awaitable pause on a clock: co_await sleepFor(clock, 500).
struct SleepAwaiter
{
    Clock &clock;
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> h)
    {
        clock.schedule(ms, nullptr, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

inline SleepAwaiter sleepFor(Clock &clock, qint64 ms)
{
    return SleepAwaiter{clock, ms};
}

} // namespace vindral
