// Accounts end to end through the screens' state against the embedded backend: sign up, open
// the verification link of the e-mail in the outbox, sign in and reach the manager's home; and
// the sign-up's other endings (address in use, completion of a signed-in social account, leaving
// a social sign-up).

#include "CadastroTestSupport.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "screens/login/CadastroUsuarioTelaState.h"
#include "screens/login/LoginTelaState.h"
#include "shell/AppContext.h"
#include "shell/AuthService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using namespace vindral;

namespace {

// Drives the state objects of the sign-up and sign-in screens as the pages would: set the app, set
// the page id returned by the navigator, fill the fields, trigger the action. The actions run
// asynchronously, so the tests wait with QTRY macros on the route or on salvando() before they
// read the account, the usuarios document or the message bar. Each test builds its own Perfil,
// which couples a fixture with its enabled backend. The password reset test bypasses the screens
// and speaks HTTP to the link taken from the queued mail.
const QString Email = QStringLiteral("ana@example.com");
const QString Senha = test::SenhaForte;

// The Brazilian Portuguese texts, to compare a message on the bar with its translation instead of
// a copied literal.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

// The shared valid form, with blanks around the name and the address: both are sent trimmed.
void preencher(CadastroUsuarioTelaState &s)
{
    // The shared form is filled first and the name set after it, so that the name with blanks is
    // the value left on the form.
    test::preencherCadastro(s, QStringLiteral(" ") + Email);
    s.setNome(QStringLiteral(" Ana "));
}

// The full paths of the .eml files in the outbox below the backend's data directory, sorted by
// name. A directory that does not exist yet gives an empty list, so this can be polled before the
// first mail is written.
QStringList emailsNaSaida(const Backend &b)
{
    const QDir outbox(QDir(b.dataDir()).filePath(QStringLiteral("outbox")));
    QStringList files;
    for (const QString &name : outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
        files.append(outbox.filePath(name));
    return files;
}

// The verification link of an .eml: its body parts are base64; the link is the anchor's target.
QUrl linkDeVerificacao(const QString &emlPath)
{
    QFile file(emlPath);
    // An unreadable file gives an empty URL, as does a mail without the link; the caller checks
    // for both at once.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray eml = file.readAll();
    // A part's body starts after the blank line that follows its base64 header. The character
    // class includes CR and LF because encoded bodies are wrapped, and the match ends at the first
    // character outside it, such as the hyphen of a part boundary.
    static const QRegularExpression parte(QStringLiteral("base64\\r\\n\\r\\n([A-Za-z0-9+/=\\r\\n]+)"));
    static const QRegularExpression ancora(QStringLiteral("href=\"([^\"]*mode=verifyEmail[^\"]*)\""));
    // A mail can hold several encoded parts; each is decoded and searched until one has the
    // anchor. Line breaks inside the captured text do no harm, since fromBase64() skips characters
    // outside its alphabet by default.
    for (auto it = parte.globalMatch(QString::fromLatin1(eml)); it.hasNext();) {
        const QString html = QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
        const QRegularExpressionMatch m = ancora.match(html);
        // The ampersands between query items are written as &amp; in the attribute. Left so, the
        // second item's name would begin with "amp;" and the code could not be read.
        if (m.hasMatch())
            return QUrl(m.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    }
    return {};
}

// A fixture with its backend switched on. The fixture must be declared before the reference:
// members are initialised in declaration order, and enableBackend() needs the fixture complete.
struct Perfil
{
    test::Fixture fixture;
    Backend &backend;
    Perfil()
        : backend(fixture.enableBackend())
    {
    }
    Navigator &nav() { return *fixture.app->navigator(); }
    AuthService &auth() { return *fixture.app->authService(); }
    // Reads the profile through adminDb(), so the check does not depend on the access rights of
    // the account signed in at that moment.
    QVariantMap documento(const QString &uid)
    {
        return test::await(backend.adminDb().collection(QStringLiteral("usuarios")).doc(uid).get()).data();
    }
};

} // namespace

class TestContaFluxo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signUpVerifySignInReachesHome()
    {
        Perfil p;
        p.nav().pushNamed(QStringLiteral("/login"));

        // Sign up from the sign-in screen's link.
        CadastroUsuarioTelaState cadastro;
        cadastro.setApp(p.fixture.app.get());
        cadastro.setPageId(p.nav().pushNamed(QStringLiteral("/cadastro")));
        preencher(cadastro);
        cadastro.cadastrar();
        // The flag is already set when cadastrar() returns, before the event loop runs again; a
        // form can thus block a second submission at once.
        QVERIFY(cadastro.salvando());
        QTRY_COMPARE(p.nav().topRoute(), QStringLiteral("/"));
        // Two pages were open, /login and /cadastro. A depth of 1 shows that the new route
        // replaced both, so going back cannot return to the form.
        QCOMPARE(p.nav().depth(), 1);
        QVERIFY(!cadastro.salvando());

        const std::optional<AuthUser> user = p.auth().currentUser();
        QVERIFY(user);
        // Sign-up leaves the user signed in, but with the address not yet verified.
        QVERIFY(!user->emailVerified);
        const QVariantMap doc = p.documento(user->uid);
        QCOMPARE(doc.value("email").toString(), Email);
        // First name and surname are stored as one field: " Ana " is trimmed, then joined with the
        // surname from the shared form.
        QCOMPARE(doc.value("nome").toString(), QStringLiteral("Ana Souza"));
        QCOMPARE(doc.value("documento").toString(), QStringLiteral("52998224725"));
        QCOMPARE(doc.value("telefone").toString(), QStringLiteral("+5511987654321"));
        QCOMPARE(doc.value("tipo_conta").toString(), QStringLiteral("fisica"));
        QCOMPARE(doc.value("aceitou_termos").toBool(), true);
        QCOMPARE(doc.value("versao_termos").toString(), QStringLiteral("1.0"));
        // The time differs from run to run, so the check is that a real date and time was stored,
        // not a string.
        QCOMPARE(doc.value("data_aceite_termos").typeId(), QMetaType::QDateTime);
        QCOMPARE(doc.value("pais").toString(), QStringLiteral("brasil"));
        QCOMPARE(doc.value("idioma_ui").toString(), QStringLiteral("pt_BR"));
        QCOMPARE(doc.value("language_code_padrao").toString(), QStringLiteral("pt_BR"));

        // The verification e-mail reaches the outbox; its link is opened in a browser.
        QTRY_COMPARE(emailsNaSaida(p.backend).size(), 1);
        // first() needs a non-empty list, which the wait above has ensured.
        const QUrl link = linkDeVerificacao(emailsNaSaida(p.backend).first());
        QVERIFY2(link.isValid() && !link.isEmpty(), "no verification link in the e-mail");
        QNetworkAccessManager nam;
        // A plain GET of the link is enough to verify the address; the sign-in below depends on
        // it.
        QCOMPARE(test::fetch(nam, QNetworkRequest(link)).status, 200);

        // Signed out (as the verification screen leaves it), then in again on the sign-in screen.
        test::await(p.auth().logout());
        LoginTelaState login;
        login.setApp(p.fixture.app.get());
        // The sign-in screen becomes the sole page, so the depth of 1 after signing in means that
        // /dashboard took its place.
        login.setPageId(p.nav().pushNamedAndRemoveAll(QStringLiteral("/login")));
        login.setEmail(Email);
        login.setSenha(Senha);
        login.loginEmail();
        QTRY_COMPARE(p.nav().topRoute(), QStringLiteral("/dashboard"));
        QCOMPARE(p.nav().depth(), 1);
        // The flag was false after sign-up; the new sign-in brings the verified state into the
        // session.
        QVERIFY(p.auth().currentUser()->emailVerified);
    }

    // The reset e-mail's link opens its page in the e-mail's language, and the page holds a new
    // password to the application's rule (a refused one leaves the link usable) and stores it as
    // the sign-in sends it, without blanks at its ends.
    void passwordResetPage_data()
    {
        QTest::addColumn<QString>("pedida");
        QTest::addColumn<QString>("idioma");
        QTest::newRow("Portuguese") << "pt" << "pt";
        QTest::newRow("English") << "en" << "en";
        QTest::newRow("Spanish") << "es" << "es";
        // A language other than the three above falls back to Portuguese, in the link as well as
        // on the page.
        QTest::newRow("unknown: Portuguese") << "fr" << "pt";
    }

    void passwordResetPage()
    {
        QFETCH(QString, pedida);
        QFETCH(QString, idioma);
        Perfil p;
        // The account is made with the old password straight in the auth backend, without the
        // sign-up screen.
        test::await(p.backend.authBackend().createUser(Email, QStringLiteral("Antiga!1")));
        test::await(p.backend.functionsClient().call(QStringLiteral("customPasswordResetEmail"),
                                                     QVariantMap{{"email", Email}, {"lang", pedida}}));
        // Reads the mail from its queue document, where the HTML is plain text; no .eml has to be
        // decoded here.
        const auto mails = test::await(p.backend.adminDb().collection(QStringLiteral("mail")).get());
        QCOMPARE(mails.size(), 1);
        const QString html = mails.docs().first().data().value("message").toMap().value("html").toString();
        const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(html);
        QVERIFY(href.hasMatch());
        const QUrl link(href.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
        QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("lang")), idioma);

        const AppLocalizations &l = AppLocalizations::lookup(idioma);
        QNetworkAccessManager nam;
        const test::HttpReply form = test::fetch(nam, QNetworkRequest(link));
        QCOMPARE(form.status, 200);
        QVERIFY(QString::fromUtf8(form.body).contains(l.authPageResetTitle().toHtmlEscaped()));
        // The locale name may have an underscore where an HTML language tag has a hyphen: pt_BR is
        // expected as pt-BR.
        QVERIFY(form.body.contains("lang=\"" + l.localeName().replace(u'_', u'-').toUtf8() + '"'));

        // The form posts to the link's address without its query; mode, code and language travel
        // in the body instead.
        const QUrl action = link.adjusted(QUrl::RemoveQuery);
        // Taken fully decoded because it is encoded again for the body; otherwise an escape such
        // as %2B would turn into %252B and the code would not match.
        const QString code = QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"), QUrl::FullyDecoded);
        auto post = [&](const QString &senha) {
            QNetworkRequest request(action);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
            // Percent-encoding keeps the blanks of the second password as %20, so the server
            // receives them and has to remove them itself.
            const QByteArray body = "mode=resetPassword&oobCode=" + QUrl::toPercentEncoding(code) + "&lang="
                                    + QUrl::toPercentEncoding(idioma) + "&newPassword=" + QUrl::toPercentEncoding(senha);
            return test::fetch(nam, request, "POST", body);
        };
        // Long enough for the backend, but without a capital letter or a special character.
        const test::HttpReply fraca = post(QStringLiteral("fraquinha"));
        QCOMPARE(fraca.status, 400);
        QVERIFY(QString::fromUtf8(fraca.body).contains(l.authErrPassReqs().toHtmlEscaped()));
        QVERIFY(fraca.body.contains("newPassword")); // the form again: the link still works
        // Strong only once its blanks are gone is strong too: it is stored without them.
        const test::HttpReply feita = post(QStringLiteral(" Nova!Senha1 "));
        // The same code is accepted here after the refused attempt: a password that fails the rule
        // does not use it up.
        QCOMPARE(feita.status, 200);
        QVERIFY(QString::fromUtf8(feita.body).contains(l.authPageResetDoneTitle().toHtmlEscaped()));
        QVERIFY(test::await(p.backend.auth().signInWithEmailAndPassword(Email, QStringLiteral("Nova!Senha1"))).uid.size());
    }

