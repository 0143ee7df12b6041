// Accounts over HTTP: the verification and password-reset pages of the backend's server, and
// Google sign-in (authorization code with PKCE) against a fake provider on the loopback.

#include "AuthTestSupport.h"
#include "backend/LocalServer.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace vindral;
using namespace vindral::test;

namespace {

// A status of 0 means no HTTP answer came at all: an absent status attribute converts to 0, so a
// refused connection fails the callers' comparisons with 200 or 400.
struct Page
{
    int status = 0;
    QString body;
};

// Sends a GET when formBody is null and a form POST otherwise, then blocks until the reply
// finishes. An empty but non-null array is still posted, because the test is isNull() and not
// isEmpty().
Page fetch(const QUrl &url, const QByteArray &formBody = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    QNetworkReply *reply = nullptr;
    if (formBody.isNull()) {
        reply = nam.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        reply = nam.post(request, formBody);
    }
    QSignalSpy done(reply, &QNetworkReply::finished);
    // A reply that finished before the spy was attached will not emit finished() again, and
    // waiting for it would cost the full ten seconds. The wait spins the event loop, which the
    // request needs to make progress. A time-out is not reported here; it shows in the status and
    // body.
    if (!reply->isFinished())
        done.wait(10000);
    Page page{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QString::fromUtf8(reply->readAll())};
    reply->deleteLater();
    return page;
}

// Both values are percent-encoded because a form body gives + and & a meaning of their own:
// "nova+senha &1" travels as "nova%2Bsenha%20%261". Left raw, the + could be read as a space and
// the & would start another field.
QByteArray resetForm(const QString &code, const QString &password)
{
    return "mode=resetPassword&oobCode=" + QUrl::toPercentEncoding(code) + "&newPassword=" + QUrl::toPercentEncoding(password);
}

QString oobCode(const QString &link)
{
    return QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("oobCode"), QUrl::FullyDecoded);
}

// The encoding PKCE uses for an S256 challenge. The 32 bytes of a SHA-256 digest give 43
// characters; the one "=" that plain base64 would append is left out, so the text compares equal
// to the challenge in the URL.
QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The provider's side of the flow: the "browser" answers the authorization request at once by
// calling the redirect address, and the token and userinfo endpoints check what a real provider
// checks (the verifier against the challenge, the code, the redirect address, the access token).
struct FakeProvider
{
    // The slash, the accented letter and the plus make this code survive the trip through the
    // redirect and the token request only if both encode and decode it properly; otherwise /token
    // finds a different string and answers 400.
    const QString code = QStringLiteral("4/código+raro");
    LocalServer server;
    QNetworkAccessManager browser;
    // This and the next two fields are filled by opener() when the authorization URL is opened,
    // and the /token route compares against them. A token request that came before that would be
    // checked against empty values.
    QUrl authorizeUrl;
    QString challenge;
    QString redirectUri;
    QString answerState; // empty: the state that was sent
    QString answerError; // e.g. "access_denied"
    bool browserOpens = true;
    bool comesBack = true;
    bool emailVerified = true;
    // Counts requests as they arrive, before they are checked, so a rejected exchange counts too.
    // A test can therefore prove that no exchange was even tried.
    int tokenCalls = 0;

