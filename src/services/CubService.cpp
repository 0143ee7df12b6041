/*
 * Reads a state's cost table through TabelaCubRepository and fills its gaps from the built-in one,
 * so a caller gets a full table whatever the database answers. Writes go straight to the
 * repository with no fallback: an error is hidden on reads only.
 */
#include "services/CubService.h"

#include "core/Clock.h"
#include "domain/DataContext.h"
#include "domain/cub/TabelaCubRepository.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcCub, "vindral.cub")

CubService::CubService(std::shared_ptr<const DataContext> data)
    : m_data(std::move(data))
{
}

TabelaCub CubService::valoresPadraoBackup(const QString &uf) const
{
    return TabelaCub::padrao(uf, m_data->clock().now());
}

QCoro::Task<TabelaCub> CubService::obterValoresCub(QString uf) const
{
    // "sp" becomes "SP" once, here, so the stored document and the built-in table are asked for
    // under the same code.
    const QString codigo = uf.toUpper();
    try {
        const TabelaCubRepository tabelas(m_data);
        auto leitura = tabelas.ler(codigo);
        std::optional<TabelaCub> tabela = co_await leitura;
        if (!tabela)
            co_return valoresPadraoBackup(codigo);
        tabela->completarCom(valoresPadraoBackup(codigo));
        co_return *tabela;
    } catch (const std::exception &e) {
        qCDebug(lcCub).noquote() << QStringLiteral("Erro ao buscar CUB: ") + errorMessage(e);
    }
    // Reached only after a caught failure; the other two outcomes have returned inside the try.
    co_return valoresPadraoBackup(codigo);
}

QCoro::Task<> CubService::atualizarValorIndividual(QString uf, QString chave, double valor) const
{
    const TabelaCubRepository tabelas(m_data);
    auto mudanca = tabelas.atualizarValor(uf, chave, valor);
    co_await mudanca;
}

} // namespace vindral
