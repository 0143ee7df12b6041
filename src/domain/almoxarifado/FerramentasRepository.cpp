/*
 * Keeps one owner's tool documents, turning what is stored into Ferramenta records on the way out.
 * The three live queries share one adapter, which decodes a whole result before handing it to the
 * caller with its ReadInfo unchanged. The coroutines start one operation of the base repository
 * and wait for it. Collection and document paths alike are built from colecao, so a change there
 * moves reads, writes and listeners together.
 */
#include "domain/almoxarifado/FerramentasRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

namespace {

QString caminho(const QString &ownerUid, const QString &id)
{
    // For a tool "f1" this is the collection's path followed by "/f1".
    return FerramentasRepository::colecao(ownerUid) + QLatin1Char('/') + id;
}

// The listener of a query, handed the tools it lists.
std::function<void(const QList<StoredDocument> &, ReadInfo)> comoFerramentas(FerramentasRepository::OnFerramentas onNext)
{
    // The callback is moved into the lambda, so the listener owns it after the call that
    // subscribed has returned.
    return [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo info) {
        QList<Ferramenta> lista;
        lista.reserve(docs.size());
        for (const StoredDocument &d : docs)
            lista << records::decode<Ferramenta>(d.id, d.data);
        onNext(lista, info);
    };
}

} // namespace

QString FerramentasRepository::colecao(const QString &ownerUid)
{
    return QStringLiteral("usuarios/%1/").arg(ownerUid) + Ferramenta::Colecao;
}

Subscription FerramentasRepository::listen(const QString &ownerUid, int limite, QObject *receiver, OnFerramentas onNext,
                                           OnError onError) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(colecao(ownerUid))
                               .orderBy(records::key<Ferramenta>("criado_em"), docdb::Direction::Descending)
                               .limit(limite);
    return listenQuery(q, receiver, comoFerramentas(std::move(onNext)), std::move(onError));
}

Subscription FerramentasRepository::listenPorObraId(const QString &ownerUid, const QString &obraId, QObject *receiver,
                                                    OnFerramentas onNext, OnError onError) const
{
    // No order or limit is asked for here, unlike in listen, so a caller that needs the newest
    // first has to sort.
    const docdb::Query q = context().database().collection(colecao(ownerUid)).where(records::key<Ferramenta>("obra_id"), docdb::Op::Equal, obraId);
    return listenQuery(q, receiver, comoFerramentas(std::move(onNext)), std::move(onError));
}

Subscription FerramentasRepository::listenComUnidadesNaObra(const QString &ownerUid, const QString &obraId,
                                                            QObject *receiver, OnFerramentas onNext, OnError onError) const
{
    // Filters on the project's own entry inside the allocations: for obraId "o1" the field is
    // "alocacoes.o1". Greater than 0 leaves out a project whose count has dropped to zero.
    const docdb::Query q = context().database().collection(colecao(ownerUid)).where(
        records::key<Ferramenta>("alocacoes") + QLatin1Char('.') + obraId, docdb::Op::Greater, qint64(0));
    return listenQuery(q, receiver, comoFerramentas(std::move(onNext)), std::move(onError));
}

QCoro::Task<QList<Ferramenta>> FerramentasRepository::all(QString ownerUid, ReadFrom from) const
{
    // The texts are taken by value, so they live in the coroutine's frame while it waits, whatever
    // the caller does with its own.
    auto leitura = readAll(context().database().collection(colecao(ownerUid)), from);
    const QList<StoredDocument> docs = co_await leitura;
    QList<Ferramenta> out;
    out.reserve(docs.size());
    for (const StoredDocument &d : docs)
        out << records::decode<Ferramenta>(d.id, d.data);
    co_return out;
}

QCoro::Task<std::optional<Ferramenta>> FerramentasRepository::read(QString ownerUid, QString id, ReadFrom from) const
{
    auto leitura = readDocument(caminho(ownerUid, id), from);
    const std::optional<StoredDocument> doc = co_await leitura;
    // Must come before doc is dereferenced, which is undefined for an empty optional.
    if (!doc)
        co_return std::nullopt;
    co_return records::decode<Ferramenta>(doc->id, doc->data);
}

QCoro::Task<QString> FerramentasRepository::add(QString ownerUid, Ferramenta ferramenta) const
{
    // create is given the collection and not a document path, so the new id is known only from its
    // answer.
    auto escrita = create(colecao(ownerUid), ferramenta.toDocument());
    const QString id = co_await escrita;
    co_return id;
}

QCoro::Task<> FerramentasRepository::saveEdit(QString ownerUid, Ferramenta editada, Ferramenta carregada) const
{
    // The path comes from editada alone; carregada only serves to work out the fields, so both
    // must be the same tool.
    auto escrita = update(caminho(ownerUid, editada.id), editada.camposDaEdicao(carregada));
    co_await escrita;
}

QCoro::Task<> FerramentasRepository::remove(QString ownerUid, QString id) const
{
    // The base class has to be named: this class's own remove hides the inherited one.
    auto remocao = DocumentRepository::remove(caminho(ownerUid, id));
    co_await remocao;
}

} // namespace vindral
