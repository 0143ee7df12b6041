#pragma once
// The registration of the perfil_gestor/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerPerfilGestorRoutes(RouteTable &routes);

} // namespace vindral
