#include "domain/conta/TicketsRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

QCoro::Task<RecordPage<TicketSuporte>> TicketsRepository::page(QString uid, PageCursor after) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(TicketSuporte::Colecao)
                               .where(TicketSuporte::Chave::idUsuario, docdb::Op::Equal, uid)
                               .orderBy(TicketSuporte::Chave::dataCriacao, docdb::Direction::Descending);
    auto leitura = readPage(q, TamanhoPagina, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    co_return decode<TicketSuporte>(pagina, [](const StoredDocument &d) { return TicketSuporte::fromDocument(d.id, d.data); });
}

QCoro::Task<QString> TicketsRepository::save(TicketSuporte ticket) const
{
    auto escrita = create(TicketSuporte::Colecao, ticket.toDocument());
    co_return co_await escrita;
}

} // namespace vindral
