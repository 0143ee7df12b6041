/*
 * Maps the route "/calculadora-materiais" to the QML file of the material calculator screen.
 */
#include "screens/calculadoras/CalculadorasRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerCalculadorasRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/calculadora-materiais"), QStringLiteral("screens/calculadoras/CalculadoraMateriaisScreen.qml"));
}

} // namespace vindral
