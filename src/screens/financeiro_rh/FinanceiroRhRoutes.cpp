/*
 * Registers the payroll screen's path, its QML file and the names of the two parameters it takes.
 */
#include "screens/financeiro_rh/FinanceiroRhRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerFinanceiroRhRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/financeiro_rh/folha"), QStringLiteral("screens/financeiro_rh/FolhaPagamentoScreen.qml"),
               QStringList{QStringLiteral("obraId"), QStringLiteral("nomeObra")});
}

} // namespace vindral
