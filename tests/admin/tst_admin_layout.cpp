// The console's frame: the side menu inline from 900 wide and in a drawer below, the section's
// title and view following the menu, the way out leaving nothing of the console behind, and
// anyone but the super administrator sent to the manager's home.

#include "AdminTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "screens/admin/layout/AdminLayoutState.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

std::unique_ptr<Scene> console(QSize tamanho)
{
    auto cena = Scene::load(kConsole, {}, tamanho);
    if (cena->root())
        cena->settle();
    return cena;
}

AdminLayoutState *estadoDe(const Scene &cena)
{
    return cena.root() ? cena.root()->property("estado").value<AdminLayoutState *>() : nullptr;
}

} // namespace

class TestAdminLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void larguras_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("escuro");
        QTest::addColumn<bool>("gaveta");
        QTest::newRow("1366, light") << 1366 << false << false;
        QTest::newRow("900 keeps the menu inline, dark") << 900 << true << false;
        QTest::newRow("899 puts it in the drawer") << 899 << false << true;
        QTest::newRow("420, dark") << 420 << true << true;
    }

    // The menu stands at the left from 900 wide and in a drawer below, with the menu button
    // only then; every control is named and nothing warns.
    void larguras()
    {
        QFETCH(int, largura);
        QFETCH(bool, escuro);
        QFETCH(bool, gaveta);
        QCOMPARE(AdminLayoutState::menuNaGaveta(largura), gaveta);
        Console c;
        c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        auto cena = console(QSize(largura, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QCOMPARE(cena->isShown(cena->find(QStringLiteral("adminMenuButton"))), gaveta);
        QCOMPARE(cena->isShown(cena->find(QStringLiteral("adminMenuItem0"))), !gaveta);
        QVERIFY(cena->findText(QStringLiteral("Dashboard Geral")));
        QVERIFY(cena->isShown(cena->find(QStringLiteral("adminTopBarBell"))));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }

    // Picking in the drawer shows the section and closes the drawer; the bell does nothing.
    void escolhaNaGaveta()
    {
        Console c;
        auto cena = console(QSize(800, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        AdminLayoutState *estado = estadoDe(*cena);
        QVERIFY(estado);
        QVERIFY(cena->click(QStringLiteral("adminTopBarBell")));
        QCOMPARE(estado->secao(), 0);
        QVERIFY(cena->click(QStringLiteral("adminMenuButton")));
        QQuickItem *suporte = cena->waitFor(QStringLiteral("adminMenuItem3"));
        QTRY_VERIFY(cena->popupOpen(suporte));
        QVERIFY(cena->click(suporte));
        QCOMPARE(estado->secao(), 3);
        QVERIFY(cena->waitForText(QStringLiteral("Central de Suporte")));
        QTRY_VERIFY(!cena->popupOpen(suporte));
        VERIFY_SCENE_QUIET(*cena);
    }

    void titulos_data()
    {
        QTest::addColumn<int>("secao");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("dashboard") << 0 << "Dashboard Geral";
        QTest::newRow("users") << 1 << "Gestão de Usuários (CRM)";
        QTest::newRow("finance") << 2 << "Financeiro & Add-ons";
        QTest::newRow("support") << 3 << "Central de Suporte";
        QTest::newRow("tools") << 4 << "Ferramentas (CUB/SINAPI)";
        QTest::newRow("settings") << 5 << "Configurações de Sistema";
    }

    void titulos()
    {
        QFETCH(int, secao);
        QFETCH(QString, titulo);
        QCOMPARE(AdminLayoutState::tituloDaSecao(secao, AppLocalizations::lookup(u"pt", u"BR")), titulo);
    }

    void acesso_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("verificado");
        QTest::addColumn<QString>("configurado");
        QTest::addColumn<bool>("fica");
        QTest::newRow("super administrator") << kSuperAdmin << true << kSuperAdmin << true;
        QTest::newRow("setting in other capitals") << kSuperAdmin << true << "Chefe@Vindral.APP" << true;
        QTest::newRow("address unverified") << kSuperAdmin << false << kSuperAdmin << false;
        QTest::newRow("a manager") << "gestor@obra.com" << true << kSuperAdmin << false;
        QTest::newRow("no super administrator set") << kSuperAdmin << true << "" << false;
        QTest::newRow("signed out") << "" << true << kSuperAdmin << false;
    }

    // Only the super administrator stays in the console; anyone else lands on the manager's
    // home, with nothing below it.
    void acesso()
    {
        QFETCH(QString, email);
        QFETCH(bool, verificado);
        QFETCH(QString, configurado);
        QFETCH(bool, fica);
        Console c(email, verificado, configurado);
        Navigator *nav = c.f.app->navigator();
        nav->pushNamed(QStringLiteral("/dashboard"));
        AdminLayoutState estado;
        estado.setApp(c.f.app.get());
        estado.setPageId(nav->push(kConsole));
        estado.start();
        QCOMPARE(nav->pages().back().source == kConsole, fica);
        if (!fica) {
            QCOMPARE(nav->pages().size(), 1);
            QCOMPARE(nav->pages().back().route, QStringLiteral("/dashboard"));
        }
    }

    // The way out opens the manager's home with nothing below it: its back action does not
    // return to the console. Picking the section shown changes nothing.
    void saida()
    {
        Console c;
        Navigator *nav = c.f.app->navigator();
        nav->pushNamed(QStringLiteral("/dashboard"));
        AdminLayoutState estado;
        estado.setApp(c.f.app.get());
        estado.setPageId(nav->push(kConsole));
        estado.start();
        QSignalSpy mudou(&estado, &AdminLayoutState::secaoChanged);
        estado.selecionar(0);
        QCOMPARE(mudou.count(), 0);
        estado.selecionar(5);
        QCOMPARE(mudou.count(), 1);
        estado.sair();
        QCOMPARE(nav->pages().size(), 1);
        QCOMPARE(nav->pages().back().route, QStringLiteral("/dashboard"));
        QVERIFY(!nav->pop());
    }
};

QTEST_MAIN(TestAdminLayout)
#include "tst_admin_layout.moc"
