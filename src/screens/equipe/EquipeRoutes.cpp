#include "screens/equipe/EquipeRoutes.h"

namespace vindral {

void registerEquipeRoutes(RouteTable &)
{
    // No route yet: the side menus open the screen by its file address.
}

} // namespace vindral
