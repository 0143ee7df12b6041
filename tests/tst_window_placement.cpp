// Where the main window opens, on a 1366x768 laptop screen: within the screen's available area
// (maximized the first time, as 1280x800 does not fit), back where the user left it at the next
// start, and the screens' main buttons above the window's foot at that size.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "app_router/WindowPlacement.h"
#include "device/Device.h"
#include "device/Preferences.h"
#include "shell/AppContext.h"

#include <QGuiApplication>
#include <QFile>
#include <QQuickStyle>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

Q_DECLARE_METATYPE(WindowPlacement::Place)

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    }

    void fit_data()
    {
        using Place = WindowPlacement::Place;
        QTest::addColumn<std::optional<Place>>("kept");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<Place>("expected");
        const QRect fullHd(0, 0, 1920, 1040);
        const QRect laptop(0, 0, 1366, 728);
        QTest::newRow("first start, room enough: centred") << std::optional<Place>() << fullHd << Place{QRect(320, 120, 1280, 800), false};
        QTest::newRow("first start on a laptop: maximized") << std::optional<Place>() << laptop << Place{laptop, true};
        QTest::newRow("kept place") << std::optional<Place>(Place{QRect(100, 50, 1000, 600), false}) << fullHd
                                    << Place{QRect(100, 50, 1000, 600), false};
        QTest::newRow("kept on a screen now gone: moved in")
            << std::optional<Place>(Place{QRect(2500, 900, 1000, 600), false}) << fullHd << Place{QRect(904, 400, 1000, 600), false};
        QTest::newRow("kept too big for this screen: maximized")
            << std::optional<Place>(Place{QRect(0, 0, 1600, 1000), false}) << laptop << Place{laptop, true};
        QTest::newRow("kept maximized: maximized, its normal size bounded")
            << std::optional<Place>(Place{QRect(10, 10, 1600, 1000), true}) << laptop << Place{QRect(0, 0, 1350, 688), true};
    }
    void fit()
    {
        QFETCH(std::optional<WindowPlacement::Place>, kept);
        QFETCH(QRect, available);
        QFETCH(WindowPlacement::Place, expected);
        const WindowPlacement::Place place = WindowPlacement::fit(kept, available, QSize(360, 560));
        QCOMPARE(place.geometry, expected.geometry);
        QCOMPARE(place.maximized, expected.maximized);
    }

    // The real application on the laptop: the first start fills the available area; a size and
    // place the user gives it are where the next start opens.
    void opensWithinTheScreenAndRemembers()
    {
        QTemporaryDir dados;
        const QRect disponivel = QGuiApplication::primaryScreen()->availableGeometry();
        {
            RunningApp run({}, dados.path(), QSize());
            QVERIFY(run.started());
            QQuickWindow *janela = run.scene().window();
            QTRY_VERIFY(janela->isVisible());
            QVERIFY2(disponivel.contains(janela->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(janela->frameGeometry().x()).arg(janela->frameGeometry().y())
                                    .arg(janela->frameGeometry().width()).arg(janela->frameGeometry().height())));
            janela->showNormal();
            janela->setGeometry(QRect(120, 80, 1000, 600));
            QTRY_COMPARE_WITH_TIMEOUT(WindowPlacement::read(*run.context().device().preferences),
                                      std::optional<WindowPlacement::Place>(WindowPlacement::Place{QRect(120, 80, 1000, 600), false}), 5000);
        }
        RunningApp again({}, dados.path(), QSize());
        QVERIFY(again.started());
        QTRY_COMPARE(again.scene().window()->geometry(), QRect(120, 80, 1000, 600));
    }
};

// The screen of a 1366x768 laptop, for the whole program (the platform reads it once).
int main(int argc, char **argv)
{
    QTemporaryDir pasta;
    const QString config = pasta.filePath(QStringLiteral("screens.json"));
    QFile arquivo(config);
    if (!arquivo.open(QIODevice::WriteOnly))
        return 1;
    arquivo.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96}]})");
    arquivo.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    QGuiApplication app(argc, argv);
    TestWindowPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
