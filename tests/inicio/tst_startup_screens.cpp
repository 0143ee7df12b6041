// The start-up screens in the real main window: each one shows without a QML warning, every
// button on it has an accessible name, and its buttons reach their state.

#include "app_router/AppRouter.h"

#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "core/VirtualClock.h"
#include "device/Device.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/Scene.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// A statically linked QML plugin is dropped by the linker unless something refers to it; this
// reference keeps the application's QML types available to the scene.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// Main.qml over a test profile in virtual time, its page stack following the fixture's navigator.
struct Window
{
    // The fixture is declared before the scene so that it exists when Main.qml loads and is still
    // there when the scene is torn down.
    test::Fixture app;
    std::unique_ptr<test::Scene> scene;
    QQuickWindow *window = nullptr;

    Window()
    {
        // Set before the window loads, so every route the page stack follows is already resolved
        // by this generator.
        app.app->navigator()->setRouteGenerator(&AppRouter::generateAvailableRoute);
        scene = test::Scene::load(moduleUrl(u"Main.qml"));
        window = scene->window();
    }

    QStringList messages() const { return scene->warnings(); }

    Navigator &nav() const { return *app.app->navigator(); }

    // Searches the visual tree level by level and returns the StackView nearest the root, so one
    // nested inside a page is not taken for the window's own. The type is matched by class name
    // because it is a private class of Qt Quick Controls.
    QQuickItem *stack() const
    {
        QList<QQuickItem *> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->inherits("QQuickStackView"))
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }

    // The current page of the window's StackView, once its transition has ended.
    QQuickItem *page() const
    {
        QQuickItem *s = stack();
        // Gives null during a transition, when the outgoing and the incoming page may both exist.
        // Callers wait with QTRY after navigating, before they use the result.
        if (!s || s->property("busy").toBool())
            return nullptr;
        return qvariant_cast<QQuickItem *>(s->property("currentItem"));
    }

    // Finds a descendant of the current page by objectName, or null if the page is still in
    // transition or has no such object. Lookups are repeated rather than stored, since a page
    // change would leave an old pointer dangling.
    template<typename T = QQuickItem>
    T *find(const char *objectName) const
    {
        return page() ? page()->findChild<T *>(QLatin1String(objectName)) : nullptr;
    }

    void click(QQuickItem *item) { scene->click(item); }
};

QString accessibleName(QObject *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    // An object without an accessible interface counts as having no name, so such a button is
    // reported too.
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The visible buttons of a page without an accessible name, by class.
QStringList unnamedButtons(QQuickItem *root)
{
    QStringList out;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        // Skips the whole subtree, because the children of an invisible item are not visible
        // either.
        if (!item->isVisible())
            continue;
        // The common base class covers every kind of button in Qt Quick Controls, and the class
        // with the objectName in the result tells which one failed.
        if (item->inherits("QQuickAbstractButton") && accessibleName(item).isEmpty())
            out.append(QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName());
        pending.append(item->childItems());
    }
    return out;
}

// Any object with the method the terms screen calls on its accept action.
class Acao : public QObject
{
    Q_OBJECT
public:
    int vezes = 0;
    // Invokable so that QML can call it by name; the count shows how often the screen did.
    Q_INVOKABLE void executar() { ++vezes; }
};

} // namespace

class TestStartupScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, hence
        // once here and not per window. Accessibility is switched on because the controls set up
        // their accessible names only while it is active.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QAccessible::setActive(true);
    }

    void screensShowWithNamedButtons_data()
    {
        QTest::addColumn<QUrl>("screen");
        // Each screen is pushed by its file with no properties, so it has to show without warnings
        // when nothing was passed to it.
        QTest::newRow("first verification") << moduleUrl(u"screens/inicio/VerificacaoInicial.qml");
        QTest::newRow("e-mail verification") << moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml");
        QTest::newRow("onboarding") << moduleUrl(u"screens/onboarding/PermissionsOnboardingScreen.qml");
        QTest::newRow("terms") << moduleUrl(u"screens/onboarding/TermosUsoTela.qml");
        QTest::newRow("privacy") << moduleUrl(u"screens/onboarding/PoliticaPrivacidadeTela.qml");
        QTest::newRow("manager's home") << moduleUrl(u"screens/dashboard/DashboardScreen.qml");
        QTest::newRow("client's project choice") << moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml");
        QTest::newRow("calculators") << moduleUrl(u"screens/calculadoras/CalculadoraMateriaisScreen.qml");
    }

    void screensShowWithNamedButtons()
    {
        QFETCH(QUrl, screen);
        Window w;
        QVERIFY(w.window);
        w.nav().push(screen);
        QTRY_VERIFY(w.page() && w.page()->isVisible());
        // Comparing with an empty list makes a failure print the unnamed buttons instead of just a
        // false condition.
        QCOMPARE(unnamedButtons(w.page()), QStringList());
        QVERIFY2(w.messages().isEmpty(), qPrintable(w.messages().join(u'\n')));
    }

    void firstScreenSendsASignedOutUserToSignIn()
    {
        Window w;
        w.nav().pushNamed(QStringLiteral("/"));
        w.app.clock.advance(500);
        QCOMPARE(w.nav().topRoute(), QStringLiteral("/login"));
        QCOMPARE(w.nav().depth(), 1);
    }

    // A newcomer with an unverified address waits on the verification screen, verifies the
    // address elsewhere and is led through the first screen and the access gate to the home.
    void newcomerReachesTheHomeAfterVerifying()
    {
        Window w;
        Backend &backend = w.app.enableBackend();
        const AuthUser user = test::await(
            backend.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com.br"), QStringLiteral("Senha@123")));
        // With the terms already accepted, the terms page drops out of the path and only the
        // unverified address holds the user back.
        test::await(backend.db().doc(QStringLiteral("usuarios/") + user.uid).set({{QStringLiteral("aceitou_termos"), true}}));

        w.nav().pushNamed(QStringLiteral("/"));
        w.app.clock.advance(500);
        QTRY_COMPARE(w.nav().pages().back().source, moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));

        const QUrl link(test::await(backend.authBackend().generateEmailVerificationLink(user.email)));
        // The code is applied on the server side, past the running app, which learns of it only
        // through the reload at the next 3-second poll.
        test::await(backend.authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
        w.app.clock.advance(3000);
        QTRY_COMPARE(w.nav().topRoute(), QStringLiteral("/"));
        // The first screen has been shown anew, so its 500 ms wait has to pass again before the
        // real access gate leads to the home.
        w.app.clock.advance(500);
        QTRY_COMPARE(w.nav().topRoute(), QStringLiteral("/dashboard"));
        QCOMPARE(w.nav().depth(), 1);
        QTRY_VERIFY(w.page() && w.page()->isVisible());
        // Only messages that mention a QML file count as failures here, because the backend logs
        // through the same channel.
        for (const QString &message : w.messages())
            QVERIFY2(!message.contains(QLatin1String(".qml")), qPrintable(message));
        // The backend's own log lines on the way are not the subject here.
        w.scene->clearWarnings();
    }

    void termsModes()
    {
        Window w;
        w.nav().push(moduleUrl(u"screens/onboarding/TermosUsoTela.qml"));
        QTRY_VERIFY(w.find("backButton"));
        QVERIFY(w.find("backButton")->isVisible());
        QVERIFY(!w.find("agreeButton")->isVisible());

        Acao acao;
        // The same file shown with an action switches from reading to accepting: the back button
        // disappears and the agree button appears. The pointer is wrapped as a plain QObject, so
        // the screen depends on the method's name and not on this class.
        w.nav().replace(moduleUrl(u"screens/onboarding/TermosUsoTela.qml"), {{QStringLiteral("acceptAction"), QVariant::fromValue<QObject *>(&acao)}});
        QTRY_VERIFY(w.find("agreeButton") && w.find("agreeButton")->isVisible());
        QVERIFY(!w.find("backButton")->isVisible());
        w.click(w.find("agreeButton"));
        w.click(w.find("agreeButton"));
        QCOMPARE(acao.vezes, 2); // each press runs the action again
        QVERIFY(w.messages().isEmpty());
    }

    void privacyEndsWithItsLastUpdate()
    {
        Window w;
        w.nav().push(moduleUrl(u"screens/onboarding/PoliticaPrivacidadeTela.qml"));
        QTRY_VERIFY(w.find("lastUpdate"));
        // The privacy page fills this line from the document's own date field. The terms page,
        // checked at the end, keeps it hidden because the terms carry the date in their
        // introduction.
        QCOMPARE(w.find("lastUpdate")->property("text").toString(), QStringLiteral("Última atualização: Maio de 2026"));
        QVERIFY(w.find("lastUpdate")->isVisible());
        // The whole document scrolls: the view's content reaches below the last line.
        QQuickItem *corpo = w.find("documentBody");
        // The bottom edge of the last line is converted to the view's coordinates. These match
        // content coordinates only while the view is unscrolled, so this must be measured before
        // any scrolling.
        const QPointF fim = w.find("lastUpdate")->mapToItem(corpo, QPointF(0, w.find("lastUpdate")->height()));
        QVERIFY2(corpo->property("contentHeight").toReal() > fim.y(), qPrintable(QString::number(corpo->property("contentHeight").toReal())));
        w.nav().push(moduleUrl(u"screens/onboarding/TermosUsoTela.qml"));
        QTRY_VERIFY(w.find("lastUpdate"));
        QVERIFY(!w.find("lastUpdate")->isVisible());
    }

    void onboardingLaterButtonRestartsAtTheFirstScreen()
    {
        Window w;
        w.nav().pushNamed(QStringLiteral("/login"));
        // The stack is two deep before the click, so the depth of one afterwards proves that
        // sign-in below was cleared as well.
        w.nav().pushNamed(QStringLiteral("/onboarding"));
        QTRY_VERIFY(w.find("laterButton"));
        w.click(w.find("laterButton"));
        QCOMPARE(w.nav().depth(), 1);
        QCOMPARE(w.nav().topRoute(), QStringLiteral("/"));
        QVERIFY(w.app.device().preferences->getBool(QStringLiteral("onboarding_visto")));
    }
};

QTEST_MAIN(TestStartupScreens)
#include "tst_startup_screens.moc"
