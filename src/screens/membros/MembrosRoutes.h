#pragma once
// The registration of the membros/ subsystem: the routes it declares.
// Its screens: a project's members: invitations, removal and the grace period.

namespace vindral {

class RouteTable;

void registerMembrosRoutes(RouteTable &routes);

} // namespace vindral
