#include "widgets/ObrasAtivas.h"

#include "services/FolhaPagamentoService.h"
#include "shell/AppServices.h"

namespace vindral {

QCoro::Task<QList<ObraAtiva>> lerObrasAtivas(std::shared_ptr<const AppServices> servicos, FonteObrasAtivas fonte)
{
    if (fonte) {
        auto leitura = fonte();
        co_return co_await leitura;
    }
    QList<ObraAtiva> obras;
    if (!servicos || !servicos->data)
        co_return obras;
    const std::optional<AuthUser> user = servicos->currentUser ? servicos->currentUser() : std::nullopt;
    auto leitura = FolhaPagamentoService::listarObrasAtivas(servicos->data, user);
    for (const auto &o : co_await leitura)
        obras.append({o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("nome")).toString()});
    co_return obras;
}

} // namespace vindral
