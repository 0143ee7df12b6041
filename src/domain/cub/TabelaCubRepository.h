#pragma once
// The unit-cost tables, `tabela_cub/{UF}`: one state's table as stored, and the change of one
// value that creates the state's document from the built-in table when it has none, in one
// transaction.

#include "domain/DocumentRepository.h"
#include "domain/cub/TabelaCub.h"

namespace vindral {

class TabelaCubRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // "tabela_cub/{uf}"
    static QString caminho(const QString &uf);

    // The state's table as stored; none when the state has no document (or an empty one).
    QCoro::Task<std::optional<TabelaCub>> ler(QString uf) const;

    // In one transaction: reads the state's document, stores the built-in table of the state
    // (changed now by the context's clock) when there is none, then sets `valores.<chave>` to the
    // value and `atualizacao` to the server's time.
    QCoro::Task<> atualizarValor(QString uf, QString chave, double valor) const;
};

} // namespace vindral
