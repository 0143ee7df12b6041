#include "screens/sobre_app_tela/SobreAppTelaRoutes.h"

namespace vindral {

void registerSobreAppTelaRoutes(RouteTable &)
{
    // No route: the side menus open the about screen by its file address and wait for its result.
}

} // namespace vindral
