#pragma once
// The registration of the almoxarifado/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerAlmoxarifadoRoutes(RouteTable &routes);

} // namespace vindral
