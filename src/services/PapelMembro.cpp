/*
 * Passes each question about a function label to the backend's projectroles functions, so both
 * sides apply the same word rules.
 */
#include "services/PapelMembro.h"

#include "backend/ProjectRoles.h"

namespace vindral {

bool PapelMembro::rotuloDeCliente(const QString &funcao)
{
    return projectroles::namesClient(funcao);
}

bool PapelMembro::rotuloDeGestao(const QString &funcao)
{
    return projectroles::namesManagement(funcao);
}

QString PapelMembro::derivar(const QString &funcao)
{
    return projectroles::grantRoleOf(funcao);
}

} // namespace vindral
