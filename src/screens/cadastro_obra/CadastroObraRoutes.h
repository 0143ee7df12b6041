#pragma once
// The registration of the cadastro_obra/ subsystem (project registration): the routes it declares.

namespace vindral {

class RouteTable;

void registerCadastroObraRoutes(RouteTable &routes);

} // namespace vindral
