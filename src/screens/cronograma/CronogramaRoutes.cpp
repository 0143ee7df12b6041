#include "screens/cronograma/CronogramaRoutes.h"

namespace vindral {

void registerCronogramaRoutes(RouteTable &)
{
    // No route: the project hub shows this section as one of its tabs.
}

} // namespace vindral
