#pragma once
// The global push queue, `fila_push_global`: the console adds broadcasts; the backend delivers
// them.

#include "domain/DocumentRepository.h"
#include "domain/configuracoes/PushGlobal.h"

namespace vindral {

class FilaPushGlobalRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // A new broadcast with an id chosen by the database; answers the id.
    QCoro::Task<QString> enfileirar(PushGlobal push) const;
};

} // namespace vindral
