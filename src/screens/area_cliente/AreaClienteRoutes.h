#pragma once
// The registration of the area_cliente/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerAreaClienteRoutes(RouteTable &routes);

} // namespace vindral
