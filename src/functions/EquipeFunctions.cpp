#include "functions/EquipeFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/docdb/Fields.h"
#include "backend/functions/Functions.h"
#include "domain/BackendLookups.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"

namespace vindral {

namespace {

QCoro::Task<QVariant> teamEditRight(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para editar a equipe."));
    const QString owner = docdb::Fields::fromValue(data).textOnly(QStringLiteral("ownerUid"));
    if (owner.isEmpty() || owner.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de usuário inválido."));
    bool pode = caller.uid == owner;
    if (!pode) {
        // The access rules decide with the backend's own reads of the documents they name.
        pode = access::mayEditTeamAsGuest(owner, caller, BackendLookups::documento(*backend),
                                          BackendLookups::ondeCampoIgual(*backend), backend->accessPolicy());
    }
    docdb::Fields resposta{{QStringLiteral("podeEditar"), pode}};
    // Who may edit the team types its members' documents and phones in the owner's country's
    // formats: that much of the owner's profile goes with the right, and only with it.
    if (pode) {
        // Read with the backend's rights: the caller may not read the owner's whole profile.
        auto leitura = UsuariosRepository(DataContext::withBackendRights(*backend)).read(owner);
        const std::optional<PerfilUsuario> perfil = co_await leitura;
        const QVariant pais = perfil ? perfil->valor(records::key<PerfilUsuario>("pais")) : QVariant();
        if (pais.metaType().id() == QMetaType::QString)
            resposta.insert(QStringLiteral("pais"), pais.toString());
    }
    co_return resposta.toValue();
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
