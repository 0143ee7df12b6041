// The access rules of the backend's own collections: outgoing mail, the deferred-deletion queue,
// deployment settings and audit records.

#include "backend/rules/RuleHelpers.h"

#include "backend/storage/FileStore.h"

namespace vindral::access::detail {

void installSistemaRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // Outgoing e-mails hold other people's links: only the backend queues, reads and sends them.
    rules.add(
        QStringLiteral("mail/{id}"), [](const RuleRequest &) { return false; },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // The deferred-deletion queue: a user adds only addresses of stored files they may delete;
    // the sweep runs as the backend.
    rules.add(
        QStringLiteral("sistema_lixeira/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || r.operation != Operation::Create || !r.incoming)
                return false;
            const QVariant urls = r.incoming->value(QStringLiteral("urls"));
            if (urls.metaType().id() != QMetaType::QVariantList)
                return false;
            for (const QVariant &item : urls.toList()) {
                // The sweep skips anything that is not an address: harmless. A scheme in any case
                // ("HTTP://") is an address the sweep follows, so it is checked here too.
                if (!isText(item) || !item.toString().startsWith(QLatin1String("http"), Qt::CaseInsensitive))
                    continue;
                const std::optional<StorageRef> ref = FileStore::parseDownloadUrl(item.toString());
                if (!ref || ref->bucket != policy.storageBucket
                    || !storageAllows(r.caller, ref->fullPath, StorageOperation::Delete, r.lookup, policy, r.documentsWhere))
                    return false;
            }
            return true;
        },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // Deployment switches and contacts: anyone reads them (the version gate runs before
    // sign-in); only the backend writes them.
    for (const char *pattern : {"app_settings/{id}", "configuracoes/{id}"}) {
        rules.add(
            QLatin1String(pattern), [](const RuleRequest &r) { return r.operation == Operation::Get; },
            [](const RuleRequest &) { return QueryAccess::Allowed; });
    }

    // Audit records name the user who acted: written in that user's own name, never changed or
    // removed, read by that user and the super administrator.
    rules.add(
        QStringLiteral("logs_consumo_digital/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString actor = QStringLiteral("usuario_uid");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || (r.existing && r.existing->value(actor).toString() == r.caller.uid);
            case Operation::Create:
                return r.incoming && isText(r.incoming->value(actor)) && r.incoming->value(actor).toString() == r.caller.uid;
            case Operation::Update:
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            return signedInQuery(r, isSuperAdmin(r.caller, policy) || r.everyAlternative([&](const QueryConstraints &c) {
                                     return c.pins(QStringLiteral("usuario_uid"), r.caller.uid);
                                 }));
        });
}

} // namespace vindral::access::detail
