#include "backend/docdb/Rules.h"

namespace vindral::docdb {

void installDefaultRules(Rules &rules)
{
    using Operation = RuleRequest::Operation;

    // A profile is readable by any signed-in user; only its owner creates, changes or deletes it.
    rules.add(QStringLiteral("usuarios/{uid}"), [](const RuleRequest &r) {
        if (!r.caller.isSignedIn())
            return false;
        if (r.isRead())
            return true;
        return r.caller.uid == r.params.value(QStringLiteral("uid"));
    });

    // A notification names its sender, and nobody can send in someone else's name.
    rules.add(QStringLiteral("notificacoes/{id}"), [](const RuleRequest &r) {
        if (!r.caller.isSignedIn())
            return false;
        if (r.operation != Operation::Create)
            return true;
        return r.incoming && r.incoming->value(QStringLiteral("enviado_por")).toString() == r.caller.uid
               && !r.caller.uid.isEmpty();
    });

    // An audit record names the user who acted: it is written in that user's own name and never
    // changed or removed afterwards.
    rules.add(QStringLiteral("logs_consumo_digital/{id}"), [](const RuleRequest &r) {
        if (!r.caller.isSignedIn())
            return false;
        if (r.isRead())
            return true;
        return r.operation == Operation::Create && r.incoming
               && r.incoming->value(QStringLiteral("usuario_uid")).toString() == r.caller.uid && !r.caller.uid.isEmpty();
    });
}

} // namespace vindral::docdb
