// Start-up: the route table, the supported locales, the first verification screen's decisions
// and its safety time-out, the e-mail verification screen, the terms acceptance, the permission
// onboarding and the legal documents, all in virtual time.

#include "app_router/AppRouter.h"

#include "app_router/MyApp.h"
#include "backend/Backend.h"
#include "backend/docdb/Database.h"
#include "core/ModuleFiles.h"
#include "core/VirtualClock.h"
#include "device/Device.h"
#include "domain/DataContext.h"
#include "l10n/AppLocalizations.h"
#include "screens/inicio/TelaVerificacaoEmailState.h"
#include "screens/inicio/VerificacaoInicialState.h"
#include "screens/onboarding/PermissionsOnboardingState.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"
#include "utils/LegalTexts.h"

#include <QSignalSpy>
#include <QTest>

using namespace vindral;

namespace {

// Serves both as the catalogue handed to the screens and as the source of the messages the tests
// expect, so a comparison of texts follows the wording of the catalogue instead of repeating it.
const AppLocalizations &ptBR()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

// The start-up screens over operations the test controls: who is signed in, whether the network
// answers, what the profile document holds on the server and in the cache, and how long each
// answer takes. The profile is read from a real database, in which the network between the
// screen and the database puts, before each read, the document the server or the local copy
// holds. The access gate only counts its runs, so the first page stays shown and any second
// hand-over would be seen.
struct Inicio
{
    // Declaration order matters here: the backend reference comes from the fixture, and the
    // message bar is built on the clock, so each must stay below what it uses. This clock is
    // separate from fixture.clock; advancing one does not move the other.
    test::Fixture fixture;
    Backend &backend = fixture.enableBackend();
    VirtualClock clock;
    Navigator nav;
    MessageBarService messages{clock};

    // Everything from here down to resendError is an input the operations look up while they run,
    // so a test can change it midway. An empty user means signed out, and an empty document means
    // that side holds none.
    std::optional<AuthUser> user;
    bool online = true;
    qint64 checkDelayMs = 0;
    qint64 reloadDelayMs = 0;
    qint64 readDelayMs = 0;
    bool verifiedRemotely = false; // a reload then finds the address verified
    std::optional<QVariantMap> serverDoc;
    std::optional<QVariantMap> cacheDoc;
    std::optional<QString> resendError;

    // From here on are the records of what the screens asked for. They are filled when an
    // operation starts, before its delay, so a call that still hangs is already counted.
    int reloads = 0;
    QStringList reads;
    QStringList readPaths;
    QList<int> gates;
    QStringList resent;
    int logouts = 0;

    Inicio() { nav.setRouteGenerator(&AppRouter::generateRoute); }

    void signIn(bool verified)
    {
        AuthUser u;
        u.uid = QStringLiteral("uid-ana");
        u.email = QStringLiteral("ana@obra.com.br");
        u.emailVerified = verified;
        user = u;
    }

    // The operations are static coroutines taking the fixture as a pointer, because a coroutine's
    // parameters are copied into its frame while a lambda's captures stay in the closure. The
    // lambdas in deps() therefore just forward and hold nothing across a suspension.
    static QCoro::Task<bool> check(Inicio *f)
    {
        co_await sleepFor(f->clock, f->checkDelayMs);
        // The network state is looked up after the delay, so the answer reflects what the test has
        // set by then, not what held when the question was asked.
        co_return f->online;
    }
    static QCoro::Task<> reload(Inicio *f)
    {
        ++f->reloads;
        co_await sleepFor(f->clock, f->reloadDelayMs);
        // The user is tested after the delay because a sign-out may have emptied it meanwhile. The
        // change is made to the stored user; currentUser hands out copies, so a caller has to ask
        // again to see the verified address.
        if (f->user && f->verifiedRemotely)
            f->user->emailVerified = true;
    }
    // Runs ahead of each operation of the data context. It notes which copy was asked for and then
    // puts that copy's document into the one real database, so a server read and a cache read can
    // give different results although both end in the same place.
    static QCoro::Task<> read(Inicio *f, DataContext::Operation op, QString path)
    {
        const bool cache = op == DataContext::Operation::ReadCache;
        // Other operations, such as writes, pass through without being recorded, delayed or having
        // the document replaced under them.
        if (!cache && op != DataContext::Operation::Read)
            co_return;
        f->readPaths.append(path);
        f->reads.append(cache ? QStringLiteral("cache") : QStringLiteral("default"));
        auto espera = sleepFor(f->clock, f->readDelayMs);
        co_await espera;
        // Chosen after the delay, so a document the test swaps while the read is pending is the
        // one that gets found.
        const std::optional<QVariantMap> &doc = cache ? f->cacheDoc : f->serverDoc;
        const docdb::DocumentReference ref = f->backend.adminDb().doc(path);
        if (doc) {
            auto escrita = ref.set(*doc);
            co_await escrita;
        } else {
            // Without the removal a document put there by an earlier read would still be found.
            // With a missing server document and a cached one, for example, the first read must
            // find nothing and the second must find the cached map.
            auto remocao = ref.remove();
            co_await remocao;
        }
    }
    static QCoro::Task<> gate(Inicio *f, int pageId)
    {
        // Only the page id is kept and no navigation follows, unlike a gate that would replace the
        // page. Tests compare this id with the one showFirst() reports.
        f->gates.append(pageId);
        co_return;
    }
    static QCoro::Task<std::optional<QString>> resend(Inicio *f, QString email)
    {
        f->resent.append(email);
        // An empty answer means the message was sent; a text is the reason it was not.
        co_return f->resendError;
    }
    static QCoro::Task<> logout(Inicio *f)
    {
        ++f->logouts;
        f->user.reset();
        co_return;
    }

