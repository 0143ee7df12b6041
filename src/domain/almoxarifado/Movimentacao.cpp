/*
 * Works out how many units of a tool can move from the central store or a site.
 */
#include "domain/almoxarifado/Movimentacao.h"


#include <algorithm>

namespace vindral {

qint64 Movimentacao::disponivel(const Ferramenta &tool, const QString &obraOrigem)
{
    if (!tool.lote())
        return 1;
    // With 10 in total and 7 at sites, the store has 3.
    const qint64 n = obraOrigem.isEmpty() ? tool.quantidadeTotal - tool.emUsoNasObras() : tool.naObra(obraOrigem);
    return std::max<qint64>(0, n);
}

} // namespace vindral
