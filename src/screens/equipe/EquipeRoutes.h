#pragma once
// The registration of the equipe/ subsystem (a manager's team): the routes it declares.

namespace vindral {

class RouteTable;

void registerEquipeRoutes(RouteTable &routes);

} // namespace vindral