    // Starts the server before anything can ask for its address: port 0 lets the system pick a
    // free one, and settings() builds its endpoints from the result. The routes keep a pointer to
    // this object, so it has to outlive the accounts that call them; the tests declare the
    // provider first.
    FakeProvider()
    {
        server.start(QStringLiteral("127.0.0.1"), 0);
        server.route("POST", QStringLiteral("/token"), [this](HttpRequest r) -> QCoro::Task<HttpResponse> {
            ++tokenCalls;
            const QUrlQuery form = r.form();
            auto field = [&](const char *name) { return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded); };
            // Repeats the client's derivation: the verifier sent now, hashed and encoded, must
            // equal the challenge sent earlier with the authorization request. Sending the
            // challenge itself, or a fresh verifier, would not match.
            const QByteArray verifierHash = base64Url(QCryptographicHash::hash(field("code_verifier").toLatin1(), QCryptographicHash::Sha256));
            // One mismatch is enough for a 400, whichever field it is in. The length test holds
            // the client to 43 characters, the shortest verifier PKCE allows, since a shorter one
            // would still hash to a matching challenge.
            if (field("grant_type") != QLatin1String("authorization_code") || field("code") != code
                || field("client_id") != QLatin1String("cliente-teste") || field("redirect_uri") != redirectUri
                || field("code_verifier").size() < 43 || QString::fromLatin1(verifierHash) != challenge)
                co_return HttpResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
            co_return HttpResponse::json(QJsonObject{{QStringLiteral("access_token"), QStringLiteral("at-1")},
                                                     {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
        });
        server.route("GET", QStringLiteral("/userinfo"), [this](HttpRequest r) -> QCoro::Task<HttpResponse> {
            // "at-1" is what /token hands out, so a profile can be read only with the token from a
            // successful exchange.
            if (r.bearerToken() != QLatin1String("at-1"))
                co_return HttpResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_token")}}, 401);
            co_return HttpResponse::json(QJsonObject{{QStringLiteral("sub"), QStringLiteral("1098")},
                                                     {QStringLiteral("email"), QStringLiteral("Maria@Example.com")},
                                                     {QStringLiteral("email_verified"), emailVerified},
                                                     {QStringLiteral("name"), QStringLiteral("Maria Souza")},
                                                     {QStringLiteral("picture"), QStringLiteral("https://fotos.example/maria.jpg")}});
        });
    }

    // The authorization endpoint is an address that no server here answers: opener() takes that
    // URL instead of a browser. The other two must be real loopback routes, because the client
    // calls them itself.
    QJsonObject settings() const
    {
        return {{QStringLiteral("google_client_id"), QStringLiteral("cliente-teste")},
                {QStringLiteral("google_authorization_endpoint"), QStringLiteral("https://contas.example/o/auth")},
                {QStringLiteral("google_token_endpoint"), server.baseUrl().toString() + QStringLiteral("/token")},
                {QStringLiteral("google_userinfo_endpoint"), server.baseUrl().toString() + QStringLiteral("/userinfo")}};
    }

    // Stands in for opening a browser. It records what the client sent, then plays the user's
    // answer by requesting the redirect address with either a code or an error, plus the state.
    // The returned function holds this object's address and reads the switches at call time.
    GoogleOAuth::BrowserOpener opener()
    {
        return [this](QUrl url) -> QCoro::Task<bool> {
            authorizeUrl = url;
            const QUrlQuery sent(url);
            challenge = sent.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded);
            redirectUri = sent.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
            if (!browserOpens)
                co_return false;
            QUrlQuery back;
            if (answerError.isEmpty())
                back.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
            else
                back.addQueryItem(QStringLiteral("error"), answerError);
            back.addQueryItem(QStringLiteral("state"), answerState.isEmpty() ? sent.queryItemValue(QStringLiteral("state")) : answerState);
            QUrl redirect(redirectUri);
            redirect.setQuery(back);
            // The request is started but not awaited, so the opener returns while the redirect is
            // still under way. With comesBack off it still returns true: the browser did open, and
            // the client is left waiting for an answer.
            if (comesBack)
                browser.get(QNetworkRequest(redirect));
            co_return true;
        };
    }
};

const QString kAna = QStringLiteral("ana@example.com");

// Accounts whose action pages are served on a loopback port.
struct ServedAccounts : AccountsFixture
{
    ServedAccounts()
    {
        server.start(QStringLiteral("127.0.0.1"), 0);
        // Registered once the server is listening on its port. Links generated afterwards have to
        // carry that port, which verificationLinkWorksOnce compares.
        a.backend.registerRoutes(server);
    }
    // As a member of the derived struct it is destroyed before the base, so the server is gone
    // before the backend whose routes it carries.
    LocalServer server;
};

} // namespace

class TestAuthHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one link through its first use, a repeat and an expiry. Spaces and capitals in the
    // requested address must lead to the same account, and the client sees the new flag through
    // reload().
    void verificationLinkWorksOnce()
    {
        ServedAccounts f;
        run(f.a.auth.createUserWithEmailAndPassword(kAna, QStringLiteral("segredo1")));

        const QUrl link(run(f.a.backend.generateEmailVerificationLink(QStringLiteral(" ANA@example.com "))));
        QCOMPARE(link.port(), int(f.server.port()));
        QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("mode")), QStringLiteral("verifyEmail"));
        const Page first = fetch(link);
        QCOMPARE(first.status, 200);
        QVERIFY(first.body.contains(QStringLiteral("E-mail verificado")));
        QVERIFY(first.body.contains(kAna));
        QVERIFY(run(f.a.auth.reload()).emailVerified);

        const Page again = fetch(link);
        QCOMPARE(again.status, 400);
        QVERIFY(again.body.contains(QStringLiteral("inválido ou já foi usado")));

        const QUrl late(run(f.a.backend.generateEmailVerificationLink(kAna)));
        // Advances by exactly the lifetime, so the limit itself already counts as expired: a code
        // is good for less than kVerifyEmailCodeLifetimeMs, not up to and including it.
        f.clock.advance(AuthBackend::kVerifyEmailCodeLifetimeMs);
        const Page expired = fetch(late);
        QCOMPARE(expired.status, 400);
        QVERIFY(expired.body.contains(QStringLiteral("expirou")));

        QUrl unknownMode = link;
        unknownMode.setQuery(QStringLiteral("mode=outro&oobCode=x"));
        QCOMPARE(fetch(unknownMode).status, 400);
    }

    // Covers the whole life of a reset code: opening the form and a refused password leave it
    // usable, a successful change uses it up, and age ends it.
    void resetFormSetsPasswordOnce()
    {
        ServedAccounts f;
        // The & in the address shows whether the page escapes it: the body must hold "&amp;" and
        // must not hold the raw address. The apostrophe is expected unchanged.
        const QString email = QStringLiteral("o'brien&co@example.com");
        run(f.a.auth.createUserWithEmailAndPassword(email, QStringLiteral("antiga1")));
        run(f.a.auth.signOut());

        const QUrl link(run(f.a.backend.generatePasswordResetLink(email)));
        const QString code = oobCode(link.toString());
        const Page form = fetch(link);
        QCOMPARE(form.status, 200);
        QVERIFY(form.body.contains(QStringLiteral("o'brien&amp;co@example.com")));
        QVERIFY(!form.body.contains(email));
        QVERIFY(form.body.contains(QStringLiteral("method=\"post\"")));
        QVERIFY(form.body.contains(QStringLiteral("value=\"%1\"").arg(code)));

        const QUrl action = f.server.baseUrl().resolved(QUrl(QStringLiteral("/auth/action")));
        const Page weak = fetch(action, resetForm(code, QStringLiteral("12345")));
        QCOMPARE(weak.status, 400);
        QVERIFY(weak.body.contains(QStringLiteral("pelo menos 6 caracteres")));
        QVERIFY(weak.body.contains(QStringLiteral("newPassword"))); // the form again; the code is still good

        // The plus, the space and the & must arrive intact through the form, otherwise the sign-in
        // below with the same string would fail.
        const QString newPassword = QStringLiteral("nova+senha &1");
        const Page done = fetch(action, resetForm(code, newPassword));
        QCOMPARE(done.status, 200);
        QVERIFY(done.body.contains(QStringLiteral("Senha alterada")));
        QCOMPARE(errorOf(f.a.auth.signInWithEmailAndPassword(email, QStringLiteral("antiga1"))), QStringLiteral("wrong-password"));
        QVERIFY(errorOf(f.a.auth.signInWithEmailAndPassword(email, newPassword)).isEmpty());

        const Page reused = fetch(action, resetForm(code, QStringLiteral("outra123")));
        QCOMPARE(reused.status, 400);
        QVERIFY(reused.body.contains(QStringLiteral("inválido ou já foi usado")));
        // The refused second use must not have stored "outra123"; the password set by the first
        // use still signs in.
        QVERIFY(errorOf(f.a.backend.signInWithPassword(email, newPassword)).isEmpty());

        QUrl hostile = action;
        // %3Cscript%3E decodes to a script tag. The page for a bad code must answer 400 without
        // repeating that tag as markup.
        hostile.setQuery(QStringLiteral("mode=resetPassword&oobCode=%3Cscript%3E"));
        const Page refused = fetch(hostile);
        QCOMPARE(refused.status, 400);
        QVERIFY(!refused.body.contains(QStringLiteral("<script>")));

        const QUrl late(run(f.a.backend.generatePasswordResetLink(email)));
        f.clock.advance(AuthBackend::kPasswordResetCodeLifetimeMs);
        QVERIFY(fetch(late).body.contains(QStringLiteral("expirou")));
        // The expiry is checked on the POST as well as on the page, so a form opened in time
        // cannot be sent after the code has run out.
        QCOMPARE(fetch(action, resetForm(oobCode(late.toString()), QStringLiteral("outra123"))).status, 400);
    }

    // Checks the authorization request, the exchange and the resulting account in turn. A finished
    // sign-in already proves the verifier, because /token answers 400 to a wrong one.
    void googleSignInWithPkce()
    {
        FakeProvider provider;
        AccountsFixture f(provider.settings(), provider.opener());
        // Attached after the accounts exist, so it counts just what the sign-in causes: one change
        // of state, without an intermediate one.
        QSignalSpy state(&f.a.auth, &Auth::authStateChanged);

        const AuthUser user = run(f.a.auth.signInWithGoogle());
        const QUrlQuery sent(provider.authorizeUrl);
        QCOMPARE(provider.authorizeUrl.host(), QStringLiteral("contas.example"));
        QCOMPARE(sent.queryItemValue(QStringLiteral("client_id")), QStringLiteral("cliente-teste"));
        QCOMPARE(sent.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
        QCOMPARE(sent.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("email profile"));
        QCOMPARE(sent.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QCOMPARE(QUrl(provider.redirectUri).host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(provider.tokenCalls, 1);

        QCOMPARE(user.email, QStringLiteral("maria@example.com"));
        QVERIFY(user.emailVerified);
        QCOMPARE(user.providers, QStringList{QStringLiteral("google.com")});
        QCOMPARE(user.displayName, QStringLiteral("Maria Souza"));
        QCOMPARE(user.photoURL, QStringLiteral("https://fotos.example/maria.jpg"));
        QCOMPARE(f.a.auth.currentUser()->uid, user.uid);
        QCOMPARE(state.count(), 1);
        // No password on this account; a second Google sign-in finds it by its address.
        QCOMPARE(errorOf(f.a.backend.signInWithPassword(QStringLiteral("maria@example.com"), QStringLiteral("qualquer1"))),
                 QStringLiteral("invalid-credential"));
        QCOMPARE(run(f.a.auth.signInWithGoogle()).uid, user.uid);
    }

    // The situation is a key that googleSignInRefused compares as text to set one switch. A
    // misspelt key would leave the provider cooperative, the sign-in would succeed and the row
    // would fail on an empty code.
    void googleSignInRefused_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("code");
        QTest::newRow("no client id") << "unconfigured" << "operation-not-allowed";
        QTest::newRow("browser cannot open") << "no browser" << "operation-not-allowed";
        QTest::newRow("state of another request") << "wrong state" << "invalid-credential";
        QTest::newRow("user declines") << "declined" << "canceled";
        QTest::newRow("browser never comes back") << "abandoned" << "canceled";
        QTest::newRow("address not verified by the provider") << "unverified" << "invalid-credential";
    }

    void googleSignInRefused()
    {
        QFETCH(QString, situation);
        QFETCH(QString, code);
        QTemporaryDir dir;
        VirtualClock clock;
        FakeProvider provider;
        QJsonObject settings = provider.settings();
        if (situation == QLatin1String("unconfigured"))
            settings.insert(QStringLiteral("google_client_id"), QString());
        provider.browserOpens = situation != QLatin1String("no browser");
        provider.answerState = situation == QLatin1String("wrong state") ? QStringLiteral("forjado") : QString();
        provider.answerError = situation == QLatin1String("declined") ? QStringLiteral("access_denied") : QString();
        provider.comesBack = situation != QLatin1String("abandoned");
        provider.emailVerified = situation != QLatin1String("unverified");
        // Declared after the directory, clock and provider so that it is destroyed before them;
        // the opener points into the provider, and the clock is advanced below while the sign-in
        // waits.
        Accounts a(dir.path(), clock, settings, provider.opener());

        QString failure;
        bool done = false;
        // The coroutine reaches the locals through the closure's references, so the closure has a
        // name and lives beyond the call; a temporary would be gone after the first suspension. An
        // exception other than BackendError leaves done false, and the test then fails on the
        // wait.
        auto attempt = [&]() -> QCoro::Task<> {
            try {
                co_await a.auth.signInWithGoogle();
            } catch (const BackendError &e) {
                failure = e.code();
            }
            done = true;
        };
        auto running = attempt();
        if (situation == QLatin1String("abandoned")) {
            // One turn of the event loop lets the attempt settle into its wait for the redirect.
            // It must still be pending before the virtual clock jumps, which shows that the time
            // limit ends it and no real waiting is needed.
            QTest::qWait(0);
            QVERIFY(!done);
            clock.advance(GoogleOAuth::kRedirectWaitMs);
        }
        QTRY_VERIFY(done);
        QCOMPARE(failure, code);
        QVERIFY(!a.auth.currentUser());
        if (situation == QLatin1String("wrong state"))
            QCOMPARE(provider.tokenCalls, 0); // the code of a forged redirect is never exchanged
    }

    void googleSignInJoinsPasswordAccount_data()
    {
        QTest::addColumn<bool>("verifiedBefore");
        QTest::newRow("verified address keeps its password") << true;
        QTest::newRow("unverified address loses its password") << false;
    }

    // An existing password account and a Google sign-in with the same address become one account
    // with the old uid. Whether the password survives depends on whether the address was verified
    // before: if so, both providers stay; if not, "google.com" alone remains.
    void googleSignInJoinsPasswordAccount()
    {
        QFETCH(bool, verifiedBefore);
        FakeProvider provider;
        AccountsFixture f(provider.settings(), provider.opener());
        const QString email = QStringLiteral("maria@example.com");
        const AuthUser created = run(f.a.auth.createUserWithEmailAndPassword(email, QStringLiteral("segredo1")));
        if (verifiedBefore)
            run(f.a.backend.applyActionCode(oobCode(run(f.a.backend.generateEmailVerificationLink(email)))));
        // Opened on the same directory before the Google sign-in, so it picks up the stored
        // session. Afterwards its reload() works only if the password was kept; losing the
        // password also ends the sessions opened with it.
        Accounts other(f.dir.path(), f.clock); // a second client, still signed in with the password

        const AuthUser joined = run(f.a.auth.signInWithGoogle());
        QCOMPARE(joined.uid, created.uid);
        QVERIFY(joined.emailVerified);
        QCOMPARE(joined.displayName, QStringLiteral("Maria Souza"));
        const QStringList expected = verifiedBefore ? QStringList{QStringLiteral("password"), QStringLiteral("google.com")}
                                                    : QStringList{QStringLiteral("google.com")};
        QCOMPARE(joined.providers, expected);
        QCOMPARE(errorOf(f.a.backend.signInWithPassword(email, QStringLiteral("segredo1"))).isEmpty(), verifiedBefore);
        QCOMPARE(errorOf(other.auth.reload()).isEmpty(), verifiedBefore);
    }
};

// No window is needed, so a QCoreApplication is enough. The moc include has to follow because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAuthHttp)
#include "tst_auth_http.moc"
