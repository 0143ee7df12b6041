#pragma once
// CubService: the one reader and writer of the unit-cost tables. A read always answers all
// sixteen construction standards of the state: what is stored, and the built-in table (base
// value times the state's regional factor) for what is not, also when the read fails. It keeps no
// copy: every call goes to the database.

#include "domain/cub/TabelaCub.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace vindral {

class DataContext;

class CubService
{
public:
    explicit CubService(std::shared_ptr<const DataContext> data);

    // The table of the state (its code in capitals): the stored values and fields, with every
    // standard key it lacks from the built-in table; the built-in table itself when the state has
    // no document or the read fails (logged as "Erro ao buscar CUB: "). Never fails.
    QCoro::Task<TabelaCub> obterValoresCub(QString uf) const;

    // Stores one value of the state's table and stamps the change, creating the state's document
    // from the built-in table first when it has none, in one transaction. The value is stored as
    // given; failures reach the caller.
    QCoro::Task<> atualizarValorIndividual(QString uf, QString chave, double valor) const;

private:
    TabelaCub valoresPadraoBackup(const QString &uf) const;

    std::shared_ptr<const DataContext> m_data;
};

} // namespace vindral
