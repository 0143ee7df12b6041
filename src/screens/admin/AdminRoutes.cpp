#include "screens/admin/AdminRoutes.h"

namespace vindral {

void registerAdminRoutes(RouteTable &)
{
    // No route yet: the screens of this subsystem are opened by the screens that lead to them.
}

} // namespace vindral
