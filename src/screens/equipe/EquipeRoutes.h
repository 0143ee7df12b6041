#pragma once
// The registration of the equipe/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerEquipeRoutes(RouteTable &routes);

} // namespace vindral
