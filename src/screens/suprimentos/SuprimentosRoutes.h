#pragma once
// The registration of the suprimentos/ subsystem: the routes it declares.
// Its screens: a project's supplies: the list, a new supply, the photos.

namespace vindral {

class RouteTable;

void registerSuprimentosRoutes(RouteTable &routes);

} // namespace vindral
