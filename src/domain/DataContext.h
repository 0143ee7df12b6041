#pragma once
// DataContext: what the repositories are built on. The document database as the signed-in user
// (asked for at each operation, so that a repository outlives a change of backend and fails with
// "unavailable" while there is none) and the clock that records read defaults from ("a missing
// creation time reads as now"). Where the application has one, also the backend of the moment,
// through which the file store and the backend's HTTPS functions are reached (StoredFiles,
// HttpsFunctions); screens never take it from here.
//
// The application hands one to the screens through AppServices::data; a test builds one over
// its fixture with over(), and may put an interceptor between the repositories and the database
// (intercepted()) to hold, fail or count their operations as a network would.

#include "backend/docdb/Fields.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace vindral {

class Backend;
class Clock;

namespace docdb {
class Database;
}

class DataContext
{
public:
    // Sets the database of the moment; false when there is none.
    using DatabaseSource = std::function<bool(docdb::Database &)>;
    // The backend of the moment; null when there is none.
    using BackendSource = std::function<Backend *()>;

    // The operations of the repositories, as an interceptor sees them: a read that may reach the
    // server (Read) or one of the local copy only (ReadCache), and the writes.
    enum class Operation { Read, ReadCache, Create, Replace, Update, Merge, Remove, Commit };
    // Awaited before each read and write of a repository, with the document's path (the
    // collection's for Create; empty for a query or a write set) and the fields written (empty for
    // a read): it may hold the operation, fail it by throwing, or record it. Live reads pass by
    // it. The application sets none.
    using Interceptor = std::function<QCoro::Task<>(Operation operation, QString path, docdb::Fields fields)>;

    DataContext(DatabaseSource database, Clock &clock, BackendSource backend = {}, Interceptor interceptor = {});
    ~DataContext();

    // A context over a fixed database client.
    static std::shared_ptr<const DataContext> over(const docdb::Database &database, Clock &clock);
    // A context over a backend, as its signed-in user: its database, file store and functions.
    static std::shared_ptr<const DataContext> over(Backend &backend);
    // A context over a backend with the backend's own rights, past the access rules: for the
    // backend's own work only (the functions, the sweep of deferred deletions), never a screen's.
    static std::shared_ptr<const DataContext> withBackendRights(Backend &backend);
    // The same database, backend and clock as `inner`; operations pass by `interceptor`, then inner's own.
    static std::shared_ptr<const DataContext> intercepted(std::shared_ptr<const DataContext> inner,
                                                          Interceptor interceptor);

    // The database of the moment; throws BackendError "unavailable" when there is none.
    docdb::Database database() const;
    bool available() const;
    Clock &clock() const { return m_clock; }
    // The backend of the moment, for the domain's services of files and functions; null when
    // there is none (or the context was made over a database client alone).
    Backend *currentBackend() const { return m_backend ? m_backend() : nullptr; }
    const Interceptor &interceptor() const { return m_interceptor; }

private:
    DatabaseSource m_database;
    BackendSource m_backend;
    Clock &m_clock;
    Interceptor m_interceptor;
};

} // namespace vindral
