#include "screens/area_cliente/AreaClienteRoutes.h"

namespace vindral {

void registerAreaClienteRoutes(RouteTable &)
{
    // No route yet: the screens of this subsystem are opened by the screens that lead to them.
}

} // namespace vindral
