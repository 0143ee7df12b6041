#pragma once
// The named routes of the application ("/login", "/cadastro?email=..."): each subsystem declares
// its own in its registration function (see docs/ARCHITECTURE.md), and the navigator turns a
// route name into the page the route opens.

#include "shell/Page.h"

#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariantMap>

#include <functional>
#include <map>

namespace vindral {

class RouteTable
{
public:
    // The page properties a route takes from the query of its name; a route without one ignores
    // the query.
    using QueryProperties = std::function<QVariantMap(const QUrlQuery &query)>;

    // Declares the route `path` ("/login"): it opens the QML file `file` (its path under src/).
    void add(const QString &path, const QString &file, QueryProperties properties = {});
    // The same for a page that takes the query items `names` as the properties of the same
    // names, each decoded (empty when the name has none).
    void add(const QString &path, const QString &file, const QStringList &names);
    // The route opened for an empty name and for every name no route declares.
    void setFallback(const QString &path);

    // The page of a route name. Only the path chooses the screen ("/login?x=1" opens "/login").
    Page page(const QString &name) const;
    bool contains(const QString &path) const { return m_routes.count(path) > 0; }
    QStringList paths() const;

private:
    struct Route
    {
        QString file;
        QueryProperties properties;
    };
    std::map<QString, Route> m_routes;
    QString m_fallback;
};

} // namespace vindral
