#pragma once
// The registration of the admin_bi/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerAdminBiRoutes(RouteTable &routes);

} // namespace vindral
