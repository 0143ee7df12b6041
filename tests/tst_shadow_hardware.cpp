// A rectangle's shadow under the hardware renderer (OpenGL), where the nine-patch node deletes its
// own texture: the shadow is drawn, its picture is replaced when its reach changes, and the item
// leaves the scene, all without the window crashing. Skipped where no OpenGL context can be made.

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

class TestSombraHardware : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The offscreen platform would otherwise choose the software renderer.
        QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }

    void pictureReplacedAndRemoved()
    {
        QQuickWindow window;
        bool failed = false;
        // Without a handler the window would abort when it cannot make its context.
        connect(&window, &QQuickWindow::sceneGraphError, this, [&failed] { failed = true; });
        window.setColor(Qt::white);
        window.resize(200, 200);

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vindral\n"
                          "RectangularShadow { x: 50; y: 50; width: 100; height: 60; radius: 8; blur: 10;"
                          " color: Qt.rgba(0, 0, 0, 0.5) }",
                          QUrl());
        std::unique_ptr<QQuickItem> sombra(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(sombra, qPrintable(component.errorString()));
        sombra->setParentItem(window.contentItem());

        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || failed)
            QSKIP("no OpenGL window here");
        QImage frame = window.grabWindow();
        if (failed || frame.isNull() || window.rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("no OpenGL renderer here");
        // Drawn: darker just outside the rectangle's edge than far from it.
        QVERIFY(qGray(frame.pixel(100, 112)) < qGray(frame.pixel(100, 180)));

        // Another reach makes another picture; the node's first one goes with the swap.
        sombra->setProperty("blur", 20);
        frame = window.grabWindow();
        QVERIFY(!frame.isNull());
        QVERIFY(qGray(frame.pixel(100, 125)) < 255);

        // The item leaves the scene and its node is deleted on the next frame.
        sombra.reset();
        frame = window.grabWindow();
        QVERIFY(!frame.isNull());
        QCOMPARE(qGray(frame.pixel(100, 112)), 255);
    }
};

QTEST_MAIN(TestSombraHardware)
#include "tst_shadow_hardware.moc"
