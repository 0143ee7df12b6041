#pragma once

namespace vindral {

class RouteTable;

// The payroll screen: "/financeiro_rh/folha?obraId=...".
void registerFinanceiroRhRoutes(RouteTable &routes);

} // namespace vindral
