#pragma once
// Photos and files chosen while the server cannot be reached. The file is kept in the data folder
// and queued (PendingUploads, per account); the document that uses it holds a reference to the
// kept copy meanwhile, and gets the stored address once the connection returns:
//
// - a photo: the pending reference {caminho_local, status_upload "pendente", data_criacao} in a
//   list field becomes {url_original, url_thumb, size_bytes, data_upload}, stored as the upload
//   service stores photos (compressed for its use, with a thumbnail);
// - a file (a signature image): the field (or list element) holding the kept copy's path becomes
//   the stored file's download address.
//
// A failure that trying again can mend (the network, the server busy) keeps the job waiting; a
// refusal (storage or document rules) ends it in the list of refused work, its file still kept.

#include "domain/diarios/Rdo.h"
#include "services/StorageService.h"

#include <QString>

namespace vindral {

class AppContext;

namespace pendingfiles {

// The kinds of jobs.
inline const QString KindPhoto = QStringLiteral("foto");
inline const QString KindFile = QStringLiteral("arquivo");

// Registers the handlers of both kinds on the backend's queue of files (at every new backend).
void registerHandlers(AppContext &app);

// Keeps `arquivo` for upload into `pasta` as a photo of use `tipo`, for the list field `campo`
// of the document `documento`; answers the pending reference to write there now. Throws
// BackendError ("failed-precondition" nobody signed in, "invalid-argument" unreadable file or a
// folder the store refuses).
FotoRdo keepPhoto(AppContext &app, const QString &arquivo, const QString &pasta, TipoUpload tipo,
                  const QString &documento, const QString &campo);

// Keeps the bytes for upload at `storagePath`, for the field `campo` of `documento`; answers the
// kept copy's path, to write in that field now. Throws as keepPhoto.
QString keepFile(AppContext &app, const QByteArray &bytes, const QString &storagePath, const QString &contentType,
                 const QString &documento, const QString &campo);

} // namespace pendingfiles
} // namespace vindral
