#pragma once

// Running one task to its end from a benchmark's straight-line code. The embedded engine finishes
// most tasks before they return; a task that waits on the network is given the event loop for up
// to 30 seconds. A task that fails or never finishes ends the program: a figure from a broken run
// is worth nothing.

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace benchsupport {

inline void runToEnd(QCoro::Task<> task)
{
    bool done = false;
    bool waiting = false;
    QEventLoop loop;
    [](QCoro::Task<> t, bool &d, QEventLoop &l, bool &w) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            std::exit(1);
        }
        d = true;
        if (w)
            l.quit();
    }(std::move(task), done, loop, waiting);
    if (!done) {
        waiting = true;
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done) {
        std::fprintf(stderr, "task did not finish\n");
        std::exit(1);
    }
}

} // namespace benchsupport

template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> value;
    benchsupport::runToEnd([](QCoro::Task<T> t, std::optional<T> &v) -> QCoro::Task<> {
        v.emplace(co_await std::move(t));
    }(std::move(task), value));
    return std::move(*value);
}

inline void await(QCoro::Task<> task)
{
    benchsupport::runToEnd(std::move(task));
}

// Wall time of one run of the work, in nanoseconds.
inline qint64 timeNs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}
