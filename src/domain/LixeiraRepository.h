#pragma once
// The deferred deletions, `sistema_lixeira` (DelecaoAdiada): an entry queued by whoever drops
// stored files, and what the sweep does with the queue: a page of entries after another, an
// entry removed once its files are gone, or kept with the addresses whose deletion failed.

#include "domain/DelecaoAdiada.h"
#include "domain/DocumentRepository.h"

#include <QStringList>
#include <QVariantList>

namespace vindral {

class LixeiraRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // An entry of the queue: its id and its `urls` as stored (elements that are not addresses
    // included, so that keeping some writes the others back untouched).
    struct Entrada
    {
        QString id;
        QVariantList urls;
    };

    // Queues the addresses (DelecaoAdiada::entrada), from `origem`.
    QCoro::Task<> agendar(QStringList urls, QString origem = DelecaoAdiada::OrigemAplicacao) const;
    // `tamanho` entries after the cursor, in the database's order.
    QCoro::Task<RecordPage<Entrada>> pagina(int tamanho, PageCursor after = {}) const;
    QCoro::Task<> remover(QString id) const;
    // Keeps the entry with these addresses only.
    QCoro::Task<> manter(QString id, QVariantList urls) const;
};

} // namespace vindral
