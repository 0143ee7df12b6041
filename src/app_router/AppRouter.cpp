/*
 * Looks route names up in one table, filled on first use and kept until the process ends, and
 * swaps in a placeholder for pages whose QML is absent.
 */
#include "app_router/AppRouter.h"

#include "app_router/Subsystems.h"
#include "core/ModuleFiles.h"
#include "shell/RouteTable.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRouter, "vindral.router")

namespace vindral {

const RouteTable &AppRouter::routes()
{
    static const RouteTable table = [] {
        RouteTable t;
        registerSubsystems(t);
        t.setFallback(QStringLiteral("/"));
        return t;
    }();
    return table;
}

Page AppRouter::generateRoute(const QString &name)
{
    return routes().page(name);
}

Page AppRouter::generateAvailableRoute(const QString &name)
{
    Page page = generateRoute(name);
    // A source of qrc:/a/B.qml is checked as the resource :/a/B.qml.
    if (!resourceFileExists(u':' + page.source.path())) {
        qCWarning(lcRouter).noquote() << "Tela ainda não disponível nesta versão:" << page.source.fileName();
        page.source = moduleUrl(u"screens/inicio/TelaIndisponivel.qml");
        // The arguments were meant for the replaced screen, not the placeholder.
        page.properties.clear();
    }
    return page;
}

} // namespace vindral
