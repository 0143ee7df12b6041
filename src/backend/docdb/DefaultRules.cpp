#include "backend/docdb/Rules.h"

namespace vindral::docdb {

namespace {

QString normalizedEmail(const QVariant &value)
{
    return value.toString().trimmed().toLower();
}

// The project's owner: `usuario_id`, else `uid_proprietario`, else `uid`.
QString projectOwner(const QVariantMap &project)
{
    for (const char *key : {"usuario_id", "uid_proprietario", "uid"}) {
        const QString uid = project.value(QLatin1String(key)).toString();
        if (!uid.isEmpty())
            return uid;
    }
    return {};
}

bool invitedWithVerifiedEmail(const QVariantMap &project, const Identity &caller)
{
    const QString email = normalizedEmail(caller.email);
    if (!caller.emailVerified || email.isEmpty())
        return false;
    const QVariantList invited = project.value(QStringLiteral("membros_emails")).toList();
    for (const QVariant &e : invited)
        if (normalizedEmail(e) == email)
            return true;
    return false;
}

} // namespace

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

    // Access grants of a project's members. Any signed-in user reads them. A member writes their
    // own grant only when the project invited their verified address (the invitation sync after
    // sign-in); the project's owner and its managers ("gestor" grants) write anyone's.
    rules.add(QStringLiteral("obras/{obraId}/membros/{uid}"), [](const RuleRequest &r) {
        if (!r.caller.isSignedIn())
            return false;
        if (r.isRead())
            return true;
        if (!r.lookup)
            return false;
        const QString obraId = r.params.value(QStringLiteral("obraId"));
        const std::optional<QVariantMap> project = r.lookup(QStringLiteral("obras/") + obraId);
        if (!project)
            return false;
        if (projectOwner(*project) == r.caller.uid)
            return true;
        const QString grantUid = r.params.value(QStringLiteral("uid"));
        if (grantUid == r.caller.uid) {
            if (r.operation == RuleRequest::Operation::Delete)
                return true;
            return invitedWithVerifiedEmail(*project, r.caller);
        }
        const std::optional<QVariantMap> own = r.lookup(QStringLiteral("obras/%1/membros/%2").arg(obraId, r.caller.uid));
        return own && own->value(QStringLiteral("papel")).toString() == QLatin1String("gestor")
               && own->value(QStringLiteral("ativo"), true).toBool();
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
