#pragma once
// A project's album, `obras/{obraId}/album`: the photos newest first a page at a time, the newest
// followed live, every photo (the full-album order's count and size), a new photo recorded, and
// photos deleted together; and, for the technical gallery, the newest daily reports whose photos
// it shows (FotoAlbum::fotosDoRdo).

#include "domain/DocumentRepository.h"
#include "domain/album/FotoAlbum.h"
#include "domain/diarios/Rdo.h"

#include <QStringList>

namespace vindral {

class AlbumRepository : public DocumentRepository
{
public:
    static inline const QString Sub = QStringLiteral("album");
    static inline const QString SubRelatorios = QStringLiteral("diarios");

    using DocumentRepository::DocumentRepository;

    // "obras/{obraId}/album".
    static QString colecao(const QString &obraId);

    // The next 30 photos by `data`, newest first, after the cursor.
    QCoro::Task<RecordPage<FotoAlbum>> page(QString obraId, PageCursor after) const;
    // Follows the `limite` newest photos by `data`.
    Subscription listenNewest(const QString &obraId, int limite, QObject *receiver,
                              std::function<void(const QList<FotoAlbum> &)> onNext, OnError onError = {}) const;
    // Every photo of the album, in no particular order.
    QCoro::Task<QList<FotoAlbum>> all(QString obraId) const;
    // Every photo of the album by `data`, newest first.
    QCoro::Task<QList<FotoAlbum>> allNewestFirst(QString obraId) const;
    // Records a photo with a generated id; answers the id.
    QCoro::Task<QString> add(QString obraId, FotoAlbum foto) const;
    // Follows the project's `limite` newest daily reports by `data`.
    Subscription listenReportsWithPhotos(const QString &obraId, int limite, QObject *receiver,
                                         std::function<void(const QList<Rdo> &)> onNext, OnError onError = {}) const;
    // Deletes the photos with these ids, all of them or none.
    QCoro::Task<> remove(QString obraId, QStringList ids) const;
};

} // namespace vindral
