#pragma once
// DataContext: what the repositories are built on. The document database as the signed-in user
// (asked for at each operation, so that a repository outlives a change of backend and fails with
// "unavailable" while there is none) and the clock that records read defaults from ("a missing
// creation time reads as now"). Where the application has one, also the backend of the moment,
// through which the file store and the backend's HTTPS functions are reached (StoredFiles,
// HttpsFunctions); screens never take it from here.
//
// The application hands one to the screens through AppServices::data; a test builds one over
// its fixture with over().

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

    DataContext(DatabaseSource database, Clock &clock, BackendSource backend = {});
    ~DataContext();

    // A context over a fixed database client.
    static std::shared_ptr<const DataContext> over(const docdb::Database &database, Clock &clock);
    // A context over a backend, as its signed-in user: its database, file store and functions.
    static std::shared_ptr<const DataContext> over(Backend &backend);

    // The database of the moment; throws BackendError "unavailable" when there is none.
    docdb::Database database() const;
    bool available() const;
    Clock &clock() const { return m_clock; }
    // The backend of the moment, for the domain's services of files and functions; null when
    // there is none (or the context was made over a database client alone).
    Backend *currentBackend() const { return m_backend ? m_backend() : nullptr; }

private:
    DatabaseSource m_database;
    BackendSource m_backend;
    Clock &m_clock;
};

} // namespace vindral
