#pragma once
// The backend function behind the client's order of the whole project album as one ZIP archive.
//
// HTTPS "gerarZipGaleriaMassa", POST {"data": {"obraId", "nomeObra", "lang"}} with the caller's
// ID token. It accepts the project's owner, its managers, and a client of the project when the
// project allows photo downloads (projectroles::clientMayDownloadPhotos) and the release rule holds for
// that client; anyone else gets 403 (also for a project that does not exist), a malformed order 400.
// An accepted order is stored (ArchiveOrders: built by another process should this one end
// first), acknowledged ({"result": {"status": "aceito"}}) and the archive built afterwards: the
// album's full-size photos (only files of the project's own folder of the store, named by
// download addresses carrying their token), stored (not deflated), streamed
// from the file store into a file written once where the store keeps it, at
// "obras/{obraId}/zips/album_{ms}.zip". The requester is then notified (`notificacoes`) with the
// archive's download address in `link_acao`; a build that fails notifies without a link.

#include <QString>

namespace vindral {

class Backend;

namespace GaleriaZipFunction {

inline const QString Nome = QStringLiteral("gerarZipGaleriaMassa");
inline const QString TipoNotificacao = QStringLiteral("zip_galeria");

// Registers the function once on the backend's registry.
void registerOn(Backend &backend);

} // namespace GaleriaZipFunction
} // namespace vindral
