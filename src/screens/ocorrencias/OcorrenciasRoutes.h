#pragma once
// The registration of the ocorrencias/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerOcorrenciasRoutes(RouteTable &routes);

} // namespace vindral
