#pragma once
// Who may order the archives the backend builds for a project, and so read them once they are
// stored: the batch export of the daily reports (obras/{id}/exportacoes) and the album archive
// (obras/{id}/zips). One reading shared by the functions that build them, the screens that offer
// them and the rules of the folders they are stored in, so that whoever may not order an archive
// may not read one either.

#include "backend/AccessRules.h"

#include <QDateTime>
#include <QString>
#include "backend/docdb/Fields.h"

namespace vindral::access {

// The function of the members who run the batch export besides the owner.
inline const QString kReportExportFunction = QStringLiteral("Engenheiro (Admin)");
// The days a client in their grace period may still download the album.
inline constexpr int kAlbumGraceDays = 15;

// The user (uid, e-mail as given) runs the batch export of the project's daily reports: the
// project's owner (`usuario_id`), or the member whose first entry in `membros` with exactly that
// e-mail has the function "Engenheiro (Admin)". An empty e-mail matches no entry.
bool runsReportExport(const docdb::Fields &obra, const QString &uid, const QString &email);
// The caller may order the batch export (and read its archives): runsReportExport, the e-mail
// counting only once verified.
bool exportsReports(const docdb::Fields &obra, const Identity &caller);

// The project's progress as the album's release reads it: `progresso` as a number (missing or
// null: 0), a value above 1 taken as a percentage.
double albumReleaseProgress(const docdb::Fields &obra);
// The release rule of the full-album download: at 100 % progress; from 70 % for the user whose
// entry in `membros` (same e-mail, exactly) is in its grace period, during its first 15 whole days.
// `email` empty: nobody.
bool albumReleased(const docdb::Fields &obra, const QString &email, const QDateTime &now);
// The caller may order the project's album archive (and read its archives): its owner and its
// managers; its client while the project lets the client download photos
// (projectroles::clientMayDownloadPhotos) and the album is released to the client's verified address.
bool ordersAlbumArchive(const QString &obraId, const docdb::Fields &obra, const Identity &caller,
                        const DocumentLookup &lookup, const AccessPolicy &policy, const QDateTime &now);

} // namespace vindral::access
