// The access rules of a project's finance entries.

#include "backend/ClientVisibility.h"
#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installFinanceiroRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's finance entries: read by every member of the project (the hub's pass over the
    // paid amounts runs for every role) and by the super administrator, except that a client
    // reads only the income entries while the project shows the client no finance
    // (clientview::seesFinance): the expenses, with the team's bonuses and advances, stay with those
    // who run the project. Added, changed and deleted by the owner and its managers only (the
    // hub's save also moves the entries of a renamed stage to the new name).
    rules.add(
        QStringLiteral("obras/{obraId}/financeiro/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            const std::optional<docdb::Fields> project = r.lookup ? r.lookup(QStringLiteral("obras/") + obraId) : std::nullopt;
            const ProjectRole role = project ? roleIn(obraId, r.caller, r.lookup, project, policy) : ProjectRole::None;
            if (!r.isRead())
                return projectroles::runsProject(role);
            if (isSuperAdmin(r.caller, policy))
                return true;
            if (role != ProjectRole::Client)
                return role != ProjectRole::None;
            // A missing entry reads as missing to the client alike.
            return clientview::seesFinance(*project) || !r.existing || clientview::isIncome(*r.existing);
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            if (isSuperAdmin(r.caller, policy))
                return QueryAccess::Allowed;
            const QString obraId = param(r, "obraId");
            const std::optional<docdb::Fields> project = r.lookup ? r.lookup(QStringLiteral("obras/") + obraId) : std::nullopt;
            const ProjectRole role = project ? roleIn(obraId, r.caller, r.lookup, project, policy) : ProjectRole::None;
            if (role == ProjectRole::None)
                return QueryAccess::Denied;
            // The client's list without the project's finance holds the incomes only, each
            // judged.
            return allowedOr(role != ProjectRole::Client || clientview::seesFinance(*project));
        });
}

} // namespace vindral::access::detail
