// The about screen: the version, the addresses it shows and opens, the width of its cards, and
// its help-centre button closing the page with true.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/UrlLauncher.h"
#include "screens/sobre_app_tela/SobreAppState.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

class TestSobre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enderecos()
    {
        QCOMPARE(SobreAppState::semEsquema(QStringLiteral("https://vindral.app/")), QStringLiteral("vindral.app"));
        QCOMPARE(SobreAppState::semEsquema(QStringLiteral("vindral.app")), QStringLiteral("vindral.app"));
        QVERIFY(SobreAppState::cartoesEstreitos(800));
        QVERIFY(!SobreAppState::cartoesEstreitos(799));
    }

    void versao_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("read") << "2.3.1" << "2.3.1";
        QTest::newRow("unreadable") << "" << "1.0.0 (Web)";
    }

    void versao()
    {
        QFETCH(QString, versao);
        QFETCH(QString, mostrada);
        Fixture f;
        SobreAppState s;
        AppServices servicos = AppServices::fromApp(*f.app);
        servicos.appInfo.version = versao;
        s.setServices(servicos);
        s.setApp(f.app.get());
        QCOMPARE(s.versaoApp(), QString());
        s.start();
        QCOMPARE(s.versaoApp(), mostrada);
    }

    // The web page opens with "https://" in front of the address shown; the help button closes
    // the page with true, the back button with nothing.
    void acoes()
    {
        Fixture f;
        backendDeServicos(f, {{"web_address", "https://vindral.app"}, {"support_email", "suporte@vindral.app"}});
        Navigator *nav = f.app->navigator();
        nav->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml")); // the home below it
        SobreAppState s;
        s.setApp(f.app.get());
        auto tela = iniciar(nav->pushForResult(moduleUrl(u"screens/sobre_app_tela/SobreAppTela.qml")));
        s.setPageId(nav->topId());
        QCOMPARE(s.enderecoWeb(), QStringLiteral("vindral.app"));
        QCOMPARE(s.emailSuporte(), QStringLiteral("suporte@vindral.app"));
        emTempoVirtual(f.clock, s.abrirLink(QStringLiteral("https://") + s.enderecoWeb()));
        FakeUrlLauncher *launcher = static_cast<FakeDevice &>(f.app->device()).fakeLauncher();
        QCOMPARE(launcher->opened, QList<QUrl>{QUrl("https://vindral.app")});
        s.irParaCentralAjuda();
        QTRY_VERIFY(tela.done());
        QCOMPARE(*tela.state->value, QVariant(true));
    }
};

QTEST_MAIN(TestSobre)
#include "tst_sobre.moc"
