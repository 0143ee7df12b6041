// The version gate: version numbers, when it blocks, when it lets the user in whatever the
// settings say, the update card's texts and its download link.

#include "ServicesTestSupport.h"

#include "backend/BackendError.h"

#include "backend/docdb/Database.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "device/Device.h"
#include "shell/AppServices.h"
#include "support/TestSupport.h"
#include "shell/VerificadorVersao.h"

#include <QRegularExpression>
#include <QTest>

using namespace vindral;

namespace {

// A gate over a settings document the test controls, in virtual time.
struct GateFixture
{
    VirtualClock clock;
    Connectivity connectivity;
    FakeUrlLauncher launcher;
    std::optional<QVariantMap> settings; // no value: the document does not exist
    // Virtual milliseconds before a read answers. It is used when a read begins, so changing it
    // leaves a pending read as it was.
    qint64 readDelayMs = 0;
    bool readFails = false;
    // Counts reads as they begin, so a read that later fails or times out is included.
    int reads = 0;
    QList<ReadFrom> readSources;
    // Empty stands for nobody signed in.
    QString userEmail;
    // What the backend said of the signed-in account.
    bool userIsSuperAdmin = false;
    // Declared last so that it is destroyed first: its services hold pointers to the clock and the
    // launcher above, and their functions use this fixture.
    std::unique_ptr<VerificadorVersao> gate;

    // Must run before the gate is started. The installed version and the language are fixed here,
    // while the settings, the failure switch and the user are looked up at each call, so a test
    // can change them afterwards without building a new gate.
    void make(const QString &installed, const QString &systemLanguage = QStringLiteral("pt"))
    {
        AppInfo info;
        info.version = installed;
        AppServices s;
        s.clock = &clock;
        s.urlLauncher = &launcher;
        s.appInfo = info;
        s.checkConnectivity = [this] { return connectivity.check(); };
        s.readVersaoMinima = [this](ReadFrom from) -> QCoro::Task<std::optional<VersaoMinima>> {
            ++reads;
            readSources.append(from);
            // Copied before the wait, so a read answers with what the settings held when it began.
            // The test with two overlapping reads depends on this.
            const auto answer = settings;
            const bool fails = readFails;
            // The read stays suspended here until the test moves the virtual clock far enough.
            co_await sleepFor(clock, readDelayMs);
            if (fails)
                throw BackendError(QStringLiteral("unavailable"));
            // A missing document gives no value, which differs from a document without
            // min_version: that one still goes through fromDocument.
            if (!answer)
                co_return std::nullopt;
            co_return VersaoMinima::fromDocument(*answer);
        };
        s.currentUser = [this]() -> std::optional<AuthUser> {
            if (userEmail.isEmpty())
                return std::nullopt;
            AuthUser user;
            user.email = userEmail;
            user.superAdmin = userIsSuperAdmin;
            return user;
        };
        s.webAddress = QStringLiteral("https://vindral.test");
        s.systemLanguage = systemLanguage;
        gate = std::make_unique<VerificadorVersao>(std::move(s));
    }

    // Starts the gate and lets every pending read finish.
    void startAndSettle()
    {
        // The read must already be waiting when the clock moves, otherwise the advance would pass
        // before its delay began.
        gate->start();
        clock.advance(readDelayMs);
    }

    void rebuildAndSettle()
    {
        gate->rebuild();
        clock.advance(readDelayMs);
    }

    static QVariantMap minimum(const QString &version)
    {
        return {{QStringLiteral("min_version"), version}};
    }
};

} // namespace

