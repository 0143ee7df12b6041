#pragma once
// DataContext: what the repositories are built on. The document database as the signed-in user
// (asked for at each operation, so that a repository outlives a change of backend and fails with
// "unavailable" while there is none) and the clock that records read defaults from ("a missing
// creation time reads as now").
//
// The application hands one to the screens through AppServices::data; a test builds one over
// its fixture with over().

#include <functional>
#include <memory>

namespace vindral {

class Clock;

namespace docdb {
class Database;
}

class DataContext
{
public:
    // Sets the database of the moment; false when there is none.
    using DatabaseSource = std::function<bool(docdb::Database &)>;

    DataContext(DatabaseSource database, Clock &clock);
    ~DataContext();

    // A context over a fixed database client.
    static std::shared_ptr<const DataContext> over(const docdb::Database &database, Clock &clock);

    // The database of the moment; throws BackendError "unavailable" when there is none.
    docdb::Database database() const;
    bool available() const;
    Clock &clock() const { return m_clock; }

private:
    DatabaseSource m_database;
    Clock &m_clock;
};

} // namespace vindral
