#pragma once
// The registration of the inicio/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerInicioRoutes(RouteTable &routes);

} // namespace vindral
