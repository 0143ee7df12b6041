#pragma once
// The registration of the rdo/ subsystem (daily reports): the routes it declares.

namespace vindral {

class RouteTable;

void registerRdoRoutes(RouteTable &routes);

} // namespace vindral
