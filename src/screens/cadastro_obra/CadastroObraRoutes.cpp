#include "screens/cadastro_obra/CadastroObraRoutes.h"

namespace vindral {

void registerCadastroObraRoutes(RouteTable &)
{
    // No route: the registration is opened by the home's new-project button.
}

} // namespace vindral
