// The reactivation screen's state: the days left before a scheduled deletion, and its three
// ways out (reactivate, delete at once after the final warning, sign out) against the embedded
// backend, including a sign-in too old to delete the account.

#include "l10n/AppLocalizations.h"

#include "backend/Backend.h"
#include "core/VirtualClock.h"
#include "screens/login/ReativacaoContaScreenState.h"
#include "shell/AppContext.h"
#include "shell/AuthService.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace vindral;

namespace {

// Fixed "now" for the pure day count rows. The tests that run the screen use the fixture's virtual
// clock instead.
const QDateTime agora(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

// A signed-in user whose account is scheduled for deletion, on the reactivation screen.
struct Tela
{
    // The backend is enabled before anything uses it, and creating the user also signs it in. The
    // same map feeds the stored profile and the state, so both begin with one schedule, 30 days
    // from the fixture's clock.
    Tela()
    {
        Backend &b = fixture.enableBackend();
        user = test::await(b.auth().createUserWithEmailAndPassword(QStringLiteral("ana@example.com"),
                                                                    QStringLiteral("Certa!1")));
        dados = {{QStringLiteral("uid"), user.uid},
                 {QStringLiteral("status_conta"), QStringLiteral("agendada_para_exclusao")},
                 {QStringLiteral("data_exclusao_final"), fixture.clock.now().addDays(30)}};
        test::await(perfil().set(dados));
        state.setApp(fixture.app.get());
        state.setDadosUsuario(PerfilUsuario::fromDocument(dados));
        state.setPageId(fixture.app->navigator()->pushNamedAndRemoveAll(QStringLiteral("/reativacao")));
    }
    // Tests call this after the user has signed out or been deleted, so it goes through adminDb
    // with the kept uid, not the session.
    docdb::DocumentReference perfil() const
    {
        return fixture.app->backend()->adminDb().collection(QStringLiteral("usuarios")).doc(user.uid);
    }
    Navigator &nav() { return *fixture.app->navigator(); }
    DialogHost &dialogs() { return *fixture.app->dialogs(); }

    // Declared first and so destroyed last: state holds a pointer to the app that the fixture
    // owns.
    test::Fixture fixture;
    AuthUser user;
    QVariantMap dados;
    ReativacaoContaScreenState state;
};

} // namespace

// Each test that runs the screen builds its own fixture, so a moved clock or a deleted account
// never reaches the next one.
class TestReativacaoTela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count is whole days rounded down and never below zero: 29 days 23 hours gives 29, three
    // days ago gives 0.
    void daysLeft_data()
    {
        QTest::addColumn<QVariant>("fim");
        QTest::addColumn<int>("dias");
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("in the past") << QVariant(agora.addDays(-3)) << 0;
        QTest::newRow("less than a day ahead") << QVariant(agora.addSecs(23 * 3600)) << 0;
        // The offset is 2,583,360,000 ms, more than a 32-bit int holds, hence qint64.
        QTest::newRow("29.9 days ahead") << QVariant(agora.addMSecs(qint64(29.9 * 86400000))) << 29;
        QTest::newRow("29 days 23 hours") << QVariant(agora.addDays(29).addSecs(23 * 3600)) << 29;
        QTest::newRow("exactly 30 days") << QVariant(agora.addDays(30)) << 30;
        // Read as a date this would be a month ahead, yet 0 is expected: only a real date-time
        // value counts.
        QTest::newRow("not a timestamp") << QVariant(QStringLiteral("2026-04-01")) << 0;
    }

    void daysLeft()
    {
        QFETCH(QVariant, fim);
        QVariantMap dados;
        // The "missing" row leaves the key out altogether instead of storing an invalid value
        // under it.
        if (fim.isValid())
            dados.insert(QStringLiteral("data_exclusao_final"), fim);
        QTEST(ReativacaoContaScreenState::calcularDiasRestantes(PerfilUsuario::fromDocument(dados), agora), "dias");
    }

    void daysLeftFollowTheClock()
    {
        test::Fixture fixture;
        ReativacaoContaScreenState s;
        s.setApp(fixture.app.get());
        s.setDadosUsuario(PerfilUsuario::fromDocument({{QStringLiteral("data_exclusao_final"), fixture.clock.now().addDays(30)}}));
        QCOMPARE(s.calcularDiasRestantes(), 30);
        // One millisecond is enough to break the thirtieth whole day, so 30 drops to 29 without
        // the state being told anything.
        fixture.clock.advance(1);
        QCOMPARE(s.calcularDiasRestantes(), 29);
    }

