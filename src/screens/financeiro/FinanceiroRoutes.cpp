#include "screens/financeiro/FinanceiroRoutes.h"

namespace vindral {

void registerFinanceiroRoutes(RouteTable &)
{
    // No route: the project hub shows this section as one of its tabs.
}

} // namespace vindral
