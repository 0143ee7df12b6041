// The authentication service over the embedded backend: messages of failed operations, the
// password rule, invitations turned into access grants (verified addresses only), account
// deletion that a refusal leaves whole, and the account e-mails with their one-use links.

#include "backend/Backend.h"

#include "core/VirtualClock.h"
#include "l10n/AppLocalizations.h"
#include "models/AcessoMembro.h"
#include "shell/AppContext.h"
#include "shell/AuthService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/PapelMembro.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <stdexcept>

using namespace vindral;
using namespace vindral::test;

namespace {

// Meets the password rule with a capital, a "#" and seven characters, so sign-ups that use the
// default are not refused for the password.
const QString kSenha = QStringLiteral("Senha#1");

// Expected messages are taken from the same catalogue the service receives, so rewording a
// translation does not break the comparisons that use it.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

// Member order matters: f is built first, then b turns the backend on, and then s takes the
// service from the app. Members are initialised in declaration order, so moving s above b would
// fetch the service before enableBackend() has run.
struct Env
{
    Fixture f;
    Backend &b;
    AuthService &s;
    Env()
        : b(f.enableBackend())
        , s(*f.app->authService())
    {
    }
    Navigator &nav() const { return *f.app->navigator(); }
    // Used to seed documents and to inspect results. Checks of the access rules go through b.db()
    // instead, where the signed-in user's writes can be refused.
    docdb::Database admin() const { return b.adminDb(); }

    // Signs up through the service; the new account is signed in.
    AuthUser cadastrar(const QString &email, const QString &senha = kSenha)
    {
        // The password stands between the first and the last name in this call. The two names end
        // up joined as "Ana Silva" in the profile.
        const auto msg = await(s.cadastrarCompleto(QStringLiteral("12345678900"), email, pt(), QStringLiteral("Ana"),
                                                   senha, QStringLiteral("Silva"), QStringLiteral("+5511999999999"),
                                                   QStringLiteral("fisica")));
        // The service reports failure as a message and success as no message. Throwing here stops
        // a test whose setup failed, before it dereferences a user who may not exist.
        if (msg)
            throw std::runtime_error(msg->toStdString());
        return *s.currentUser();
    }

    // Applies the code from the link directly, without going through the web page. The reload
    // comes last so that the signed-in client also learns that the address is verified.
    void verificar(const QString &email)
    {
        const QString link = await(b.authBackend().generateEmailVerificationLink(email));
        await(b.authBackend().applyActionCode(QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("oobCode"))));
        await(b.auth().reload());
    }

    // Reads with the admin handle, so the result tells whether the grant exists, not whether the
    // user may see it. A missing document gives nullopt.
    std::optional<QVariantMap> grant(const QString &obraId, const QString &uid) const
    {
        const auto snap = await(admin().doc(AcessoMembro::caminho(obraId, uid)).get());
        return snap.exists() ? std::optional<QVariantMap>(snap.data()) : std::nullopt;
    }
};

QVariantMap membro(const QString &email, const QString &funcao)
{
    return {{QStringLiteral("email"), email}, {QStringLiteral("funcao"), funcao}};
}

// The invited addresses appear twice: in membros together with their role, and in membros_emails
// as a flat list. The two are passed separately so that a test can make them disagree.
QVariantMap obra(const QString &dono, const QVariantList &membros, const QStringList &emails)
{
    return {{QStringLiteral("usuario_id"), dono}, {QStringLiteral("membros"), membros},
            {QStringLiteral("membros_emails"), QVariant(emails).toList()}};
}

// The decoded text parts of an .eml file (each part is base64).
QString corpoDoEml(const QByteArray &eml)
{
    QString texto;
    // The trailing blank line is part of the mark, so a part is found only if this is its last
    // header and the match ends exactly where the base64 text begins.
    const QByteArray marca = "Content-Transfer-Encoding: base64\r\n\r\n";
    for (qsizetype at = eml.indexOf(marca); at >= 0; at = eml.indexOf(marca, at)) {
        at += marca.size();
        // A part ends at the next boundary line, which begins with two hyphens; the last one may
        // run to the end of the file. The base64 decoder skips line breaks inside the part, and
        // the next search starts from this body.
        qsizetype end = eml.indexOf("\r\n--", at);
        if (end < 0)
            end = eml.size();
        texto += QString::fromUtf8(QByteArray::fromBase64(eml.mid(at, end - at)));
    }
    return texto;
}

