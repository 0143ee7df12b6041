/*
 * Reads one module's tutorials a page at a time: the query filters by module and sorts by place,
 * the base class fetches the page after the cursor, and each document is decoded into a
 * TutorialModel.
 */
#include "domain/conta/TutoriaisRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

QCoro::Task<RecordPage<TutorialModel>> TutoriaisRepository::page(QString modulo, int size, PageCursor after) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(TutorialModel::Colecao)
                               .where(records::key<TutorialModel>("modulo"), docdb::Op::Equal, modulo)
                               .orderBy(records::key<TutorialModel>("ordem"), docdb::Direction::Ascending);
    // The size is passed on as given, so the caller decides its bounds.
    auto leitura = readPage(q, size, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    co_return decode<TutorialModel>(pagina, [](const StoredDocument &d) { return records::decode<TutorialModel>(d.id, d.data); });
}

} // namespace vindral
