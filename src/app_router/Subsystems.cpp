/*
 * Fills one route table by handing it by reference to the registration function of each folder of
 * screens/ in turn. Control runs straight down the list, with no condition and no result checked,
 * and what the functions add stays in the caller's table, since nothing is stored here. A new
 * subsystem needs two edits, the include of its routes header and a call in the list; with the
 * include alone the program still builds, but the registration function is not called from here.
 */
#include "app_router/Subsystems.h"

#include "screens/admin/AdminRoutes.h"
#include "screens/admin_bi/AdminBiRoutes.h"
#include "screens/almoxarifado/AlmoxarifadoRoutes.h"
#include "screens/area_cliente/AreaClienteRoutes.h"
#include "screens/arquivos/ArquivosRoutes.h"
#include "screens/cadastro_obra/CadastroObraRoutes.h"
#include "screens/calculadoras/CalculadorasRoutes.h"
#include "screens/cronograma/CronogramaRoutes.h"
#include "screens/dashboard/DashboardRoutes.h"
#include "screens/diarios/DiariosRoutes.h"
#include "screens/equipe/EquipeRoutes.h"
#include "screens/financeiro/FinanceiroRoutes.h"
#include "screens/financeiro_rh/FinanceiroRhRoutes.h"
#include "screens/galeria/GaleriaRoutes.h"
#include "screens/inicio/InicioRoutes.h"
#include "screens/lembretes/LembretesRoutes.h"
#include "screens/login/LoginRoutes.h"
#include "screens/membros/MembrosRoutes.h"
#include "screens/obra_hub/ObraHubRoutes.h"
#include "screens/ocorrencias/OcorrenciasRoutes.h"
#include "screens/onboarding/OnboardingRoutes.h"
#include "screens/perfil_gestor/PerfilGestorRoutes.h"
#include "screens/rdo/RdoRoutes.h"
#include "screens/sobre_app_tela/SobreAppTelaRoutes.h"
#include "screens/suprimentos/SuprimentosRoutes.h"
#include "screens/tutoriais/TutoriaisRoutes.h"

namespace vindral {

// One line per subsystem folder of screens/ (a registration in a static library is called from
// here: an object that registers itself when loaded would be dropped by the linker).
void registerSubsystems(RouteTable &routes)
{
    // The calls follow the includes one for one, in alphabetical order of the folders, so
    // comparing the two lists shows an entry that was left out. No call is guarded against
    // repetition: running the list twice on one table would run each registration on it twice.
    registerAdminRoutes(routes);
    registerAdminBiRoutes(routes);
    registerAlmoxarifadoRoutes(routes);
    registerAreaClienteRoutes(routes);
    registerArquivosRoutes(routes);
    registerCadastroObraRoutes(routes);
    registerCalculadorasRoutes(routes);
    registerCronogramaRoutes(routes);
    registerDashboardRoutes(routes);
    registerDiariosRoutes(routes);
    registerEquipeRoutes(routes);
    registerFinanceiroRoutes(routes);
    registerFinanceiroRhRoutes(routes);
    registerGaleriaRoutes(routes);
    registerInicioRoutes(routes);
    registerLembretesRoutes(routes);
    registerLoginRoutes(routes);
    registerMembrosRoutes(routes);
    registerObraHubRoutes(routes);
    registerOcorrenciasRoutes(routes);
    registerOnboardingRoutes(routes);
    registerPerfilGestorRoutes(routes);
    registerRdoRoutes(routes);
    registerSobreAppTelaRoutes(routes);
    registerSuprimentosRoutes(routes);
    registerTutoriaisRoutes(routes);
}

} // namespace vindral
