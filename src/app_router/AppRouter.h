#pragma once
// Turns route names ("/", "/login", "/cadastro?email=...") into pages of the navigator.

#include "app_router/Navigator.h"

namespace vindral {

class AppRouter
{
public:
    // The screen of a route name. Only the path chooses the screen ("/login?x=1" opens sign-in);
    // an empty or unknown name opens the first verification screen. "/cadastro" passes its
    // percent-decoded query parameter "email" to the sign-up form as the property "email".
    static Navigator::Page generateRoute(const QString &name);
    // generateRoute() for the running application: a screen whose QML file is not part of this
    // build opens a plain placeholder page instead of failing to load.
    static Navigator::Page generateAvailableRoute(const QString &name);
    static QUrl screenUrl(const QString &relativePath);

    // The QML files of the screens the route table and the start-up flow open.
    static QUrl verificacaoInicialUrl();
    static QUrl loginUrl();
    static QUrl cadastroUrl();
    static QUrl dashboardUrl();
    static QUrl onboardingUrl();
    static QUrl calculadoraMateriaisUrl();
    static QUrl verificacaoEmailUrl();
    static QUrl termosUsoUrl();
    static QUrl politicaPrivacidadeUrl();
    static QUrl selecaoObraClienteUrl();
};

} // namespace vindral
