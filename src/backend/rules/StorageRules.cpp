// The access rules of the file store's paths.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access {

using namespace detail;

bool storageAllows(const Identity &caller, const QString &path, StorageOperation operation,
                   const DocumentLookup &lookup, const AccessPolicy &policy, const DocumentQuery &query)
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
    // shared with.
    if (top == QLatin1String("obras")) {
        if (operation == StorageOperation::Write) {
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
            // Incident photos ("obras/{id}/ocorrencias/...") are stored by those who work on the
            // project and by its client while the project lets the client record incidents;
            // resolution photos ("ocorrencias/resolucoes/...") by those who work on it only.
            if (segments.at(2) == QLatin1String("ocorrencias")) {
                if (writesReports(role))
                    return true;
                if (role != ProjectRole::Client || (segments.size() > 4 && segments.at(3) == QLatin1String("resolucoes")))
                    return false;
                const std::optional<QVariantMap> project = lookup ? lookup(QStringLiteral("obras/") + segments.at(1)) : std::nullopt;
                return project && clientCreatesIncidents(*project);
            }
            // The daily reports' photos (rdos/) and signatures (assinaturas/) follow the
            // reports' rule, as do the project's other folders.
            return writesReports(role);
        }
        return readsProject(segments.at(1), caller, lookup, std::nullopt, policy) || isSuperAdmin(caller, policy);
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
