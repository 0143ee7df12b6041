/*
 * Follows, reads and writes members' access grants as AcessoMembro records. Reads for one project
 * go through its own subcollection, while reads by user query the membros collection group across
 * projects. Lists pass through acessosDe, and writes are merges that send only the keys they set.
 */
#include "domain/obras/MembrosRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

namespace {

QString colecao(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, MembrosRepository::Colecao);
}

// Keeps the order of the documents and passes each document's id to the decoder along with its
// fields.
QList<AcessoMembro> acessosDe(const QList<StoredDocument> &docs)
{
    QList<AcessoMembro> lista;
    lista.reserve(docs.size());
    for (const StoredDocument &d : docs)
        lista.append(records::decode<AcessoMembro>(d.id, d.data));
    return lista;
}

} // namespace

Subscription MembrosRepository::listen(const QString &obraId, QObject *receiver,
                                       std::function<void(const QList<AcessoMembro> &, ReadInfo)> onNext,
                                       OnError onError) const
{
    return listenQuery(
        context().database().collection(colecao(obraId)), receiver,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo info) { onNext(acessosDe(docs), info); },
        std::move(onError));
}

Subscription MembrosRepository::listenMembro(const QString &obraId, const QString &uid, QObject *receiver,
                                             std::function<void(const std::optional<AcessoMembro> &, ReadInfo)> onNext,
                                             OnError onError) const
{
    // The uid is the document's name within the collection, so one member is followed by path and
    // needs no query.
    return listenDocument(
        colecao(obraId) + QLatin1Char('/') + uid, receiver,
        [onNext = std::move(onNext)](const std::optional<StoredDocument> &doc, ReadInfo info) {
            onNext(doc ? std::optional<AcessoMembro>(records::decode<AcessoMembro>(doc->id, doc->data)) : std::nullopt, info);
        },
        std::move(onError));
}

// The coroutines take their arguments by value, so the copies outlive a caller that returns before
// the read ends.
QCoro::Task<QList<AcessoMembro>> MembrosRepository::grants(QString obraId) const
{
    auto leitura = readAll(context().database().collection(colecao(obraId)));
    const QList<StoredDocument> docs = co_await leitura;
    co_return acessosDe(docs);
}

QCoro::Task<QList<AcessoMembro>> MembrosRepository::grantsDoUsuario(QString uid) const
{
    // The field name comes from the record's own declaration, which keeps the query in step with
    // what decode reads.
    auto leitura = readAll(context().database().collectionGroup(QStringLiteral("membros")).where(records::key<AcessoMembro>("uid"), docdb::Op::Equal, uid));
    const QList<StoredDocument> docs = co_await leitura;
    co_return acessosDe(docs);
}

QCoro::Task<QList<AcessoMembro>> MembrosRepository::grantsOfUsers(QStringList uids) const
{
    // No users means no grants, so the answer comes without sending an In query that has no
    // values.
    if (uids.isEmpty())
        co_return QList<AcessoMembro>{};
    QVariantList valores;
    for (const QString &uid : std::as_const(uids))
        valores << uid;
    auto leitura = readAll(context().database().collectionGroup(Colecao).where(records::key<AcessoMembro>("uid"), docdb::Op::In, valores));
    const QList<StoredDocument> docs = co_await leitura;
    co_return acessosDe(docs);
}

QCoro::Task<> MembrosRepository::grant(QString obraId, AcessoMembro acesso) const
{
    // The uid inside the record chooses the document, so it must be set before the call.
    auto escrita = merge(AcessoMembro::caminho(obraId, acesso.uid), records::encode(acesso));
    co_await escrita;
}

QCoro::Task<> MembrosRepository::setPermissaoAlmoxarifado(QString obraId, QString uid, bool permitido) const
{
    // Sends a single key, so the role and other rights in the grant are not part of this write.
    auto escrita = merge(colecao(obraId) + QLatin1Char('/') + uid, {{PermissaoAlmoxarifado, permitido}});
    co_await escrita;
}

} // namespace vindral
