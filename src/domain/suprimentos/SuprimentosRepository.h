#pragma once
// The purchases of a project, `obras/{obraId}/suprimentos`: pages of 30 newest first, a purchase
// saved together with the finance expense it posts, a purchase deleted together with its
// expense. A purchase and its expense are one write set: a failure writes neither.

#include "domain/DocumentRepository.h"
#include "domain/suprimentos/SuprimentoModel.h"

namespace vindral {

// A page of purchases; a document that cannot be read as one is left out and named.
struct PaginaSuprimentos : RecordPage<SuprimentoModel>
{
    QStringList ilegiveis;
};

class SuprimentosRepository : public DocumentRepository
{
public:
    static constexpr int TamanhoPagina = 30;

    using DocumentRepository::DocumentRepository;

    // One page ordered by `data_registro` descending, after the cursor.
    QCoro::Task<PaginaSuprimentos> page(QString obraId, PageCursor after = {}) const;
    // A new purchase with a generated id and, with `despesa`, the expense it posts (a generated
    // `financeiro_id` too), written together. Completes with the purchase as stored.
    QCoro::Task<SuprimentoModel> add(SuprimentoModel compra, bool despesa) const;
    // The purchase of the project and, when it posted one, its expense, deleted together.
    QCoro::Task<> remove(QString obraId, SuprimentoModel compra) const;

private:
    static QString colecao(const QString &obraId);
};

} // namespace vindral
