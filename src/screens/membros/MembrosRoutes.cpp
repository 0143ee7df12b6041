#include "screens/membros/MembrosRoutes.h"

namespace vindral {

void registerMembrosRoutes(RouteTable &)
{
    // No route: the project hub shows this section as one of its tabs.
}

} // namespace vindral
