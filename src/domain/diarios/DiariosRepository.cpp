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
    if (!doc)
        co_return std::nullopt;
    co_return Rdo::fromDocument(obraId, doc->id, doc->data);
}

QCoro::Task<RecordPage<StoredDocument>> DiariosRepository::page(QString obraId, int tamanho, PageCursor after) const
{
    const docdb::Query q = context().database().collection(Rdo::colecao(obraId)).orderBy(Rdo::Chave::data, docdb::Direction::Descending);
    auto leitura = readPage(q, tamanho, after);
    co_return co_await leitura;
}

QCoro::Task<> DiariosRepository::criar(Rdo rdo) const
{
    auto escrita = replace(caminho(rdo.obraId, rdo.id), rdo.toDocument());
    co_await escrita;
}

QCoro::Task<> DiariosRepository::salvarEdicao(Rdo rdo) const
{
    auto escrita = update(caminho(rdo.obraId, rdo.id), rdo.camposDaEdicao());
    co_await escrita;
}

QCoro::Task<> DiariosRepository::remove(QString obraId, QString rdoId, QStringList arquivos) const
{
    WriteSet lote(context());
    if (!arquivos.isEmpty())
        replaceIn(lote, DelecaoAdiada::Colecao + QLatin1Char('/') + newId(DelecaoAdiada::Colecao), DelecaoAdiada::entrada(arquivos));
    removeIn(lote, caminho(obraId, rdoId));
    auto gravacao = lote.commit();
    co_await gravacao;
}

} // namespace vindral
