// The access rules of a project's finance entries.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installFinanceiroRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's finance entries: read by every member of the project (the client's finance tab
    // reads them in both its views, the hub's pass over the paid amounts runs for every role) and
    // by the super administrator; added, changed and deleted by the owner and its managers only
    // (the hub's save also moves the entries of a renamed stage to the new name).
    rules.add(
        QStringLiteral("obras/{obraId}/financeiro/{id}"),
        membersReadManagersWrite(policy),
        membersMayList(policy));
}

} // namespace vindral::access::detail
