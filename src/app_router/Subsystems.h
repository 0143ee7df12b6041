#pragma once
// Every subsystem of screens/ registers itself here, once, at start-up.

namespace vindral {

class RouteTable;

// Calls the registration function of every subsystem, in the order of the list.
void registerSubsystems(RouteTable &routes);

} // namespace vindral
