#pragma once
// Turns route names ("/", "/login", "/cadastro?email=...") into pages of the navigator.

#include "app_router/Navigator.h"

namespace vindral {

class AppRouter
{
public:
    static Navigator::Page generateRoute(const QString &name);
    static QUrl screenUrl(const QString &relativePath);
};

} // namespace vindral
