#include "screens/obra_hub/ObraHubRoutes.h"

namespace vindral {

void registerObraHubRoutes(RouteTable &)
{
    // No route: a project's hub is opened from its card (and after its registration).
}

} // namespace vindral