// The only .eml of the outbox, decoded, and the action link in it.
QString linkDoEmail(const Backend &b)
{
    const QDir outbox(QDir(b.dataDir()).filePath(QStringLiteral("outbox")));
    const QStringList files = outbox.entryList({QStringLiteral("*.eml")});
    // With no file, or more than one, it would be unclear which message is meant, so the result is
    // empty and the caller's check of the link fails. Older messages have to be removed first.
    if (files.size() != 1)
        return {};
    QFile file(outbox.filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The raw string needs its own delimiter, because the pattern contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    static const QRegularExpression link(QStringLiteral(R"re(href="([^"]+oobCode=[^"]+)")re"));
    const QString href = link.match(corpoDoEml(file.readAll())).captured(1);
    // Inside the HTML attribute the separator is written "&amp;". Left that way, the second
    // parameter would be named "amp;oobCode" or the like and the code would not be found.
    return QString(href).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// Sleeps for an hour of the given clock. On the virtual clock that hour does not pass by itself,
// and the test moves it just as far as the resend limit, so no answer arrives.
QCoro::Task<QVariant> nuncaResponde(Clock *clock)
{
    co_await sleepFor(*clock, 3600 * 1000);
    co_return QVariant();
}

// The co_return after the throw is not reached, yet it makes this function a coroutine: the error
// is then kept in the task and appears when it is awaited, as with a real callable. Without it the
// call itself would throw.
QCoro::Task<QVariant> falhaCom(QString code, QString message)
{
    throw BackendError(code, message);
    co_return QVariant();
}

} // namespace

class TestAuthService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Together the rows draw the rule: at least six characters, an unaccented capital, and one of
    // ! @ # $ & * ~. "Ab!cd" fails with five characters, and "Abcde%" fails because % is not in
    // the set.
    void passwordRule_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("forte");
        QTest::newRow("six, capital, !") << "Abc!de" << true;
        QTest::newRow("each special") << "Ab@#$&*~" << true;
        QTest::newRow("tilde only") << "abcde~X" << true;
        QTest::newRow("no capital") << "abc!de" << false;
        QTest::newRow("no special") << "Abcdef" << false;
        QTest::newRow("five characters") << "Ab!cd" << false;
        QTest::newRow("% is not special") << "Abcde%" << false;
        QTest::newRow("? and - are not") << "Abc?-d" << false;
        QTest::newRow("accented capital") << "Ábc!de" << false;
        // The same text without the line break is accepted in the first row, so the break alone
        // must make it fail; a pattern whose end anchor tolerates a final newline would let it
        // through.
        QTest::newRow("line break") << "Abc!de\n" << false;
    }
    void passwordRule()
    {
        QFETCH(QString, senha);
        QFETCH(bool, forte);
        QCOMPARE(AuthService::isSenhaForte(senha), forte);
    }

    // The three operations treat unknown errors differently. Login separates backend errors
    // ("Erro: ") from others ("Erro desconhecido: "), sign-up uses "Erro: " for both, and Google
    // puts the code before the text.
    void errorMessages_data()
    {
        const AppLocalizations &l = pt();
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("code"); // empty: an error that is not the backend's
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        const QString m = QStringLiteral("detalhe");
        QTest::newRow("login user-not-found") << "login" << "user-not-found" << m << l.authErrUserNotFound();
        QTest::newRow("login wrong-password") << "login" << "wrong-password" << m << l.authErrWrongPass();
        QTest::newRow("login invalid-credential") << "login" << "invalid-credential" << m << l.authErrInvalidCreds();
        QTest::newRow("login too-many-requests") << "login" << "too-many-requests" << m << l.authErrTooManyReqs();
        QTest::newRow("login other code") << "login" << "user-disabled" << m << "Erro: detalhe";
        QTest::newRow("login other error") << "login" << "" << m << "Erro desconhecido: detalhe";
        QTest::newRow("signup weak-password") << "cadastro" << "weak-password" << m << l.authErrWeakPass();
        QTest::newRow("signup email-in-use") << "cadastro" << "email-already-in-use" << m << l.authErrEmailInUse();
        QTest::newRow("signup invalid-email") << "cadastro" << "invalid-email" << m << l.authErrInvalidEmail();
        QTest::newRow("signup other code") << "cadastro" << "internal" << m << "Erro: detalhe";
        QTest::newRow("signup other error") << "cadastro" << "" << m << "Erro: detalhe";
        QTest::newRow("google canceled") << "google" << "canceled" << m << l.authErrGoogleCancel();
        // Here the code is the general "internal", so the cancellation has to be recognised by the
        // text. The row for the missing plugin likewise depends on its text, as it has no code.
        QTest::newRow("google popup_closed") << "google" << "internal" << "popup_closed_by_user" << l.authErrGoogleCancel();
        QTest::newRow("google not configured") << "google" << "operation-not-allowed" << m << l.authErrGoogleClean();
        QTest::newRow("google missing plugin") << "google" << "" << "MissingPluginException(x)" << l.authErrGoogleClean();
        QTest::newRow("google other") << "google" << "network-request-failed" << "sem rede"
                                      << "Erro: network-request-failed: sem rede";
    }
    void errorMessages()
    {
        QFETCH(QString, operacao);
        QFETCH(QString, code);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        const BackendError backendError(code, texto);
        const std::runtime_error other(texto.toStdString());
        // A reference to the common base keeps the object's real type, which the functions need to
        // tell a backend error from another exception; a copy would lose it. Both candidates exist
        // for the whole test, so the reference stays valid.
        const std::exception &e = code.isEmpty() ? static_cast<const std::exception &>(other) : backendError;
        const QString got = operacao == QLatin1String("login")      ? AuthService::mensagemErroLogin(e, pt())
                            : operacao == QLatin1String("cadastro") ? AuthService::mensagemErroCadastro(e, pt())
                                                                    : AuthService::mensagemErroGoogle(e, pt());
        QCOMPARE(got, mensagem);
    }

    void signInMapsTheBackendsRefusal()
    {
        Env e;
        e.cadastrar(QStringLiteral("ana@obra.com"));
        await(e.s.logout());
        QVERIFY(!e.s.currentUser());
        const auto errada = await(e.s.loginEmail(QStringLiteral("ana@obra.com"), QStringLiteral("Outra#1"), pt()));
        // Either message is accepted, since a backend may say that the password is wrong or just
        // that the credentials are.
        QVERIFY(errada == pt().authErrWrongPass() || errada == pt().authErrInvalidCreds());
        QCOMPARE(await(e.s.loginEmail(QStringLiteral("ana@obra.com"), kSenha, pt())), std::nullopt);
    }

    // The rule judges the password that is stored, which is the trimmed one.
    void passwordRuleJudgesTheStoredPassword()
    {
        Env e;
        // With its spaces this password has seven characters, without them five. Judged before
        // trimming it would pass, so the refusal shows that trimming comes first, and the lookup
        // after it shows that no account was made.
        QCOMPARE(await(e.s.cadastrarCompleto({}, QStringLiteral("a@obra.com"), pt(), QStringLiteral("A"), QStringLiteral(" Ab!cd "),
                                             {}, {}, QStringLiteral("fisica"))),
                 std::optional<QString>(pt().authErrPassReqs()));
        QVERIFY(!await(e.b.authBackend().getUserByEmail(QStringLiteral("a@obra.com"))));

        const AuthUser user = e.cadastrar(QStringLiteral("B@Obra.com "), QStringLiteral(" Abc!de "));
        await(e.s.logout());
        QCOMPARE(await(e.s.loginEmail(QStringLiteral("b@obra.com"), QStringLiteral("Abc!de"), pt())), std::nullopt);
        const QVariantMap perfil = await(e.admin().doc(QStringLiteral("usuarios/") + user.uid).get()).data();
        QCOMPARE(perfil.value(QStringLiteral("email")).toString(), QStringLiteral("b@obra.com"));
        QCOMPARE(perfil.value(QStringLiteral("nome")).toString(), QStringLiteral("Ana Silva"));
        QCOMPARE(perfil.value(QStringLiteral("primeiro_nome")).toString(), QStringLiteral("Ana"));
        // Compared as a variant so that the field must really hold false; converting to bool would
        // also accept a missing field.
        QCOMPARE(perfil.value(QStringLiteral("termos_aceitos")), QVariant(false));
        QVERIFY(perfil.value(QStringLiteral("foto_url")).isNull());
        QCOMPARE(perfil.value(QStringLiteral("data_criacao")).typeId(), int(QMetaType::QDateTime));
        QCOMPARE(e.s.currentUser()->displayName, QStringLiteral("Ana Silva"));
    }

    // A label that names both a client and a partner gives "cliente", so the client test wins over
    // the partner one. Capitals do not matter, and an empty label still gives "colaborador".
    void invitationRoles_data()
    {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("papel");
        QTest::newRow("client label") << "Cliente (Visualizador)" << "cliente";
        QTest::newRow("owner, capitals") << "PROPRIETÁRIO" << "cliente";
        QTest::newRow("client and partner") << "Cliente e Sócio" << "cliente";
        QTest::newRow("engineer") << "Engenheiro (Admin)" << "gestor";
        QTest::newRow("partner, English") << "Partner" << "gestor";
        QTest::newRow("team") << "Equipe (RDO)" << "colaborador";
        QTest::newRow("empty") << "" << "colaborador";
    }
    void invitationRoles()
    {
        QFETCH(QString, funcao);
        QFETCH(QString, papel);
        QCOMPARE(PapelMembro::derivar(funcao), papel);
    }

    // Whoever registers an invited address gets its grants only once the address is verified;
    // the access rules refuse a self-grant otherwise.
    void invitationsBecomeGrantsOfAVerifiedAddress()
    {
        Env e;
        const QString email = QStringLiteral("convidado@obra.com");
        // The four works differ in one respect each: o1 has the address in untidy form, o2 has
        // another member listed before it, o3 lists it without an entry that holds a role, and o4
        // does not list it.
        await(e.admin().doc(QStringLiteral("obras/o1")).set(obra(QStringLiteral("dono"),
            {membro(QStringLiteral(" Convidado@Obra.COM "), QStringLiteral("Cliente (Visualizador)"))}, {email})));
        await(e.admin().doc(QStringLiteral("obras/o2")).set(obra(QStringLiteral("dono"),
            {membro(QStringLiteral("outro@obra.com"), QStringLiteral("Equipe (RDO)")),
             membro(email, QStringLiteral("Engenheiro (Admin)"))}, {QStringLiteral("outro@obra.com"), email})));
        await(e.admin().doc(QStringLiteral("obras/o3")).set(obra(QStringLiteral("dono"), {}, {email})));
        await(e.admin().doc(QStringLiteral("obras/o4")).set(obra(QStringLiteral("dono"), {}, {QStringLiteral("x@obra.com")})));

        const AuthUser user = e.cadastrar(QStringLiteral("Convidado@Obra.com"));
        // A grant that already exists, with a lower role and an extra permission. The sync must
        // raise the role to "gestor" and leave the permission in place, which tells a merge from
        // an overwrite.
        await(e.admin().doc(AcessoMembro::caminho(QStringLiteral("o2"), user.uid))
                  .set({{QStringLiteral("papel"), QStringLiteral("colaborador")}, {QStringLiteral("permissao_almoxarifado"), true}}));
        const QVariantMap selfGrant{{QStringLiteral("uid"), user.uid}, {QStringLiteral("papel"), QStringLiteral("gestor")}};

        // Not verified: neither the sync nor a direct write grants anything.
        await(e.s.sincronizarConvitesPendentes(user.uid, email));
        QVERIFY(!e.grant(QStringLiteral("o1"), user.uid));
        QCOMPARE(failureCode(e.b.db().doc(AcessoMembro::caminho(QStringLiteral("o1"), user.uid)).set(selfGrant, docdb::Merge)),
                 QStringLiteral("permission-denied"));

        e.verificar(email);
        // Spaces and capitals in the argument must not matter, just as in the stored entry of o1.
        await(e.s.sincronizarConvitesPendentes(user.uid, QStringLiteral(" CONVIDADO@obra.com")));
        const auto o1 = e.grant(QStringLiteral("o1"), user.uid);
        QVERIFY(o1);
        const AcessoMembro cliente = records::decode<AcessoMembro>(QString(), *o1);
        QCOMPARE(cliente.uid, user.uid);
        QCOMPARE(cliente.email, email);
        QCOMPARE(cliente.papel, QStringLiteral("cliente"));
        QCOMPARE(cliente.funcaoExibicao, QStringLiteral("Cliente (Visualizador)"));
        QVERIFY(cliente.ativo);
        QVERIFY(cliente.dataEntrada.isValid());
        const AcessoMembro gestor = records::decode<AcessoMembro>(QString(), *e.grant(QStringLiteral("o2"), user.uid));
        QCOMPARE(gestor.papel, QStringLiteral("gestor"));
        QCOMPARE(gestor.permissaoAlmoxarifado, std::optional<bool>(true)); // merged, not replaced
        QVERIFY(!e.grant(QStringLiteral("o3"), user.uid)); // listed, but without an entry

        // Verified but not invited; or someone else's grant without being a manager there.
        QCOMPARE(failureCode(e.b.db().doc(AcessoMembro::caminho(QStringLiteral("o4"), user.uid)).set(selfGrant, docdb::Merge)),
                 QStringLiteral("permission-denied"));
        // The same write for another uid is refused in o1, where the user is "cliente", and
        // accepted in o2, where the sync made the user "gestor". An empty failure code stands for
        // success.
        QCOMPARE(failureCode(e.b.db().doc(AcessoMembro::caminho(QStringLiteral("o1"), QStringLiteral("u9"))).set(selfGrant)),
                 QStringLiteral("permission-denied"));
        QCOMPARE(failureCode(e.b.db().doc(AcessoMembro::caminho(QStringLiteral("o2"), QStringLiteral("u9"))).set(selfGrant)),
                 QString());

        // Every sign-in runs the sync again in the background.
        await(e.admin().doc(AcessoMembro::caminho(QStringLiteral("o1"), user.uid)).remove());
        await(e.s.logout());
        QCOMPARE(await(e.s.loginEmail(email, kSenha, pt())), std::nullopt);
        // The sign-in returns before its background sync has written the grant, so the check is
        // repeated for a while instead of being made once.
        QTRY_VERIFY(e.grant(QStringLiteral("o1"), user.uid).has_value());
    }

    void deleteAccount_data()
    {
        QTest::addColumn<bool>("loginAntigo");
        QTest::newRow("recent sign-in") << false;
        QTest::newRow("sign-in too old") << true;
    }
    // A refusal for want of a recent sign-in keeps account and profile; the user is signed out
    // on the sign-in screen either way.
    void deleteAccount()
    {
        QFETCH(bool, loginAntigo);
        Env e;
        const AuthUser user = e.cadastrar(QStringLiteral("ana@obra.com"));
        e.nav().pushNamed(QStringLiteral("/dashboard"));
        // The page handle of the top route is what deleteAccount receives. Two routes are pushed
        // so that the later depth of 1 shows the whole stack was replaced by the sign-in screen,
        // not just one page closed.
        const int page = e.nav().pushNamed(QStringLiteral("/perfil"));
        // One second past the limit, converted to milliseconds; the cast makes the multiplication
        // 64-bit.
        if (loginAntigo)
            e.f.clock.advance(qint64(e.b.settings().recentLoginMaxAgeSeconds() + 1) * 1000);

        await(e.s.deleteAccount(page, pt()));

        const bool perfil = await(e.admin().doc(QStringLiteral("usuarios/") + user.uid).get()).exists();
        const bool conta = await(e.b.authBackend().getUser(user.uid)).has_value();
        // The flag doubles as the expected result: with an old sign-in both profile and account
        // are still there, with a recent one both are gone. One without the other would mean a
        // half-finished deletion. Both are read with admin access because the user is signed out
        // by now.
        QCOMPARE(perfil, loginAntigo);
        QCOMPARE(conta, loginAntigo);
        QVERIFY(!e.s.currentUser());
        QCOMPARE(e.nav().depth(), 1);
        QCOMPARE(e.nav().topRoute(), QStringLiteral("/login"));
        if (loginAntigo) {
            QCOMPARE(e.f.app->messages()->current().kind, MessageBarService::Orange);
            QCOMPARE(e.f.app->messages()->current().text, pt().authSnackReloginDelete());
            // Existence alone would also be met by an emptied profile, so a field is read back to
            // show that the content was kept.
            QCOMPARE(await(e.admin().doc(QStringLiteral("usuarios/") + user.uid).get()).get(QStringLiteral("nome")).toString(),
                     QStringLiteral("Ana Silva"));
        }
    }

    void accountEmails_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("lang");
        QTest::newRow("verification, es") << false << "es";
        QTest::newRow("password reset, en") << true << "en";
        QTest::newRow("password reset, pt") << true << "pt";
    }
    // The e-mail is queued in the user's language and its link works exactly once.
    void accountEmails()
    {
        QFETCH(bool, reset);
        QFETCH(QString, lang);
        const AppLocalizations &l = AppLocalizations::lookup(lang);
        Env e;
        const AuthUser user = e.cadastrar(QStringLiteral("ana@obra.com"));
        await(e.s.logout()); // both buttons are used signed out
        QDir outbox(QDir(e.b.dataDir()).filePath(QStringLiteral("outbox")));
        // The sign-up's message reaches the outbox in its own time. It has to be awaited and
        // removed, or it could arrive later and leave two files, for which linkDoEmail returns
        // nothing.
        QTRY_COMPARE(outbox.entryList({QStringLiteral("*.eml")}).size(), 1); // the sign-up's own e-mail
        for (const QString &name : outbox.entryList({QStringLiteral("*.eml")}))
            QVERIFY(outbox.remove(name));

        const auto msg = reset ? await(e.s.recuperarSenha(QStringLiteral(" Ana@Obra.com"), l))
                               : await(e.s.reenviarEmailVerificacao(QStringLiteral(" Ana@Obra.com"), l));
        QCOMPARE(msg, std::nullopt);
        QTRY_COMPARE(outbox.entryList({QStringLiteral("*.eml")}).size(), 1);

        const auto mails = await(e.admin().collection(QStringLiteral("mail")).get());
        QVariantMap mail;
        // Emptying the outbox did not empty this collection, so the sign-up's message is still in
        // it. The subject in the requested language picks the right document; if none matches,
        // mail stays empty and the address check fails.
        for (const auto &d : mails.docs())
            if (d.get(QStringLiteral("message.subject")).toString()
                == (reset ? l.authEmailResetSubject() : l.authEmailVerifySubject()))
                mail = d.data();
        QCOMPARE(mail.value(QStringLiteral("to")).toString(), QStringLiteral("ana@obra.com"));
        QCOMPARE(mail.value(QStringLiteral("createdAt")).typeId(), int(QMetaType::QDateTime));

        const QString link = linkDoEmail(e.b);
        QVERIFY2(link.contains(reset ? QLatin1String("mode=resetPassword") : QLatin1String("mode=verifyEmail")), qPrintable(link));
        QNetworkAccessManager nam;
        if (reset) {
            QNetworkRequest post{QUrl(link)};
            post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            // Starts from the link's own query, so the mode and the code go back in the body as
            // the form would send them, and just the new password is added. Full encoding turns
            // its "#" into %23.
            QUrlQuery form{QUrl(link)};
            form.addQueryItem(QStringLiteral("newPassword"), QStringLiteral("Nova#123"));
            const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
            QCOMPARE(fetch(nam, post, "POST", body).status, 200);
            // Repeats the identical request, so the used code is the one thing that can make it
            // fail.
            QVERIFY(fetch(nam, post, "POST", body).status != 200);
            QCOMPARE(await(e.s.loginEmail(QStringLiteral("ana@obra.com"), QStringLiteral("Nova#123"), l)), std::nullopt);
        } else {
            QCOMPARE(fetch(nam, QNetworkRequest(QUrl(link))).status, 200);
            QVERIFY(fetch(nam, QNetworkRequest(QUrl(link))).status != 200);
            // Read from the backend because no one is signed in on the client at this point.
            QVERIFY(await(e.b.authBackend().getUser(user.uid))->emailVerified);
        }
    }

    void passwordResetOfAnUnknownAddress()
    {
        Env e;
        QCOMPARE(await(e.s.recuperarSenha(QStringLiteral("ninguem@obra.com"), pt())),
                 std::optional<QString>(pt().authErrUserNotFound()));
        // Registering under the same name puts this failing callable in place of the real one. The
        // address stays the same, so the change from "user not found" to the general failure
        // message comes from the error code alone.
        e.b.functions().addCallable(QStringLiteral("customPasswordResetEmail"), [](Identity, QVariant) {
            return falhaCom(QStringLiteral("internal"), QStringLiteral("fora do ar"));
        });
        QCOMPARE(await(e.s.recuperarSenha(QStringLiteral("ninguem@obra.com"), pt())),
                 std::optional<QString>(pt().authErrResetFail()));
    }

    // Silence and a time-out both count as sent, so the user sees no error; another error is
    // passed on with its own text.
    void resendWaitsThreeSeconds_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("contaComoEnviado");
        QTest::newRow("no answer in time") << "never" << true;
        QTest::newRow("time-out error") << "timeout" << true;
        QTest::newRow("other error") << "error" << false;
    }
    void resendWaitsThreeSeconds()
    {
        QFETCH(QString, resposta);
        QFETCH(bool, contaComoEnviado);
        Env e;
        Clock *clock = &e.f.clock;
        // The callable outlives this statement inside the backend, so it takes the clock pointer
        // and the text by value. No account is created in this test, since the replacement answers
        // without looking one up.
        e.b.functions().addCallable(QStringLiteral("customVerifyEmail"), [clock, resposta](Identity, QVariant) {
            if (resposta == QLatin1String("never"))
                return nuncaResponde(clock);
            if (resposta == QLatin1String("timeout"))
                return falhaCom(QStringLiteral("unavailable"), QStringLiteral("Connection timeout"));
            return falhaCom(QStringLiteral("internal"), QStringLiteral("SMTP recusou"));
        });
        // Started without waiting, because the test itself has to move the clock while the call is
        // pending; awaiting it here would block in the "never" row.
        auto started = start(e.s.reenviarEmailVerificacao(QStringLiteral("ana@obra.com"), pt()));
        if (resposta == QLatin1String("never")) {
            // Checks both sides of the limit: one millisecond short of it the call is still
            // waiting, and the last millisecond ends it.
            e.f.clock.advance(AuthService::ReenvioTimeoutMs - 1);
            QVERIFY(!started.done());
            e.f.clock.advance(1);
        }
        QTRY_VERIFY(started.done());
        QCOMPARE(started.value(), contaComoEnviado ? std::nullopt : std::optional<QString>(QStringLiteral("SMTP recusou")));
    }
};

// Uses the fuller application object, unlike a GUI-less main, as this test builds the app's shell
// with its navigator and message bar. The moc include follows for the Q_OBJECT class defined
// above.
QTEST_MAIN(TestAuthService)
#include "tst_auth_service.moc"
