// The access rules of users' profiles.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installContaRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A profile belongs to its user; the super administrator reads and writes any. Others find a
    // user by e-mail through a backend function, never by reading profiles; those who read a
    // manager's team read two keys of the manager's profile (EquipeRules).
    rules.add(
        QStringLiteral("usuarios/{uid}"),
        [policy](const RuleRequest &r) {
            return signedIn(r.caller) && (r.caller.uid == param(r, "uid") || isSuperAdmin(r.caller, policy));
        },
        [policy](const RuleRequest &r) { return signedInQuery(r, isSuperAdmin(r.caller, policy)); });
}

} // namespace vindral::access::detail
