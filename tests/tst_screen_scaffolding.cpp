// The scaffolding every screen stands on: the base page hands its state the navigator's page id
// and the application before the state starts, and guarded() keeps the busy flag, the error bar
// and the "still shown" checks of an asynchronous operation in one place.

#include "support/Scene.h"

#include "core/Completion.h"
#include "core/VirtualClock.h"
#include "l10n/AppLocalizations.h"
#include "widgets/ScreenState.h"
#include "shell/AppContext.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <stdexcept>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// A screen state whose operation waits on a completion the test controls.
class ProbeState : public ScreenState
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using ScreenState::ScreenState;

    bool busy() const { return m_busy; }
    void setBusy(bool busy)
    {
        m_busy = busy;
        Q_EMIT busyChanged();
    }

    // How the operation ends: the answer, a failure, or leaving the page.
    enum class Ending { Done, Fails, Leaves };

    // The operation: waits for `answer` (through step(), or step.shown() when `shown`), then
    // records that it went on.
    QCoro::Task<bool> operate(Ending ending, bool shown = false, ErrorText errorText = {})
    {
        auto op = guarded(
            &ProbeState::setBusy,
            [this, ending, shown](Guard step) -> QCoro::Task<> {
                auto wait = shown ? step.shown(answer.wait()) : step(answer.wait());
                const int value = co_await wait;
                if (ending == Ending::Fails)
                    throw std::runtime_error("sem rede");
                if (ending == Ending::Leaves)
                    step.keepBusy();
                wentOn = value;
            },
            std::move(errorText));
        co_return co_await op;
    }

    Completion<int> answer;
    int wentOn = 0;
    // What the state had when it started.
    int startedWithPage = -1;
    bool startedWithApp = false;
    int starts = 0;

Q_SIGNALS:
    void busyChanged();

protected:
    void onStart() override
    {
        ++starts;
        startedWithPage = pageId();
        startedWithApp = app() != nullptr;
    }

private:
    bool m_busy = false;
};

// A state on a page of the fixture's navigator.
struct Screen
{
    Screen()
    {
        page = f.app->navigator()->push(QUrl(QStringLiteral("qrc:/probe.qml")));
        state = new ProbeState;
        state->setPageId(page);
        state->setApp(f.app.get());
    }
    ~Screen() { delete state; }
    QString lastMessage() const
    {
        const auto &history = f.app->messages()->history();
        return history.isEmpty() ? QString() : history.last().text;
    }
    test::Fixture f;
    int page = 0;
    QPointer<ProbeState> state;
};

} // namespace

