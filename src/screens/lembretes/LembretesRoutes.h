#pragma once
// The registration of the lembretes/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerLembretesRoutes(RouteTable &routes);

} // namespace vindral
