#include "domain/DataContext.h"

#include "backend/docdb/Database.h"

namespace vindral {

DataContext::DataContext(DatabaseSource database, Clock &clock)
    : m_database(std::move(database))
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
