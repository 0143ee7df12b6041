#include "domain/financeiro/LancamentosRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

QString LancamentosRepository::colecao(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, Lancamento::Colecao);
}

QString LancamentosRepository::caminho(const QString &obraId, const QString &id)
{
    return colecao(obraId) + QLatin1Char('/') + id;
}

// Each subscription has its own `enviadas`, kept alive by the callback. The first result meets an
// empty list and is decoded in full; each later one is compared with the list before it.
Subscription LancamentosRepository::listen(const QString &obraId, QObject *receiver,
                                           std::function<void(const QList<Lancamento> &, ReadInfo)> onNext,
                                           OnError onError) const
{
    const docdb::Query q = context().database().collection(colecao(obraId)).orderBy(Lancamento::Chave::data,
                                                                                    docdb::Direction::Descending);
    // The list sent last (shared with its receiver, not copied).
    auto enviadas = std::make_shared<QList<Lancamento>>();
    return listenQuery(
        q, receiver,
        [onNext = std::move(onNext), enviadas](const QList<StoredDocument> &docs, ReadInfo info) {
            *enviadas = decoded(docs, *enviadas);
            onNext(*enviadas, info);
        },
        std::move(onError));
}

// `proxima` is the place expected next in `antes`. From A, B, C to A, C: A is at 0, then C is not
// at 1 but at 2. From A, B to X, A, B: X is not found and leaves `proxima` at 0, so A and B still
// match in place.
QList<Lancamento> LancamentosRepository::decoded(const QList<StoredDocument> &docs, const QList<Lancamento> &antes)
{
    QList<Lancamento> entradas;
    entradas.reserve(docs.size());
    // Both lists are in the query's order: an entry is where it was, or one further (one added,
    // removed or changed before it), or looked up by its id.
    QHash<QStringView, qsizetype> porId;
    qsizetype proxima = 0;
    const auto em = [&](qsizetype i, const StoredDocument &d) { return i < antes.size() && antes.at(i).id == d.id; };
    for (const StoredDocument &d : docs) {
        qsizetype achada = -1;
        if (em(proxima, d)) {
            achada = proxima;
        } else if (em(proxima + 1, d)) {
            achada = proxima + 1;
        } else if (!antes.isEmpty()) {
            // Built at most once, when a document is at neither expected place. Its keys are views
            // into the ids of `antes`, which must stay unchanged meanwhile.
            if (porId.isEmpty()) {
                porId.reserve(antes.size());
                for (qsizetype i = 0; i < antes.size(); ++i)
                    porId.insert(QStringView(antes.at(i).id), i);
            }
            achada = porId.value(QStringView(d.id), -1);
        }
        if (achada >= 0)
            proxima = achada + 1;
        // The id alone is not enough, as an edited document keeps it. isSharedWith tests for the
        // same map data, not equal content; an equal but separate map is just decoded again.
        if (achada >= 0 && antes.at(achada).armazenado.asMap().isSharedWith(d.data.asMap()))
            entradas.append(antes.at(achada));
        else
            entradas.append(Lancamento::fromDocument(d.id, d.data));
    }
    return entradas;
}

QCoro::Task<QList<Lancamento>> LancamentosRepository::all(QString obraId) const
{
    auto leitura = readAll(context().database().collection(colecao(obraId)));
    co_return decoded(co_await leitura);
}

QCoro::Task<QList<Lancamento>> LancamentosRepository::linkedTo(QString obraId, QString etapa) const
{
    auto leitura = readAll(context().database().collection(colecao(obraId))
                               .where(Lancamento::Chave::etapaVinculada, docdb::Op::Equal, etapa));
    co_return decoded(co_await leitura);
}

// An entry dated exactly `antes` is left out, so adjoining periods share none. The older type
// "saida" does not match.
QCoro::Task<QList<Lancamento>> LancamentosRepository::despesasEntre(QString obraId, QDateTime de, QDateTime antes) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(colecao(obraId))
                               .where(Lancamento::Chave::data, docdb::Op::GreaterOrEqual, de)
                               .where(Lancamento::Chave::data, docdb::Op::Less, antes)
                               .where(Lancamento::Chave::tipo, docdb::Op::Equal, Lancamento::Despesa);
    auto leitura = readAll(q);
    const QList<StoredDocument> docs = co_await leitura;
    co_return decoded(docs);
}

QCoro::Task<QList<Lancamento>> LancamentosRepository::lancadosPelaFolha(QString obraId, QString tagPeriodo) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(colecao(obraId))
                               .where(Lancamento::Chave::tagPeriodoFolha, docdb::Op::Equal, tagPeriodo)
                               .where(Lancamento::Chave::geradoAutomaticamente, docdb::Op::Equal, true);
    auto leitura = readAll(q);
    const QList<StoredDocument> docs = co_await leitura;
    co_return decoded(docs);
}

// `entrada` is a copy and its id is not used; the caller learns the new id only from the result.
QCoro::Task<QString> LancamentosRepository::add(QString obraId, Lancamento entrada, Lancamento::Origem origem) const
{
    auto escrita = create(colecao(obraId), entrada.toDocument(origem));
    const QString id = co_await escrita;
    co_return id;
}

// `entrada` must carry all six form fields: one left none is written as null, empty text or 0.
QCoro::Task<> LancamentosRepository::update(QString obraId, Lancamento entrada) const
{
    auto escrita = DocumentRepository::update(caminho(obraId, entrada.id), entrada.toDocument(Lancamento::Origem::Formulario));
    co_await escrita;
}

QCoro::Task<> LancamentosRepository::remove(QString obraId, QString id) const
{
    auto remocao = DocumentRepository::remove(caminho(obraId, id));
    co_await remocao;
}

// The id is made first because the write's path contains it.
void LancamentosRepository::addIn(WriteSet &writes, const QString &obraId, Lancamento &entrada,
                                  Lancamento::Origem origem) const
{
    entrada.id = newId(colecao(obraId));
    replaceIn(writes, caminho(obraId, entrada.id), entrada.toDocument(origem));
}

void LancamentosRepository::removeIn(WriteSet &writes, const QString &obraId, const QString &id) const
{
    DocumentRepository::removeIn(writes, caminho(obraId, id));
}

} // namespace vindral
