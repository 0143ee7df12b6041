#include "app_router/AppRouter.h"

namespace vindral {

QUrl AppRouter::screenUrl(const QString &relativePath)
{
    return QUrl(QStringLiteral("qrc:/Vindral/") + relativePath);
}

Navigator::Page AppRouter::generateRoute(const QString &name)
{
    Navigator::Page page;
    page.route = name.isEmpty() ? QStringLiteral("/") : name;
    page.source = screenUrl(QStringLiteral("screens/inicio/VerificacaoInicial.qml"));
    return page;
}

} // namespace vindral
