// What both storages of the document engine share (see Storage.h): the statements kept by their
// text, and a failure told to the caller.

#include "backend/docdb/Storage.h"

#include "backend/docdb/EngineParts.h"

namespace vindral::docdb {

using namespace engine;

Storage::~Storage() = default;

Stmt Storage::statement(const std::string &sql, bool mayReconnect)
{
    // Between writes a lost connection is made again (a write that lost its connection fails
    // whole: its transaction went with it).
    if (mayReconnect && !reconnect()) {
        m_connectionLost = true;
        qCWarning(lcDocDb).noquote() << QStringLiteral("The database %1 cannot be reached: %2").arg(name(), errorMessage());
        throw unreachable();
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        std::unique_ptr<EngineStatement> prepared = prepare(sql);
        if (!prepared)
            fail(codeFor(errorCode()), QStringLiteral("Cannot prepare %1").arg(QString::fromStdString(sql).left(120)));
        it = m_statements.emplace(sql, std::move(prepared)).first;
    }
    return Stmt{it->second.get(), it->second->served()};
}

void Storage::forgetStatements(bool whenMany)
{
    if (!whenMany || m_statements.size() > 400)
        m_statements.clear();
}

void Storage::execOrFail(const std::string &sql)
{
    if (const int rc = exec(sql); rc != SQLITE_OK)
        fail(codeFor(rc), QString::fromStdString(sql).left(80));
}

void Storage::fail(const QString &code, const QString &what)
{
    // Whatever the statement, a failure of the disk (full, an I/O error) or of a lock passes: the
    // write may be sent again (a client keeps it queued), while "internal" would make it drop
    // the write as refused.
    QString said = code;
    if (code == QLatin1String("internal")) {
        const QString fromDatabase = codeFor(errorCode());
        if (fromDatabase != QLatin1String("internal"))
            said = fromDatabase;
    }
    throw failure(said, what);
}

BackendError Storage::unreachable()
{
    return BackendError(QStringLiteral("unavailable"),
                        QStringLiteral("O banco de dados do servidor está fora de alcance; tente de novo em instantes."));
}

} // namespace vindral::docdb
