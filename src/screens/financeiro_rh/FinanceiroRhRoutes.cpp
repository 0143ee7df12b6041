#include "screens/financeiro_rh/FinanceiroRhRoutes.h"

#include "shell/RouteTable.h"

namespace vindral {

void registerFinanceiroRhRoutes(RouteTable &routes)
{
    routes.add(QStringLiteral("/financeiro_rh/folha"), QStringLiteral("screens/financeiro_rh/FolhaPagamentoScreen.qml"),
               [](const QUrlQuery &query) {
                   return QVariantMap{{QStringLiteral("obraId"), query.queryItemValue(QStringLiteral("obraId"), QUrl::FullyDecoded)},
                                      {QStringLiteral("nomeObra"), query.queryItemValue(QStringLiteral("nomeObra"), QUrl::FullyDecoded)}};
               });
}

} // namespace vindral
