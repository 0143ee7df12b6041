#include "app_router/Application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

namespace {
void nomear()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vindral"));
    QCoreApplication::setApplicationName(QStringLiteral("Vindral"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VINDRAL_VERSION));
}
} // namespace

int main(int argc, char *argv[])
{
    // The options are read before the window system is touched, so --help, --version and a
    // wrong option print and exit on a machine (or a terminal) without any display.
    vindral::StartOptions options;
    {
        QCoreApplication linhaDeComando(argc, argv);
        nomear();
        options = vindral::Application::parseArguments(linhaDeComando.arguments());
    }

    QGuiApplication app(argc, argv);
    nomear();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    vindral::Application application(options);
    if (!application.start())
        return 1;
    return app.exec();
}
