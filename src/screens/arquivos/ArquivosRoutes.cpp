#include "screens/arquivos/ArquivosRoutes.h"

namespace vindral {

void registerArquivosRoutes(RouteTable &)
{
    // No route: the project hub shows this section as one of its tabs.
}

} // namespace vindral
