#include "screens/inicio/InicioRoutes.h"

#include "services/RouteTable.h"

namespace vindral {

void registerInicioRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/"), QStringLiteral("screens/inicio/VerificacaoInicial.qml"));
}

} // namespace vindral
