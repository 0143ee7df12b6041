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

    // The moments a period's query compares `data` with: from `desde` (included) to `antes`
    // (left out), either open when none.
    struct Periodo
    {
        std::optional<QDateTime> desde;
        std::optional<QDateTime> antes;
    };
    // Follows the newest `limite` records of all buyers within the period, newest first.
    Subscription listenRecentes(Periodo periodo, int limite, QObject *owner, std::function<void(const QList<RegistroCompra> &)> onNext,
                                OnError onError = {}) const;
    // The newest `limite` records within the period, of one buyer (`usuario_uid`) when `uid` is
    // not empty, newest first, read once.
    QCoro::Task<QList<RegistroCompra>> recentes(QString uid, Periodo periodo, int limite) const;
};

} // namespace vindral
