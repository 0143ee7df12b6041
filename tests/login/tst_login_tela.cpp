// The sign-in screen's state: the translation of failure messages, the Google redirect text,
// the empty-field checks, the 40-second wait of Google sign-in in virtual time, and e-mail
// sign-in against the embedded backend (wrong password by language, cancel while waiting,
// unverified address).

#include "l10n/AppLocalizations.h"

#include "backend/Backend.h"
#include "core/Completion.h"
#include "core/VirtualClock.h"
#include "device/Device.h"
#include "screens/login/CadastroUsuarioTelaState.h"
#include "screens/login/LoginTelaState.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/AuthService.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"
#include "theme/LocaleService.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUrlQuery>

using namespace vindral;

namespace {

// "pt_BR" splits into "pt" and "BR". value(1) yields an empty string when there is no country
// part, where indexing would go out of range.
const AppLocalizations &catalogue(const char *locale)
{
    const QStringList partes = QString::fromLatin1(locale).split(u'_');
    return AppLocalizations::lookup(partes[0], partes.value(1));
}

// The sign-in screen on top of a fresh profile with a backend.
struct Tela
{
    // The backend is enabled before start() attaches the state to the app, so the screen finds its
    // services in place from the beginning.
    explicit Tela(const QString &locale = QStringLiteral("pt_BR"))
    {
        fixture.enableBackend();
        start(locale);
    }
    // A backend with Google sign-in configured; `opener` plays the browser.
    Tela(const QJsonObject &google, GoogleOAuth::BrowserOpener opener)
    {
        Backend::Options o;
        o.dataDir = fixture.app->device().paths.dataDir();
        QJsonObject settings = google;
        // Port 0 lets the system pick a free port, so test programs can run side by side. It is
        // inserted last and overrides a port given by the caller.
        settings.insert(QStringLiteral("backend_port"), 0);
        o.settings = Settings::fromMap(settings);
        o.hashCost = AuthBackend::HashCost::Minimal;
        o.openBrowser = std::move(opener);
        // The backend runs on the fixture's virtual clock. Its waits therefore end only when a
        // test advances that clock, not by real time passing.
        fixture.app->setBackend(
            std::make_unique<Backend>(std::move(o), fixture.clock, *fixture.app->device().connectivity));
        fixture.app->backend()->start();
        start(QStringLiteral("pt_BR"));
    }
    // The language is settled before the state is attached. The page id from pushNamed goes to the
    // state so that it can tell later whether its own page is still the one shown.
    void start(const QString &locale)
    {
        test::await(fixture.app->locale()->setLocale(LocaleService::Locale::fromKey(locale)));
        state.setApp(fixture.app.get());
        state.setPageId(fixture.app->navigator()->pushNamed(QStringLiteral("/login")));
    }
    Backend &backend() { return *fixture.app->backend(); }
    MessageBarService &messages() { return *fixture.app->messages(); }
    Navigator &nav() { return *fixture.app->navigator(); }
    // The manager's home, opened by route name or by its file.
    bool naHome() { return nav().topRoute() == QLatin1String("/dashboard") || nav().pages().back().source.toString().contains(QLatin1String("DashboardScreen")); }

    void criarConta(const QString &email, const QString &senha, bool verificada)
    {
        test::await(backend().auth().createUserWithEmailAndPassword(email, senha));
        if (verificada) {
            // No mail is read: the link is requested from the backend directly, and its oobCode is
            // what marks the address as verified.
            const QUrl link(test::await(backend().authBackend().generateEmailVerificationLink(email)));
            test::await(backend().authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
        }
        // No session is left behind, so a current user found later in a test comes from the
        // screen's own sign-in.
        test::await(backend().auth().signOut());
    }

    // Creates the account and signs it in through the screen.
    void entrarCom(const QString &email, const QString &senha, bool verificada, const QString &digitado = {})
    {
        criarConta(email, senha, verificada);
        // `digitado` lets the typed address differ from the stored one, for example by blanks
        // around it; left empty, the account's own address is typed.
        state.setEmail(digitado.isEmpty() ? email : digitado);
        state.setSenha(senha);
        // loginEmail() returns while the request is still running. Callers have to wait for the
        // outcome, or can act in the meantime as the cancel test does.
        state.loginEmail();
    }

    // Members are destroyed in reverse order, so the state goes before the app it points to. Keep
    // the fixture declared first.
    test::Fixture fixture;
    LoginTelaState state;
};

// A Google account's provider on the loopback: the "browser" comes back at once with a code, the
// token endpoint hands out a token and the userinfo endpoint names the account.
struct ContaGoogle
{
    LocalServer server;
    QNetworkAccessManager browser;
    QString nome;

