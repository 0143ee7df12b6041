#pragma once
// The registration of the diarios/ subsystem: the routes it declares.
// Its screens: a project's daily reports and reports tab, with the batch export.

namespace vindral {

class RouteTable;

void registerDiariosRoutes(RouteTable &routes);

} // namespace vindral
