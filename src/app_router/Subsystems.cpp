#include "app_router/Subsystems.h"

#include "screens/admin/AdminRoutes.h"
#include "screens/almoxarifado/AlmoxarifadoRoutes.h"
#include "screens/area_cliente/AreaClienteRoutes.h"
#include "screens/cadastro_obra/CadastroObraRoutes.h"
#include "screens/calculadoras/CalculadorasRoutes.h"
#include "screens/dashboard/DashboardRoutes.h"
#include "screens/equipe/EquipeRoutes.h"
#include "screens/inicio/InicioRoutes.h"
#include "screens/lembretes/LembretesRoutes.h"
#include "screens/login/LoginRoutes.h"
#include "screens/obra_hub/ObraHubRoutes.h"
#include "screens/ocorrencias/OcorrenciasRoutes.h"
#include "screens/onboarding/OnboardingRoutes.h"
#include "screens/perfil_gestor/PerfilGestorRoutes.h"
#include "screens/rdo/RdoRoutes.h"
#include "screens/sobre_app_tela/SobreAppTelaRoutes.h"
#include "screens/tutoriais/TutoriaisRoutes.h"

namespace vindral {

// One line per subsystem folder of screens/ (a registration in a static library is called from
// here: an object that registers itself when loaded would be dropped by the linker).
void registerSubsystems(RouteTable &routes)
{
    registerAdminRoutes(routes);
    registerAlmoxarifadoRoutes(routes);
    registerAreaClienteRoutes(routes);
    registerCadastroObraRoutes(routes);
    registerCalculadorasRoutes(routes);
    registerDashboardRoutes(routes);
    registerEquipeRoutes(routes);
    registerInicioRoutes(routes);
    registerLembretesRoutes(routes);
    registerLoginRoutes(routes);
    registerObraHubRoutes(routes);
    registerOcorrenciasRoutes(routes);
    registerOnboardingRoutes(routes);
    registerPerfilGestorRoutes(routes);
    registerRdoRoutes(routes);
    registerSobreAppTelaRoutes(routes);
    registerTutoriaisRoutes(routes);
}

} // namespace vindral
