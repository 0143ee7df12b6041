#pragma once
// The registration of the onboarding/ subsystem: the routes it declares.

namespace vindral {

class RouteTable;

void registerOnboardingRoutes(RouteTable &routes);

} // namespace vindral
