/*
 * Ties the application's root route to the page of the first verification.
 */
#include "screens/inicio/InicioRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerInicioRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/"), QStringLiteral("screens/inicio/VerificacaoInicial.qml"));
}

} // namespace vindral
