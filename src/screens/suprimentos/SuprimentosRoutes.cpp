#include "screens/suprimentos/SuprimentosRoutes.h"

namespace vindral {

void registerSuprimentosRoutes(RouteTable &)
{
    // No route: the project hub shows this section as one of its tabs.
}

} // namespace vindral
