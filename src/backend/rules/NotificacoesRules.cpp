// The access rules of in-app notifications, the user's and the project's.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

void installNotificacoesRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // In-app notifications: read and marked (read, download used) only by their recipient. A user
    // writes notices to themselves; to someone else only about a project both belong to
    // (`obra_id`: the sender has a role in it, the recipient is its owner or a member), in their
    // own name (`enviado_por`) and without a link (`link_acao` is placed by the backend). The super
    // administrator writes to anyone. A sender, when named, is the caller and stays so.
    rules.add(
        QStringLiteral("notificacoes/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString recipient = QStringLiteral("usuario_id");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return r.existing && r.existing->value(recipient).toString() == r.caller.uid;
            case Operation::Create: {
                if (!r.incoming)
                    return false;
                const QVariant to = r.incoming->value(recipient);
                const QVariant sender = r.incoming->value(QStringLiteral("enviado_por"));
                const bool senderNamed = sender.isValid() && !sender.isNull();
                if (!isText(to) || to.toString().isEmpty() || (senderNamed && sender != QVariant(r.caller.uid)))
                    return false;
                if (to.toString() == r.caller.uid || isSuperAdmin(r.caller, policy))
                    return true;
                const QVariant obra = r.incoming->value(QStringLiteral("obra_id"));
                if (!senderNamed || r.incoming->contains(QStringLiteral("link_acao")) || !isText(obra) || obra.toString().isEmpty()
                    || !r.lookup)
                    return false;
                const QString obraId = obra.toString();
                const std::optional<docdb::Fields> project = r.lookup(QStringLiteral("obras/") + obraId);
                return project && roleIn(obraId, r.caller, r.lookup, project, policy) != ProjectRole::None
                       && roleIn(obraId, Identity::user(to.toString(), QString(), false), r.lookup, project, policy) != ProjectRole::None;
            }
            case Operation::Update: {
                if (!r.existing || !r.incoming || r.existing->value(recipient).toString() != r.caller.uid)
                    return false;
                static const QSet<QString> marks{QStringLiteral("lida"), QStringLiteral("download_usado")};
                return marks.contains(changedKeys(*r.existing, *r.incoming));
            }
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [](const RuleRequest &r) {
            return signedInQuery(r, r.everyAlternative([&](const QueryConstraints &c) {
                                     return c.pins(QStringLiteral("usuario_id"), r.caller.uid);
                                 }));
        });

    // A project's notifications as the client area's bell lists them: read by their recipient and
    // by the project's members; marked (read, download used) by their recipient; otherwise written
    // by the backend only.
    rules.add(
        QStringLiteral("notificacoes_obra/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || !r.existing)
                return false;
            if (r.operation == Operation::Update) {
                static const QSet<QString> marks{QStringLiteral("lida"), QStringLiteral("download_usado")};
                return r.incoming && r.existing->value(QStringLiteral("usuario_id")).toString() == r.caller.uid
                       && marks.contains(changedKeys(*r.existing, *r.incoming));
            }
            if (!r.isRead())
                return false;
            if (r.existing->value(QStringLiteral("usuario_id")).toString() == r.caller.uid)
                return true;
            return roleIn(r.existing->value(QStringLiteral("obra_id")).toString(), r.caller, r.lookup, std::nullopt, policy)
                   != ProjectRole::None;
        },
        [](const RuleRequest &r) {
            return signedInQuery(r, r.everyAlternative([&](const QueryConstraints &c) {
                                     return c.pins(QStringLiteral("usuario_id"), r.caller.uid);
                                 }));
        });
}

} // namespace vindral::access::detail
