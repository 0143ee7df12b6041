/*
 * Gives repositories the database of the moment through a stored callable, asked again on each
 * call instead of being kept as a result. The factories differ in what that callable returns: a
 * fixed client, a backend's user database or its admin one. A context can also wrap another,
 * forwarding to it and chaining the interceptors. The clock is held by reference and must outlive
 * the context.
 */
#include "domain/DataContext.h"

#include "backend/Backend.h"
#include "backend/docdb/Database.h"

namespace vindral {

DataContext::DataContext(DatabaseSource database, Clock &clock, BackendSource backend, Interceptor interceptor)
    : m_database(std::move(database))
    , m_backend(std::move(backend))
    , m_clock(clock)
    , m_interceptor(std::move(interceptor))
{
}

DataContext::~DataContext() = default;

std::shared_ptr<const DataContext> DataContext::over(const docdb::Database &database, Clock &clock)
{
    // The lambda keeps its own Database object and hands out the same one each time. No backend
    // source is given, so currentBackend() is null.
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
    // The backend is captured as a bare pointer and must outlive the context; db() is asked for at
    // each use, not once here.
    return std::make_shared<const DataContext>(
        [b](docdb::Database &out) {
            out = b->db();
            return true;
        },
        backend.clock(), [b] { return b; });
}

std::shared_ptr<const DataContext> DataContext::withBackendRights(Backend &backend)
{
    Backend *b = &backend;
    return std::make_shared<const DataContext>(
        [b](docdb::Database &out) {
            out = b->adminDb();
            return true;
        },
        backend.clock(), [b] { return b; });
}

namespace {

// An operation passes by the outer interceptor, then by the inner one.
QCoro::Task<> emSequencia(DataContext::Interceptor fora, DataContext::Interceptor dentro, DataContext::Operation operacao,
                          QString path, docdb::Fields fields)
{
    // Path and fields are copied here because the inner interceptor still needs them. If the outer
    // one throws, the inner one is not called and the operation fails.
    auto primeiro = fora(operacao, path, fields);
    co_await primeiro;
    auto segundo = dentro(operacao, std::move(path), std::move(fields));
    co_await segundo;
}

} // namespace

std::shared_ptr<const DataContext> DataContext::intercepted(std::shared_ptr<const DataContext> inner,
                                                            Interceptor interceptor)
{
    Clock &clock = inner->clock();
    // Wrapping repeatedly nests: a context with interceptor A, wrapped with B and then C, runs C,
    // B, A. The inner interceptor is copied into the new one.
    if (const Interceptor &dentro = inner->interceptor()) {
        interceptor = [fora = std::move(interceptor), dentro](Operation operacao, QString path, docdb::Fields fields) {
            return emSequencia(fora, dentro, operacao, std::move(path), std::move(fields));
        };
    }
    // Both lambdas hold the shared pointer, which keeps the inner context alive as long as this
    // one.
    return std::make_shared<const DataContext>(
        [inner](docdb::Database &out) {
            // Checked first because database() throws when there is none, while a source must
            // answer false.
            if (!inner->available())
                return false;
            out = inner->database();
            return true;
        },
        clock, [inner] { return inner->currentBackend(); }, std::move(interceptor));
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
    // Availability is found by really asking the source; the database it fills in is dropped.
    docdb::Database db;
    return m_database && m_database(db);
}

} // namespace vindral
