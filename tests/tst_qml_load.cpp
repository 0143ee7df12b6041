// Every QML file of the application loads and instantiates headless without a warning.
// New files are picked up automatically from the module's resources.

#include "support/Scene.h"
#include "widgets/NetworkCacheFactory.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQuickStyle>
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
        // Network images are cached on disk as in the application.
        NetworkCacheFactory networkFactory(NetworkCacheFactory::cacheDirFor(fixture.dir.path()));
        // A page or dialog gets a window to live in, as it would in the application.
        auto scene = test::Scene::load(url, {}, QSize(1024, 768),
                                       [&](QQmlEngine &engine) { engine.setNetworkAccessManagerFactory(&networkFactory); });
        QVERIFY2(scene->root(), qPrintable(scene->loadError()));
        VERIFY_SCENE_QUIET(*scene);
    }
};

QTEST_MAIN(TestQmlLoad)
#include "tst_qml_load.moc"
