#include "domain/diarios/RelatoriosRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

Subscription RelatoriosRepository::listenTipos(const QString &obraId, QObject *receiver,
                                               std::function<void(const QVariantList &)> onNext, OnError onError) const
{
    const docdb::Query q = context().database().collection(ObrasRepository::caminhoSub(obraId, Subcolecao));
    return listenQuery(
        q, receiver,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            QVariantList tipos;
            for (const StoredDocument &d : docs)
                tipos.append(d.data.value(QStringLiteral("tipo")));
            onNext(tipos);
        },
        std::move(onError));
}

} // namespace vindral