    explicit ContaGoogle(const QString &nomeCompleto)
        : nome(nomeCompleto)
    {
        // The system picks the port here, so settings() gives usable addresses only after this
        // call.
        server.start(QStringLiteral("127.0.0.1"), 0);
        server.route("POST", QStringLiteral("/token"), [](HttpRequest) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::json({{QStringLiteral("access_token"), QStringLiteral("at")},
                                          {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
        });
        // The handler captures `this` to read the name, so the object has to stay where it was
        // constructed for as long as the server runs.
        server.route("GET", QStringLiteral("/userinfo"), [this](HttpRequest) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::json({{QStringLiteral("sub"), QStringLiteral("77")},
                                          {QStringLiteral("email"), QStringLiteral("maria@example.com")},
                                          {QStringLiteral("email_verified"), true},
                                          {QStringLiteral("name"), nome}});
        });
    }
    // Only the token and userinfo addresses lead to the local server. The authorization address is
    // never fetched, because the opener just reads the query attached to it.
    QJsonObject settings() const
    {
        const QString base = server.baseUrl().toString();
        return {{QStringLiteral("google_client_id"), QStringLiteral("client.test")},
                {QStringLiteral("google_authorization_endpoint"), QStringLiteral("https://contas.example/auth")},
                {QStringLiteral("google_token_endpoint"), base + QStringLiteral("/token")},
                {QStringLiteral("google_userinfo_endpoint"), base + QStringLiteral("/userinfo")}};
    }
    // Plays the user's consent: it takes the redirect address out of the request, fully decoded so
    // that it is a usable URL again, and calls it with a code. The state value is handed back as
    // received, because OAuth clients use it to match the answer to their request.
    GoogleOAuth::BrowserOpener opener()
    {
        return [this](QUrl url) -> QCoro::Task<bool> {
            const QUrlQuery pedido(url);
            QUrl volta(pedido.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
            volta.setQuery({{QStringLiteral("code"), QStringLiteral("c")},
                            {QStringLiteral("state"), pedido.queryItemValue(QStringLiteral("state"))}});
            // The request is started and not awaited. The opener only reports that the browser
            // opened, while the code reaches the backend separately through the redirect.
            browser.get(QNetworkRequest(volta));
            co_return true;
        };
    }
};

} // namespace

class TestLoginTela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorTranslation_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("mostrada");

