/*
 * Maps the path /dashboard to the home screen's QML file in the route table.
 */
#include "screens/dashboard/DashboardRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerDashboardRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/dashboard"), QStringLiteral("screens/dashboard/DashboardScreen.qml"));
}

} // namespace vindral
