#pragma once
// The registration of the login/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerLoginRoutes(RouteTable &routes);

} // namespace vindral
