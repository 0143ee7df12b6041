#include "screens/rdo/RdoRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerRdoRoutes(RouteTable &routes)
{
    // The hub pushes the screens with their properties; the routes open them by name
    // ("/rdo/novo?obraId=...", "/rdo/editar?obraId=...&rdoId=...").
    routes.add(QStringLiteral("/rdo/novo"), QStringLiteral("screens/rdo/NovoRdoScreen.qml"), [](const QUrlQuery &query) {
        return QVariantMap{{QStringLiteral("obraId"), query.queryItemValue(QStringLiteral("obraId"), QUrl::FullyDecoded)}};
    });
    routes.add(QStringLiteral("/rdo/editar"), QStringLiteral("screens/rdo/EditarRdoTela.qml"), [](const QUrlQuery &query) {
        return QVariantMap{{QStringLiteral("obraId"), query.queryItemValue(QStringLiteral("obraId"), QUrl::FullyDecoded)},
                           {QStringLiteral("rdoId"), query.queryItemValue(QStringLiteral("rdoId"), QUrl::FullyDecoded)}};
    });
}

} // namespace vindral
