// Every QML file of the application loads and instantiates headless without a warning.
// New files are picked up automatically from the module's resources.

#include "support/TestSupport.h"
#include "widgets/NetworkCacheFactory.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

class TestQmlLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void loads_data()
    {
        QTest::addColumn<QUrl>("url");
        QDirIterator it(QStringLiteral(":/Vindral"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        QVERIFY2(files.contains(QStringLiteral(":/Vindral/Main.qml")), "the module's QML files are not in the resources");
        for (const QString &f : files)
            QTest::newRow(qPrintable(f.mid(10))) << QUrl(QStringLiteral("qrc") + f);
    }

    void loads()
    {
        QFETCH(QUrl, url);
        test::Fixture fixture;
        test::MessageCatcher catcher;
        {
            NetworkCacheFactory networkFactory(NetworkCacheFactory::cacheDirFor(fixture.dir.path()));
            QQmlEngine engine;
            engine.setNetworkAccessManagerFactory(&networkFactory);
            engine.addImportPath(QStringLiteral("qrc:/"));
            QQmlComponent component(&engine, url);
            QVERIFY2(component.status() == QQmlComponent::Ready, qPrintable(component.errorString()));
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            // A page or dialog gets a window to live in, as it would in the application.
            std::unique_ptr<QQuickWindow> window;
            QQuickWindow *shown = qobject_cast<QQuickWindow *>(object.get());
            if (auto *item = qobject_cast<QQuickItem *>(object.get())) {
                window = std::make_unique<QQuickWindow>();
                window->resize(1024, 768);
                item->setParentItem(window->contentItem());
                window->show();
                shown = window.get();
            }
            if (shown)
                QVERIFY(test::waitForFrame(shown));
            object.reset();
        }
        const QStringList messages = catcher.messages();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestQmlLoad)
#include "tst_qml_load.moc"
