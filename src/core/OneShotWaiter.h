#pragma once
// The shared state of one caller waiting for an outcome that arrives from elsewhere (a batch
// written, a connection opened): finish() records the error, if any, and resumes the caller once;
// later calls are ignored.

#include <coroutine>
#include <exception>
#include <utility>

namespace vindral {

struct OneShotWaiter
{
    bool done = false;
    std::exception_ptr error;
    std::coroutine_handle<> handle;

    void finish(std::exception_ptr e)
    {
        if (done)
            return;
        done = true;
        error = std::move(e);
        if (auto h = std::exchange(handle, {}))
            h.resume();
    }
};

} // namespace vindral
