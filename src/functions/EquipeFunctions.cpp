#include "functions/EquipeFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/functions/Functions.h"

namespace vindral {

namespace {

QCoro::Task<QVariant> teamEditRight(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para editar a equipe."));
    const QVariant uid = data.toMap().value(QStringLiteral("ownerUid"));
    const QString owner = uid.metaType().id() == QMetaType::QString ? uid.toString() : QString();
    if (owner.isEmpty() || owner.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de usuário inválido."));
    bool pode = caller.uid == owner;
    if (!pode) {
        docdb::DocumentStore *store = &backend->store();
        pode = access::mayEditTeamAsGuest(
            owner, caller, [store](const QString &path) { return store->lookup(path); },
            [store](const QString &collection, const QString &field, const QVariant &value) {
                return store->documentsWhere(collection, field, value);
            },
            backend->accessPolicy());
    }
    QVariantMap resposta{{QStringLiteral("podeEditar"), pode}};
    // Who may edit the team types its members' documents and phones in the owner's country's
    // formats: that much of the owner's profile goes with the right, and only with it.
    if (pode) {
        const std::optional<QVariantMap> perfil = backend->store().lookup(QStringLiteral("usuarios/") + owner);
        const QVariant pais = perfil ? perfil->value(QStringLiteral("pais")) : QVariant();
        if (pais.metaType().id() == QMetaType::QString)
            resposta.insert(QStringLiteral("pais"), pais.toString());
    }
    co_return resposta;
}

} // namespace

void EquipeFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    if (!registry.hasCallable(TeamEditRight))
        registry.addCallable(TeamEditRight, [b](Identity caller, QVariant data) { return teamEditRight(b, std::move(caller), data); });
}

} // namespace vindral
