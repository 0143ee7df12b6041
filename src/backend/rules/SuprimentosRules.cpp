// The access rules of a project's purchases.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installSuprimentosRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's purchases: read by everyone with a role in the project (the hub shows the
    // section to every role) and by the super administrator; recorded by those who work on the
    // project (owner, managers, team), never changed, deleted by the owner and the managers.
    rules.add(
        QStringLiteral("obras/{obraId}/suprimentos/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            const ProjectRole role = roleIn(obraId, r.caller, r.lookup, std::nullopt, policy);
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || role != ProjectRole::None;
            case Operation::Create:
                return !r.existing && writesReports(role);
            case Operation::Update:
                return false;
            case Operation::Delete:
                return projectroles::runsProject(role);
            }
            return false;
        },
        membersMayList(policy));
}

} // namespace vindral::access::detail
