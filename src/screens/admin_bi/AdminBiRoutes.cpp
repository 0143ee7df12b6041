#include "screens/admin_bi/AdminBiRoutes.h"

namespace vindral {

void registerAdminBiRoutes(RouteTable &)
{
    // No route: the console's dashboard opens the business-intelligence screen by its file.
}

} // namespace vindral
