#pragma once
// The registration of the tutoriais/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerTutoriaisRoutes(RouteTable &routes);

} // namespace vindral
