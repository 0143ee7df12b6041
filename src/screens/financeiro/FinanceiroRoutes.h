#pragma once
// The registration of the financeiro/ subsystem: the routes it declares.
// Its screens: a project's finance: its entries, the payroll screen and the statement.

namespace vindral {

class RouteTable;

void registerFinanceiroRoutes(RouteTable &routes);

} // namespace vindral
