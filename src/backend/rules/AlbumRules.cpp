// The access rules of a project's album.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installAlbumRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's album (the photos published for the client): read by everyone the project is
    // shared with and by the super administrator; photos are added by those who work on the
    // project (owner, managers, team) and deleted by the owner and the managers; nobody changes
    // one.
    rules.add(
        QStringLiteral("obras/{obraId}/album/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || readsProject(obraId, r.caller, r.lookup, std::nullopt, policy);
            case Operation::Create:
                return writesReports(roleIn(obraId, r.caller, r.lookup, std::nullopt, policy));
            case Operation::Delete:
                return projectroles::runsProject(roleIn(obraId, r.caller, r.lookup, std::nullopt, policy));
            case Operation::Update:
                return false;
            }
            return false;
        },
        readersMayList(policy));
}

} // namespace vindral::access::detail
