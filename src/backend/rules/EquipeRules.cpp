// The access rules of a manager's collaborators.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

namespace {

// The caller writes daily reports on one of the projects `owner` owns.
bool writesReportsForOwner(const QString &owner, const RuleRequest &r)
{
    if (owner.isEmpty() || !r.documentsWhere || !r.lookup)
        return false;
    QSet<QString> seen;
    for (const char *key : {"usuario_id", "uid_proprietario"}) {
        for (const auto &[obraId, obra] : r.documentsWhere(QStringLiteral("obras"), QLatin1String(key), owner)) {
            if (seen.contains(obraId) || projectroles::ownerUid(obra) != owner)
                continue;
            seen.insert(obraId);
            if (writesReports(roleIn(obraId, r.caller, r.lookup, obra)))
                return true;
        }
    }
    return false;
}

} // namespace

void installEquipeRules(docdb::Rules &rules, const AccessPolicy &)
{
    // A manager's collaborators: read by that manager (the home refreshes their offline copy) and
    // by those who write daily reports on one of the manager's projects (its managers and team
    // members take the attendance from the owner's team). The team feature adds their writers.
    rules.add(
        QStringLiteral("usuarios/{uid}/equipe/{id}"),
        [](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return true;
            return r.isRead() && writesReportsForOwner(owner, r);
        },
        [](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            const QString owner = param(r, "uid");
            return allowedOr(r.caller.uid == owner || writesReportsForOwner(owner, r), QueryAccess::Denied);
        });
}

} // namespace vindral::access::detail
