/*
 * Follows the reports subcollection of one project and hands the receiver the whole list, decoded
 * afresh at each delivery.
 */
#include "domain/diarios/RelatoriosRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

Subscription RelatoriosRepository::listen(const QString &obraId, QObject *receiver,
                                          std::function<void(const QList<RelatorioGerado> &)> onNext, OnError onError) const
{
    // The query asks for no order, so a receiver should count or search the list and not rely on
    // positions in it.
    const docdb::Query q = context().database().collection(ObrasRepository::caminhoSub(obraId, Subcolecao));
    return listenQuery(
        q, receiver,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            QList<RelatorioGerado> relatorios;
            relatorios.reserve(docs.size());
            for (const StoredDocument &d : docs)
                relatorios.append(records::decode<RelatorioGerado>(d.id, d.data));
            onNext(relatorios);
        },
        std::move(onError));
}

} // namespace vindral
