// What's-new switches: the reminders announcement shown for a window of days from the first
// question, its end date, the card dismissed for good, the local copy for offline starts, and the
// announcement dialog.

#include "ServicesTestSupport.h"

#include "core/VirtualClock.h"
#include "device/Device.h"
#include "shell/AppContext.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "shell/NovidadesService.h"

#include <QTest>

using namespace vindral;

namespace {

// Milliseconds in a day, 86,400,000. The 64-bit type matters for the products below: 30 days is
// 2,592,000,000, which does not fit in a 32-bit int.
constexpr qint64 Dia = 24LL * 60 * 60 * 1000;

// Moves the wall clock without running the timers of the days in between.
void saltar(VirtualClock &clock, qint64 ms)
{
    clock.setNow(clock.now().addMSecs(ms));
}

// Replaces the whole settings document with the single "lembretes" entry, written through the
// admin database.
void configurar(Backend &b, const QVariantMap &lembretes)
{
    test::await(b.adminDb().doc(QStringLiteral("app_settings/novidades")).set({{QStringLiteral("lembretes"), lembretes}}));
}

} // namespace

// The service is driven through three things the fixture offers: the settings document, the device
// preferences that hold its own marks and copy, and a clock the tests move by hand. The last test
// adds the dialog host and the navigator.
class TestNovidades : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void janelaPorData_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<qint64>("diasVisivel"); // 0: never shows
        // The end dates are set from a new VirtualClock because the fixture does not exist yet, so
        // the rows count on the fixture's clock starting at about the same time.
        const QDateTime agora = VirtualClock().now();
        QTest::newRow("on, no end, default 7 days") << QVariantMap{{QStringLiteral("ativo"), true}} << qint64(7);
        QTest::newRow("2 days per user")
            << QVariantMap{{QStringLiteral("ativo"), true}, {QStringLiteral("dias_por_usuario"), qint64(2)}} << qint64(2);
        // The end falls before the default seven days are over, so here it is the end date that
        // closes the window.
        QTest::newRow("ends after 3 days")
            << QVariantMap{{QStringLiteral("ativo"), true}, {QStringLiteral("fim"), agora.addMSecs(3 * Dia)}} << qint64(3);
        QTest::newRow("end in the past") << QVariantMap{{QStringLiteral("ativo"), true}, {QStringLiteral("fim"), agora.addSecs(-1)}}
                                         << qint64(0);
        QTest::newRow("\"true\" as text is off") << QVariantMap{{QStringLiteral("ativo"), QStringLiteral("true")}} << qint64(0);
        QTest::newRow("switched off") << QVariantMap{{QStringLiteral("ativo"), false}} << qint64(0);
    }

    void janelaPorData()
    {
        QFETCH(QVariantMap, config);
        QFETCH(qint64, diasVisivel);
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        configurar(b, config);
        NovidadesService &novidades = f.app->novidades();
        test::await(novidades.carregar());

        // The window starts at the first question, not at the load.
        saltar(f.clock, Dia / 2);
        QCOMPARE(novidades.badgeVisivel(), diasVisivel > 0);
        QCOMPARE(novidades.cardVisivel(), diasVisivel > 0);
        // The rows that show nothing stop here, as the checks that follow need a window with a
        // start and an end.
        if (diasVisivel == 0)
            return;
        const qint64 inicio = f.app->device().preferences->getInt(NovidadesService::ChaveInicioLembretes);
        // The stored start equals the present time. Had the load started the window, it would lie
        // half a day earlier.
        QCOMPARE(inicio, f.clock.now().toMSecsSinceEpoch());
        // A fixed end is taken as it is; otherwise the length counts from the stored start, so 2
        // days end 172,800,000 ms after it. In the row with an end after 3 days, about 2.5 days
        // remain at this point.
        const qint64 fim = config.contains(QStringLiteral("fim")) ? config.value(QStringLiteral("fim")).toDateTime().toMSecsSinceEpoch()
                                                                   : inicio + diasVisivel * Dia;
        // Stops one millisecond short of the end, so that the next two steps test the edge itself.
        saltar(f.clock, fim - f.clock.now().toMSecsSinceEpoch() - 1);
        QVERIFY(novidades.badgeVisivel());
        saltar(f.clock, 1);
        // At the exact end the two kinds differ: a fixed end still counts as inside, while the
        // days per user are already over. One millisecond later both are closed.
        QCOMPARE(novidades.badgeVisivel(), config.contains(QStringLiteral("fim")));
        saltar(f.clock, 1);
        QVERIFY(!novidades.badgeVisivel());
    }

    void cartaoDispensadoECopiaLocal()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        configurar(b, {{QStringLiteral("ativo"), true},
                       {QStringLiteral("fim"), f.clock.now().addMSecs(30 * Dia)},
                       {QStringLiteral("dias_por_usuario"), qint64(10)}});
        NovidadesService &novidades = f.app->novidades();
        test::await(novidades.carregar());
        QVERIFY(novidades.cardVisivel());
        // Dismissing the card leaves the badge alone, as the two checks after it show.
        novidades.marcarCardComoVisto();
        QVERIFY(!novidades.cardVisivel());
        QVERIFY(novidades.badgeVisivel());

        // Without the settings document (or out of reach), a new run answers from the local copy.
        test::await(b.adminDb().doc(QStringLiteral("app_settings/novidades")).remove());
        // A second service over the same app shares its preferences and clock but not the first
        // one's memory, so what it knows must come from the local copy.
        NovidadesService outraExecucao(*f.app);
        test::await(outraExecucao.carregar());
        const ConfigNovidade c = outraExecucao.configuracoes().value(NovidadesService::Lembretes);
        QVERIFY(c.ativo);
        QCOMPARE(c.diasPorUsuario, 10);
        // The clock has not moved since the setup, so the same sum gives the same instant, and the
        // end must survive the copy to the millisecond.
        QCOMPARE(c.fim, std::optional<QDateTime>(f.clock.now().addMSecs(30 * Dia)));
        QVERIFY(outraExecucao.badgeVisivel());
        // Ten days after the first question the days per user run out, although the fixed end is
        // still twenty days away.
        saltar(f.clock, 10 * Dia);
        QVERIFY(!outraExecucao.badgeVisivel());

        // A copy that cannot be read is ignored: with neither, nothing shows.
        f.app->device().preferences->setValue(NovidadesService::ChaveCopia, QStringLiteral("{corrompido"));
        test::Registro registro;
        // The settings document is still removed, so the damaged copy is all this third service
        // can find.
        NovidadesService corrompida(*f.app);
        test::await(corrompida.carregar());
        QVERIFY(corrompida.configuracoes().isEmpty());
        QVERIFY(!corrompida.badgeVisivel());
        QCOMPARE(registro.contar(QStringLiteral("📢 Novidades: cache local corrompido, ignorando. ")), 1);
    }

    void dialogoDoAnuncio_data()
    {
        QTest::addColumn<QVariant>("resultado");
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<bool>("abreLembretes");
        QTest::newRow("explore, box ticked")
            << QVariant(QVariantMap{{QStringLiteral("explorar"), true}, {QStringLiteral("naoMostrarNovamente"), true}}) << true << true;
        QTest::newRow("later, box unticked")
            << QVariant(QVariantMap{{QStringLiteral("explorar"), false}, {QStringLiteral("naoMostrarNovamente"), false}}) << false << false;
        QTest::newRow("tap outside") << QVariant() << false << false;
    }

    void dialogoDoAnuncio()
    {
        QFETCH(QVariant, resultado);
        QFETCH(bool, marcado);
        QFETCH(bool, abreLembretes);
        test::Fixture f;
        // Gives the navigator a page to stay on, so the last check can tell "remained here" from
        // "opened the reminders".
        f.app->navigator()->pushNamed(QStringLiteral("/dashboard"));
        // Started without being awaited: the task finishes after the dialog closes, and the test
        // itself closes it further down.
        auto dialogo = test::iniciar(f.app->novidades().mostrarModalLembretes());
        QCOMPARE(f.app->dialogs()->entries().size(), size_t(1));
        QCOMPARE(f.app->dialogs()->entries().front().source, NovidadesService::modalLembretes());
        f.app->dialogs()->close(f.app->dialogs()->topId(), resultado);
        // Lets the event loop run until the task has dealt with the result; the preference and the
        // page are looked at after that.
        QTRY_VERIFY(dialogo.done());
        QCOMPARE(f.app->device().preferences->getBool(NovidadesService::ChaveCardVistoLembretes), marcado);
        QCOMPARE(f.app->navigator()->pages().back().source == NovidadesService::telaLembretes(), abreLembretes);
    }
};

QTEST_GUILESS_MAIN(TestNovidades)
#include "tst_novidades.moc"
