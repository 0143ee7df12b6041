// The access rules of a manager's collaborators.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

namespace {

// The caller writes daily reports (owner, manager, team member) on one of the projects `owner`
// owns.
bool writesReportsForOwner(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                           const DocumentQuery &query, const AccessPolicy &policy)
{
    if (owner.isEmpty() || !query || !lookup)
        return false;
    QSet<QString> seen;
    for (const char *key : {"usuario_id", "uid_proprietario"}) {
        for (const auto &[obraId, obra] : query(QStringLiteral("obras"), QLatin1String(key), owner)) {
            if (seen.contains(obraId) || projectroles::ownerUid(obra) != owner)
                continue;
            seen.insert(obraId);
            if (writesReports(roleIn(obraId, caller, lookup, obra, policy)))
                return true;
        }
    }
    return false;
}

bool writesReportsForOwner(const QString &owner, const RuleRequest &r, const AccessPolicy &policy)
{
    return writesReportsForOwner(owner, r.caller, r.lookup, r.documentsWhere, policy);
}

} // namespace

bool teamGuestMayEdit(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                      const DocumentQuery &query, const AccessPolicy &policy)
{
    const QString email = trustedEmail(caller);
    if (email.isEmpty() || owner.isEmpty() || caller.uid == owner || !lookup)
        return false;
    const std::optional<docdb::Fields> perfil = lookup(QStringLiteral("usuarios/") + owner);
    if (!perfil)
        return false;
    bool listed = false;
    for (const QVariant &e : perfil->value(QStringLiteral("emails_permitidos_equipe")).toList())
        listed = listed || (isText(e) && normalizedEmail(e) == email);
    return listed && writesReportsForOwner(owner, caller, lookup, query, policy);
}

void installEquipeRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A manager's collaborators: read by that manager (the home refreshes their offline copy) and
    // by those who write daily reports on one of the manager's projects (its managers and team
    // members take the attendance from the owner's team). Written by the manager and by the guests
    // the manager allows (teamGuestMayEdit); the list of those guests, on the manager's own user
    // document, is the manager's to write alone (the profile's rule).
    rules.add(
        QStringLiteral("usuarios/{uid}/equipe/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return true;
            if (r.isRead())
                return writesReportsForOwner(owner, r, policy);
            return teamGuestMayEdit(owner, r.caller, r.lookup, r.documentsWhere, policy);
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            const QString owner = param(r, "uid");
            return allowedOr(r.caller.uid == owner || writesReportsForOwner(owner, r, policy), QueryAccess::Denied);
        });

    // The manager's profile, to those who read the manager's team: read by its path alone, never
    // found by a query, and seen with only the list of guests allowed to edit the team and the
    // manager's country (what a guest's team screen follows live: the right to edit, the
    // collaborator form's masks). Its writes stay the manager's (the profile's rule).
    rules.add(
        QStringLiteral("usuarios/{uid}"),
        [policy](const RuleRequest &r) {
            const QString owner = param(r, "uid");
            return r.operation == RuleRequest::Operation::Get && !r.ofQuery && signedIn(r.caller) && r.caller.uid != owner
                   && writesReportsForOwner(owner, r, policy);
        },
        [](const RuleRequest &) { return QueryAccess::Denied; });
    rules.addKeysOnlyView(QStringLiteral("usuarios/{uid}"),
                          {QStringLiteral("emails_permitidos_equipe"), QStringLiteral("pais")},
                          [policy](const RuleRequest &r) {
                              return r.caller.uid != param(r, "uid") && !isSuperAdmin(r.caller, policy);
                          });
}

} // namespace vindral::access::detail

namespace vindral::access {

bool mayEditTeamAsGuest(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                        const DocumentQuery &query, const AccessPolicy &policy)
{
    return detail::teamGuestMayEdit(owner, caller, lookup, query, policy);
}

} // namespace vindral::access
