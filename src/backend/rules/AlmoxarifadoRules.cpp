// The access rules of a manager's tool store and its movement log.

#include "backend/rules/RuleHelpers.h"

namespace vindral::access::detail {

namespace {

// The projects a tool is at: its `obra_id` and the projects with units of it.
QStringList obrasDaFerramenta(const docdb::Fields &tool)
{
    QStringList obras;
    const QVariant obra = tool.value(QStringLiteral("obra_id"));
    if (isText(obra) && !obra.toString().isEmpty())
        obras.append(obra.toString());
    const docdb::Fields alocacoes = tool.fields(QStringLiteral("alocacoes"));
    for (auto it = alocacoes.cbegin(); it != alocacoes.cend(); ++it)
        if (it.value().toDouble() > 0 && !obras.contains(it.key()))
            obras.append(it.key());
    return obras;
}

// A movement at project `obraId` by a member: only the keys a movement writes change, the tool
// stays at that project or returns to the central store, and the units of other projects stay.
bool movimentoDeMembro(const docdb::Fields &before, const docdb::Fields &after, const QString &obraId)
{
    static const QSet<QString> movementKeys{
        QStringLiteral("status"),  QStringLiteral("local_atual"),      QStringLiteral("obra_id"),      QStringLiteral("responsavel"),
        QStringLiteral("alocacoes"), QStringLiteral("quantidade_total"), QStringLiteral("atualizado_em"),
    };
    if (!movementKeys.contains(changedKeys(before, after)))
        return false;
    const QVariant obra = after.value(QStringLiteral("obra_id"));
    if (obra != before.value(QStringLiteral("obra_id")) && !(obra.isValid() && obra.isNull()))
        return false;
    const docdb::Fields antes = before.fields(QStringLiteral("alocacoes"));
    const docdb::Fields depois = after.fields(QStringLiteral("alocacoes"));
    QSet<QString> chaves;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        chaves.insert(it.key());
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        chaves.insert(it.key());
    for (const QString &k : std::as_const(chaves))
        if (k != obraId && antes.value(k) != depois.value(k))
            return false;
    return true;
}

} // namespace

bool almoxarifadoNaObra(const QString &owner, const QString &obraId, const Identity &caller, const DocumentLookup &lookup,
                        const AccessPolicy &policy)
{
    if (!signedIn(caller) || owner.isEmpty() || obraId.isEmpty() || !lookup)
        return false;
    const std::optional<docdb::Fields> project = lookup(QStringLiteral("obras/") + obraId);
    if (!project || projectroles::ownerUid(*project) != owner)
        return false;
    if (roleIn(obraId, caller, lookup, project, policy) == ProjectRole::None)
        return false;
    const std::optional<docdb::Fields> grant = lookup(QStringLiteral("obras/%1/membros/%2").arg(obraId, caller.uid));
    if (!grant)
        return false;
    const QVariant right = grant->value(kPermissaoAlmoxarifado);
    return right.metaType().id() == QMetaType::Bool && right.toBool();
}

bool almoxarifadoEmAlgumaObra(const QString &owner, const Identity &caller, const DocumentLookup &lookup,
                              const DocumentQuery &query, const AccessPolicy &policy)
{
    if (!query || owner.isEmpty())
        return false;
    QSet<QString> seen;
    for (const char *key : {"usuario_id", "uid_proprietario"}) {
        for (const auto &[obraId, obra] : query(QStringLiteral("obras"), QLatin1String(key), owner)) {
            if (seen.contains(obraId))
                continue;
            seen.insert(obraId);
            if (almoxarifadoNaObra(owner, obraId, caller, lookup, policy))
                return true;
        }
    }
    return false;
}

void installAlmoxarifadoRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // A manager's tool store: the owner reads and writes all of it. A member holding the store
    // right at one of the owner's projects reads and moves the tools at that project (a unit tool
    // whose `obra_id` is the project, a batch with units there); a movement changes only the keys
    // movements write and leaves other projects' units alone. Listing takes filters that keep to
    // such tools (the project tab asks by `obra_id` and by the project's allocation).
    rules.add(
        QStringLiteral("usuarios/{uid}/almoxarifado/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return true;
            if (!r.existing)
                return false;
            for (const QString &obraId : obrasDaFerramenta(*r.existing)) {
                if (!almoxarifadoNaObra(owner, obraId, r.caller, r.lookup, policy))
                    continue;
                if (r.isRead())
                    return true;
                if (r.operation == Operation::Update && r.incoming && movimentoDeMembro(*r.existing, *r.incoming, obraId))
                    return true;
            }
            return false;
        },
        [](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            return allowedOr(r.caller.uid == param(r, "uid"));
        });

    // A tool store's movement log, written one entry per movement and never changed: the owner
    // reads and writes it; a member with the store right at one of the owner's projects reads and
    // adds the entries of that project.
    rules.add(
        QStringLiteral("usuarios/{uid}/movimentacoes_almoxarifado/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return true;
            const QString obra = QStringLiteral("obra_id");
            if (r.isRead())
                return r.existing && isText(r.existing->value(obra))
                       && almoxarifadoNaObra(owner, r.existing->value(obra).toString(), r.caller, r.lookup, policy);
            return r.operation == Operation::Create && r.incoming && !r.existing && isText(r.incoming->value(obra))
                   && almoxarifadoNaObra(owner, r.incoming->value(obra).toString(), r.caller, r.lookup, policy);
        },
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return QueryAccess::Denied;
            const QString owner = param(r, "uid");
            if (r.caller.uid == owner)
                return QueryAccess::Allowed;
            return allowedOr(r.everyAlternative([&](const QueryConstraints &c) {
                const QVariant obra = c.equal.value(QStringLiteral("obra_id"));
                return isText(obra) && almoxarifadoNaObra(owner, obra.toString(), r.caller, r.lookup, policy);
            }));
        });
}

} // namespace vindral::access::detail