// Most steps follow one path: put settings in the fixture, make the gate, start it, let the read
// finish, then ask the gate for its state. Later reads are triggered with rebuild. The last test
// leaves the fixture aside and calls the read operation built from a real application context.
class TestVersionGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected numbers are major * 10000 + minor * 100 + patch, with parts left off the end
    // counting as 0: "1.2.3" gives 10203 and "2.0" gives 20000.
    void versionNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::newRow("plain") << "1.2.3" << qint64(10203);
        QTest::newRow("two parts") << "2.0" << qint64(20000);
        QTest::newRow("one part") << "3" << qint64(30000);
        QTest::newRow("two-digit minor") << "1.10.0" << qint64(11000);
        // Parts are not limited to two digits: 1 * 10000 + 100 * 100 = 20000, the same number as
        // 2.0.0.
        QTest::newRow("carry into major") << "1.100.0" << qint64(20000);
        QTest::newRow("letters dropped") << "v1.2.3-beta" << qint64(10203);
        QTest::newRow("fourth part ignored") << "1.2.3.4" << qint64(10203);
        // An empty part spoils the whole number, unlike a part that is simply left off: "1..2" is
        // 0, not 10002.
        QTest::newRow("empty part") << "1..2" << qint64(0);
        QTest::newRow("trailing dot") << "1.2." << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("no digits") << "beta" << qint64(0);
    }

    void versionNumbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QCOMPARE(VerificadorVersao::parseVersion(text), number);
    }

    // The gate blocks when the installed number is below the minimum, so equal versions pass. A
    // version that cannot be read, on either side, lets the user in.
    void decision_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QVariant>("minimum"); // invalid: no document; a map without min_version: "{}"
        QTest::addColumn<bool>("blocked");
        QTest::newRow("older patch") << "1.2.3" << QVariant("1.2.4") << true;
        QTest::newRow("same") << "1.2.3" << QVariant("1.2.3") << false;
        QTest::newRow("newer") << "1.2.4" << QVariant("1.2.3") << false;
        QTest::newRow("minimum 2.0 is 2.0.0") << "1.9.9" << QVariant("2.0") << true;
        QTest::newRow("2.0.0 meets 2.0") << "2.0.0" << QVariant("2.0") << false;
        // As numbers this is 11000 against 10909. Compared as text, 1.10.0 would come before 1.9.9
        // and be blocked.
        QTest::newRow("1.10.0 against 1.9.9") << "1.10.0" << QVariant("1.9.9") << false;
        QTest::newRow("1.100.0 equals 2.0.0") << "2.0.0" << QVariant("1.100.0") << false;
        QTest::newRow("beta minimum read as 1.2.3") << "1.2.2" << QVariant("v1.2.3-beta") << true;
        // The malformed minimum becomes 0, and no installed number is below that.
        QTest::newRow("malformed minimum never blocks") << "0.0.1" << QVariant("1..2") << false;
        QTest::newRow("no min_version") << "0.0.1" << QVariant(QStringLiteral("{}")) << false;
        QTest::newRow("no document") << "0.0.1" << QVariant() << false;
        // "dev" becomes 0, which is below 90909, so the comparison alone would block. An
        // unreadable installed version has to be let in as a case of its own.
        QTest::newRow("unreadable installed version") << "dev" << QVariant("9.9.9") << false;
    }

    void decision()
    {
        QFETCH(QString, installed);
        QFETCH(QVariant, minimum);
        QFETCH(bool, blocked);
        GateFixture f;
        // The "{}" marker is itself a valid QVariant, so it must be tested before isValid, or it
        // would be taken as a version text.
        if (minimum.toString() == QLatin1String("{}"))
            f.settings = QVariantMap{};
        else if (minimum.isValid())
            f.settings = GateFixture::minimum(minimum.toString());
        f.make(installed);
        f.startAndSettle();
        QVERIFY(!f.gate->isLoading());
        QCOMPARE(f.gate->isBlocked(), blocked);
        QCOMPARE(f.reads, 1);
        // The settings document, from the server only.
        QCOMPARE(f.readSources, QList<ReadFrom>{ReadFrom::Server});
    }

    void everyRebuildReadsAgain()
    {
        GateFixture f;
        f.settings = GateFixture::minimum(QStringLiteral("1.0.0"));
        f.readDelayMs = 300;
        f.make(QStringLiteral("1.2.0"));
        // Before start the gate already reports that it is loading, and it does not block in that
        // state.
        QVERIFY(f.gate->isLoading());
        QVERIFY(!f.gate->isBlocked());
        f.startAndSettle();
        QVERIFY(!f.gate->isBlocked());

        // The running gate knows nothing of this change until the next rebuild reads the settings
        // again.
        f.settings = GateFixture::minimum(QStringLiteral("1.3.0")); // raised by the operator
        f.rebuildAndSettle();
        QVERIFY(f.gate->isBlocked());
        QCOMPARE(f.gate->requiredVersion(), QStringLiteral("1.3.0"));
        QCOMPARE(f.reads, 2);

        // While a new read is pending the content is shown; then the card comes back.
        f.gate->rebuild();
        QVERIFY(!f.gate->isBlocked());
        f.clock.advance(300);
        QVERIFY(f.gate->isBlocked());
    }

    void readFailuresLetTheUserIn()
    {
        GateFixture f;
        f.settings = GateFixture::minimum(QStringLiteral("9.0.0"));
        f.make(QStringLiteral("1.0.0"));
        f.startAndSettle();
        // Shows that these settings do block, so the release that follows can only come from the
        // failed read.
        QVERIFY(f.gate->isBlocked());

        f.readFails = true;
        f.rebuildAndSettle();
        QVERIFY(!f.gate->isBlocked());

        // A read slower than 2 seconds counts as failed, and its late answer changes nothing.
        f.readFails = false;
        // The read needs 5000 ms and so outlasts the timeout. The second advance goes beyond its
        // answer, a minimum of 9.0.0 that would block version 1.0.0 if it were still accepted.
        f.readDelayMs = 5000;
        f.gate->rebuild();
        f.clock.advance(VerificadorVersao::kReadTimeoutMs);
        QVERIFY(!f.gate->isBlocked());
        f.clock.advance(5000);
        QVERIFY(!f.gate->isBlocked());
    }

    // Each read keeps the settings it began with, so the first one carries 9.0.0 even though the
    // settings change at 1000 ms. It ends within the timeout, so only the order of the reads can
    // make its answer void.
    void olderReadDoesNotOverrideNewerOne()
    {
        GateFixture f;
        f.settings = GateFixture::minimum(QStringLiteral("9.0.0"));
        f.readDelayMs = 1500;
        f.make(QStringLiteral("1.0.0"));
        f.gate->start(); // read 1 answers "blocked" at 1500 ms
        f.clock.advance(1000);
        f.settings = GateFixture::minimum(QStringLiteral("1.0.0"));
        f.readDelayMs = 100;
        f.gate->rebuild(); // read 2 answers "not blocked" at 1100 ms
        // Moves the clock to 2000 ms, past the newer answer at 1100 and the older one at 1500, so
        // both have arrived when the state is checked.
        f.clock.advance(1000);
        QCOMPARE(f.reads, 2);
        QVERIFY(!f.gate->isBlocked());
    }

    void offlineAtStartNeverBlocks()
    {
        GateFixture f;
        f.settings = GateFixture::minimum(QStringLiteral("9.0.0"));
        // Must be set before the start, because connectivity is looked at then and the result is
        // kept for the life of the gate.
        f.connectivity.setForcedOffline(true);
        f.make(QStringLiteral("1.0.0"));
        f.startAndSettle();
        QVERIFY(f.gate->isOffline());
        QVERIFY(!f.gate->isBlocked());

        f.connectivity.setForcedOffline(false); // the flag is not evaluated again
        f.rebuildAndSettle();
        QVERIFY(!f.gate->isBlocked());
        // Even the rebuild after the connection came back reads nothing, since the gate still
        // holds itself offline.
        QCOMPARE(f.reads, 0);
    }

    // The account is checked before the settings are read, which is why the count stays at 0 and
    // not merely the block is lifted.
    void superAdministratorIsNeverBlocked()
    {
        GateFixture f;
        f.settings = GateFixture::minimum(QStringLiteral("9.0.0"));
        f.userEmail = QStringLiteral("admin@vindral.test");
        f.userIsSuperAdmin = true;
        f.make(QStringLiteral("1.0.0"));
        f.startAndSettle();
        QVERIFY(!f.gate->isBlocked());
        QCOMPARE(f.reads, 0);

        // The same gate gets another account. The rebuild asks for the current user again, so the
        // exemption does not outlast the administrator's session.
        f.userEmail = QStringLiteral("gestor@vindral.test");
        f.userIsSuperAdmin = false;
        f.rebuildAndSettle();
        QVERIFY(f.gate->isBlocked());
    }

    void cardTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("pt title") << "pt" << "title" << "ATUALIZAÇÃO NECESSÁRIA";
        QTest::newRow("en button") << "en" << "btnUpdate" << "DOWNLOAD NEW VERSION";
        QTest::newRow("es reload") << "es" << "btnReload" << "RECARGAR PÁGINA";
        QTest::newRow("french falls back to pt") << "fr" << "btnUpdate" << "BAIXAR NOVA VERSÃO";
        // A key without a text comes back as the key itself, not as an empty string.
        QTest::newRow("unknown key") << "en" << "btnLater" << "btnLater";
        // The description has the installed and the minimum version filled in, so these texts
        // depend on the 1.0.0 and 1.2.0 that the test method sets.
        QTest::newRow("pt desc") << "pt" << "desc"
                                 << "Sua versão (1.0.0) está desatualizada.\nA versão mínima exigida é a 1.2.0.\n\n"
                                    "Por favor, atualize para continuar.";
        QTest::newRow("en desc") << "en" << "desc"
                                 << "Your version (1.0.0) is outdated.\nThe minimum required version is 1.2.0.\n\n"
                                    "Please update to continue.";
        QTest::newRow("es desc") << "es" << "desc"
                                 << "Tu versión (1.0.0) está desactualizada.\nLa versión mínima requerida es 1.2.0.\n\n"
                                    "Por favor, actualiza para continuar.";
    }

    void cardTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        GateFixture f;
        f.settings = GateFixture::minimum(QStringLiteral("1.2.0"));
        f.make(QStringLiteral("1.0.0"), language);
        f.startAndSettle();
        QCOMPARE(f.gate->texto(key), text);
    }

    void downloadLink()
    {
        GateFixture f;
        f.settings = GateFixture::minimum(QStringLiteral("2.0.0"));
        f.make(QStringLiteral("1.0.0"));
        f.startAndSettle();
        // Without link_windows in the document, the link falls back to the web address given to
        // the services.
        QCOMPARE(f.gate->downloadUrl(), QStringLiteral("https://vindral.test"));

        f.settings->insert(QStringLiteral("link_windows"), QStringLiteral("https://vindral.test/baixar"));
        f.rebuildAndSettle();
        // Wraps the call in a task with a result. done() then shows that opening the link ran to
        // its end without the clock being moved.
        auto opened = test::start([&]() -> QCoro::Task<bool> {
            co_await f.gate->abrirLinkAtualizacao();
            co_return true;
        }());
        QVERIFY(opened.done());
        QCOMPARE(f.launcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://vindral.test/baixar"))});

        f.launcher.failing = true;
        // Has to come before the call that logs. Qt Test also fails the test if the announced
        // warning never arrives, so this line checks that the failure is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Erro ao abrir link de atualização: ")));
        f.gate->openDownloadPage();
        // A link that cannot be opened does not lift the block.
        QVERIFY(f.gate->isBlocked());
    }

    // The application's operation reads the operator's document app_settings/app_version.
    void applicationReadsTheOperatorsSettings()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        const AppServices s = AppServices::fromApp(*f.app);
        // No document has been written yet, so the operation succeeds with no value instead of
        // failing.
        QVERIFY(!test::await(s.readVersaoMinima(ReadFrom::Server)));

        test::await(b.adminDb().doc(QStringLiteral("app_settings/app_version")).set(
            {{QStringLiteral("min_version"), QStringLiteral("2.1.0")},
             {QStringLiteral("link_windows"), QStringLiteral("https://vindral.test/baixar")}}));
        // The same services object is asked again and must return the document written since the
        // first call, so the earlier empty answer may not be kept.
        const std::optional<VersaoMinima> lida = test::await(s.readVersaoMinima(ReadFrom::Server));
        QVERIFY(lida);
        QCOMPARE(lida->minVersion, QStringLiteral("2.1.0"));
        QCOMPARE(lida->linkWindows, QStringLiteral("https://vindral.test/baixar"));
    }
};

QTEST_GUILESS_MAIN(TestVersionGate)
#include "tst_version_gate.moc"
