#include "screens/equipe/EquipeRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerEquipeRoutes(RouteTable &routes)
{
    // "/equipe" shows the signed-in user's team; "/equipe?uid=..." another owner's.
    routes.add(QStringLiteral("/equipe"), QStringLiteral("screens/equipe/EquipeHomeScreen.qml"), QStringList{QStringLiteral("uid")});
}

} // namespace vindral
