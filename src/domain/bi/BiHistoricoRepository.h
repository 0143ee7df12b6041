#pragma once
// The business history, `bi_historico`: the newest months for the console's chart, and the
// backend's write of one month (its document id is the month's key, so a second write of the
// same month replaces it).

#include "domain/DocumentRepository.h"
#include "domain/bi/MesBi.h"

namespace vindral {

class BiHistoricoRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // The newest `quantidade` months, oldest first.
    QCoro::Task<QList<MesBi>> ultimos(int quantidade) const;
    // The stored month with that key; none when there is none.
    QCoro::Task<std::optional<MesBi>> mes(QString chaveMes) const;
    // Writes the whole month under its key.
    QCoro::Task<> gravar(MesBi mes) const;
};

} // namespace vindral
