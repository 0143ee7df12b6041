#pragma once
// The registration of the admin/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerAdminRoutes(RouteTable &routes);

} // namespace vindral
