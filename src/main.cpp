#include "app_router/Application.h"
#include "core/Allocator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

int main(int argc, char *argv[])
{
    vindral::tuneAllocator();
    QCoreApplication::setOrganizationName(QStringLiteral("Vindral"));
    QCoreApplication::setApplicationName(QStringLiteral("Vindral"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VINDRAL_VERSION));

    // The command line is read before the window system is touched, so --help, --version and a
    // wrong option print and exit on a machine (or in a terminal) without any display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const vindral::CommandLine line = vindral::Application::readCommandLine(arguments);
    if (line.exit) {
        std::fputs(line.output.toLocal8Bit().constData(), line.exitCode == 0 ? stdout : stderr);
        return line.exitCode;
    }

    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    vindral::Application application(line.options);
    if (!application.start())
        return 1;
    return app.exec();
}
