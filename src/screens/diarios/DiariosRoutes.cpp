#include "screens/diarios/DiariosRoutes.h"

namespace vindral {

void registerDiariosRoutes(RouteTable &)
{
    // No route: the project hub shows this section as one of its tabs.
}

} // namespace vindral
