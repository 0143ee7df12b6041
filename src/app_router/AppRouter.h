#pragma once
// Turns route names ("/", "/login", "/cadastro?email=...") into pages of the navigator, from the
// routes every subsystem declares (app_router/Subsystems.cpp).

#include "shell/Page.h"

namespace vindral {

class RouteTable;

class AppRouter
{
public:
    // The routes of every subsystem; "/" and every unknown name open the first verification
    // screen.
    static const RouteTable &routes();
    // The page of a route name.
    static Page generateRoute(const QString &name);
    // generateRoute() for the running application: a screen whose QML file is not part of this
    // build opens a plain placeholder page instead of failing to load.
    static Page generateAvailableRoute(const QString &name);
};

} // namespace vindral
