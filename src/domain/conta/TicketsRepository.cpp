/*
 * Reads, files and follows support requests through the base repository, taking the ticket field
 * names from the record's declared keys. Single reads and writes are coroutines that await a task,
 * while the listen methods return a Subscription and deliver results through a callback. The
 * user's pages and the support desk's lists decode with TicketSuporte::fromDocument; the two bells
 * reduce their query's result to a yes or no.
 */
#include "domain/conta/TicketsRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

QCoro::Task<RecordPage<TicketSuporte>> TicketsRepository::page(QString uid, PageCursor after) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(TicketSuporte::Colecao)
                               .where(records::key<TicketSuporte>("id_usuario"), docdb::Op::Equal, uid)
                               .orderBy(records::key<TicketSuporte>("data_criacao"), docdb::Direction::Descending);
    auto leitura = readPage(q, TamanhoPagina, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    // Decoding goes through fromDocument rather than records::decode alone, because tipoGravado is
    // set only there.
    co_return decode<TicketSuporte>(pagina, [](const StoredDocument &d) { return TicketSuporte::fromDocument(d.id, d.data); });
}

QCoro::Task<QString> TicketsRepository::save(TicketSuporte ticket) const
{
    auto escrita = create(TicketSuporte::Colecao, records::encode(ticket));
    co_return co_await escrita;
}

namespace {

// Adapts a yes-or-no callback to the shape listenQuery expects: the documents are not decoded, an
// empty result gives false and one or more give true.
std::function<void(const QList<StoredDocument> &, ReadInfo)> algum(std::function<void(bool)> onNext)
{
    return [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) { onNext(!docs.isEmpty()); };
}

} // namespace

Subscription TicketsRepository::listenMesa(PaginaMesa pagina, QObject *owner,
                                          std::function<void(const QList<TicketSuporte> &)> onNext, OnError onError) const
{
    docdb::Query q = context().database().collection(TicketSuporte::Colecao);
    if (pagina == PaginaMesa::Abertos)
        q = q.where(records::key<TicketSuporte>("status"), docdb::Op::Equal, TicketSuporte::Aberto);
    else if (pagina == PaginaMesa::Sugestoes)
        q = q.where(records::key<TicketSuporte>("tipo"), docdb::Op::Equal, TicketSuporte::Sugestao);
    // The limit works together with the descending order: with 450 matching requests the newest
    // 400 are delivered and the 50 oldest are left out.
    q = q.orderBy(records::key<TicketSuporte>("data_criacao"), docdb::Direction::Descending).limit(LimiteMesa);
    return listenQuery(
        q, owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            QList<TicketSuporte> tickets;
            tickets.reserve(docs.size());
            for (const StoredDocument &d : docs)
                tickets << TicketSuporte::fromDocument(d.id, d.data);
            onNext(tickets);
        },
        std::move(onError));
}

QCoro::Task<> TicketsRepository::definirStatus(QString id, QString status) const
{
    // This repository lives in the coroutine's frame, so the update does not depend on the
    // caller's repository while it is suspended.
    const TicketsRepository repositorio(sharedContext());
    // The patch holds the single key, so the request's other fields are not part of the write. The
    // status text is passed on without being checked against the known values.
    auto escrita = repositorio.update(TicketSuporte::Colecao + QLatin1Char('/') + id,
                                      docdb::Fields{{records::key<TicketSuporte>("status"), status}});
    co_await escrita;
}

Subscription TicketsRepository::listenAbertos(QObject *owner, std::function<void(bool)> onNext, OnError onError) const
{
    const docdb::Query q = context().database().collection(TicketSuporte::Colecao).where(
        records::key<TicketSuporte>("status"), docdb::Op::Equal, TicketSuporte::Aberto);
    return listenQuery(q, owner, algum(std::move(onNext)), std::move(onError));
}

Subscription TicketsRepository::listenMensagensNaoLidas(QObject *owner, std::function<void(bool)> onNext,
                                                        OnError onError) const
{
    const docdb::Query q = context().database().collection(QStringLiteral("suporte_mensagens")).where(
        QStringLiteral("lida_pelo_admin"), docdb::Op::Equal, false);
    return listenQuery(q, owner, algum(std::move(onNext)), std::move(onError));
}

} // namespace vindral
