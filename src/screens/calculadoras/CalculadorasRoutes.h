#pragma once
// The registration of the calculadoras/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerCalculadorasRoutes(RouteTable &routes);

} // namespace vindral
