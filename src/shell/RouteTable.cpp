/*
 * Maps route paths to QML files and builds a Page from a requested name: the path picks the entry,
 * the query fills its properties. Both forms of add() end in one map, where the first declaration
 * wins, and page() tries the fallback path on a miss.
 */
#include "shell/RouteTable.h"

#include "core/ModuleFiles.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRoutes, "vindral.routes")

namespace vindral {

void RouteTable::add(const QString &path, const QString &file, QueryProperties properties)
{
    if (m_routes.count(path)) {
        // Two subsystems claiming one route is a mistake of the build, not of the user.
        qCWarning(lcRoutes).noquote() << "Route declared twice, the first one is kept:" << path;
        return;
    }
    m_routes.emplace(path, Route{file, std::move(properties)});
}

void RouteTable::add(const QString &path, const QString &file, const QStringList &names)
{
    // `names` is captured by value because the function stays in the map after this call. With the
    // name "email", the query "email=a%40b" gives the property "a@b".
    add(path, file, [names](const QUrlQuery &query) {
        QVariantMap properties;
        for (const QString &name : names)
            properties.insert(name, query.queryItemValue(name, QUrl::FullyDecoded));
        return properties;
    });
}

void RouteTable::setFallback(const QString &path)
{
    m_fallback = path;
}

Page RouteTable::page(const QString &name) const
{
    Page page;
    page.route = name.isEmpty() ? QStringLiteral("/") : name;
    const QUrl url(page.route);
    auto it = m_routes.find(url.path(QUrl::FullyDecoded));
    if (it == m_routes.end())
        it = m_routes.find(m_fallback);
    // Without a declared fallback the page carries only its route, with no source.
    if (it == m_routes.end())
        return page;
    page.source = moduleUrl(it->second.file);
    if (it->second.properties)
        page.properties = it->second.properties(QUrlQuery(url));
    return page;
}

QStringList RouteTable::paths() const
{
    QStringList list;
    for (const auto &[path, route] : m_routes)
        list.append(path);
    return list;
}

} // namespace vindral
