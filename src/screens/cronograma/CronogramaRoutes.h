#pragma once
// The registration of the cronograma/ subsystem: the routes it declares.
// Its screens: a project's schedule: the stages, their dialogs and the deadline margin.

namespace vindral {

class RouteTable;

void registerCronogramaRoutes(RouteTable &routes);

} // namespace vindral
