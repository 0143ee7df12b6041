#include "screens/login/LoginRoutes.h"

#include "screens/login/CadastroUsuarioTelaState.h"
#include "shell/RouteTable.h"

namespace vindral {

void registerLoginRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/login"), QStringLiteral("screens/login/LoginTela.qml"));
    // Invitation links carry the invited address here; a "+" stays a "+" (it is part of many
    // addresses), only percent escapes are decoded.
    routes.add(QStringLiteral("/cadastro"), QStringLiteral("screens/login/CadastroUsuarioTela.qml"), [](const QUrlQuery &query) {
        QVariantMap properties;
        if (query.hasQueryItem(QStringLiteral("email")))
            properties.insert(CadastroUsuarioTelaState::PropriedadeEmail,
                              query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded));
        return properties;
    });
}

} // namespace vindral
