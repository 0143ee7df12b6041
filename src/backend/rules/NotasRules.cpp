// The access rules of a project's notes.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installNotasRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A project's notes: everyone the project is shared with (and the super administrator, as for
    // the project) reads the notes for the whole team (an empty `emails_permitidos`); a restricted
    // note only the project's owner and the addresses in its list read. Writing takes reading the
    // project, and changing or deleting a note takes reading it. A listing that may meet restricted
    // notes asks for the public ones and those naming the caller; the owner lists them all.
    const auto notaVisivel = [](const docdb::Fields &nota, const Identity &caller, const std::optional<docdb::Fields> &project) {
        const QVariantList permitidos = nota.value(QStringLiteral("emails_permitidos")).toList();
        if (permitidos.isEmpty())
            return true;
        if (project && projectroles::ownerUid(*project) == caller.uid)
            return true;
        const QString email = trustedEmail(caller);
        if (email.isEmpty())
            return false;
        for (const QVariant &e : permitidos)
            if (normalizedEmail(e) == email)
                return true;
        return false;
    };
    rules.add(
        QStringLiteral("obras/{obraId}/notas/{id}"),
        [policy, notaVisivel](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.lookup)
                return false;
            const QString obraId = param(r, "obraId");
            const std::optional<docdb::Fields> project = r.lookup(QStringLiteral("obras/") + obraId);
            if (!project)
                return false;
            const bool leProjeto = readsProject(obraId, r.caller, r.lookup, project, policy);
            if (r.isRead())
                return (leProjeto || isSuperAdmin(r.caller, policy)) && r.existing && notaVisivel(*r.existing, r.caller, project);
            if (!leProjeto)
                return false;
            if (r.existing && !notaVisivel(*r.existing, r.caller, project))
                return false;
            if (r.operation == Operation::Delete)
                return true;
            // The note stays readable by whoever writes it: a restricted list must name them.
            return r.incoming && notaVisivel(*r.incoming, r.caller, project);
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.lookup)
                return QueryAccess::Denied;
            const QString obraId = param(r, "obraId");
            const std::optional<docdb::Fields> project = r.lookup(QStringLiteral("obras/") + obraId);
            if (!project || !(readsProject(obraId, r.caller, r.lookup, project, policy) || isSuperAdmin(r.caller, policy)))
                return QueryAccess::Denied;
            if (projectroles::ownerUid(*project) == r.caller.uid)
                return QueryAccess::Allowed;
            const QString email = trustedEmail(r.caller);
            const QString campo = QStringLiteral("emails_permitidos");
            return allowedOr(r.everyAlternative([&](const QueryConstraints &c) {
                return c.pins(campo, QVariantList{}) || (!email.isEmpty() && c.contains(campo, email));
            }));
        });
}

} // namespace vindral::access::detail
