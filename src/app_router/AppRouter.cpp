#include "app_router/AppRouter.h"

#include <QFile>
#include <QLoggingCategory>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcRouter, "vindral.router")

namespace vindral {

QUrl AppRouter::screenUrl(const QString &relativePath)
{
    return QUrl(QStringLiteral("qrc:/Vindral/") + relativePath);
}

QUrl AppRouter::verificacaoInicialUrl() { return screenUrl(QStringLiteral("screens/inicio/VerificacaoInicial.qml")); }
QUrl AppRouter::loginUrl() { return screenUrl(QStringLiteral("screens/login/LoginTela.qml")); }
QUrl AppRouter::cadastroUrl() { return screenUrl(QStringLiteral("screens/login/CadastroUsuarioTela.qml")); }
QUrl AppRouter::dashboardUrl() { return screenUrl(QStringLiteral("screens/dashboard/DashboardScreen.qml")); }
QUrl AppRouter::onboardingUrl() { return screenUrl(QStringLiteral("screens/onboarding/PermissionsOnboardingScreen.qml")); }
QUrl AppRouter::calculadoraMateriaisUrl()
{
    return screenUrl(QStringLiteral("screens/calculadoras/CalculadoraMateriaisScreen.qml"));
}
QUrl AppRouter::verificacaoEmailUrl() { return screenUrl(QStringLiteral("screens/inicio/TelaVerificacaoEmail.qml")); }
QUrl AppRouter::termosUsoUrl() { return screenUrl(QStringLiteral("screens/onboarding/TermosUsoTela.qml")); }
QUrl AppRouter::politicaPrivacidadeUrl()
{
    return screenUrl(QStringLiteral("screens/onboarding/PoliticaPrivacidadeTela.qml"));
}
QUrl AppRouter::selecaoObraClienteUrl() { return screenUrl(QStringLiteral("screens/area_cliente/SelecaoObraClienteTela.qml")); }

Navigator::Page AppRouter::generateRoute(const QString &name)
{
    Navigator::Page page;
    page.route = name.isEmpty() ? QStringLiteral("/") : name;
    const QUrl url(page.route);
    const QString path = url.path(QUrl::FullyDecoded);

    if (path == QLatin1String("/login")) {
        page.source = loginUrl();
    } else if (path == QLatin1String("/dashboard")) {
        page.source = dashboardUrl();
    } else if (path == QLatin1String("/onboarding")) {
        page.source = onboardingUrl();
    } else if (path == QLatin1String("/calculadora-materiais")) {
        page.source = calculadoraMateriaisUrl();
    } else if (path == QLatin1String("/cadastro")) {
        page.source = cadastroUrl();
        // Invitation links carry the invited address here; a "+" stays a "+" (it is part of
        // many addresses), only percent escapes are decoded.
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("email")))
            page.properties.insert(QStringLiteral("email"),
                                   query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded));
    } else {
        // "/" and every name the table does not know.
        page.source = verificacaoInicialUrl();
    }
    return page;
}

Navigator::Page AppRouter::generateAvailableRoute(const QString &name)
{
    Navigator::Page page = generateRoute(name);
    if (!QFile::exists(u':' + page.source.path())) {
        qCWarning(lcRouter).noquote() << "Tela ainda não disponível nesta versão:" << page.source.fileName();
        page.source = screenUrl(QStringLiteral("screens/inicio/TelaIndisponivel.qml"));
        page.properties.clear();
    }
    return page;
}

} // namespace vindral
