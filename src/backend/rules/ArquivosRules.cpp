// The access rules of a project's file records and stored reports.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installArquivosRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's file records: read by the project's members; added, moved (their folder) and
    // deleted by the owner and the managers.
    rules.add(
        QStringLiteral("obras/{obraId}/arquivos/{id}"),
        [policy](const RuleRequest &r) {
            const ProjectRole role = roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy);
            if (!r.isRead())
                return projectroles::runsProject(role);
            return isSuperAdmin(r.caller, policy) || role != ProjectRole::None;
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy)
                                     || roleIn(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy) != ProjectRole::None),
                             QueryAccess::Denied);
        });

    // A project's stored reports, filled by the backend: read by everyone the project is shared
    // with and by the super administrator (the reports section counts them).
    rules.add(
        QStringLiteral("obras/{obraId}/relatorios/{id}"),
        [policy](const RuleRequest &r) {
            return r.isRead() && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy));
        },
        [policy](const RuleRequest &r) {
            return allowedOr(signedIn(r.caller)
                                 && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy)),
                             QueryAccess::Denied);
        });
}

} // namespace vindral::access::detail
