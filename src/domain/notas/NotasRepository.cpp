#include "domain/notas/NotasRepository.h"

#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

QString NotasRepository::colecao(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, NotaModel::Colecao);
}

NotaModel NotasRepository::fromDocument(const StoredDocument &doc) const
{
    return NotaModel::fromDocument(doc.id, doc.data, context().clock().now());
}

QCoro::Task<RecordPage<NotaModel>> NotasRepository::page(QString obraId, LeitorNotas leitor, PageCursor after) const
{
    docdb::Query q = context().database().collection(colecao(obraId));
    if (!leitor.todas) {
        // The query names only what this reader may read, so that the rules let it run.
        const QString campo = records::key<NotaModel>("emails_permitidos");
        const docdb::Filter publica(campo, docdb::Op::Equal, QVariantList{});
        const QString email = leitor.email.trimmed().toLower();
        q = email.isEmpty() ? q.where(publica)
                            : q.where(docdb::Filter::or_({publica, docdb::Filter(campo, docdb::Op::ArrayContains, email)}));
    }
    q = q.orderBy(records::key<NotaModel>("dataCriacao"), docdb::Direction::Descending);
    // A copy of the repository: the one called may be gone once the first step waits.
    const NotasRepository repositorio(sharedContext());
    auto leitura = repositorio.readPage(q, TamanhoPagina, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    co_return decode<NotaModel>(pagina, [&repositorio](const StoredDocument &d) { return repositorio.fromDocument(d); });
}

QCoro::Task<std::optional<NotaModel>> NotasRepository::read(QString obraId, QString id, ReadFrom from) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const NotasRepository repositorio(sharedContext());
    auto leitura = repositorio.readDocument(colecao(obraId) + QLatin1Char('/') + id, from);
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    co_return repositorio.fromDocument(*doc);
}

QCoro::Task<NotaModel> NotasRepository::save(NotaModel nota) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const NotasRepository repositorio(sharedContext());
    if (!nota.id.isEmpty()) {
        auto escrita = repositorio.update(colecao(nota.obraId) + QLatin1Char('/') + nota.id, records::encode(nota));
        co_await escrita;
    } else {
        auto escrita = repositorio.create(colecao(nota.obraId), records::encode(nota));
        nota.id = co_await escrita;
    }
    co_return nota;
}

QCoro::Task<> NotasRepository::setResolvido(QString obraId, QString id, bool resolvido) const
{
    auto escrita = update(colecao(obraId) + QLatin1Char('/') + id, {{records::key<NotaModel>("resolvido"), resolvido}});
    co_await escrita;
}

QCoro::Task<> NotasRepository::remove(QString obraId, QString id) const
{
    auto remocao = DocumentRepository::remove(colecao(obraId) + QLatin1Char('/') + id);
    co_await remocao;
}

} // namespace vindral
