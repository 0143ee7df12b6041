#pragma once
// The registration of the sobre_app_tela/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerSobreAppTelaRoutes(RouteTable &routes);

} // namespace vindral
