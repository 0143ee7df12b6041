#include "screens/galeria/GaleriaRoutes.h"

namespace vindral {

void registerGaleriaRoutes(RouteTable &)
{
    // No route: the project hub shows this section as one of its tabs.
}

} // namespace vindral