    void addressInUseKeepsTheForm()
    {
        Perfil p;
        test::await(p.backend.auth().createUserWithEmailAndPassword(Email, Senha));
        // Creating the account also signs it in. Signing out first makes the screen run an
        // ordinary sign-up, which then meets the address in use.
        test::await(p.auth().logout());
        CadastroUsuarioTelaState cadastro;
        cadastro.setApp(p.fixture.app.get());
        cadastro.setPageId(p.nav().pushNamed(QStringLiteral("/cadastro")));
        preencher(cadastro);
        cadastro.cadastrar();
        // A failed sign-up changes no route, so the end of saving is what can be waited for.
        QTRY_VERIFY(!cadastro.salvando());
        QCOMPARE(p.fixture.app->messages()->kind(), MessageBarService::Error);
        QCOMPARE(p.fixture.app->messages()->text(), pt().authErrEmailInUse());
        QCOMPARE(p.nav().topRoute(), QStringLiteral("/cadastro"));
        // The blanks are still there: trimming applies to what is sent, not to what the user
        // typed.
        QCOMPARE(cadastro.nome(), QStringLiteral(" Ana "));
    }

    void socialModeCompletesTheSignedInAccount()
    {
        Perfil p;
        // The account stays signed in, since social mode adds a profile to the current account
        // instead of creating one. No password is entered on the form.
        const AuthUser conta = test::await(p.backend.auth().createUserWithEmailAndPassword(Email, Senha));
        CadastroUsuarioTelaState cadastro;
        cadastro.setApp(p.fixture.app.get());
        cadastro.setPageId(p.nav().pushNamed(QStringLiteral("/cadastro")));
        cadastro.setEmailInicial(Email);
        cadastro.setNomeInicial(QStringLiteral("Ana"));
        cadastro.setIsGoogle(true);
        cadastro.setSobrenome(QStringLiteral("Souza"));
        cadastro.escolherPais(QStringLiteral("other"));
        cadastro.setNomePais(QStringLiteral(" Peru "));
        cadastro.editarDocumento(QStringLiteral("12345"));
        cadastro.aplicarDdiCustom(QStringLiteral("+51"));
        cadastro.editarTelefone(QStringLiteral("987654321"));
        cadastro.escolherTipoConta(QStringLiteral("juridica"));
        // Entered once more after the account type changed, so the number on the form belongs to
        // the type that is submitted.
        cadastro.editarDocumento(QStringLiteral("12345"));
        cadastro.setTermosAceitos(true);
        cadastro.cadastrar();
        QTRY_COMPARE(p.nav().topRoute(), QStringLiteral("/"));
        const QVariantMap doc = p.documento(conta.uid);
        QCOMPARE(doc.value("email").toString(), Email);
        QCOMPARE(doc.value("tipo_conta").toString(), QStringLiteral("juridica"));
        // The custom dialling code is put in front of the number: +51 and 987654321.
        QCOMPARE(doc.value("telefone").toString(), QStringLiteral("+51987654321"));
        // The typed country name is stored, trimmed, and not the choice "other".
        QCOMPARE(doc.value("pais").toString(), QStringLiteral("Peru"));
        QCOMPARE(doc.value("idioma_ui").toString(), QStringLiteral("en_US"));
        QCOMPARE(doc.value("aceitou_termos").toBool(), true);
    }

