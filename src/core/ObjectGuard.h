#pragma once
// The guard of an asynchronous operation of a QObject that may be destroyed while the operation
// waits. Each step awaits a task, then ends the operation quietly when the object is gone (nothing
// of it may be touched then):
//     co_await step(task)     the object must still exist
//     step.check()            the object still exists (after awaits that go on without it)
// guardedBy() runs an operation of a plain object this way; a screen's state runs its operations
// through ScreenState::guarded(), whose steps are built on the same await.

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace vindral {

// Thrown by a step to end the operation quietly; guardedBy() and ScreenState::guarded() catch it.
struct OperationEnded
{
};

// Awaits `task`, then ends the operation when `object` is gone or `stillWanted(*object)` says no;
// otherwise answers the task's value or rethrows its failure. A failure is rethrown only while
// the object is there: once it is gone the operation ends as after a success.
template<typename T, typename O, typename Wanted>
QCoro::Task<T> awaitGuarded(QPointer<O> object, QCoro::Task<T> task, Wanted stillWanted)
{
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            value = true;
        } else {
            value = co_await std::move(task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!object || !stillWanted(*object))
        throw OperationEnded{};
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*value);
}

// The steps of an operation of one object.
template<typename O>
class ObjectGuard
{
public:
    explicit ObjectGuard(O *object)
        : m_object(object)
    {
    }
    void check() const
    {
        if (!m_object)
            throw OperationEnded{};
    }
    template<typename T>
    QCoro::Task<T> operator()(QCoro::Task<T> task) const
    {
        return awaitGuarded(m_object, std::move(task), [](const O &) { return true; });
    }

private:
    QPointer<O> m_object;
};

// Runs `body(step)` (a coroutine taking an ObjectGuard by value) as an operation of `object`;
// completes with true when the body ran to its end, false when a step found the object gone.
// Other failures of the body pass on to the caller.
template<typename O, typename Body>
QCoro::Task<bool> guardedBy(O *object, Body body)
{
    try {
        auto run = body(ObjectGuard<O>(object));
        co_await run;
    } catch (const OperationEnded &) {
        co_return false;
    }
    co_return true;
}

} // namespace vindral
