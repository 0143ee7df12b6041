/*
 * Deletes a user on the super administrator's request, as a callable added to the backend's
 * function registry. The checks run from signed-in caller to rights to argument to self-deletion,
 * and each throws before anything is touched. The account and then the profile document are
 * removed, each awaited, so an error in the first step leaves the profile in place.
 */
#include "functions/AdminFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/auth/AuthBackend.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcAdminFunctions, "vindral.admin.backend")

namespace {

QCoro::Task<QVariant> excluirUsuario(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para excluir usuários."));
    if (!access::isSuperAdmin(caller, backend->accessPolicy()))
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Somente o administrador exclui usuários."));
    // A request that is not a map, or has no uid, reads as an empty string here and ends as an
    // invalid argument.
    const QString uid = data.toMap().value(QStringLiteral("uid")).toString();
    if (uid.isEmpty() || uid.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de usuário inválido."));
    if (uid == caller.uid)
        throw BackendError(QStringLiteral("failed-precondition"), QStringLiteral("O administrador não exclui a própria conta."));
    // The account goes first: were the document removed first and the account kept, the user
    // could still sign in and would be asked for a new profile.
    auto conta = backend->authBackend().removeUser(uid);
    // False does not stop the run: the profile is still removed, and only the log's wording
    // differs.
    const bool tinhaConta = co_await conta;
    auto documento = UsuariosRepository(DataContext::withBackendRights(*backend)).remove(uid);
    co_await documento;
    qCInfo(lcAdminFunctions).noquote() << "Usuário excluído pelo administrador:" << uid << (tinhaConta ? "(conta e perfil)" : "(perfil)");
    co_return QVariantMap{{QStringLiteral("success"), true}};
}

} // namespace

void AdminFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    if (!registry.hasCallable(ExcluirUsuario))
        registry.addCallable(ExcluirUsuario, [b](Identity caller, QVariant data) { return excluirUsuario(b, std::move(caller), data); });
}

} // namespace vindral
