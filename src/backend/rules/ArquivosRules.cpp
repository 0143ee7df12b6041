// The access rules of a project's file records and stored reports.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installArquivosRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's file records: read by the project's members; added, moved (their folder) and
    // deleted by the owner and the managers.
    rules.add(
        QStringLiteral("obras/{obraId}/arquivos/{id}"),
        membersReadManagersWrite(policy),
        membersMayList(policy));

    // A project's stored reports, filled by the backend: read by everyone the project is shared
    // with and by the super administrator (the reports section counts them).
    rules.add(
        QStringLiteral("obras/{obraId}/relatorios/{id}"),
        [policy](const RuleRequest &r) {
            return r.isRead() && (isSuperAdmin(r.caller, policy) || readsProject(param(r, "obraId"), r.caller, r.lookup, std::nullopt, policy));
        },
        readersMayList(policy));
}

} // namespace vindral::access::detail