class TestScreenScaffolding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        qmlRegisterType<ProbeState>("Probe", 1, 0, "ProbeState");
    }

    void basePageWiresItsState()
    {
        test::Fixture f;
        QTemporaryDir dir;
        const QString pagePath = test::writeFile(dir.filePath(QStringLiteral("ProbePage.qml")),
                                                 "import Vindral\nimport Probe\n"
                                                 "BasePage {\n  screenState: probe\n  ProbeState { id: probe; objectName: \"probe\" }\n}\n");
        auto scene = test::Scene::loadQml("import QtQuick\nimport Vindral\n"
                                          "NavigatorView { width: 400; height: 300; navigator: App.navigator }",
                                          {}, QSize(400, 300));
        QObject *view = scene->root();
        QVERIFY2(view, qPrintable(scene->loadError()));

        Navigator &nav = *f.app->navigator();
        nav.push(QUrl::fromLocalFile(pagePath));
        const int second = nav.push(QUrl::fromLocalFile(pagePath));
        scene->settle();
        QList<ProbeState *> states = view->findChildren<ProbeState *>(QStringLiteral("probe"));
        QTRY_COMPARE(states.size(), 2);
        states = view->findChildren<ProbeState *>(QStringLiteral("probe"));
        auto *top = *std::find_if(states.begin(), states.end(), [&](ProbeState *s) { return s->pageId() == second; });
        // The page id came from the navigator and was there before the state started.
        QCOMPARE(top->startedWithPage, second);
        QVERIFY(top->startedWithApp);
        QCOMPARE(top->starts, 1);
        QVERIFY(top->stillShown());
        nav.pop();
        QVERIFY(!nav.isShown(second));
        VERIFY_SCENE_QUIET(*scene);
    }

    void guardedOperation_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("busyAfter");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("errorShown");
        QTest::newRow("done") << int(ProbeState::Ending::Done) << false << true << false;
        QTest::newRow("fails") << int(ProbeState::Ending::Fails) << false << false << true;
        QTest::newRow("leaves the page") << int(ProbeState::Ending::Leaves) << true << true << false;
    }

    // A file of bound components shows them through a host: the item reads the file's ids,
    // follows a change of component, goes when the host is made inactive, and a list's footer given
    // as a hosted component is built too; none of it warns.
    void componentHostBuildsBoundComponents()
    {
        auto scene = test::Scene::loadQml(R"(pragma ComponentBehavior: Bound
import QtQuick
import Vindral
Item {
    id: raiz
    width: 300; height: 300
    property string texto: "um"
    property bool segundo: false
    property bool ativo: true
    ComponentHost {
        id: host
        objectName: "host"
        width: 200
        active: raiz.ativo
        sourceComponent: raiz.segundo ? b : a
    }
    Component { id: a; Text { objectName: "a"; text: raiz.texto } }
    Component { id: b; Rectangle { objectName: "b"; implicitHeight: 40; color: "red" } }
    ListView {
        y: 100; width: 100; height: 100
        model: 2
        delegate: Item { required property int index; width: 10; height: 10 }
        footer: rodape
        HostedComponent { id: rodape; component: Component { Text { objectName: "rodape"; text: raiz.texto } } }
    }
})", {}, QSize(300, 300));
        QObject *root = scene->root();
        QVERIFY2(root, qPrintable(scene->loadError()));
        QQuickItem *host = scene->find(QStringLiteral("host"));
        QVERIFY(host);
        QQuickItem *a = scene->find(QStringLiteral("a"));
        QVERIFY(a);
        QCOMPARE(a->property("text").toString(), QStringLiteral("um"));
        QCOMPARE(a->width(), 200.0); // the host's width given to the item
        QQuickItem *rodape = scene->find(QStringLiteral("rodape"));
        QVERIFY(rodape);
        QCOMPARE(rodape->property("text").toString(), QStringLiteral("um"));

        root->setProperty("segundo", true);
        scene->settle();
        QVERIFY(!scene->find(QStringLiteral("a")));
        QVERIFY(scene->find(QStringLiteral("b")));
        QCOMPARE(host->height(), 40.0); // the host takes the item's height
        QCOMPARE(host->property("item").value<QQuickItem *>(), scene->find(QStringLiteral("b")));

        root->setProperty("ativo", false);
        scene->settle();
        QVERIFY(!scene->find(QStringLiteral("b")));
        QVERIFY(!host->property("item").value<QQuickItem *>());
        VERIFY_SCENE_QUIET(*scene);
    }

    void guardedOperation()
    {
        QFETCH(int, ending);
        QFETCH(bool, busyAfter);
        QFETCH(bool, result);
        QFETCH(bool, errorShown);
        Screen s;
        auto run = test::start(s.state->operate(ProbeState::Ending(ending)));
        QVERIFY(s.state->busy());
        QVERIFY(!run.done());
        s.state->answer.complete(7);
        QVERIFY(run.done());
        QCOMPARE(run.value(), result);
        QCOMPARE(s.state->busy(), busyAfter);
        QCOMPARE(s.state->wentOn, result ? 7 : 0);
        if (errorShown) {
            QCOMPARE(s.f.app->messages()->kind(), MessageBarService::Error);
            QCOMPARE(s.lastMessage(), AppLocalizations::lookup(u"pt", u"BR").commonErrorMessage(QStringLiteral("sem rede")));
        } else {
            QVERIFY(s.f.app->messages()->history().isEmpty());
        }
    }

    void failureToldWithItsOwnText()
    {
        Screen s;
        auto run = test::start(s.state->operate(ProbeState::Ending::Fails, false,
                                                [](const std::exception &e) { return QStringLiteral("Falhou: ") + QString::fromUtf8(e.what()); }));
        s.state->answer.complete(1);
        QVERIFY(run.done());
        QCOMPARE(s.lastMessage(), QStringLiteral("Falhou: sem rede"));
        QVERIFY(!s.state->busy());
    }

    void failureOfAPageNoLongerShownIsQuiet()
    {
        Screen s;
        auto run = test::start(s.state->operate(ProbeState::Ending::Fails));
        s.f.app->navigator()->replace(QUrl(QStringLiteral("qrc:/other.qml")));
        QVERIFY(!s.state->stillShown());
        s.state->answer.complete(1);
        QVERIFY(run.done());
        QVERIFY(s.f.app->messages()->history().isEmpty());
        QVERIFY(!s.state->busy());
    }

    void screenGoneMeanwhile_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("answer") << int(ProbeState::Ending::Done);
        QTest::newRow("failure") << int(ProbeState::Ending::Fails);
    }

    void screenGoneMeanwhile()
    {
        QFETCH(int, ending);
        Screen s;
        Completion<int> answer = s.state->answer;
        auto run = test::start(s.state->operate(ProbeState::Ending(ending)));
        delete s.state;
        answer.complete(3); // the body must not touch the destroyed state
        QVERIFY(run.done());
        QCOMPARE(run.value(), false);
        QVERIFY(s.f.app->messages()->history().isEmpty());
    }

    void shownStepEndsWhenThePageGoes()
    {
        Screen s;
        auto run = test::start(s.state->operate(ProbeState::Ending::Done, true));
        s.f.app->navigator()->replace(QUrl(QStringLiteral("qrc:/other.qml")));
        s.state->answer.complete(5);
        QVERIFY(run.done());
        QCOMPARE(run.value(), false);
        QCOMPARE(s.state->wentOn, 0);
        // Nothing more happens on a page that is gone, not even clearing its flag.
        QVERIFY(s.state->busy());
    }
};

QTEST_MAIN(TestScreenScaffolding)
#include "tst_screen_scaffolding.moc"
