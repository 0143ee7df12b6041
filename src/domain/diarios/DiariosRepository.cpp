/*
 * Moves daily reports between the database and `Rdo` records, leaving every choice of keys to
 * `Rdo` and keeping here only paths, queries and batches. Paged reads and the live first page
 * share one query builder, so they agree on order and period. The project id comes from the caller
 * and is handed to each decode. A new report is written whole, while an edit and a finished sync
 * update only the keys they own. Each coroutine awaits its database work before returning.
 */
#include "domain/diarios/DiariosRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/DelecaoAdiada.h"

namespace vindral {

QString DiariosRepository::caminho(const QString &obraId, const QString &rdoId)
{
    return Rdo::colecao(obraId) + QLatin1Char('/') + rdoId;
}

QString DiariosRepository::novoId(const QString &obraId) const
{
    return newId(Rdo::colecao(obraId));
}

QCoro::Task<std::optional<Rdo>> DiariosRepository::read(QString obraId, QString rdoId, ReadFrom from) const
{
    auto leitura = readDocument(caminho(obraId, rdoId), from);
    const std::optional<StoredDocument> doc = co_await leitura;
    // Only a missing document gives none; one without any fields is still decoded, into a report
    // of defaults.
    if (!doc)
        co_return std::nullopt;
    co_return Rdo::fromDocument(obraId, doc->id, doc->data);
}

// Shared by `page` and `listenPrimeiraPagina`: a change to the order or the filter here reaches
// both, which keeps later pages consistent with the live first one.
docdb::Query DiariosRepository::consulta(const QString &obraId, const std::optional<Periodo> &periodo) const
{
    docdb::Query q = context().database().collection(Rdo::colecao(obraId)).orderBy(records::key<Rdo>("data"), docdb::Direction::Descending);
    // The period is half-open, so neighbouring periods share no report: with `ate` at midnight
    // starting the next month, a report at exactly that instant belongs to the next period. The
    // filter uses the same key as the ordering.
    if (periodo)
        q = q.where(records::key<Rdo>("data"), docdb::Op::GreaterOrEqual, periodo->de).where(records::key<Rdo>("data"), docdb::Op::Less, periodo->ate);
    return q;
}

QCoro::Task<RecordPage<Rdo>> DiariosRepository::page(QString obraId, int tamanho, PageCursor after,
                                                     std::optional<Periodo> periodo) const
{
    auto leitura = readPage(consulta(obraId, periodo), tamanho, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    co_return decode<Rdo>(pagina, [&obraId](const StoredDocument &d) { return Rdo::fromDocument(obraId, d.id, d.data); });
}

QCoro::Task<QList<Rdo>> DiariosRepository::entre(QString obraId, QDateTime de, QDateTime antes) const
{
    // Built apart from `consulta` because the caller wants the whole range without pages or order;
    // the bounds follow the same half-open rule.
    const docdb::Query q = context()
                               .database()
                               .collection(Rdo::colecao(obraId))
                               .where(records::key<Rdo>("data"), docdb::Op::GreaterOrEqual, de)
                               .where(records::key<Rdo>("data"), docdb::Op::Less, antes);
    auto leitura = readAll(q);
    const QList<StoredDocument> docs = co_await leitura;
    QList<Rdo> relatorios;
    relatorios.reserve(docs.size());
    for (const StoredDocument &d : docs)
        relatorios.append(Rdo::fromDocument(obraId, d.id, d.data));
    co_return relatorios;
}

Subscription DiariosRepository::listenPrimeiraPagina(const QString &obraId, int tamanho, const std::optional<Periodo> &periodo,
                                                     QObject *receiver,
                                                     std::function<void(const RecordPage<Rdo> &)> onNext,
                                                     OnError onError) const
{
    // The callback runs after this call has returned, so it owns a copy of `obraId` and the moved
    // `onNext`. The inner lambda may borrow `obraId`, since it is used only while that page is
    // decoded.
    return listenPage(
        consulta(obraId, periodo), tamanho, receiver,
        [obraId, onNext = std::move(onNext)](const RecordPage<StoredDocument> &pagina) {
            onNext(decode<Rdo>(pagina, [&obraId](const StoredDocument &d) { return Rdo::fromDocument(obraId, d.id, d.data); }));
        },
        std::move(onError));
}

QCoro::Task<> DiariosRepository::criar(Rdo rdo) const
{
    // The report must already carry its project and its id, for instance from `novoId`: the path
    // is built from both, and nothing here fills in an empty one.
    auto escrita = replace(caminho(rdo.obraId, rdo.id), rdo.toDocument());
    co_await escrita;
}

QCoro::Task<> DiariosRepository::salvarEdicao(Rdo rdo) const
{
    // Keys outside the edit, such as `data`, `equipe_presente` and `autor`, are not sent and keep
    // their stored values.
    auto escrita = update(caminho(rdo.obraId, rdo.id), rdo.camposDaEdicao());
    co_await escrita;
}

QCoro::Task<> DiariosRepository::concluirSincronizacao(Rdo rdo, bool comAssinatura) const
{
    // With `comAssinatura` false the signature address is left out of the update, so the stored
    // one stays.
    auto escrita = update(caminho(rdo.obraId, rdo.id), rdo.camposDaSincronizacao(comAssinatura));
    co_await escrita;
}

QCoro::Task<> DiariosRepository::remove(QString obraId, QString rdoId, QStringList arquivos) const
{
    WriteSet lote(context());
    // The queue entry gets a fresh id and joins the removal in one commit, so the file list is not
    // lost when the report goes. Without files there is nothing to queue and the batch holds the
    // removal alone.
    if (!arquivos.isEmpty())
        replaceIn(lote, DelecaoAdiada::Colecao + QLatin1Char('/') + newId(DelecaoAdiada::Colecao), DelecaoAdiada::entrada(arquivos));
    removeIn(lote, caminho(obraId, rdoId));
    auto gravacao = lote.commit();
    co_await gravacao;
}

} // namespace vindral
