#include "services/ColaboradorService.h"

#include "backend/Backend.h"
#include "backend/docdb/Database.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcColaboradores, "vindral.team")

ColaboradorService::ColaboradorService(Backend &backend)
    : m_backend(backend)
{
}

QCoro::Task<> ColaboradorService::forcarAtualizacaoCache()
{
    const std::optional<AuthUser> user = m_backend.auth().currentUser();
    if (!user)
        co_return;
    try {
        auto leitura = m_backend.db().collection(QStringLiteral("usuarios/%1/equipe").arg(user->uid)).get(docdb::Source::Server);
        co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("⚠️ Falha ao sincronizar colaboradores: ") + QString::fromUtf8(e.what());
    }
}

} // namespace vindral
