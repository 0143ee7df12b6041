#include "screens/rdo/RdoRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerRdoRoutes(RouteTable &routes)
{
    // The hub pushes the screens with their properties; the routes open them by name
    // ("/rdo/novo?obraId=...", "/rdo/editar?obraId=...&rdoId=...").
    routes.add(QStringLiteral("/rdo/novo"), QStringLiteral("screens/rdo/NovoRdoScreen.qml"), QStringList{QStringLiteral("obraId")});
    routes.add(QStringLiteral("/rdo/editar"), QStringLiteral("screens/rdo/EditarRdoTela.qml"),
               QStringList{QStringLiteral("obraId"), QStringLiteral("rdoId")});
}

} // namespace vindral
