// Where the main window opens, on a 1366x768 laptop screen: within the screen's available area
// (maximized the first time, as 1280x800 does not fit), back where the user left it at the next
// start, and the screens' main buttons above the window's foot at that size, with the message bar
// above a page's bottom bar.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "app_router/WindowPlacement.h"
#include "domain/obras/Obra.h"
#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/Preferences.h"
#include "shell/AppContext.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"

#include <QGuiApplication>
#include <QFile>
#include <QQuickStyle>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

// Checks a window placement calculation on its own and then through the real application, on a
// screen that main() describes to Qt before the application object exists. The table-driven part
// feeds a stored place and an available area to WindowPlacement::fit and compares the result. The
// other tests start a RunningApp: one moves the window, waits for the preferences to hold the new
// place and starts again on the same data folder, the other opens pages and measures controls in
// scene coordinates. Every expected number depends on the 1366x768 screen, so initTestCase checks
// it first.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

// The test table stores its columns by meta-type, and this macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(WindowPlacement::Place)

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps standard paths in Qt's test locations, away from the real user's files. The style
        // on the next line has to be chosen before any Qt Quick Controls QML is loaded.
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Proves that the configuration written in main() took effect; on another screen size the
        // placements checked below would mean nothing.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    }

    void fit_data()
    {
        using Place = WindowPlacement::Place;
        // An empty optional stands for a first start, with no place stored yet.
        QTest::addColumn<std::optional<Place>>("kept");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<Place>("expected");
        const QRect fullHd(0, 0, 1920, 1040);
        const QRect laptop(0, 0, 1366, 728);
        // Centring gives (1920 - 1280) / 2 = 320 and (1040 - 800) / 2 = 120. On the laptop row the
        // width of 1280 would fit in 1366, but the height of 800 exceeds 728, so the window is
        // maximized.
        QTest::newRow("first start, room enough: centred") << std::optional<Place>() << fullHd << Place{QRect(320, 120, 1280, 800), false};
        QTest::newRow("first start on a laptop: maximized") << std::optional<Place>() << laptop << Place{laptop, true};
        QTest::newRow("kept place") << std::optional<Place>(Place{QRect(100, 50, 1000, 600), false}) << fullHd
                                    << Place{QRect(100, 50, 1000, 600), false};
        // The size is kept and only the position changes. The right and bottom edges end 16 and 40
        // pixels inside the area: 1920 - 1000 - 16 = 904 and 1040 - 600 - 40 = 400.
        QTest::newRow("kept on a screen now gone: moved in")
            << std::optional<Place>(Place{QRect(2500, 900, 1000, 600), false}) << fullHd << Place{QRect(904, 400, 1000, 600), false};
        QTest::newRow("kept too big for this screen: maximized")
            << std::optional<Place>(Place{QRect(0, 0, 1600, 1000), false}) << laptop << Place{laptop, true};
        // The normal size is cut by the same 16 and 40 pixels: 1366 - 16 = 1350 and 728 - 40 =
        // 688, which leaves 0,0 as the position. The row above differs: a place not stored as
        // maximized but too big yields the whole available area as its geometry.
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
        // Declared outside the inner block so that the folder outlives the first run and hands its
        // preferences to the second.
        QTemporaryDir dados;
        const QRect disponivel = QGuiApplication::primaryScreen()->availableGeometry();
        {
            RunningApp run({}, dados.path(), QSize());
            QVERIFY(run.started());
            QQuickWindow *janela = run.scene().window();
            QTRY_VERIFY(janela->isVisible());
            // frameGeometry includes the window's decorations, so a title bar outside the
            // available area fails too.
            QVERIFY2(disponivel.contains(janela->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(janela->frameGeometry().x()).arg(janela->frameGeometry().y())
                                    .arg(janela->frameGeometry().width()).arg(janela->frameGeometry().height())));
            // The window leaves the maximized state first, so that the geometry set next is that
            // of a normal window and is stored with maximized false.
            janela->showNormal();
            janela->setGeometry(QRect(120, 80, 1000, 600));
            // The place need not be stored at once, so this polls for up to 5 seconds. Ending the
            // block earlier could close the application before the preferences hold what the
            // second start reads.
            QTRY_COMPARE_WITH_TIMEOUT(WindowPlacement::read(*run.context().device().preferences),
                                      std::optional<WindowPlacement::Place>(WindowPlacement::Place{QRect(120, 80, 1000, 600), false}), 5000);
        }
        RunningApp again({}, dados.path(), QSize());
        QVERIFY(again.started());
        QTRY_COMPARE(again.scene().window()->geometry(), QRect(120, 80, 1000, 600));
    }

    // A window of the laptop's size: the new-incident sheet's submit button, the empty report
    // list's first-report button above the hub's action bar and the empty finance list's add
    // button all start and end above the window's foot, and a message floats above the hub's
    // action bar instead of covering it.
    void mainButtonsAboveTheFoot()
    {
        RunningApp run({}, {}, QSize(1366, 768));
        QVERIFY(run.started());
        Scene &s = run.scene();
        Backend &b = *run.context().backend();
        const QString email = QStringLiteral("gestora@example.com");
        const AuthSession conta = await(b.authBackend().createUser(email, QStringLiteral("Forte!1")));
        // Confirms the address the way the mailed link would, by taking the oobCode parameter out
        // of its query, before the account signs in.
        const QString link = await(b.authBackend().generateEmailVerificationLink(email));
        await(b.authBackend().applyActionCode(QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("oobCode"))));
        await(b.auth().signInWithEmailAndPassword(email, QStringLiteral("Forte!1")));
        // The same map is stored as obras/o1 and later turned into the hub's dadosObra, so the
        // database and the page agree. usuario_id ties it to the account just created.
        const QVariantMap obra{{QStringLiteral("usuario_id"), conta.user.uid},
                               {QStringLiteral("nome"), QStringLiteral("Casa Alameda")},
                               {QStringLiteral("cliente"), QStringLiteral("Pedro Ruiz")},
                               {QStringLiteral("endereco"), QStringLiteral("Calle Mayor 5, Madrid")},
                               {QStringLiteral("valor_contrato"), 85000.0},
                               {QStringLiteral("status"), QStringLiteral("a_iniciar")}};
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(obra));
        const qreal pe = s.window()->height();
        QCOMPARE(pe, 768.0);
        // A null item gives false, so a missing button fails the check instead of crashing it.
        // Both edges count: an item from 740 to 780 fails because 780 is below the foot at 768.
        const auto dentro = [&s, pe](QQuickItem *item) {
            return item && s.sceneRect(item).top() >= 0 && s.sceneRect(item).bottom() <= pe;
        };

        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml"),
                                                    {{QStringLiteral("obraId"), QStringLiteral("o1")}});
        QVERIFY(s.click(QStringLiteral("novaOcorrencia")));
        QQuickItem *registrar = s.waitFor(QStringLiteral("registrarOcorrencia"));
        // The sheet has to be fully open before it is measured, or the button's position could be
        // one from the middle of the opening.
        QTRY_VERIFY(s.popupOpen(registrar));
        QVERIFY2(dentro(registrar), qPrintable(QStringLiteral("submit button at %1").arg(s.sceneRect(registrar).top())));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitGone(QStringLiteral("registrarOcorrencia")));

        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"),
                                                    {{QStringLiteral("obraId"), QStringLiteral("o1")},
                                                     {QStringLiteral("dadosObra"), QVariant::fromValue(Obra::fromDocument(QStringLiteral("o1"), obra))}});
        // Climbs from the title through its QObject parents to the first one whose estado property
        // holds an object. Where the property does not exist the value converts to null and the
        // climb goes on; without a title the loop never runs and the check below fails.
        QObject *estado = nullptr;
        for (QObject *o = s.waitFor(QStringLiteral("hubTitle")); o && !estado; o = o->parent())
            estado = o->property("estado").value<QObject *>();
        QVERIFY(estado);
        QVERIFY(s.waitForPageTransitions());

        // The section is switched by method name on the state object; invokeMethod returns false
        // if no such method takes an int. No reports were stored for o1, so the section shows its
        // empty list.
        QVERIFY(QMetaObject::invokeMethod(estado, "selecionarSecao", Q_ARG(int, 1)));
        QQuickItem *primeiro = s.waitFor(QStringLiteral("diariosCriarPrimeiro"));
        QQuickItem *barra = s.waitFor(QStringLiteral("BarraAcoesHub"));
        QVERIFY(primeiro && barra);
        s.settle();
        // The button must clear the action bar as well as the window's foot; touching the bar's
        // top edge is allowed.
        QVERIFY2(dentro(primeiro) && s.sceneRect(primeiro).bottom() <= s.sceneRect(barra).top(),
                 qPrintable(QStringLiteral("first-report button at %1, the bar at %2")
                                .arg(s.sceneRect(primeiro).top())
                                .arg(s.sceneRect(barra).top())));

        run.context().messages()->show(MessageBarService::Info, QStringLiteral("Obra guardada"));
        QQuickItem *mensagem = s.waitFor(QStringLiteral("messageBar"));
        QVERIFY(mensagem);
        s.settle();
        QVERIFY2(s.sceneRect(mensagem).bottom() <= s.sceneRect(barra).top(),
                 qPrintable(QStringLiteral("message ends at %1, the bar starts at %2")
                                .arg(s.sceneRect(mensagem).bottom())
                                .arg(s.sceneRect(barra).top())));
        // Taken down so that the message does not float over the next section.
        run.context().messages()->hide();

        QVERIFY(QMetaObject::invokeMethod(estado, "selecionarSecao", Q_ARG(int, 2)));
        QQuickItem *vazia = s.waitFor(QStringLiteral("listaVazia"));
        QVERIFY(vazia);
        QQuickItem *adicionar = nullptr;
        // The object name actionButton is not assumed to be unique, so only a match inside the
        // empty list counts.
        for (QQuickItem *item : s.findAll([](QQuickItem *i) { return i->objectName() == QLatin1String("actionButton"); }))
            if (vazia->isAncestorOf(item))
                adicionar = item;
        s.settle();
        // If no button was found, dentro returns false and the message reports -1 rather than
        // reading a null item.
        QVERIFY2(dentro(adicionar), qPrintable(QStringLiteral("add button at %1").arg(adicionar ? s.sceneRect(adicionar).top() : -1)));
        VERIFY_SCENE_QUIET(s);
    }
};

// The screen of a 1366x768 laptop, for the whole program (the platform reads it once).
int main(int argc, char **argv)
{
    // Lives until main returns, so the configuration file is there for the whole run.
    QTemporaryDir pasta;
    const QString config = pasta.filePath(QStringLiteral("screens.json"));
    QFile arquivo(config);
    if (!arquivo.open(QIODevice::WriteOnly))
        return 1;
    arquivo.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96}]})");
    // Closing writes the buffered text to disk before the platform plugin reads the file.
    arquivo.close();
    // Must come before QGuiApplication is constructed, since the constructor loads the platform
    // plugin. That is why this program has its own main instead of QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    QGuiApplication app(argc, argv);
    TestWindowPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
