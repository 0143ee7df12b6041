// The baseline of the start-up benchmark: a bare Qt Quick Controls window in the Material style,
// the least a Qt Quick application shows. It writes "first-frame" on standard output once its
// first frame is on screen, then idles until it is ended.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "import QtQuick.Controls\n"
                                      "import QtQuick.Controls.Material\n"
                                      "ApplicationWindow {\n"
                                      "    width: 1280; height: 800; visible: true; title: \"bare\"\n"
                                      "    Label { anchors.centerIn: parent; text: \"bare\" }\n"
                                      "}\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::puts("first-frame");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    return app.exec();
}
