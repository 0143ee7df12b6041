#pragma once
// One page of the navigator's stack: what a route opens and what the QML stack view shows.

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace vindral {

struct Page
{
    int id = 0;
    QString route; // the name the page was opened by (empty for direct pushes)
    QUrl source;   // the QML file of the page
    QVariantMap properties;
};

} // namespace vindral
