/*
 * Builds the queries over a project's album and daily reports and turns the stored documents into
 * FotoAlbum and Rdo records. Reads and writes are coroutines that finish when awaited, while the
 * listen functions return a Subscription and pass converted lists to a callback. Every album query
 * takes its path from colecao(), and the ordered ones share the `data` key, newest first, so a
 * page and the live list agree on the order.
 */
#include "domain/album/AlbumRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

namespace {

QList<FotoAlbum> fotosDe(const QList<StoredDocument> &docs)
{
    QList<FotoAlbum> fotos;
    fotos.reserve(docs.size());
    for (const StoredDocument &d : docs)
        fotos << FotoAlbum::fromDocument(d.id, d.data);
    return fotos;
}

} // namespace

QString AlbumRepository::colecao(const QString &obraId)
{
    return ObrasRepository::caminhoSub(obraId, Sub);
}

// The arguments of the coroutines here are taken by value so that the frame owns them while it is
// suspended; a reference to the caller's id could dangle by then.
QCoro::Task<RecordPage<FotoAlbum>> AlbumRepository::page(QString obraId, PageCursor after) const
{
    const docdb::Query q =
        context().database().collection(colecao(obraId)).orderBy(records::key<FotoAlbum>("data"), docdb::Direction::Descending);
    auto leitura = readPage(q, FotoAlbum::TamanhoPagina, after);
    const RecordPage<StoredDocument> pagina = co_await leitura;
    // Only the items are converted here; the page handed back keeps the `next` and `last` that
    // AlbumPager goes on from.
    co_return decode<FotoAlbum>(pagina, [](const StoredDocument &d) { return FotoAlbum::fromDocument(d.id, d.data); });
}

Subscription AlbumRepository::listenNewest(const QString &obraId, int limite, QObject *receiver,
                                           std::function<void(const QList<FotoAlbum> &)> onNext, OnError onError) const
{
    const docdb::Query q = context()
                               .database()
                               .collection(colecao(obraId))
                               .orderBy(records::key<FotoAlbum>("data"), docdb::Direction::Descending)
                               .limit(limite);
    return listenQuery(
        q, receiver, [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) { onNext(fotosDe(docs)); },
        std::move(onError));
}

Subscription AlbumRepository::listenReportsWithPhotos(const QString &obraId, int limite, QObject *receiver,
                                                      std::function<void(const QList<Rdo> &)> onNext, OnError onError) const
{
    // The sort key is taken from FotoAlbum, not Rdo, so renaming that property there changes this
    // query too. `limite` counts reports, not photos: a report without photos takes a place as
    // well and gives no entries in FotoAlbum::fotosDoRdo.
    const docdb::Query q = context()
                               .database()
                               .collection(ObrasRepository::caminhoSub(obraId, SubRelatorios))
                               .orderBy(records::key<FotoAlbum>("data"), docdb::Direction::Descending)
                               .limit(limite);
    // The callback runs after this function has returned, so it holds its own copy of `obraId`,
    // which each Rdo is built with.
    return listenQuery(
        q, receiver,
        [onNext = std::move(onNext), obraId](const QList<StoredDocument> &docs, ReadInfo) {
            QList<Rdo> relatorios;
            relatorios.reserve(docs.size());
            for (const StoredDocument &d : docs)
                relatorios.append(Rdo::fromDocument(obraId, d.id, d.data));
            onNext(relatorios);
        },
        std::move(onError));
}

QCoro::Task<QList<FotoAlbum>> AlbumRepository::all(QString obraId) const
{
    auto leitura = readAll(context().database().collection(colecao(obraId)));
    const QList<StoredDocument> docs = co_await leitura;
    co_return fotosDe(docs);
}

QCoro::Task<QList<FotoAlbum>> AlbumRepository::allNewestFirst(QString obraId) const
{
    auto leitura =
        readAll(context().database().collection(colecao(obraId)).orderBy(records::key<FotoAlbum>("data"), docdb::Direction::Descending));
    const QList<StoredDocument> docs = co_await leitura;
    co_return fotosDe(docs);
}

QCoro::Task<QString> AlbumRepository::add(QString obraId, FotoAlbum foto) const
{
    auto escrita = create(colecao(obraId), records::encode(foto));
    const QString id = co_await escrita;
    co_return id;
}

QCoro::Task<> AlbumRepository::remove(QString obraId, QStringList ids) const
{
    // All deletions are gathered in one write set and committed once, which is what makes them
    // succeed or fail together; a commit inside the loop would lose that.
    WriteSet escritas(context());
    for (const QString &id : std::as_const(ids))
        removeIn(escritas, colecao(obraId) + QLatin1Char('/') + id);
    auto commit = escritas.commit();
    co_await commit;
}

} // namespace vindral
