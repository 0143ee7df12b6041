#pragma once
// Shared by the account tests: the backend and a client over one data folder, and a way to wait
// for a task that may fail (QCoro::waitFor in QCoro 0.8 never returns when the task throws).

#include "backend/BackendError.h"
#include "backend/auth/Auth.h"
#include "backend/auth/AuthBackend.h"
#include "core/VirtualClock.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <optional>
#include <type_traits>

namespace vindral::test {

struct Accounts
{
    Accounts(const QString &dir, Clock &clock, const QJsonObject &settings = {},
             GoogleOAuth::BrowserOpener openBrowser = {})
        : backend(dir, Settings::fromMap(settings), clock, AuthBackend::HashCost::Minimal)
        , auth(backend, dir, std::move(openBrowser))
    {
    }
    AuthBackend backend;
    Auth auth;
};

// A fresh data folder in virtual time, with the backend and a client over it.
struct AccountsFixture
{
    explicit AccountsFixture(const QJsonObject &settings = {}, GoogleOAuth::BrowserOpener openBrowser = {})
        : a(dir.path(), clock, settings, std::move(openBrowser))
    {
    }
    QTemporaryDir dir;
    VirtualClock clock;
    Accounts a;
};

// The task's value (true for a task without one), or the code of the BackendError it threw.
template<typename T>
struct Outcome
{
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    QString error;
};

template<typename T>
Outcome<T> finish(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    bool done = false;
    QEventLoop loop;
    auto body = [&](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await t;
                outcome.value = true;
            } else {
                outcome.value = co_await t;
            }
        } catch (const BackendError &e) {
            outcome.error = e.code();
        }
        done = true;
        loop.quit();
    };
    auto running = body(std::move(task));
    if (!done)
        loop.exec();
    return outcome;
}

// The code the task fails with, or empty when it succeeds.
template<typename T>
QString errorOf(QCoro::Task<T> task)
{
    return finish(std::move(task)).error;
}

// The task's value; a failure is thrown on (the test then fails with its message).
template<typename T>
T run(QCoro::Task<T> task)
{
    auto outcome = finish(std::move(task));
    if (!outcome.error.isEmpty()) {
        qWarning("run(): the task failed with \"%s\"", qPrintable(outcome.error));
        throw BackendError(outcome.error, QStringLiteral("unexpected failure"));
    }
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace vindral::test
