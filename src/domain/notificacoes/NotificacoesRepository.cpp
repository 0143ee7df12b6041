/*
 * Follows, marks and writes notification documents, with every query filtered by recipient. The
 * listeners pass on what the database delivers, either decoded into records or reduced to whether
 * there is anything at all. naoLidas supplies the unread query to both the listeners and the bulk
 * marking, so what is reported as unread is also what gets marked. The bulk marking collects its
 * targets first and then commits them in batches, while enviar puts all its documents into one
 * write set.
 */
#include "domain/notificacoes/NotificacoesRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

Subscription NotificacoesRepository::listen(const QString &colecao, const QString &uid, int limite, QObject *owner,
                                            std::function<void(const QList<Notificacao> &)> onNext, OnError onError) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(colecao)
                               .where(records::key<Notificacao>("usuario_id"), docdb::Op::Equal, uid)
                               .orderBy(records::key<Notificacao>("data"), docdb::Direction::Descending)
                               .limit(limite);
    return listenQuery(
        q, owner,
        [onNext](const QList<StoredDocument> &docs, ReadInfo) {
            // The list is built anew on each call in the order of the documents received, so the
            // receiver can replace its old list with it.
            QList<Notificacao> lista;
            lista.reserve(docs.size());
            for (const StoredDocument &d : docs)
                lista.append(records::decode<Notificacao>(d.id, d.data));
            onNext(lista);
        },
        std::move(onError));
}

namespace {

// Sets no order and no limit, so the bulk marking is not confined to the newest ones. Without a
// collection named it looks in Notificacao::Colecao.
docdb::Query naoLidas(const DataContext &context, const QString &uid, const QString &colecao = Notificacao::Colecao)
{
    return context.database()
        .collection(colecao)
        .where(records::key<Notificacao>("usuario_id"), docdb::Op::Equal, uid)
        .where(records::key<Notificacao>("lida"), docdb::Op::Equal, false);
}

} // namespace

Subscription NotificacoesRepository::listenNaoLidas(const QString &uid, QObject *owner, std::function<void(bool)> onNext,
                                                    OnError onError) const
{
    // Only the presence of documents matters here, so none is decoded.
    return listenQuery(
        naoLidas(context(), uid), owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) { onNext(!docs.isEmpty()); },
        std::move(onError));
}

Subscription NotificacoesRepository::listenTodas(const QString &colecao, const QString &uid, QObject *owner,
                                                 std::function<void(const QList<Notificacao> &)> onNext, OnError onError) const
{
    // Leaving out the order by `data` lets notifications without that key through, which listen
    // drops; sorting is left to the receiver.
    return listenQuery(
        context().database().collection(colecao).where(records::key<Notificacao>("usuario_id"), docdb::Op::Equal, uid), owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            QList<Notificacao> lista;
            lista.reserve(docs.size());
            for (const StoredDocument &d : docs)
                lista.append(records::decode<Notificacao>(d.id, d.data));
            onNext(lista);
        },
        std::move(onError));
}

Subscription NotificacoesRepository::listenNaoLidas(const QString &colecao, const QString &uid, QObject *owner,
                                                    std::function<void(bool)> onNext, OnError onError) const
{
    return listenQuery(
        naoLidas(context(), uid, colecao), owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) { onNext(!docs.isEmpty()); },
        std::move(onError));
}

// The parameters are taken by value because the coroutine still uses them after it has been
// suspended, when a caller's references might be gone.
QCoro::Task<qsizetype> NotificacoesRepository::marcarTodasLidas(QString uid, QStringList colecoes) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const NotificacoesRepository repositorio(sharedContext());
    // Full paths rather than ids, since one batch may mix collections. Name each collection once:
    // a repeated one would add its paths again and be counted twice.
    QStringList caminhos;
    for (const QString &colecao : std::as_const(colecoes)) {
        auto leitura = repositorio.readAll(naoLidas(repositorio.context(), uid, colecao));
        const QList<StoredDocument> docs = co_await leitura;
        for (const StoredDocument &d : docs)
            caminhos.append(colecao + QLatin1Char('/') + d.id);
    }
    // With a maximum of 500, 1200 paths go out as 500, 500 and 200. Without paths the loop is
    // skipped and the answer is 0.
    for (qsizetype inicio = 0; inicio < caminhos.size(); inicio += docdb::WriteBatch::MaxWrites) {
        WriteSet lote(repositorio.context());
        for (qsizetype i = inicio; i < qMin(caminhos.size(), inicio + docdb::WriteBatch::MaxWrites); ++i)
            repositorio.updateIn(lote, caminhos.at(i), {{records::key<Notificacao>("lida"), true}});
        // Each batch is finished before the next is filled. If a later one fails, the earlier ones
        // stay marked, and a new call finds only the rest because the query asks for unread ones.
        auto gravacao = lote.commit();
        co_await gravacao;
    }
    co_return caminhos.size();
}

QCoro::Task<> NotificacoesRepository::marcarTodasLidas(QString uid) const
{
    // A copy of the repository: the one called may be gone once the first step waits.
    const NotificacoesRepository repositorio(sharedContext());
    auto leitura = repositorio.readAll(naoLidas(repositorio.context(), uid));
    // The whole result is held before the first write, so marking notifications cannot shift the
    // list being walked.
    const QList<StoredDocument> docs = co_await leitura;
    for (qsizetype inicio = 0; inicio < docs.size(); inicio += docdb::WriteBatch::MaxWrites) {
        WriteSet lote(repositorio.context());
        // qMin ends the last batch at the list's end when fewer than MaxWrites remain.
        for (qsizetype i = inicio; i < qMin(docs.size(), inicio + docdb::WriteBatch::MaxWrites); ++i)
            repositorio.updateIn(lote, Notificacao::Colecao + QLatin1Char('/') + docs.at(i).id, {{records::key<Notificacao>("lida"), true}});
        auto gravacao = lote.commit();
        co_await gravacao;
    }
}

QCoro::Task<> NotificacoesRepository::marcar(QString colecao, QString id, Marcas marcas) const
{
    // A mark is tested for presence, not for truth, so an explicit false is written as well, while
    // an unset mark adds no field.
    docdb::Fields campos;
    if (marcas.downloadUsado)
        campos.insert(records::key<Notificacao>("download_usado"), *marcas.downloadUsado);
    if (marcas.lida)
        campos.insert(records::key<Notificacao>("lida"), *marcas.lida);
    auto escrita = update(colecao + QLatin1Char('/') + id, campos);
    co_await escrita;
}

QCoro::Task<> NotificacoesRepository::enviar(QList<Notificacao> notificacoes) const
{
    // One set for the whole list, not split by MaxWrites as in the marking, because separate
    // commits could leave only some of the messages stored. Each entry gets a new id whatever its
    // own id says, so sending the same one twice stores two.
    WriteSet lote(context());
    for (const Notificacao &n : std::as_const(notificacoes))
        replaceIn(lote, Notificacao::Colecao + QLatin1Char('/') + newId(Notificacao::Colecao), n.toDocument());
    auto gravacao = lote.commit();
    co_await gravacao;
}

QCoro::Task<> NotificacoesRepository::enviarComo(QString id, Notificacao notificacao) const
{
    auto gravacao = replace(Notificacao::Colecao + QLatin1Char('/') + id, notificacao.toDocument());
    co_await gravacao;
}

} // namespace vindral
