#include "screens/ocorrencias/OcorrenciasRoutes.h"

namespace vindral {

void registerOcorrenciasRoutes(RouteTable &)
{
    // No route yet: the screens of this subsystem are opened by the screens that lead to them.
}

} // namespace vindral
