// The access rules of a project's daily reports.

#include "backend/ClientVisibility.h"
#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installDiariosRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's daily reports: read by everyone the project is shared with, clients included
    // (the home counts them on each project's card and keeps the owner's for offline use);
    // written (created, corrected, deleted) by those who work on the project: its owner, its
    // managers and its team members (new reports, their corrections, the hub's automatic entry
    // of a progress regression).
    rules.add(
        QStringLiteral("obras/{obraId}/diarios/{id}"),
        [policy](const RuleRequest &r) {
            const QString obraId = param(r, "obraId");
            if (r.isRead())
                return isSuperAdmin(r.caller, policy) || readsProject(obraId, r.caller, r.lookup, std::nullopt, policy);
            return writesReports(roleIn(obraId, r.caller, r.lookup, std::nullopt, policy));
        },
        readersMayList(policy));

    // What those who do not work on the project (its client, an address only invited) see of
    // its daily reports: without the workforce (the attendance, with each worker's pay, and the
    // extra labour) while the project hides it from its client (clientview::seesWorkforce).
    rules.addView(QStringLiteral("obras/{obraId}/diarios/{id}"), {QStringLiteral("equipe_presente"), QStringLiteral("mao_obra")},
                  [policy](const RuleRequest &r) {
                      const QString obraId = param(r, "obraId");
                      const std::optional<docdb::Fields> project = r.lookup ? r.lookup(QStringLiteral("obras/") + obraId) : std::nullopt;
                      if (!project || clientview::seesWorkforce(*project) || isSuperAdmin(r.caller, policy))
                          return false;
                      return !writesReports(roleIn(obraId, r.caller, r.lookup, project, policy));
                  });
}

} // namespace vindral::access::detail
