#include "app_router/Application.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Vindral"));
    QGuiApplication::setApplicationName(QStringLiteral("Vindral"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VINDRAL_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    const vindral::StartOptions options = vindral::Application::parseArguments(app.arguments());
    vindral::Application application(options);
    if (!application.start())
        return 1;
    return app.exec();
}