    void reactivateRemovesTheSchedule()
    {
        Tela t;
        t.state.reativarConta();
        // Busy must be set before reativarConta returns, as no event has run yet at this point.
        QVERIFY(t.state.ocupado());
        QTRY_COMPARE(t.nav().topRoute(), QStringLiteral("/"));
        // Depth 1 shows that the stack was replaced, so there is no way back to the reactivation
        // screen.
        QCOMPARE(t.nav().depth(), 1);
        const docdb::DocumentSnapshot doc = test::await(t.perfil().get());
        QCOMPARE(doc.get(QStringLiteral("status_conta")).toString(), QStringLiteral("ativo"));
        // The date has to be removed from the document, not just blanked.
        QVERIFY(!doc.contains(QStringLiteral("data_exclusao_final")));
    }

    void reactivateWithoutUserShowsTheError()
    {
        Tela t;
        // Only the session ends here. The screen stays on top, so the state meets a missing user
        // when it tries to write.
        test::await(t.fixture.app->authService()->logout());
        t.state.reativarConta();
        QTRY_VERIFY(!t.state.ocupado());
        QCOMPARE(t.fixture.app->messages()->kind(), MessageBarService::Error);
        QVERIFY(t.fixture.app->messages()->text().startsWith(QStringLiteral("Erro: ")));
        QCOMPARE(t.nav().topRoute(), QStringLiteral("/reativacao"));
    }

    // An explicit no and a closed dialog (an invalid variant) must both leave everything in place.
    void deleteNowAsksFirst_data()
    {
        QTest::addColumn<QVariant>("resposta");
        QTest::newRow("cancel") << QVariant(false);
        QTest::newRow("dismissed") << QVariant();
    }

    void deleteNowAsksFirst()
    {
        QFETCH(QVariant, resposta);
        Tela t;
        t.state.excluirImediatamente();
        QCOMPARE(t.dialogs().entries().size(), size_t(1));
        QVERIFY(t.dialogs().entries().front().dismissible);
        t.dialogs().close(t.dialogs().topId(), resposta);
        // Checked right after the close: a refused warning must not start any work.
        QVERIFY(!t.state.ocupado());
        QVERIFY(test::await(t.perfil().get()).exists());
        QVERIFY(t.fixture.app->backend()->auth().currentUser());
    }

    void deleteNowRemovesProfileAndAccount()
    {
        Tela t;
        t.state.excluirImediatamente();
        t.dialogs().close(t.dialogs().topId(), true);
        QVERIFY(t.state.ocupado());
        QTRY_COMPARE(t.nav().topRoute(), QStringLiteral("/login"));
        QVERIFY(!test::await(t.perfil().get()).exists());
        QVERIFY(!t.fixture.app->backend()->auth().currentUser());
        // currentUser only shows that the session ended, so the account record is looked up as
        // well.
        QVERIFY(!test::await(t.fixture.app->backend()->authBackend().getUser(t.user.uid)));
    }

    void deleteNowWithOldSignInSignsOut()
    {
        Tela t;
        // One second past the limit, turned into milliseconds for the clock. With a limit of 300 s
        // this would advance 301,000 ms.
        t.fixture.clock.advance(qint64(t.fixture.app->backend()->settings().recentLoginMaxAgeSeconds() + 1) * 1000);
        t.state.excluirImediatamente();
        t.dialogs().close(t.dialogs().topId(), true);
        QTRY_COMPARE(t.nav().topRoute(), QStringLiteral("/login"));
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        QCOMPARE(t.fixture.app->messages()->kind(), MessageBarService::Warning);
        QCOMPARE(t.fixture.app->messages()->text(), pt.reactivationForceLoginWarning());
        QVERIFY(!t.fixture.app->backend()->auth().currentUser());
        // The profile is gone, the account stays.
        QVERIFY(!test::await(t.perfil().get()).exists());
        QVERIFY(test::await(t.fixture.app->backend()->authBackend().getUser(t.user.uid)));
    }

    void signOutKeepsTheSchedule()
    {
        Tela t;
        t.state.sair();
        QTRY_COMPARE(t.nav().topRoute(), QStringLiteral("/login"));
        QCOMPARE(t.nav().depth(), 1);
        QVERIFY(!t.fixture.app->backend()->auth().currentUser());
        const docdb::DocumentSnapshot doc = test::await(t.perfil().get());
        // Signing out must not count as a reactivation, so the stored status is still the
        // scheduled one.
        QCOMPARE(doc.get(QStringLiteral("status_conta")).toString(), QStringLiteral("agendada_para_exclusao"));
    }
};

QTEST_MAIN(TestReativacaoTela)
#include "tst_reativacao_tela.moc"