    // Each call builds a fresh set of services whose lambdas point back at this object. The
    // fixture must therefore outlive any screen state built from them, which the tests get by
    // declaring it first, and it must not be moved.
    AppServices deps()
    {
        AppServices d;
        d.clock = &clock;
        d.navigator = &nav;
        d.messages = &messages;
        d.currentUser = [this] { return user; };
        d.checkConnectivity = [this] { return check(this); };
        d.reloadUser = [this] { return reload(this); };
        // The profile reads go through the real data context and database code, with read() placed
        // in front. The third argument, the data of the operation, is dropped because reads need
        // none.
        d.data = DataContext::intercepted(DataContext::over(backend.adminDb(), clock),
                                          [this](DataContext::Operation op, QString path, QVariantMap) { return read(this, op, path); });
        d.accessGate = [this](int pageId, AuthUser) { return gate(this, pageId); };
        d.resendVerificationEmail = [this](QString email) { return resend(this, email); };
        d.logout = [this] { return logout(this); };
        d.catalogue = []() -> const AppLocalizations & { return ptBR(); };
        return d;
    }

    // The first verification screen on "/", started as the page does when it appears.
    std::unique_ptr<VerificacaoInicialState> showFirst(int *pageId = nullptr)
    {
        // The page is pushed before the state exists because iniciar() needs the id of the page it
        // acts for. The same id goes to the test through the optional pointer, to be matched
        // against the gate's record.
        const int id = nav.pushNamed(QStringLiteral("/"));
        if (pageId)
            *pageId = id;
        auto state = std::make_unique<VerificacaoInicialState>(deps());
        state->iniciar(id);
        return state;
    }

