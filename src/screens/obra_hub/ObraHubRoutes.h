#pragma once
// The registration of the obra_hub/ subsystem (the project hub): the routes it declares.

namespace vindral {

class RouteTable;

void registerObraHubRoutes(RouteTable &routes);

} // namespace vindral
