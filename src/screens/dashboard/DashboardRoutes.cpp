#include "screens/dashboard/DashboardRoutes.h"

#include "services/RouteTable.h"

namespace vindral {

void registerDashboardRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/dashboard"), QStringLiteral("screens/dashboard/DashboardScreen.qml"));
}

} // namespace vindral
