#pragma once
// The registration of the dashboard/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerDashboardRoutes(RouteTable &routes);

} // namespace vindral
