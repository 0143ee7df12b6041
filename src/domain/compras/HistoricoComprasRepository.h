#pragma once
// The purchase records, `historico_compras`: read only (the backend writes them), by the super
// administrator alone.

#include "domain/DocumentRepository.h"
#include "domain/compras/RegistroCompra.h"

namespace vindral {

class HistoricoComprasRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // Follows every record whose `usuario_uid` is `uid`, in no particular order: every change
    // delivers all of them again.
    Subscription listenDoUsuario(const QString &uid, QObject *owner, std::function<void(const QList<RegistroCompra> &)> onNext,
                                 OnError onError = {}) const;
};

} // namespace vindral
