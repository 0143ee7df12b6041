/*
 * Registers the permission onboarding page under "/onboarding", the only route this subsystem
 * adds.
 */
#include "screens/onboarding/OnboardingRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerOnboardingRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/onboarding"), QStringLiteral("screens/onboarding/PermissionsOnboardingScreen.qml"));
}

} // namespace vindral