        const AppLocalizations &pt = catalogue("pt_BR");
        const AppLocalizations &en = catalogue("en_US");
        // The text also contains "network", which has a message of its own, so this row fixes the
        // order: the internal-error rule has to be tested first.
        QTest::newRow("internal error wins") << "pt_BR" << "Erro: An internal error has occurred. [ network ]"
                                             << pt.loginErrCreds();
        // In Portuguese an unknown user and a wrong password end in the same message, so the
        // screen does not tell which of the two was wrong. The invalid-credential text matches no
        // rule and is shown as it came.
        QTest::newRow("pt user not found") << "pt_BR" << pt.authErrUserNotFound() << pt.loginErrCreds();
        QTest::newRow("pt wrong password") << "pt_BR" << pt.authErrWrongPass() << pt.loginErrCreds();
        QTest::newRow("pt invalid credential unchanged") << "pt_BR" << pt.authErrInvalidCreds()
                                                         << pt.authErrInvalidCreds();
        QTest::newRow("pt too many") << "pt_BR" << pt.authErrTooManyReqs() << pt.loginErrTooMany();
        // The English wording of these two failures matches no rule and passes through unchanged.
        // The end-to-end result for en_US in wrongPasswordByLanguage depends on this.
        QTest::newRow("en wrong password unchanged") << "en_US" << en.authErrWrongPass() << en.authErrWrongPass();
        QTest::newRow("en user not found unchanged") << "en_US" << en.authErrUserNotFound() << en.authErrUserNotFound();
        // The code is recognised inside a longer text, and this happens before the bracketed parts
        // would be removed.
        QTest::newRow("code invalid-email") << "en_US" << "Erro: [auth/invalid-email] bad" << en.loginErrFormat();
        // Upper-case BLOCKED shows that the comparison ignores case. This row and the Portuguese
        // too-many-requests row share one message.
        QTest::newRow("blocked") << "en_US" << "We have BLOCKED this device" << en.loginErrTooMany();
        QTest::newRow("disabled") << "pt_BR" << "Erro: user-disabled" << pt.loginErrDisabled();
        QTest::newRow("sem conexão") << "pt_BR" << "Sem conexão" << pt.loginErrNetwork();
        QTest::newRow("popup closed") << "en_US" << "popup_closed_by_user" << en.loginErrCancel();
        // Nothing matches: bracketed parts and lower-case "erro:" go.
        QTest::newRow("bracketed code removed") << "pt_BR" << "[firebase/unknown] erro: algo estranho [x]"
                                                << "algo estranho";
        // Removing "[c]" leaves the blank on each side of it, hence the two blanks in a row. Only
        // the ends are trimmed, and the capitalised prefix is kept.
        QTest::newRow("capital Erro stays") << "pt_BR" << " Erro: falha [c] rara " << "Erro: falha  rara";
        // The time-out text must come through untouched, since googleWaitCountsDownAndTimesOut
        // compares the message bar with exactly this text.
        QTest::newRow("time-out text") << "en_US" << en.loginTimeout() << en.loginTimeout();
    }

    void errorTranslation()
    {
        QFETCH(QString, locale);
        QFETCH(QString, mensagem);
        QFETCH(QString, mostrada);
        // The translation is a static function of the message and the catalogue, so no app or page
        // is needed to test it.
        QCOMPARE(LoginTelaState::traduzirErro(mensagem, catalogue(qPrintable(locale))), mostrada);
    }

    void googleRedirect_data()
    {
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sobrenome");
        // The result is one string, a marker followed by address and full name, with "||" between
        // the pieces. Here the name piece is present but empty.
        QTest::newRow("no name") << "REDIRECT_TO_REGISTER||a@b.com||" << "a@b.com" << "" << "";
        QTest::newRow("one word") << "REDIRECT_TO_REGISTER||a@b.com||Maria" << "a@b.com" << "Maria" << "";
        // The name is split at the first blank: the first word is the given name and everything
        // after it, "da Silva", the surname.
        QTest::newRow("three words") << "REDIRECT_TO_REGISTER||a@b.com||Maria da Silva" << "a@b.com" << "Maria"
                                     << "da Silva";
        // With the pieces absent, the reader has to return empty fields instead of reaching past
        // the end of the list.
        QTest::newRow("no pieces") << "REDIRECT_TO_REGISTER" << "" << "" << "";
    }

    void googleRedirect()
    {
        QFETCH(QString, resultado);
        const LoginTelaState::DadosCadastro d = LoginTelaState::lerRedirecionamento(resultado);
        // QTEST compares the value with the column of that name in the current data row, so the
        // three expectations need no QFETCH.
        QTEST(d.email, "email");
        QTEST(d.nome, "nome");
        QTEST(d.sobrenome, "sobrenome");
    }

    void emptyFieldsSendNothing()
    {
        test::Fixture fixture;
        LoginTelaState s;
        s.setApp(fixture.app.get());
        s.setPageId(fixture.app->navigator()->pushNamed(QStringLiteral("/login")));
        const AppLocalizations &pt = catalogue("pt_BR");

        s.setEmail(QStringLiteral("ana@example.com"));
        // Only the password is missing. The message is there as soon as the call returns and the
        // busy flag is not set, so the check comes before any request.
        s.loginEmail();
        QCOMPARE(fixture.app->messages()->text(), pt.loginErrEmptyFields());
        QVERIFY(!s.loading());

        s.setEmail(QString());
        // The password reset needs just the address, so an empty one gets a message of its own
        // instead of the general empty-fields text.
        s.esqueciMinhaSenha();
        QCOMPARE(fixture.app->messages()->text(), pt.loginForgotTypeEmail());
        QCOMPARE(fixture.app->messages()->kind(), MessageBarService::Error);
    }

