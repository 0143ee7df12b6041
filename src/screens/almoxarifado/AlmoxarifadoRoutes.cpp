#include "screens/almoxarifado/AlmoxarifadoRoutes.h"

namespace vindral {

void registerAlmoxarifadoRoutes(RouteTable &)
{
    // No route: the side menus open the tool store by its file address.
}

} // namespace vindral
