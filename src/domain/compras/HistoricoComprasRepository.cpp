/*
 * Reads purchase records from the database, either followed live or fetched once, and hands them
 * on as decoded records. The live and the one-time reading of recent purchases share one query
 * builder, so both filter, order and limit alike. A single buyer's live list uses its own query,
 * with neither order nor limit.
 */
#include "domain/compras/HistoricoComprasRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

namespace {

QList<RegistroCompra> registrosDe(const QList<StoredDocument> &docs)
{
    QList<RegistroCompra> registros;
    registros.reserve(docs.size());
    for (const StoredDocument &d : docs)
        registros << RegistroCompra::fromDocument(d.id, d.data);
    return registros;
}

// Builds the query step by step: an empty `uid` leaves out the buyer filter, and an unset bound
// leaves that side of the period open. The upper bound is exclusive, so two adjoining periods
// never both return a record dated exactly on their border.
docdb::Query consultaRecentes(const DataContext &contexto, const QString &uid, const HistoricoComprasRepository::Periodo &periodo,
                              int limite)
{
    docdb::Query q = contexto.database().collection(RegistroCompra::Colecao);
    if (!uid.isEmpty())
        q = q.where(records::key<RegistroCompra>("usuario_uid"), docdb::Op::Equal, uid);
    if (periodo.desde)
        q = q.where(records::key<RegistroCompra>("data"), docdb::Op::GreaterOrEqual, periodo.desde->toUTC());
    if (periodo.antes)
        q = q.where(records::key<RegistroCompra>("data"), docdb::Op::Less, periodo.antes->toUTC());
    // Descending order comes with the limit so that the records cut off are the oldest ones.
    return q.orderBy(records::key<RegistroCompra>("data"), docdb::Direction::Descending).limit(limite);
}

} // namespace

Subscription HistoricoComprasRepository::listenDoUsuario(const QString &uid, QObject *owner,
                                                         std::function<void(const QList<RegistroCompra> &)> onNext,
                                                         OnError onError) const
{
    const docdb::Query q = context().database().collection(RegistroCompra::Colecao).where(
        records::key<RegistroCompra>("usuario_uid"), docdb::Op::Equal, uid);
    return listenQuery(
        q, owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) { onNext(registrosDe(docs)); }, std::move(onError));
}

Subscription HistoricoComprasRepository::listenRecentes(Periodo periodo, int limite, QObject *owner,
                                                        std::function<void(const QList<RegistroCompra> &)> onNext,
                                                        OnError onError) const
{
    return listenQuery(
        consultaRecentes(context(), {}, periodo, limite), owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) { onNext(registrosDe(docs)); }, std::move(onError));
}

QCoro::Task<QList<RegistroCompra>> HistoricoComprasRepository::recentes(QString uid, Periodo periodo, int limite) const
{
    // The coroutine keeps its own repository over the shared context, so the read does not depend
    // on this object still existing once the coroutine has been suspended.
    const HistoricoComprasRepository repositorio(sharedContext());
    auto leitura = repositorio.readAll(consultaRecentes(repositorio.context(), uid, periodo, limite));
    const QList<StoredDocument> docs = co_await leitura;
    co_return registrosDe(docs);
}

} // namespace vindral