    void leavingSocialSignUpSignsOut_data()
    {
        QTest::addColumn<bool>("comTelaAbaixo");
        QTest::newRow("replaced the sign-in screen") << false;
        QTest::newRow("on top of another screen") << true;
    }

    void leavingSocialSignUpSignsOut()
    {
        QFETCH(bool, comTelaAbaixo);
        Perfil p;
        // No sign-out follows, so the screen opens with an account signed in, and leaving it has
        // something to sign out.
        test::await(p.backend.auth().createUserWithEmailAndPassword(Email, Senha));
        if (comTelaAbaixo)
            p.nav().pushNamed(QStringLiteral("/outra"));
        CadastroUsuarioTelaState cadastro;
        cadastro.setApp(p.fixture.app.get());
        cadastro.setPageId(p.nav().pushNamed(QStringLiteral("/cadastro")));
        cadastro.setIsGoogle(true);
        cadastro.cancelarEVoltar();
        QTRY_VERIFY(!p.nav().isShown(cadastro.pageId()));
        QVERIFY(!p.auth().currentUser());
        // With a screen below, leaving returns to it; with none, /login is opened so that the user
        // is not left without a page. The depth is 1 in both cases.
        QCOMPARE(p.nav().topRoute(), comTelaAbaixo ? QStringLiteral("/outra") : QStringLiteral("/login"));
        QCOMPARE(p.nav().depth(), 1);
    }
};

QTEST_MAIN(TestContaFluxo)
#include "tst_conta_fluxo.moc"
