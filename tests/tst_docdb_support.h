#pragma once
// Fixture of the document database tests: a store in a temporary folder over a virtual clock and
// a connectivity switch, with a user client (following `user`) and an admin client.

#include "backend/AccessRules.h"
#include "backend/docdb/Database.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <exception>
#include <optional>
#include <stdexcept>

namespace vindral::test {

// A stored null.
inline QVariant null()
{
    return QVariant::fromValue(nullptr);
}

// The database answers without waiting: runs a task to its end here and returns its value,
// rethrowing its exception.
template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    [](QCoro::Task<T> t, std::optional<T> &v, std::exception_ptr &e, bool &f) -> QCoro::Task<> {
        try {
            v.emplace(co_await std::move(t));
        } catch (...) {
            e = std::current_exception();
        }
        f = true;
    }(std::move(task), value, error, finished);
    if (!finished)
        throw std::logic_error("task did not finish");
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void await(QCoro::Task<> task)
{
    std::exception_ptr error;
    bool finished = false;
    [](QCoro::Task<> t, std::exception_ptr &e, bool &f) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        f = true;
    }(std::move(task), error, finished);
    if (!finished)
        throw std::logic_error("task did not finish");
    if (error)
        std::rethrow_exception(error);
}

// The error code a task fails with ("" when it succeeds).
template<typename T>
QString errorOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const BackendError &e) {
        return e.code();
    }
    return QString();
}

// Rules for tests of the engine itself: any signed-in user reads and writes any document up to
// three collections deep, and nobody else does.
inline void installOpenRules(docdb::Rules &rules)
{
    const auto signedIn = [](const docdb::RuleRequest &r) { return !r.caller.uid.isEmpty(); };
    const auto query = [](const docdb::RuleRequest &r) {
        return r.caller.uid.isEmpty() ? docdb::QueryAccess::Denied : docdb::QueryAccess::Allowed;
    };
    for (const char *pattern : {"{c1}/{d1}", "{c1}/{d1}/{c2}/{d2}", "{c1}/{d1}/{c2}/{d2}/{c3}/{d3}"})
        rules.add(QLatin1String(pattern), signedIn, query);
}

struct DocDb
{
    // The application's own access rules instead of the open ones.
    struct ApplicationRules
    {
        AccessPolicy policy;
    };

    explicit DocDb(const QString &fileName = QStringLiteral("docs.db"))
    {
        store = std::make_unique<docdb::DocumentStore>(dir.filePath(fileName), clock, connectivity);
        installOpenRules(store->rules());
        db = store->client([this] { return user; });
        admin = store->admin();
    }
    explicit DocDb(const ApplicationRules &rules)
    {
        store = std::make_unique<docdb::DocumentStore>(dir.filePath(QStringLiteral("docs.db")), clock, connectivity);
        access::installCollectionRules(store->rules(), rules.policy);
        db = store->client([this] { return user; });
        admin = store->admin();
    }
    // Lets queued snapshot deliveries run.
    void deliver() { QCoreApplication::processEvents(); }

    QTemporaryDir dir;
    VirtualClock clock;
    Connectivity connectivity;
    std::unique_ptr<docdb::DocumentStore> store;
    Identity user = Identity::user(QStringLiteral("u1"), QStringLiteral("u1@vindral.app"));
    docdb::Database db;
    docdb::Database admin;
};

} // namespace vindral::test
