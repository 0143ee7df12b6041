#include "screens/lembretes/LembretesRoutes.h"

namespace vindral {

void registerLembretesRoutes(RouteTable &)
{
    // No route: the screen is opened by its file address.
}

} // namespace vindral
