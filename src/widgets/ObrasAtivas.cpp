/*
 * Reads the active projects from the given source, or else from FolhaPagamentoService for the
 * current user.
 */
#include "widgets/ObrasAtivas.h"

#include "services/FolhaPagamentoService.h"
#include "shell/AppServices.h"

namespace vindral {

QCoro::Task<QList<ObraAtiva>> lerObrasAtivas(std::shared_ptr<const AppServices> servicos, FonteObrasAtivas fonte)
{
    if (fonte) {
        // The source is a by-value parameter, so it lives in the coroutine frame throughout the
        // wait.
        auto leitura = fonte();
        co_return co_await leitura;
    }
    if (!servicos || !servicos->data)
        co_return QList<ObraAtiva>{};
    const std::optional<AuthUser> user = servicos->currentUser ? servicos->currentUser() : std::nullopt;
    auto leitura = FolhaPagamentoService::listarObrasAtivas(servicos->data, user);
    co_return co_await leitura;
}

} // namespace vindral
