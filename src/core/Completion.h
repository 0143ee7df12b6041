#pragma once
// A one-shot result that a coroutine can wait for: complete() hands the value over and resumes
// the waiter. Used where an answer arrives later from elsewhere (a page popped, a dialog closed,
// a file chosen in a QML dialog). Copies share the same result.

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <utility>

namespace vindral {

template<typename T>
class Completion
{
public:
    Completion()
        : m_state(std::make_shared<State>())
    {
    }

    // The first call wins; later calls are ignored.
    void complete(T value) const
    {
        if (m_state->done)
            return;
        m_state->value = std::move(value);
        m_state->done = true;
        if (auto h = std::exchange(m_state->waiter, {}))
            h.resume();
    }

    bool isDone() const { return m_state->done; }

    QCoro::Task<T> wait() const
    {
        // Kept in a named local: g++ 12 mishandles awaiters built inside the co_await expression.
        std::shared_ptr<State> state = m_state;
        Awaiter awaiter(state);
        co_await awaiter;
        co_return state->value;
    }

private:
    struct State
    {
        T value{};
        bool done = false;
        std::coroutine_handle<> waiter;
    };

    struct Awaiter
    {
        explicit Awaiter(std::shared_ptr<State> s)
            : state(std::move(s))
        {
        }
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        void await_resume() const noexcept {}
        std::shared_ptr<State> state;
    };

    std::shared_ptr<State> m_state;
};

} // namespace vindral
