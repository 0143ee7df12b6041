#include "screens/tutoriais/TutoriaisRoutes.h"

namespace vindral {

void registerTutoriaisRoutes(RouteTable &)
{
    // No route: the help centre opens the tutorials screen by its file address.
}

} // namespace vindral
