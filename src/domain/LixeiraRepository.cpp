/*
 * Maps the deletion queue onto the base repository's create, readPage, remove and update. A sweep
 * passes each page's `next` back to pagina() and settles an entry by its id, with remover() or
 * manter().
 */
#include "domain/LixeiraRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/DelecaoAdiada.h"

namespace vindral {

namespace {

QString caminhoDa(const QString &id)
{
    return DelecaoAdiada::Colecao + QLatin1Char('/') + id;
}

} // namespace

QCoro::Task<> LixeiraRepository::agendar(QStringList urls, QString origem) const
{
    auto gravacao = create(DelecaoAdiada::Colecao, DelecaoAdiada::entrada(urls, origem));
    co_await gravacao;
}

QCoro::Task<RecordPage<LixeiraRepository::Entrada>> LixeiraRepository::pagina(int tamanho, PageCursor after) const
{
    auto leitura = readPage(context().database().collection(DelecaoAdiada::Colecao), tamanho, after);
    const RecordPage<StoredDocument> lida = co_await leitura;
    co_return decode<Entrada>(lida, [](const StoredDocument &d) {
        return Entrada{d.id, d.data.value(QStringLiteral("urls")).toList()};
    });
}

QCoro::Task<> LixeiraRepository::remover(QString id) const
{
    auto remocao = remove(caminhoDa(id));
    co_await remocao;
}

QCoro::Task<> LixeiraRepository::manter(QString id, QVariantList urls) const
{
    // Only `urls` is written, so the entry's other fields stay. An update fails with "not-found"
    // on an entry already removed, where a merge would create it anew.
    auto atualizacao = update(caminhoDa(id), {{QStringLiteral("urls"), urls}});
    co_await atualizacao;
}

} // namespace vindral