    // Used for pages that are identified by their QML file instead of a route name. It needs at
    // least one page on the stack, since back() on an empty list is undefined.
    QUrl topSource() const { return nav.pages().back().source; }
};

// test::start for a task without a value: done() once it has finished.
QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

// Lets a data row write a profile document inline as key and value pairs, keeping the type of each
// value, which matters for the rows about non-boolean values.
QVariantMap doc(std::initializer_list<std::pair<const QString, QVariant>> fields)
{
    return QVariantMap(fields);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routeTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QUrl>("screen");
        QTest::addColumn<QVariant>("email"); // invalid: no "email" property

        const QUrl inicial = moduleUrl(u"screens/inicio/VerificacaoInicial.qml");
        // An empty name and, further down, an unknown one lead to the first verification screen,
        // so a bad route still ends where the sign-in is checked.
        QTest::newRow("empty name") << QString() << inicial << QVariant();
        QTest::newRow("root") << QStringLiteral("/") << inicial << QVariant();
        QTest::newRow("login") << QStringLiteral("/login") << moduleUrl(u"screens/login/LoginTela.qml") << QVariant();
        // The query is cut off before the name is matched, and the expected property set stays
        // empty: "next" must not reach the page.
        QTest::newRow("login ignores its query")
            << QStringLiteral("/login?next=%2Fdashboard") << moduleUrl(u"screens/login/LoginTela.qml") << QVariant();
        QTest::newRow("dashboard") << QStringLiteral("/dashboard") << moduleUrl(u"screens/dashboard/DashboardScreen.qml") << QVariant();
        QTest::newRow("onboarding") << QStringLiteral("/onboarding") << moduleUrl(u"screens/onboarding/PermissionsOnboardingScreen.qml") << QVariant();
        QTest::newRow("calculators")
            << QStringLiteral("/calculadora-materiais") << moduleUrl(u"screens/calculadoras/CalculadoraMateriaisScreen.qml") << QVariant();
        QTest::newRow("sign-up empty") << QStringLiteral("/cadastro") << moduleUrl(u"screens/login/CadastroUsuarioTela.qml") << QVariant();
        QTest::newRow("sign-up with e-mail")
            << QStringLiteral("/cadastro?email=maria%40obra.com.br") << moduleUrl(u"screens/login/CadastroUsuarioTela.qml")
            << QVariant(QStringLiteral("maria@obra.com.br"));
        QTest::newRow("sign-up decodes UTF-8 and keeps plus")
            << QStringLiteral("/cadastro?email=jo%C3%A3o%2Btag%40obra.pt&x=1") << moduleUrl(u"screens/login/CadastroUsuarioTela.qml")
            << QVariant(QStringLiteral("joão+tag@obra.pt"));
        QTest::newRow("sign-up raw plus stays")
            << QStringLiteral("/cadastro?email=ana+obra@x.com") << moduleUrl(u"screens/login/CadastroUsuarioTela.qml")
            << QVariant(QStringLiteral("ana+obra@x.com"));
        QTest::newRow("unknown") << QStringLiteral("/nada") << inicial << QVariant();
        // Names are matched exactly: neither a missing leading slash nor an added trailing one is
        // forgiven, and both fall back to the first screen.
        QTest::newRow("no leading slash") << QStringLiteral("login") << inicial << QVariant();
        QTest::newRow("trailing slash") << QStringLiteral("/dashboard/") << inicial << QVariant();
    }

    void routeTable()
    {
        QFETCH(QString, name);
        QFETCH(QUrl, screen);
        QFETCH(QVariant, email);
        const Navigator::Page page = AppRouter::generateRoute(name);
        QCOMPARE(page.source, screen);
        // value() gives an invalid variant for a missing key, which equals the invalid variant of
        // the rows without an e-mail. The size check below then tells a missing property from one
        // present but invalid, and catches any additional property.
        QCOMPARE(page.properties.value(QStringLiteral("email")), email);
        QCOMPARE(page.properties.size(), email.isValid() ? 1 : 0);
    }

