// The access rules of support messages, support requests and tutorials.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installSuporteRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // Support messages (filled by the backend): the super administrator's support bell follows
    // the unread ones.
    rules.add(
        QStringLiteral("suporte_mensagens/{id}"), [policy](const RuleRequest &r) { return r.isRead() && isSuperAdmin(r.caller, policy); },
        [policy](const RuleRequest &r) { return allowedOr(isSuperAdmin(r.caller, policy), QueryAccess::Denied); });

    // Support requests: filed by a signed-in user in their own name (all three author keys), as
    // an open request of a known type; read by their author and by the super administrator, who
    // alone switches their status (open or resolved) and nothing else. Nobody deletes one.
    rules.add(
        QStringLiteral("tickets_suporte/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString autor = QStringLiteral("id_usuario");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || (r.existing && r.existing->value(autor).toString() == r.caller.uid);
            case Operation::Create: {
                if (!r.incoming)
                    return false;
                for (const char *key : {"id_usuario", "uid", "usuarioId"}) {
                    const QVariant v = r.incoming->value(QLatin1String(key));
                    if (!isText(v) || v.toString() != r.caller.uid)
                        return false;
                }
                static const QSet<QString> tipos{QStringLiteral("tecnico"), QStringLiteral("financeiro"), QStringLiteral("sugestao")};
                return r.incoming->value(QStringLiteral("status")) == QVariant(QStringLiteral("aberto"))
                       && tipos.contains(r.incoming->value(QStringLiteral("tipo")).toString());
            }
            case Operation::Update: {
                if (!isSuperAdmin(r.caller, policy) || !r.existing || !r.incoming)
                    return false;
                static const QSet<QString> statusKey{QStringLiteral("status")};
                const QString status = r.incoming->value(QStringLiteral("status")).toString();
                return statusKey.contains(changedKeys(*r.existing, *r.incoming))
                       && (status == QLatin1String("aberto") || status == QLatin1String("resolvido"));
            }
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            return allowedOr(isSuperAdmin(r.caller, policy) || r.everyAlternative([&](const QueryConstraints &c) {
                                 return c.pins(QStringLiteral("id_usuario"), r.caller.uid);
                             }));
        });

    // Tutorials are written outside the application: signed-in users only read them.
    rules.add(
        QStringLiteral("tutoriais/{id}"), [](const RuleRequest &r) { return r.isRead() && signedIn(r.caller); },
        [](const RuleRequest &r) { return signedIn(r.caller) ? QueryAccess::Allowed : QueryAccess::Denied; });
}

} // namespace vindral::access::detail
