#pragma once
// The registration of the arquivos/ subsystem: the routes it declares.
// Its screens: a project's files and folders.

namespace vindral {

class RouteTable;

void registerArquivosRoutes(RouteTable &routes);

} // namespace vindral
