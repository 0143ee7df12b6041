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
        if (!r.incoming)
            return false;
        const QVariant sender = r.incoming->value(QStringLiteral("enviado_por"));
        return sender.metaType().id() == QMetaType::QString && sender.toString() == r.caller.uid;
    });
}

} // namespace vindral::docdb