    void blankEmailIsSentAndItsErrorShown()
    {
        Tela t;
        // Three blanks are not an empty field to the screen. The address passes the empty check,
        // goes out to the backend and is refused there.
        t.state.setEmail(QStringLiteral("   "));
        t.state.setSenha(QStringLiteral("Senha!1"));
        t.state.loginEmail();
        QTRY_VERIFY(!t.state.loading());
        QCOMPARE(t.messages().kind(), MessageBarService::Error);
        // The prefix is still in place, so this failure matched none of the translation rules and
        // shows the capital "Erro:" that the fallback keeps.
        QVERIFY(t.messages().text().startsWith(QStringLiteral("Erro: ")));
        QVERIFY(!t.backend().auth().currentUser());
    }

    void wrongPasswordByLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("pt_BR") << "pt_BR" << catalogue("pt_BR").loginErrCreds();
        QTest::newRow("en_US") << "en_US" << catalogue("en_US").authErrWrongPass();
    }

    void wrongPasswordByLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, mostrada);
        Tela t(locale);
        // The account is verified, so the wrong password is the one reason left for the sign-in to
        // fail.
        t.criarConta(QStringLiteral("ana@example.com"), QStringLiteral("Certa!1"), true);
        t.state.setEmail(QStringLiteral("ana@example.com"));
        t.state.setSenha(QStringLiteral("Errada!1"));
        t.state.loginEmail();
        QTRY_VERIFY(!t.state.loading());
        QCOMPARE(t.messages().text(), mostrada);
        QCOMPARE(t.messages().kind(), MessageBarService::Error);
    }

    void cancelDuringEmailSignInStillRoutesOn()
    {
        Tela t;
        // Blanks around the address: it is sent trimmed.
        t.entrarCom(QStringLiteral("ana@example.com"), QStringLiteral("Certa!1"), true, QStringLiteral(" ana@example.com "));
        QVERIFY(t.state.loading());
        // Cancelling clears the busy flag at once but does not call back the request. The sign-in
        // still completes, opens the home page and leaves the user signed in.
        t.state.cancelarLoginManual();
        QVERIFY(!t.state.loading());
        QTRY_VERIFY(t.naHome());
        QVERIFY(t.backend().auth().currentUser());
    }

    // The accounts service stood in for: its answer arrives after the user left the page (nothing
    // happens then), or while the page is shown (its message, translated; the flag cleared).
    void signInAnswerAfterLeavingOrWhileShown_data()
    {
        QTest::addColumn<bool>("saiu");
        QTest::newRow("page left meanwhile") << true;
        QTest::newRow("page shown") << false;
    }

    void signInAnswerAfterLeavingOrWhileShown()
    {
        QFETCH(bool, saiu);
        Tela t;
        // The real services are taken over and just the e-mail sign-in is replaced, so the rest of
        // the screen behaves as in the app.
        AppServices s = AppServices::fromApp(*t.fixture.app);
        Completion<bool> responder;
        QStringList pedidos;
        // The lambda holds a copy of `responder`, yet completing the outer one releases the wait,
        // so copies share their state. The test thereby decides exactly when the answer arrives.
        s.loginEmail = [&pedidos, responder](QString email, QString, const AppLocalizations &) -> QCoro::Task<std::optional<QString>> {
            pedidos << email;
            // The awaitable is kept in a named variable, so it lives in the coroutine's frame for
            // as long as the coroutine is suspended.
            auto espera = responder.wait();
            co_await espera;
            co_return QStringLiteral("wrong-password");
        };
        t.state.setServices(std::move(s));
        t.state.setEmail(QStringLiteral(" ana@example.com "));
        t.state.setSenha(QStringLiteral("Errada!1"));
        t.state.loginEmail();
        // The service was already called, with the blanks trimmed off, by the time loginEmail()
        // returned. No event loop turn is needed before this check.
        QCOMPARE(pedidos, QStringList{QStringLiteral("ana@example.com")});
        QVERIFY(t.state.loading());
        // This takes the sign-in page off the navigator while the request is pending, so the id
        // held by the state no longer names a shown page.
        if (saiu)
            t.nav().pushNamedAndRemoveAll(QStringLiteral("/cadastro"));
        // The waiting code resumes inside this call, which is why the results are checked right
        // after it without polling.
        responder.complete(true);
        if (saiu) {
            // The busy flag stays set because an answer for a page that has gone is dropped whole,
            // including the step that clears the flag.
            QVERIFY(t.state.loading());
            QVERIFY(t.messages().text().isEmpty());
        } else {
            QVERIFY(!t.state.loading());
            // The service answered with the bare code "wrong-password", so this also shows that
            // translation applies to its text before it is displayed.
            QCOMPARE(t.messages().text(), catalogue("pt_BR").loginErrCreds());
        }
    }

    void unverifiedAddressSignsOutAndOffersResend()
    {
        Tela t;
        t.entrarCom(QStringLiteral("novo@example.com"), QStringLiteral("Certa!1"), false);
        QTRY_COMPARE(t.fixture.app->dialogs()->entries().size(), size_t(1));
        const DialogHost::Entry dialogo = t.fixture.app->dialogs()->entries().front();
        QVERIFY(dialogo.source.toString().endsWith(QLatin1String("ModalVerificacaoEmail.qml")));
        // The dialog must be left through its own actions, so it may not close on a click outside
        // it.
        QVERIFY(!dialogo.dismissible);
        QVERIFY(!t.state.loading());
        // The password was right, yet no session may remain while the address is unverified. The
        // address is kept in emailPendente for the resend.
        QVERIFY(!t.backend().auth().currentUser());
        QCOMPARE(t.state.emailPendente(), QStringLiteral("novo@example.com"));
        QCOMPARE(t.nav().topRoute(), QStringLiteral("/login"));
    }

    void resendFromVerificationDialog_data()
    {
        QTest::addColumn<bool>("contaExiste");
        QTest::newRow("sent") << true;
        QTest::newRow("account gone meanwhile") << false;
    }

    void resendFromVerificationDialog()
    {
        QFETCH(bool, contaExiste);
        Tela t;
        t.entrarCom(QStringLiteral("novo@example.com"), QStringLiteral("Certa!1"), false);
        QTRY_COMPARE(t.fixture.app->dialogs()->entries().size(), size_t(1));
        // The account is removed behind the dialog's back. Signing in comes first because
        // deleteUser() acts on the current user, and the screen has signed that user out.
        if (!contaExiste) {
            test::await(t.backend().auth().signInWithEmailAndPassword(QStringLiteral("novo@example.com"),
                                                                      QStringLiteral("Certa!1")));
            test::await(t.backend().auth().deleteUser());
        }
        const int dialogo = t.fixture.app->dialogs()->topId();
        // The dialog's id is passed along so that success can close exactly this dialog; a failure
        // leaves it open for another attempt.
        t.state.reenviarVerificacao(dialogo);
        if (contaExiste) {
            QTRY_VERIFY(!t.fixture.app->dialogs()->isOpen(dialogo));
            QCOMPARE(t.messages().kind(), MessageBarService::Success);
            QCOMPARE(t.messages().text(), catalogue("pt_BR").loginMsgResent());
            const QDir outbox(QDir(t.backend().dataDir()).filePath(QStringLiteral("outbox")));
            // Exactly one mail is expected, so neither creating the account nor the refused
            // sign-in may have sent one. The count is polled because the file may appear after the
            // message.
            QTRY_COMPARE(outbox.entryList({QStringLiteral("*.eml")}).size(), 1);
        } else {
            QTRY_VERIFY(!t.state.reenviando());
            QVERIFY(t.fixture.app->dialogs()->isOpen(dialogo));
            QCOMPARE(t.messages().kind(), MessageBarService::Error);
            QVERIFY(t.messages().text().startsWith(QStringLiteral("Erro: ")));
        }
    }

    void googleAccountWithoutProfileGoesToSignUp()
    {
        ContaGoogle google(QStringLiteral("Maria da Silva"));
        // `google` is declared first and so outlives the backend, which holds an opener and
        // addresses that point into it.
        Tela t(google.settings(), google.opener());
        t.state.loginGoogle();
        QTRY_VERIFY(!t.nav().isShown(t.state.pageId()));
        // The sign-up form replaced the sign-in screen, in social mode with the names split.
        const Navigator::Page &topo = t.nav().pages().back();
        // A depth of 1 means the form took the place of the sign-in page, so there is nothing
        // beneath it to go back to.
        QCOMPARE(t.nav().depth(), 1);
        QVERIFY(topo.source.toString().endsWith(QLatin1String("screens/login/CadastroUsuarioTela.qml")));
        // The values travel as page properties under the names defined by
        // CadastroUsuarioTelaState, which keeps the sender and the form from drifting apart.
        QCOMPARE(topo.properties.value(CadastroUsuarioTelaState::PropriedadeEmail).toString(),
                 QStringLiteral("maria@example.com"));
        QCOMPARE(topo.properties.value(CadastroUsuarioTelaState::PropriedadeNome).toString(), QStringLiteral("Maria"));
        QCOMPARE(topo.properties.value(CadastroUsuarioTelaState::PropriedadeSobrenome).toString(),
                 QStringLiteral("da Silva"));
        QCOMPARE(topo.properties.value(CadastroUsuarioTelaState::PropriedadeGoogle).toBool(), true);
        QVERIFY(!t.state.loading());
        // The account stays signed in for the completion.
        QVERIFY(t.backend().auth().currentUser());
    }

    void googleWaitCountsDownAndTimesOut()
    {
        // The browser never comes back.
        Tela t({{QStringLiteral("google_client_id"), QStringLiteral("client.test")}},
               [](QUrl) -> QCoro::Task<bool> { co_return true; });
        const AppLocalizations &pt = catalogue("pt_BR");
        t.state.loginGoogle();
        QVERIFY(t.state.loading());
        // The count shows 40 as soon as sign-in starts; the first tick comes a full second later.
        QCOMPARE(t.state.contagem(), 40);
        t.fixture.clock.advance(1000);
        QCOMPARE(t.state.contagem(), 39);
        // Thirty-eight more ticks take the count from 39 to 1, and at 39 seconds the wait must
        // still be running. This pins the limit to the fortieth second and not earlier.
        t.fixture.clock.advance(38000);
        QCOMPARE(t.state.contagem(), 1);
        QVERIFY(t.state.loading());
        // The 40-second limit ends the wait with loginTimeout, shown (it is no cancellation).
        t.fixture.clock.advance(1000);
        QVERIFY(!t.state.loading());
        QCOMPARE(t.messages().text(), pt.loginTimeout());
        // The count left after the time-out is saved and compared later. What matters is that it
        // no longer moves, not which number it stopped at.
        const int contagem = t.state.contagem();
        t.fixture.clock.advance(5000);
        QCOMPARE(t.state.contagem(), contagem); // stopped
        // Let the backend's own wait for the browser end before the profile goes.
        t.fixture.clock.advance(GoogleOAuth::kRedirectWaitMs);
    }

    void manualCountdownEndsWithCancel()
    {
        test::Fixture fixture;
        LoginTelaState s;
        s.setApp(fixture.app.get());
        s.setPageId(fixture.app->navigator()->pushNamed(QStringLiteral("/login")));
        // Starts just the countdown, with no sign-in behind it, so the end of the count is tested
        // apart from the time-out of the Google request.
        s.iniciarContagem();
        fixture.clock.advance(40000);
        QCOMPARE(s.contagem(), 0);
        // Forty ticks bring the count from 40 to 0, but the timer is still armed: reaching zero
        // does not itself end the wait.
        QCOMPARE(fixture.clock.pendingTimers(), 1);
        // The tick after 0 runs the manual cancel, which stops the countdown.
        fixture.clock.advance(1000);
        // The extra tick must not take the count to -1. With no timer pending afterwards, the
        // countdown has really stopped.
        QCOMPARE(s.contagem(), 0);
        QCOMPARE(fixture.clock.pendingTimers(), 0);
    }
};

QTEST_MAIN(TestLoginTela)
#include "tst_login_tela.moc"
