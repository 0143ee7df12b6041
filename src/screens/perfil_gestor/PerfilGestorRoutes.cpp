#include "screens/perfil_gestor/PerfilGestorRoutes.h"

namespace vindral {

void registerPerfilGestorRoutes(RouteTable &)
{
    // No route yet: the screens of this subsystem are opened by the screens that lead to them.
}

} // namespace vindral