    void supportedLocales_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("shown");
        QTest::newRow("supported") << "pt_PT" << "pt_PT";
        // The order of the supported list decides ties. "es" fits both es_MX and es_ES and takes
        // es_MX because it stands first; "en_NZ" takes en_US for the same reason.
        QTest::newRow("language alone: first of it") << "es" << "es_MX";
        QTest::newRow("other country of a language") << "en_NZ" << "en_US";
        // Language is tried before country. No entry has the language fr, so the country CA picks
        // en_CA; plain "fr" has no country to try and ends at pt_BR.
        QTest::newRow("other language of a country") << "fr_CA" << "en_CA";
        QTest::newRow("unknown") << "fr" << "pt_BR";
        QTest::newRow("empty") << "" << "pt_BR";
    }

    void supportedLocales()
    {
        QFETCH(QString, requested);
        QFETCH(QString, shown);
        // The whole list is compared in order, since moving an entry would change which locale a
        // language alone resolves to.
        QCOMPARE(MyApp::supportedLocales(),
                 QStringList({"pt_BR", "pt_PT", "en_US", "en_GB", "en_AU", "en_CA", "es_MX", "es_ES"}));
        QCOMPARE(MyApp::resolveLocale(requested), shown);
    }

    void signedOutGoesToSignInAfter500ms()
    {
        Inicio f;
        auto state = f.showFirst();
        // The two steps pin the wait to exactly 500 ms: nothing may happen at 499, and the
        // hand-over must have happened one millisecond later.
        f.clock.advance(499);
        QCOMPARE(f.nav.topRoute(), QStringLiteral("/"));
        f.clock.advance(1);
        QCOMPARE(f.nav.topRoute(), QStringLiteral("/login"));
        QVERIFY(state->decidido());
        f.clock.advance(10000); // the safety time-out finds the screen gone
        // A depth of one shows that sign-in replaced the first page instead of being stacked on
        // it, so going back cannot return to the verification.
        QCOMPARE(f.nav.depth(), 1);
        QVERIFY(f.gates.isEmpty());
    }

    // The page that most likely follows the wait is announced for compilation at once.
    void nextPageIsPreparedDuringTheWait_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QUrl>("page");
        QTest::newRow("signed out") << false << moduleUrl(u"screens/login/LoginTela.qml");
        QTest::newRow("kept sign-in") << true << moduleUrl(u"screens/dashboard/DashboardScreen.qml");
    }

    void nextPageIsPreparedDuringTheWait()
    {
        QFETCH(bool, signedIn);
        QFETCH(QUrl, page);
        Inicio f;
        if (signedIn)
            f.signIn(true);
        // The spy has to be connected before the screen starts, because the request is emitted
        // inside iniciar(). The clock is never advanced here, which proves that the announcement
        // does not wait for the 500 ms.
        QSignalSpy prepared(&f.nav, &Navigator::prepareRequested);
        // The returned state is dropped at once; the spy keeps its own record of the arguments, so
        // the checks below do not need the screen.
        f.showFirst();
        QCOMPARE(prepared.size(), 1);
        QCOMPARE(prepared.first().first().toUrl(), page);
    }

    void firstVerification_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QVariant>("serverDoc"); // invalid: no document
        QTest::addColumn<QVariant>("cacheDoc");
        QTest::addColumn<QString>("destination"); // gate, terms or verify
        QTest::addColumn<QString>("reads");
        QTest::addColumn<int>("reloads");

        // This document is given to both the server and the cache in some rows, so that the list
        // of reads, not the outcome, shows which copy was consulted.
        const QVariant accepted = doc({{"aceitou_termos", true}});
        // Offline the account is not reloaded and the server is not asked: zero reloads and a
        // single cache read are enough to let the user through.
        QTest::newRow("offline, terms accepted in the cache")
            << false << true << accepted << accepted << "gate" << "cache" << 0;
        // A missing server document leads to a second read from the cache. When that is missing
        // too, the user goes on to the gate; the terms page appears only for a document that
        // exists and does not accept.
        QTest::newRow("no user document anywhere") << true << true << QVariant() << QVariant() << "gate"
                                                   << "default,cache" << 1;
        QTest::newRow("termos_aceitos when aceitou_termos is absent")
            << true << true << QVariant(doc({{"termos_aceitos", true}})) << QVariant() << "gate" << "default" << 1;
        // A stored null is a key that is present without a value, a different case from the absent
        // key above, and both must fall back to the older-style key termos_aceitos in the same
        // document.
        QTest::newRow("null aceitou_termos falls back too")
            << true << true << QVariant(doc({{"aceitou_termos", QVariant::fromValue(nullptr)}, {"termos_aceitos", true}}))
            << QVariant() << "gate" << "default" << 1;
        QTest::newRow("aceitou_termos false wins over termos_aceitos")
            << true << true << QVariant(doc({{"aceitou_termos", false}, {"termos_aceitos", true}})) << QVariant()
            << "terms" << "default" << 1;
        // The text "true" would pass a plain QVariant::toBool(), so this row requires the type to
        // be checked as well: consent must be stored as a real boolean.
        QTest::newRow("only a true boolean accepts")
            << true << true << QVariant(doc({{"aceitou_termos", "true"}})) << QVariant() << "terms" << "default" << 1;
        QTest::newRow("missing on the server, not accepted in the cache")
            << true << true << QVariant() << QVariant(doc({{"aceitou_termos", false}})) << "terms" << "default,cache"
            << 1;
        // The address is checked before the terms. Although both copies hold an accepted profile,
        // the expected list of reads is empty, so the profile is not even fetched.
        QTest::newRow("unverified address") << true << false << accepted << accepted << "verify" << "" << 1;
    }

    void firstVerification()
    {
        QFETCH(bool, online);
        QFETCH(bool, verified);
        QFETCH(QVariant, serverDoc);
        QFETCH(QVariant, cacheDoc);
        QFETCH(QString, destination);
        QFETCH(QString, reads);
        QFETCH(int, reloads);

        Inicio f;
        f.signIn(verified);
        f.online = online;
        if (serverDoc.isValid())
            f.serverDoc = serverDoc.toMap();
        if (cacheDoc.isValid())
            f.cacheDoc = cacheDoc.toMap();
        int pageId = 0;
        auto state = f.showFirst(&pageId);
        // All delays are zero in this test, so the check, the reload and the reads complete within
        // the same advance that ends the 500 ms wait.
        f.clock.advance(500);

        QCOMPARE(f.reads.join(u','), reads);
        // Every read is of the signed-in user's profile.
        for (const QString &path : std::as_const(f.readPaths))
            QCOMPARE(path, QStringLiteral("usuarios/uid-ana"));
        QCOMPARE(f.reloads, reloads);
        if (destination == QLatin1String("gate")) {
            QCOMPARE(f.gates, QList<int>{pageId});
            QVERIFY(state->decidido());
        } else if (destination == QLatin1String("terms")) {
            QCOMPARE(f.topSource(), moduleUrl(u"screens/onboarding/TermosUsoTela.qml"));
            // The terms page must come with a non-null action object, which is what makes it offer
            // acceptance; pushed without one, it is merely a document to read.
            QVERIFY(qvariant_cast<QObject *>(f.nav.pages().back().properties.value(QStringLiteral("acceptAction"))));
        } else {
            QCOMPARE(f.topSource(), moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));
        }
        // The safety time-out comes and goes without a second hand-over.
        f.clock.advance(10000);
        QCOMPARE(f.gates.size(), destination == QLatin1String("gate") ? 1 : 0);
        QCOMPARE(f.nav.depth(), 1);
    }

    void safetyTimeoutHandsOverOnceWhenEverythingHangs()
    {
        Inicio f;
        f.signIn(true);
        // Each delay alone is four times the time-out, so none of the three answers can arrive
        // before it and the decision rests on the locally known user.
        f.checkDelayMs = 30000;
        f.reloadDelayMs = 30000;
        f.readDelayMs = 30000;
        int pageId = 0;
        auto state = f.showFirst(&pageId);
        // With the step below this fixes the time-out at 7500 ms after the start, counted from
        // iniciar() and not from the end of the 500 ms wait.
        f.clock.advance(7499);
        QVERIFY(f.gates.isEmpty());
        QVERIFY(!state->decidido());
        f.clock.advance(1);
        QCOMPARE(f.gates, QList<int>{pageId});
        QVERIFY(state->decidido());

        // The normal flow ends late (check, reload and reads answer or time out) and stays quiet.
        f.clock.advance(120000);
        // Three delays of 30000 ms in a row need 90000 ms, so 120000 ms lets the flow run out. The
        // reload count shows that it really continued after the time-out, which gives the checks
        // for a single hand-over their worth.
        QVERIFY(f.reloads > 0);
        QCOMPARE(f.gates.size(), 1);
        QCOMPARE(f.nav.depth(), 1);
        QCOMPARE(f.nav.topRoute(), QStringLiteral("/"));
    }

    void safetyTimeoutNeverLetsAKnownUnverifiedUserIn()
    {
        Inicio f;
        // The time-out has no fresh answer, but the local user already says the address is
        // unverified. That is enough to choose the verification screen over the gate.
        f.signIn(false);
        f.checkDelayMs = 30000;
        auto state = f.showFirst();
        f.clock.advance(7500);
        QCOMPARE(f.topSource(), moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));
        QVERIFY(f.gates.isEmpty());
        // The connectivity answer arrives only now, after 30000 ms, and must neither open the gate
        // nor add a page.
        f.clock.advance(60000);
        QVERIFY(f.gates.isEmpty());
        QCOMPARE(f.nav.depth(), 1);
    }

    void safetyTimeoutSendsASignedOutUserToSignIn()
    {
        Inicio f;
        f.signIn(true);
        f.checkDelayMs = 30000;
        auto state = f.showFirst();
        f.clock.advance(1000);
        f.user.reset(); // signed out meanwhile
        // 1000 + 6500 makes the 7500 ms of the time-out. The user present at the start is gone by
        // then, so the time-out must ask for the current user again instead of using the one it
        // began with.
        f.clock.advance(6500);
        QCOMPARE(f.nav.topRoute(), QStringLiteral("/login"));
        f.clock.advance(60000);
        QCOMPARE(f.nav.topRoute(), QStringLiteral("/login"));
        QVERIFY(f.gates.isEmpty());
    }

    // Accepting writes the acceptance into the real profile document and continues with the access
    // gate from the terms page; a profile that does not exist yet is skipped, not fatal.
    void termsAcceptance_data()
    {
        QTest::addColumn<bool>("profileExists");
        QTest::newRow("profile exists") << true;
        QTest::newRow("no profile yet") << false;
    }

    void termsAcceptance()
    {
        QFETCH(bool, profileExists);
        test::Fixture fixture;
        Backend &backend = fixture.enableBackend();
        // The account is a real one with a generated uid, so the profile path is built from the
        // returned user. Both have to agree, or the action would update a different document from
        // the one examined below.
        const AuthUser user = test::await(
            backend.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com.br"), QStringLiteral("Senha@123")));
        const docdb::DocumentReference perfil = backend.db().doc(QStringLiteral("usuarios/") + user.uid);
        if (profileExists)
            test::await(perfil.set({{QStringLiteral("nome"), QStringLiteral("Ana")},
                                    {QStringLiteral("termos_aceitos"), false}}));

        QList<int> gates;
        AppServices deps = AppServices::fromApp(*fixture.app);
        // The outer lambda is an ordinary function, so the page id is recorded at the moment of
        // the call; the inner coroutine captures nothing and only supplies a finished task.
        deps.accessGate = [&gates](int pageId, AuthUser) -> QCoro::Task<> {
            gates.append(pageId);
            return []() -> QCoro::Task<> { co_return; }();
        };
        Navigator &nav = *fixture.app->navigator();
        nav.setRouteGenerator(&AppRouter::generateRoute);
        const int termsPage = nav.push(moduleUrl(u"screens/onboarding/TermosUsoTela.qml"));
        auto *acao = new AceiteTermosAction(std::make_shared<const AppServices>(deps), user);
        // The navigator outlives the page. Its being the parent keeps the action from leaking,
        // while the end of the test shows that leaving the page already destroys it.
        acao->setParent(&nav);
        acao->setPageId(termsPage);

        test::await(acao->aceitar());
        QCOMPARE(gates, QList<int>{termsPage});
        const docdb::DocumentSnapshot lido = test::await(perfil.get());
        // Acceptance must not create a profile: one that was absent stays absent, although the
        // gate has run all the same.
        QCOMPARE(lido.exists(), profileExists);
        if (profileExists) {
            // The seeded document had only termos_aceitos set to false; acceptance goes into
            // aceitou_termos, the key that takes precedence when the first screen reads the
            // profile. An untouched "nome" proves that the document was updated, not overwritten.
            QCOMPARE(lido.get(QStringLiteral("aceitou_termos")), QVariant(true));
            QCOMPARE(lido.get(QStringLiteral("data_aceite_termos")).typeId(), QMetaType::QDateTime);
            QCOMPARE(lido.get(QStringLiteral("nome")), QVariant(QStringLiteral("Ana")));
        }

        // The action goes with its page.
        QPointer<AceiteTermosAction> guard(acao);
        nav.pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
        // The check retries while events are processed, which allows for a deletion that is
        // deferred to the event loop.
        QTRY_VERIFY(!guard);
    }

    void verificationScreenRechecksEvery3Seconds()
    {
        Inicio f;
        f.signIn(false);
        const int page = f.nav.push(moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));
        TelaVerificacaoEmailState state(f.deps());
        state.iniciar(page);
        // The first poll finds the address still unverified, so one reload has happened and the
        // page stays.
        f.clock.advance(3000);
        QCOMPARE(f.reloads, 1);
        QCOMPARE(f.nav.topId(), page);

        f.verifiedRemotely = true; // the link was opened elsewhere
        f.clock.advance(2999);
        QCOMPARE(f.nav.topId(), page);
        f.clock.advance(1);
        // The screen returns to the first route and not straight to the home, so the terms and the
        // gate are still decided there. The second poll falls at 6000 ms: 3000 + 2999 + 1.
        QCOMPARE(f.nav.topRoute(), QStringLiteral("/"));
        QCOMPARE(f.reloads, 2);
        // Ten more polls would fit into this time, so an unchanged count shows that leaving the
        // screen ended them.
        f.clock.advance(30000); // the poll has stopped
        QCOMPARE(f.reloads, 2);
    }

    void resend_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QVariant>("error"); // the answer of the send: invalid when sent
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("route");
        QTest::newRow("sent") << true << QVariant() << int(MessageBarService::Success) << ptBR().mainVerifEmailResent()
                              << QString();
        // The expected text is the translated prefix, a colon and the reason as the operation
        // returned it, so the user sees the actual cause.
        QTest::newRow("failed") << true << QVariant(QStringLiteral("cota excedida")) << int(MessageBarService::Error)
                                << ptBR().mainVerifEmailErrorPrefix() + QStringLiteral(": cota excedida") << QString();
        QTest::newRow("nobody signed in") << false << QVariant() << int(MessageBarService::Error)
                                          << ptBR().authErrUserNotFound() << QStringLiteral("/login");
    }

    void resend()
    {
        QFETCH(bool, signedIn);
        QFETCH(QVariant, error);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, route);
        Inicio f;
        if (signedIn)
            f.signIn(false);
        if (error.isValid())
            f.resendError = error.toString();
        const int page = f.nav.push(moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));
        TelaVerificacaoEmailState state(f.deps());
        state.iniciar(page);
        test::start(finished(state.reenviar()));
        QCOMPARE(int(f.messages.kind()), kind);
        QCOMPARE(f.messages.text(), message);
        QVERIFY(!state.enviando());
        // With nobody signed in there is no address to use, so no send may be attempted; the
        // message and the move to sign-in come instead.
        QCOMPARE(f.resent, signedIn ? QStringList{QStringLiteral("ana@obra.com.br")} : QStringList{});
        // An empty route means the row makes no claim about navigation.
        if (!route.isEmpty())
            QCOMPARE(f.nav.topRoute(), route);
    }

    // The whole resend path: a verification function slower than 3 seconds counts as sent.
    void resendThatRunsOutOfTimeCountsAsSent()
    {
        test::Fixture fixture;
        Backend &backend = fixture.enableBackend();
        test::await(backend.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com.br"),
                                                                  QStringLiteral("Senha@123")));
        VirtualClock &clock = fixture.clock;
        // The function sleeps on the fixture's clock, the same one the test advances below, so its
        // 60 seconds and the 3-second limit run on one time line.
        backend.functions().addCallable(QStringLiteral("customVerifyEmail"),
                                        [&clock](Identity, QVariant) -> QCoro::Task<QVariant> {
                                            co_await sleepFor(clock, 60000);
                                            co_return QVariant();
                                        });
        Navigator &nav = *fixture.app->navigator();
        const int page = nav.push(moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));
        TelaVerificacaoEmailState state(AppServices::fromApp(*fixture.app));
        state.iniciar(page);
        auto envio = test::start(finished(state.reenviar()));
        // While the send is pending the state reports itself as sending; the flag must be down
        // again afterwards even though the function never answered in time.
        QVERIFY(state.enviando());
        clock.advance(3000);
        QTRY_VERIFY(envio.done());
        QCOMPARE(fixture.app->messages()->kind(), MessageBarService::Success);
        QVERIFY(!state.enviando());
        // Brings the total to 63000 ms, past the function's 60000 ms, so the sleeping coroutine
        // ends while the fixture it uses still exists.
        clock.advance(60000);
    }

    void signOutGoesToSignIn()
    {
        Inicio f;
        f.signIn(false);
        const int page = f.nav.push(moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));
        TelaVerificacaoEmailState state(f.deps());
        state.iniciar(page);
        test::start(finished(state.logout()));
        QCOMPARE(f.logouts, 1);
        QCOMPARE(f.nav.topRoute(), QStringLiteral("/login"));
    }

    void onboardingEitherButton_data()
    {
        QTest::addColumn<bool>("mainButton");
        QTest::newRow("HABILITAR TUDO") << true;
        QTest::newRow("later") << false;
    }

    void onboardingEitherButton()
    {
        QFETCH(bool, mainButton);
        test::Fixture fixture;
        Navigator &nav = *fixture.app->navigator();
        nav.setRouteGenerator(&AppRouter::generateRoute);
        // A page is put below the onboarding first, making the stack two deep. The later depth of
        // one then shows that the whole stack was replaced, not just the top page.
        nav.pushNamed(QStringLiteral("/login"));
        const int page = nav.pushNamed(QStringLiteral("/onboarding"));
        PermissionsOnboardingState state;
        state.setPageId(page);
        state.setApp(fixture.app.get());
        if (mainButton)
            state.solicitarPermissoes();
        else
            state.concluirOnboarding();
        // Only the main button leaves the state busy, yet the flag and the navigation below are
        // checked without any wait. Both buttons must therefore store the flag and move on at
        // once, without depending on the answers to the permission requests.
        QCOMPARE(state.ocupado(), mainButton);
        QVERIFY(fixture.app->device().preferences->getBool(QStringLiteral("onboarding_visto")));
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.topRoute(), QStringLiteral("/"));
    }

    void legalDocuments_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("termsTitle");
        QTest::addColumn<QString>("termsHeader");
        QTest::addColumn<QString>("privacyTitle");
        QTest::addColumn<QString>("lastUpdate");
        const QString eulaPt = QStringLiteral("Contrato de Licença (EULA)");
        const QString privPt = QStringLiteral("POLÍTICA DE PRIVACIDADE");
        const QString maioPt = QStringLiteral("Última atualização: Maio de 2026");
        // The two English titles differ in a single letter, Licence against License, and that is
        // what tells the two wordings apart in the rows below.
        const QString gb = QStringLiteral("End User Licence Agreement (EULA)");
        const QString us = QStringLiteral("End User License Agreement (EULA)");
        const QString termsEn = QStringLiteral("TERMS OF USE AND SERVICE");
        const QString mayEn = QStringLiteral("Last updated: May 2026");
        QTest::newRow("pt_BR") << "pt_BR" << "TERMOS DE USO E SERVIÇO" << eulaPt << privPt << maioPt;
        QTest::newRow("pt_PT") << "pt_PT" << "TERMOS DE UTILIZAÇÃO E SERVIÇO" << eulaPt << privPt << maioPt;
        // Only exact locales have wording of their own: pt_AO gets the Brazilian text and not the
        // Portuguese one, just as en_IE further down gets the American spelling although en_GB
        // exists.
        QTest::newRow("pt_AO") << "pt_AO" << "TERMOS DE USO E SERVIÇO" << eulaPt << privPt << maioPt;
        QTest::newRow("en_US") << "en_US" << termsEn << us << "PRIVACY POLICY" << mayEn;
        QTest::newRow("en_AU") << "en_AU" << termsEn << gb << "PRIVACY POLICY" << mayEn;
        QTest::newRow("en_CA") << "en_CA" << termsEn << gb << "PRIVACY POLICY" << mayEn;
        QTest::newRow("en_GB") << "en_GB" << termsEn << gb << "PRIVACY POLICY" << mayEn;
        QTest::newRow("en_IE") << "en_IE" << termsEn << us << "PRIVACY POLICY" << mayEn;
        QTest::newRow("es_MX") << "es_MX" << QStringLiteral("TÉRMINOS DE USO Y SERVICIO")
                               << "Acuerdo de Licencia (EULA)" << QStringLiteral("POLÍTICA DE PRIVACIDAD")
                               << QStringLiteral("Última actualización: Mayo de 2026");
        QTest::newRow("es_ES") << "es_ES" << QStringLiteral("TÉRMINOS DE USO Y SERVICIO")
                               << "Acuerdo de Licencia (EULA)" << QStringLiteral("POLÍTICA DE PRIVACIDAD")
                               << QStringLiteral("Última actualización: Mayo de 2026");
        // A language without documents falls back to the Brazilian text, matching the fallback of
        // resolveLocale().
        QTest::newRow("unsupported language") << "fr_FR" << "TERMOS DE USO E SERVIÇO" << eulaPt << privPt << maioPt;
    }

    void legalDocuments()
    {
        QFETCH(QString, locale);
        QFETCH(QString, termsTitle);
        QFETCH(QString, termsHeader);
        QFETCH(QString, privacyTitle);
        QFETCH(QString, lastUpdate);
        const DocumentoLegal termos = LegalTexts::getTermosUso(locale);
        const DocumentoLegal privacidade = LegalTexts::getPoliticaPrivacidade(locale);
        QCOMPARE(termos.title, termsTitle);
        QCOMPARE(termos.header, termsHeader);
        // The two documents carry the date in different places. The terms open their introduction
        // with it, followed by a blank line, and leave lastUpdate empty; the privacy policy keeps
        // it in lastUpdate.
        QVERIFY(termos.intro.startsWith(lastUpdate + QStringLiteral("\n\n")));
        QVERIFY(termos.lastUpdate.isEmpty());
        QCOMPARE(privacidade.title, privacyTitle);
        QCOMPARE(privacidade.lastUpdate, lastUpdate);
        // Every section is a numbered heading with its text.
        for (const DocumentoLegal &d : {termos, privacidade}) {
            QVERIFY(d.sections.size() >= 5);
            for (qsizetype i = 0; i < d.sections.size(); ++i) {
                const SecaoLegal &s = d.sections[i];
                // Headings count from one and the index from zero, so section 0 must begin with
                // "1. ". A section that is missing, repeated or out of order breaks the match from
                // there on.
                QVERIFY2(s.title.startsWith(QString::number(i + 1) + QStringLiteral(". ")), qPrintable(s.title));
                QVERIFY(!s.text.isEmpty());
            }
        }
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for its slots to be found and linked.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
