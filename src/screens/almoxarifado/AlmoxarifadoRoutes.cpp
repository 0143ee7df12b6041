#include "screens/almoxarifado/AlmoxarifadoRoutes.h"

namespace vindral {

void registerAlmoxarifadoRoutes(RouteTable &)
{
    // No route yet: the side menus open the screen by its file address.
}

} // namespace vindral
