// The access rules of the file store's paths.

#include "backend/ArchiveAccess.h"
#include "backend/ProjectRoles.h"
#include "backend/rules/RuleHelpers.h"
#include "backend/storage/FileStore.h"

namespace vindral::access {

using namespace detail;

namespace {

// The photo a thumbnail stands for ("<folder>/thumbs/thumb_<name>" for "<folder>/<name>"); the
// path itself for a photo.
QStringList photoOf(const QStringList &segments)
{
    const qsizetype n = segments.size();
    static const QString prefix = QStringLiteral("thumb_");
    if (n < 5 || segments.at(n - 2) != QLatin1String("thumbs") || !segments.at(n - 1).startsWith(prefix))
        return segments;
    QStringList photo = segments.mid(0, n - 2);
    photo.append(segments.at(n - 1).mid(prefix.size()));
    return photo;
}

// The object a photo entry of an incident names: its download address (a text, or the
// `url_original` of a map); none for anything else or another bucket's address.
std::optional<QString> photoPath(const QVariant &entry, const AccessPolicy &policy)
{
    QVariant address = entry;
    if (docdb::Fields::holdsFields(entry))
        address = docdb::Fields::fromValue(entry).value(QStringLiteral("url_original"));
    if (!isText(address))
        return std::nullopt;
    const std::optional<StorageRef> ref = FileStore::parseDownloadUrl(address.toString());
    if (!ref || (!policy.storageBucket.isEmpty() && ref->bucket != policy.storageBucket))
        return std::nullopt;
    return ref->fullPath;
}

// An incident of the project that the caller may read names the photo among its problem or
// resolution photos.
bool namedByReadableIncident(const QString &obraId, const QString &photo, ProjectRole role, const Identity &caller,
                             const AccessPolicy &policy, const DocumentQuery &query)
{
    if (!query)
        return false;
    const QString incidents = QStringLiteral("obras/%1/ocorrencias").arg(obraId);
    for (const auto &[id, ocorrencia] : query(incidents, QStringLiteral("obra_id"), obraId)) {
        if (!readsIncident(role, ocorrencia, caller, policy))
            continue;
        for (const char *list : {"fotos_problema", "fotos_resolucao"})
            for (const QVariant &entry : ocorrencia.value(QLatin1String(list)).toList())
                if (photoPath(entry, policy) == photo)
                    return true;
    }
    return false;
}

// The photos of a project's incidents ("obras/{id}/ocorrencias/...", resolution photos under
// "ocorrencias/resolucoes/..."), each with its thumbnail in "thumbs/". They are read as their
// incident is: by the staff and the super administrator, and by the client when an incident the
// client may read names the photo (a folder is named by none: only the staff list them). A photo
// is stored once and then never replaced or deleted by a user (the backend deletes it with its
// project): problem photos by those who work on the project and by its client while the project
// lets the client record incidents, resolution photos by those who work on it only.
bool incidentPhotoAllows(const Identity &caller, const QStringList &segments, const QString &path, StorageOperation operation,
                         const DocumentLookup &lookup, const AccessPolicy &policy, const DocumentQuery &query,
                         const StoredObjectLookup &stored)
{
    const QString &obraId = segments.at(1);
    const std::optional<docdb::Fields> project = lookup ? lookup(QStringLiteral("obras/") + obraId) : std::nullopt;
    if (!project)
        return false;
    const ProjectRole role = roleIn(obraId, caller, lookup, project, policy);
    switch (operation) {
    case StorageOperation::Read:
        if (writesReports(role) || isSuperAdmin(caller, policy))
            return true;
        return role == ProjectRole::Client
               && namedByReadableIncident(obraId, photoOf(segments).join(QLatin1Char('/')), role, caller, policy, query);
    case StorageOperation::Write:
        if (!stored || stored(path))
            return false;
        if (writesReports(role))
            return true;
        if (role != ProjectRole::Client || (segments.size() > 4 && segments.at(3) == QLatin1String("resolucoes")))
            return false;
        return clientCreatesIncidents(*project);
    case StorageOperation::Delete:
        return false;
    }
    return false;
}

// The archives the backend builds for a project ("obras/{id}/exportacoes/...", the batch export
// of its daily reports; "obras/{id}/zips/...", its album) are read by whoever may order them, as
// the functions that build them decide, and written by the backend alone.
bool archiveAllows(const Identity &caller, const QStringList &segments, StorageOperation operation,
                   const DocumentLookup &lookup, const AccessPolicy &policy)
{
    if (operation != StorageOperation::Read || !lookup)
        return false;
    const QString &obraId = segments.at(1);
    const std::optional<docdb::Fields> project = lookup(QStringLiteral("obras/") + obraId);
    if (!project)
        return false;
    if (segments.at(2) == QLatin1String("exportacoes"))
        return exportsReports(*project, caller);
    return ordersAlbumArchive(obraId, *project, caller, lookup, policy, ruleNow(policy));
}

} // namespace

bool storageAllows(const Identity &caller, const QString &path, StorageOperation operation,
                   const DocumentLookup &lookup, const AccessPolicy &policy, const DocumentQuery &query,
                   const StoredObjectLookup &stored)
{
    if (caller.isAdmin)
        return true;
    if (!signedIn(caller))
        return false;
    const QStringList segments = path.split(QLatin1Char('/'));
    if (segments.size() < 3 || segments.contains(QString()))
        return false;
    const QString &top = segments.at(0);
    // A user's own folders: only that user writes them ("uploads/{uid}/perfil/..." holds the
    // profile photo). The team's photos ("usuarios/{owner}/equipe_fotos/...") are also written by
    // the guests the owner lets edit the team, each in a sub-folder named after the guest
    // ("usuarios/{owner}/equipe_fotos/{guest uid}/..."), so that a guest never replaces or deletes
    // a photo the owner or another guest stored.
    if (top == QLatin1String("usuarios") || top == QLatin1String("uploads")) {
        if (segments.at(1) == caller.uid)
            return true;
        if (top == QLatin1String("usuarios") && segments.size() > 4 && segments.at(2) == QLatin1String("equipe_fotos")
            && segments.at(3) == caller.uid)
            return teamGuestMayEdit(segments.at(1), caller, lookup, query, policy);
        return operation == StorageOperation::Read && isSuperAdmin(caller, policy);
    }
    // A project's folder: written by those who work on the project, read by everyone it is
    // shared with; its incidents' photos and the archives built for it have rules of their own.
    if (top == QLatin1String("obras")) {
        if (segments.at(2) == QLatin1String("ocorrencias"))
            return incidentPhotoAllows(caller, segments, path, operation, lookup, policy, query, stored);
        if (segments.at(2) == QLatin1String("exportacoes") || segments.at(2) == QLatin1String("zips"))
            return archiveAllows(caller, segments, operation, lookup, policy);
        if (operation != StorageOperation::Read) {
            const ProjectRole role = roleIn(segments.at(1), caller, lookup, std::nullopt, policy);
            // The cover ("obras/{id}/capa/...") is the project's face on every card: only those
            // who run the project change it.
            if (segments.at(2) == QLatin1String("capa"))
                return projectroles::runsProject(role);
            // Project files ("obras/{id}/arquivos/...") are kept by those who run the project; the
            // purchase vouchers inside ("arquivos/suprimentos/...") are added by its team as well.
            if (segments.at(2) == QLatin1String("arquivos"))
                return segments.size() > 4 && segments.at(3) == QLatin1String("suprimentos") ? writesReports(role)
                                                                                             : projectroles::runsProject(role);
            // The daily reports' photos (rdos/) and signatures (assinaturas/) follow the
            // reports' rule, as do the project's other folders.
            return writesReports(role);
        }
        if (isSuperAdmin(caller, policy))
            return true;
        // The album's full-size photos ("obras/{id}/album_mkt/<name>", beside their "thumbs/")
        // are read through the store by the project's client only while the project lets its
        // client download photos: the feed's share reads them this way.
        if (segments.size() == 4 && segments.at(2) == QLatin1String("album_mkt")) {
            const std::optional<docdb::Fields> project = lookup ? lookup(QStringLiteral("obras/") + segments.at(1)) : std::nullopt;
            if (project && roleIn(segments.at(1), caller, lookup, project, policy) == ProjectRole::Client)
                return projectroles::clientMayDownloadPhotos(*project);
        }
        return readsProject(segments.at(1), caller, lookup, std::nullopt, policy);
    }
    // A tool store's photos ("almoxarifado/{owner}/..."): its owner's; the movement proofs
    // ("almoxarifado/{owner}/cautelas/...") also of the members who move the owner's tools.
    if (top == QLatin1String("almoxarifado")) {
        const QString &owner = segments.at(1);
        if (owner == caller.uid)
            return true;
        return segments.size() > 3 && segments.at(2) == QLatin1String("cautelas")
               && almoxarifadoEmAlgumaObra(owner, caller, lookup, query, policy);
    }
    return false;
}

} // namespace vindral::access
