#include "domain/DataContext.h"

#include "backend/Backend.h"
#include "backend/docdb/Database.h"

namespace vindral {

DataContext::DataContext(DatabaseSource database, Clock &clock, BackendSource backend)
    : m_database(std::move(database))
    , m_backend(std::move(backend))
    , m_clock(clock)
{
}

DataContext::~DataContext() = default;

std::shared_ptr<const DataContext> DataContext::over(const docdb::Database &database, Clock &clock)
{
    return std::make_shared<const DataContext>(
        [database](docdb::Database &out) {
            out = database;
            return true;
        },
        clock);
}

std::shared_ptr<const DataContext> DataContext::over(Backend &backend)
{
    Backend *b = &backend;
    return std::make_shared<const DataContext>(
        [b](docdb::Database &out) {
            out = b->db();
            return true;
        },
        backend.clock(), [b] { return b; });
}

docdb::Database DataContext::database() const
{
    docdb::Database db;
    if (!m_database || !m_database(db))
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    return db;
}

bool DataContext::available() const
{
    docdb::Database db;
    return m_database && m_database(db);
}

} // namespace vindral
