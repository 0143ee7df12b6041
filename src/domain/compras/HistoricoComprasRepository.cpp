#include "domain/compras/HistoricoComprasRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

Subscription HistoricoComprasRepository::listenDoUsuario(const QString &uid, QObject *owner,
                                                         std::function<void(const QList<RegistroCompra> &)> onNext,
                                                         OnError onError) const
{
    const docdb::Query q = context().database().collection(RegistroCompra::Colecao).where(
        RegistroCompra::Chave::usuarioUid, docdb::Op::Equal, uid);
    return listenQuery(
        q, owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            QList<RegistroCompra> registros;
            registros.reserve(docs.size());
            for (const StoredDocument &d : docs)
                registros << RegistroCompra::fromDocument(d.id, d.data);
            onNext(registros);
        },
        std::move(onError));
}

} // namespace vindral
