/*
 * Answers a signed-in caller with a few text values from the profile of a project's owner, and
 * holds the application's side of the same call. registerOn puts the coroutine in the backend's
 * registry; perfilDoGestor sends what pedido builds and reads the answer back as a PerfilUsuario.
 * Both sides share the function's name and kObraId, so the request is written and read under one
 * key. The owner's profile is looked up only after the identity, the argument and the right to
 * read the project have been checked.
 */
#include "functions/PerfilPublicoFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/ProjectRoles.h"
#include "backend/docdb/Fields.h"
#include "backend/functions/Functions.h"
#include "domain/BackendLookups.h"

namespace vindral {

namespace {

const QString kObraId = QStringLiteral("obraId");

bool eTexto(const QVariant &v)
{
    // The exact type is tested because QVariant::toString would also turn a number such as 42 into
    // text.
    return v.metaType().id() == QMetaType::QString;
}

// Invited with the caller's verified address: who may read the project without a role.
bool convidado(const docdb::Fields &obra, const Identity &caller)
{
    // Without the empty test, a blank entry in the list would match a caller who has no address.
    if (!caller.emailVerified || caller.email.isEmpty())
        return false;
    const QString email = caller.email.trimmed().toLower();
    for (const QVariant &e : obra.value(QStringLiteral("membros_emails")).toList())
        if (eTexto(e) && e.toString().trimmed().toLower() == email)
            return true;
    return false;
}

QCoro::Task<QVariant> perfilPublicoDoGestor(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para continuar."));
    const QString obraId = docdb::Fields::fromValue(data).textOnly(kObraId);
    // The id is joined to a document path, where "a/b/c" would reach below the project, to
    // "obras/a/b/c".
    if (obraId.isEmpty() || obraId.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador inválido."));
    // Read with the backend's own rights; the answer depends on the project only once the caller
    // may read it, and the same refusal covers a project that does not exist.
    const DocumentLookup lookup = BackendLookups::documento(*backend);
    const auto obra = lookup(QStringLiteral("obras/") + obraId);
    // The missing project is tested first, since convidado dereferences it.
    if (!obra
        || (access::projectRole(obraId, caller, lookup, backend->accessPolicy()) == ProjectRole::None
            && !convidado(*obra, caller)))
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Sem acesso a esta obra."));
    docdb::Fields resposta;
    const QString dono = projectroles::ownerUid(*obra);
    // No owner, or an owner without a profile, gives an empty answer instead of an error.
    const auto perfil = dono.isEmpty() ? std::nullopt : lookup(QStringLiteral("usuarios/") + dono);
    if (perfil) {
        for (const QString &chave : PerfilPublicoFunctions::ChavesPublicas) {
            const QVariant v = perfil->value(chave);
            if (eTexto(v))
                resposta.setText(chave, v.toString());
        }
    }
    co_return resposta.toValue();
}

} // namespace

QVariant PerfilPublicoFunctions::pedido(const QString &obraId)
{
    return docdb::Fields{{kObraId, obraId}}.toValue();
}

QCoro::Task<PerfilUsuario> PerfilPublicoFunctions::perfilDoGestor(std::function<QCoro::Task<QVariant>(QString, QVariant)> call,
                                                                  QString obraId)
{
    auto chamada = call(PerfilPublicoDoGestor, pedido(obraId));
    const QVariant resposta = co_await chamada;
    co_return PerfilUsuario::fromDocument(docdb::Fields::fromValue(resposta));
}

void PerfilPublicoFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    // A repeated registration keeps the first handler, whose captured pointer needs the backend
    // alive at each call.
    if (!registry.hasCallable(PerfilPublicoDoGestor))
        registry.addCallable(PerfilPublicoDoGestor,
                             [b](Identity caller, QVariant data) { return perfilPublicoDoGestor(b, std::move(caller), data); });
}

} // namespace vindral
