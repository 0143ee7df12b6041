#pragma once
// The registration of the galeria/ subsystem: the routes it declares.
// Its screens: a project's album: the photos and a new upload.

namespace vindral {

class RouteTable;

void registerGaleriaRoutes(RouteTable &routes);

} // namespace vindral
