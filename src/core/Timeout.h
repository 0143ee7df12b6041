#pragma once
// withTimeout(): wait for a task at most a given time on a Clock.
//
// The task cannot be cancelled (a QCoro task runs to its end once started), so it keeps running
// in the background when the time is up; its result is then dropped and its frame freed when it
// finishes. Nothing is leaked and nothing resumes the caller twice.

#include "core/Clock.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace vindral {

namespace detail {

template<typename T>
struct TimeoutState
{
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    Clock::TimerId timer = 0;
};

template<>
struct TimeoutState<void>
{
    std::optional<bool> value;
    std::exception_ptr error;
    bool finished = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    Clock::TimerId timer = 0;
};

// Built by a constructor, not as an aggregate: g++ 12 mis-destroys an aggregate awaiter that owns
// a shared_ptr when it is braced directly in a co_await and is ready at once (a task that
// finished before its time-out started), corrupting the shared state.
template<typename S>
struct TimeoutAwaiter
{
    explicit TimeoutAwaiter(std::shared_ptr<S> s)
        : state(std::move(s))
    {
    }
    std::shared_ptr<S> state;
    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    void await_resume() const noexcept {}
};

template<typename S>
void finishTimeout(const std::shared_ptr<S> &state)
{
    state->finished = true;
    if (auto h = std::exchange(state->waiter, {}))
        h.resume();
}

template<typename T>
QCoro::Task<> runForTimeout(QCoro::Task<T> task, std::shared_ptr<TimeoutState<T>> state, Clock *clock)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (state->finished)
                co_return;
            state->value = true;
        } else {
            T v = co_await std::move(task);
            if (state->finished)
                co_return;
            state->value = std::move(v);
        }
    } catch (...) {
        if (state->finished)
            co_return;
        state->error = std::current_exception();
    }
    clock->cancel(state->timer);
    finishTimeout(state);
}

} // namespace detail

// Completes with the task's value, or with no value when ms elapse first. An exception of the task
// before the time-out is rethrown.
template<typename T>
QCoro::Task<std::optional<T>> withTimeout(Clock &clock, QCoro::Task<T> task, qint64 ms)
{
    auto state = std::make_shared<detail::TimeoutState<T>>();
    state->timer = clock.schedule(ms, nullptr, [state] {
        if (state->finished)
            return;
        state->timedOut = true;
        detail::finishTimeout(state);
    });
    detail::runForTimeout<T>(std::move(task), state, &clock);
    co_await detail::TimeoutAwaiter<detail::TimeoutState<T>>{state};
    if (state->error)
        std::rethrow_exception(state->error);
    if (state->timedOut)
        co_return std::nullopt;
    co_return std::move(state->value);
}

// For tasks without a value: true when the task finished in time, false on time-out.
inline QCoro::Task<bool> withTimeout(Clock &clock, QCoro::Task<void> task, qint64 ms)
{
    auto state = std::make_shared<detail::TimeoutState<void>>();
    state->timer = clock.schedule(ms, nullptr, [state] {
        if (state->finished)
            return;
        state->timedOut = true;
        detail::finishTimeout(state);
    });
    detail::runForTimeout<void>(std::move(task), state, &clock);
    co_await detail::TimeoutAwaiter<detail::TimeoutState<void>>{state};
    if (state->error)
        std::rethrow_exception(state->error);
    co_return !state->timedOut;
}

} // namespace vindral
