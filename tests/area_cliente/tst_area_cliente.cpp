// The client area's frame: the project choice (the cards, a single project opening by itself in
// the choice's place, several listed live, no address), the home's notice of the grace period,
// and the side menu (its entries, the keys it hands the home, the owner's logo, the change of
// project and the help centre).

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/obras/Obra.h"
#include "l10n/AppLocalizations.h"
#include "screens/area_cliente/AreaClienteHomeState.h"
#include "screens/area_cliente/ClienteSelecaoObraState.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Both addresses are stored in lower case without blanks. The "capitals and blanks" row of
// carencia_data relies on this, since its variant has to differ from kCliente only in case and
// surrounding spaces.
const QString kDono = QStringLiteral("dono@obra.com");
const QString kCliente = QStringLiteral("cliente@obra.com");

// Expected texts come from the same Brazilian Portuguese table by key, so rewording a translation
// doesn't break the tests that use it. Texts spelled out in the tests do have to follow such a
// change.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

// The client appears twice: in membros with a role, which the cards and the grace period are read
// from, and in membros_emails as a bare address. Tests may change one without the other, as
// escolhaDoProjeto does to withdraw the invitation.
QVariantMap obraDoCliente(const QString &dono, const QString &nome)
{
    QVariantMap o{{"usuario_id", dono},
                  {"membros", QVariantList{QVariantMap{{"email", kCliente}, {"funcao", "Cliente"}}}},
                  {"membros_emails", QVariantList{kCliente}}};
    // An empty name leaves the key out instead of storing empty text, so the project takes the
    // path of a document that never had a name.
    if (!nome.isEmpty())
        o.insert("nome", nome);
    return o;
}

// A bare window with only the page stack, the dialogs and the messages; the tests then push the
// page they need on the fixture's navigator. Callers declare the fixture before the scene, so the
// scene is destroyed first, while the objects its QML binds to still exist.
std::unique_ptr<Scene> janela(QSize tamanho = QSize(1366, 768))
{
    return Scene::loadQml("import QtQuick\nimport Vindral\n"
                          "Item { anchors.fill: parent\n"
                          "  NavigatorView { objectName: \"pilha\"; anchors.fill: parent; navigator: App.navigator }\n"
                          "  DialogLayer { host: App.dialogs }\n"
                          "  MessageBar { service: App.messages }\n}\n",
                          {}, tamanho);
}

} // namespace

// The first tests call the states' functions on hand-made documents, with no window. The later
// ones sign in an owner and a client, store projects through the admin database, open a page and
// drive it by object names. Each of those builds its own fixture, so no stored data passes from
// one test to the next.
class TestAreaCliente : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded, so it is
    // set once here, ahead of every test.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // The days the notice shows, around the end of the 15 days; the first entry of the client's
    // address decides, whatever its case and blanks.
    void carencia_data()
    {
        QTest::addColumn<QVariant>("membros");
        QTest::addColumn<int>("dias"); // -1: no notice
        // The same instant is written again in carencia(). The two must stay equal, because the
        // rows count their start dates back from this one and the test measures up to that one.
        const QDateTime agora(QDate(2026, 5, 20), QTime(12, 0), Qt::UTC);
        // Without a third argument the entry has no data_inicio_carencia key at all, which is the
        // case the "no start" row needs.
        const auto entrada = [](const QString &email, const QString &status, const QVariant &inicio = {}) {
            QVariantMap m{{"email", email}, {"status", status}};
            if (inicio.isValid())
                m.insert("data_inicio_carencia", inicio);
            return QVariant(m);
        };
        const auto ha = [agora](qint64 segundos) { return QVariant(agora.addSecs(-segundos)); };
        const qint64 dia = 86400;
        // An invalid variant makes carencia() leave the membros key out, while the next row stores
        // the key with a null value. Both must give no notice.
        QTest::newRow("no members") << QVariant() << -1;
        QTest::newRow("null members") << QVariant::fromValue(nullptr) << -1;
        // 15 days less the 3 elapsed leaves 12.
        QTest::newRow("3 days ago") << QVariant(QVariantList{entrada(kCliente, "grace_period", ha(3 * dia))}) << 12;
        // 11 days and 23 hours remain and the notice shows 11: a day already begun no longer
        // counts as left.
        QTest::newRow("3 days and one hour ago") << QVariant(QVariantList{entrada(kCliente, "grace_period", ha(3 * dia + 3600))}) << 11;
        QTest::newRow("15 days ago") << QVariant(QVariantList{entrada(kCliente, "grace_period", ha(15 * dia))}) << 0;
        // 15 - 20 would be -5; the result stops at 0, so the notice stays up after the period has
        // ended.
        QTest::newRow("20 days ago, notice stays") << QVariant(QVariantList{entrada(kCliente, "grace_period", ha(20 * dia))}) << 0;
        QTest::newRow("no start") << QVariant(QVariantList{entrada(kCliente, "grace_period")}) << 0;
        // Read as a date, this text would leave about 14 days. The expected 0 pins that a start
        // stored as text counts as no start.
        QTest::newRow("start as text") << QVariant(QVariantList{entrada(kCliente, "grace_period", "2026-05-19")}) << 0;
        // The start lies well inside the 15 days, so it is the status alone that keeps the notice
        // away.
        QTest::newRow("active") << QVariant(QVariantList{entrada(kCliente, "ativo", ha(dia))}) << -1;
        QTest::newRow("capitals and blanks")
            << QVariant(QVariantList{entrada("  Cliente@Obra.COM ", "grace_period", ha(3 * dia))}) << 12;
        // The second entry alone would give 14 days. Expecting no notice shows that the search
        // ends at the first entry with the client's address, even when that entry has no grace
        // period.
        QTest::newRow("first entry decides")
            << QVariant(QVariantList{entrada(kCliente, "ativo"), entrada(kCliente, "grace_period", ha(dia))}) << -1;
        QTest::newRow("entry not a map skipped")
            << QVariant(QVariantList{QVariant("x"), entrada(kCliente, "grace_period", ha(3 * dia))}) << 12;
        QTest::newRow("someone else's") << QVariant(QVariantList{entrada(kDono, "grace_period", ha(dia))}) << -1;
    }
    void carencia()
    {
        QFETCH(QVariant, membros);
        QFETCH(int, dias);
        QVariantMap doc{{"nome", "Casa"}};
        if (membros.isValid())
            doc.insert("membros", membros);
        const QDateTime agora(QDate(2026, 5, 20), QTime(12, 0), Qt::UTC);
        // No notice and zero days left are different results: the first is an empty optional,
        // turned into -1 to match the column, the second a notice showing 0.
        const std::optional<int> d = AreaClienteHomeState::diasDeCarencia(Obra::fromDocument("o1", doc), kCliente, agora);
        QCOMPARE(d.value_or(-1), dias);
    }

    // The cards: only the projects where the address is the client's; the name and status
    // fallbacks; the stored status upper-cased as it is.
    void cartoes()
    {
        const QVariantList cliente{QVariantMap{{"email", kCliente}, {"funcao", "Cliente"}}};
        // Project "a" has every field, "b" lacks name, status and thumbnail, and "c" lists the
        // same address with a team role. The address alone is not enough for a card, so "c" must
        // drop out and two remain.
        const QList<Obra> lidas{
            Obra::fromDocument("a", {{"nome", "Casa"}, {"status", "em_andamento"}, {"imagem_capa_thumb", "t"}, {"imagem_capa", "c"}, {"membros", cliente}}),
            Obra::fromDocument("b", {{"membros", cliente}, {"imagem_capa", "c"}}),
            Obra::fromDocument("c", {{"nome", "Equipe"}, {"membros", QVariantList{QVariantMap{{"email", kCliente}, {"funcao", "Equipe (RDO)"}}}}})};
        const QList<CartaoObraCliente> c =
            ClienteSelecaoObraState::cartoes(lidas, "u", kCliente, pt().clientProjectNoName(), pt().clientProjectStatusOngoing());
        QCOMPARE(c.size(), 2);
        QCOMPARE(c.at(0).nome, QStringLiteral("Casa"));
        // The underscore shows that this is the stored value in capitals; the fallback text of the
        // second card has a space in its place.
        QCOMPARE(c.at(0).status, QStringLiteral("EM_ANDAMENTO"));
        // The thumbnail wins when both images are stored. The second card has only the full cover
        // and uses that.
        QCOMPARE(c.at(0).capa, QStringLiteral("t"));
        QCOMPARE(c.at(1).nome, QStringLiteral("Projeto sem nome"));
        QCOMPARE(c.at(1).status, QStringLiteral("EM ANDAMENTO"));
        QCOMPARE(c.at(1).capa, QStringLiteral("c"));
    }

    // The menu's keys the home routes to its own pages; others change nothing.
    void chavesDoMenu_data()
    {
        // Feed is also the tab a new state starts on, so the last two rows expect the starting tab
        // to be left as it was.
        QTest::addColumn<QString>("chave");
        QTest::addColumn<int>("aba");
        QTest::newRow("rdos") << "rdos" << int(AreaClienteHomeState::Rdos);
        QTest::newRow("financeiro") << "financeiro" << int(AreaClienteHomeState::Financeiro);
        QTest::newRow("unknown") << "perfil" << int(AreaClienteHomeState::Feed);
        QTest::newRow("empty") << "" << int(AreaClienteHomeState::Feed);
    }
    void chavesDoMenu()
    {
        QFETCH(QString, chave);
        QFETCH(int, aba);
        AreaClienteHomeState s;
        s.onSidebarNavigate(chave);
        QCOMPARE(s.aba(), aba);
    }

    // One project: its home takes the choice's place. Three: three cards, each home on top of
    // the choice; a removed invitation leaves the list at once.
    void escolhaDoProjeto()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        // The owner signs in first because the project documents need their uid. The client signs
        // in last and so is the user the screens are opened for; the later writes go through the
        // admin database and don't depend on who is signed in.
        const AuthUser dono = entrarVerificado(b, kDono);
        entrarVerificado(b, kCliente);
        await(b.adminDb().doc("obras/o1").set(obraDoCliente(dono.uid, "Casa Azul")));
        auto cena = janela();
        Scene &c = *cena;
        f.app->navigator()->pushAndRemoveAll(moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml"));
        // The home's navigation is awaited before the depth is checked. The choice alone also has
        // depth 1, so the depth says something only once the home is there: it replaced the choice
        // instead of being stacked on it.
        QVERIFY(c.waitFor(QStringLiteral("clienteNavegacao")));
        QTRY_COMPARE(f.app->navigator()->depth(), 1);
        QCOMPARE(c.waitFor(QStringLiteral("clienteNomeObra"))->property("text").toString(), QStringLiteral("CASA AZUL"));

        // With o1 these make three projects, so the choice has to list them. o2 has no name and
        // tests the fallback on a real card.
        await(b.adminDb().doc("obras/o2").set(obraDoCliente(dono.uid, "")));
        await(b.adminDb().doc("obras/o3").set(obraDoCliente(dono.uid, "Galpão")));
        f.app->navigator()->pushAndRemoveAll(moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml"));
        QVERIFY(c.waitFor(QStringLiteral("obraCliente_2")));
        QTRY_VERIFY(c.isShown(c.find(QStringLiteral("obraCliente_0"))));
        // The cards are numbered from 0, so this is o2, the project stored without a name.
        QCOMPARE(Scene::accessibleName(c.find(QStringLiteral("obraCliente_1"))), QStringLiteral("Projeto sem nome"));
        VERIFY_SCENE_NAMED(c);
        // Only the address list is emptied; membros still names the client. The card must go all
        // the same, and without the page being opened again.
        await(b.adminDb().doc("obras/o3").update({{"membros_emails", QVariantList{}}}));
        QTRY_VERIFY(!c.find(QStringLiteral("obraCliente_2")));
        QVERIFY(c.click(QStringLiteral("obraCliente_0")));
        QVERIFY(c.waitFor(QStringLiteral("clienteNavegacao")));
        // Opened from a card, the home lies over the choice, which stays beneath it to go back to;
        // hence 2 here and 1 for the single project.
        QTRY_COMPARE(f.app->navigator()->depth(), 2);
        VERIFY_SCENE_QUIET(c);
    }

    // The menu's entries close it and reach the home; the logo is the owner's; the home's notice
    // shows the days left of the client's grace period.
    void menuLateral()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, kDono);
        // The logo is an image built into the application, so the test needs no network to show
        // it.
        await(b.adminDb().doc("usuarios/" + dono.uid).set({{"nome", "Dona"}, {"logo_empresa_url", "qrc:/Vindral/assets/images/logo_transparente.png"}, {"telefone", "1"}}));
        entrarVerificado(b, kCliente);
        QVariantMap o = obraDoCliente(dono.uid, "Casa Azul");
        // This replaces the membros list made by obraDoCliente. The start is counted from the
        // fixture's clock, not the system's, so the notice checked below is 15 - 3 = 12 days
        // whenever the test runs.
        o.insert("membros", QVariantList{QVariantMap{{"email", kCliente}, {"funcao", "Cliente"}, {"status", "grace_period"},
                                                     {"data_inicio_carencia", f.clock.now().addDays(-3)}}});
        await(b.adminDb().doc("obras/o1").set(o));
        auto cena = janela();
        Scene &c = *cena;
        f.app->navigator()->pushAndRemoveAll(moduleUrl(u"screens/area_cliente/AreaClienteHome.qml"),
                                             {{"obraId", "o1"}, {"nomeObra", "Casa Azul"}});
        QQuickItem *aviso = c.waitFor(QStringLiteral("clienteAvisoCarenciaTexto"));
        QTRY_VERIFY(c.isShown(aviso));
        QCOMPARE(aviso->property("text").toString(), pt().clientGracePeriodDesc(12));
        QVERIFY(c.click(QStringLiteral("clienteMenu")));
        QQuickItem *galeria = c.waitFor(QStringLiteral("clienteGaleria"));
        QTRY_VERIFY(c.isShown(galeria));
        QVERIFY(c.find(QStringLiteral("clienteOcorrencias")));
        QVERIFY(c.find(QStringLiteral("clienteSuporte")));
        QVERIFY(c.find(QStringLiteral("clienteConfiguracoes")));
        // The client has a single project here, so there is nothing to change to. The entry may be
        // absent or merely hidden; both pass.
        QVERIFY(!c.find(QStringLiteral("clienteTrocarProjeto")) || !c.isShown(c.find(QStringLiteral("clienteTrocarProjeto"))));
        // The logo's address comes from the owner's user document, which is read after the menu is
        // made, so the item is waited for.
        QTRY_VERIFY(c.find(QStringLiteral("clienteLogoEmpresa")));
        QCOMPARE(c.find(QStringLiteral("clienteLogoEmpresa"))->property("url").toString(), QStringLiteral("qrc:/Vindral/assets/images/logo_transparente.png"));
        c.settle();
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(galeria));
        QTRY_COMPARE(f.app->navigator()->depth(), 2);
        QCOMPARE(f.app->navigator()->pages().back().source, moduleUrl(u"screens/area_cliente/tabs/galeria/GaleriaMasterScreen.qml"));
        // Choosing an entry must also close the drawer, otherwise it would still cover the page
        // just opened. As above, the entry may be gone or only hidden.
        QTRY_VERIFY(!c.find(QStringLiteral("clienteGaleria")) || !c.isShown(c.find(QStringLiteral("clienteGaleria"))));
        VERIFY_SCENE_QUIET(c);
    }

    // In a window 700 wide a long project name is cut before the bell, which stays in view, and
    // a long client name and address are cut inside the menu's card, within the drawer.
    void textosLongosCabem()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, kDono);
        // One text serves as both project name and client name, so the header and the menu's card
        // are tested with the same excess length.
        const QString longo = QStringLiteral("Residencial Jardim das Acácias Torre Norte Bloco B Apartamentos 101 a 1208");
        const AuthUser cliente = entrarVerificado(b, kCliente);
        await(b.adminDb().doc("usuarios/" + cliente.uid).set({{"nome", longo}, {"telefone", "11987654321"}}));
        await(b.adminDb().doc("obras/o1").set(obraDoCliente(dono.uid, longo)));
        auto cena = janela(QSize(700, 768));
        Scene &c = *cena;
        f.app->navigator()->pushAndRemoveAll(moduleUrl(u"screens/area_cliente/AreaClienteHome.qml"),
                                             {{"obraId", "o1"}, {"nomeObra", longo}});
        QQuickItem *sino = c.waitFor(QStringLiteral("clienteSino"));
        // Positions are measured in the scene, and a page still sliding in would give shifted
        // rectangles.
        QVERIFY(c.waitForPageTransitions());
        c.settle();
        const QRectF cabecalho = c.sceneRect(c.waitFor(QStringLiteral("clienteCabecalho")));
        QVERIFY2(c.sceneRect(sino).right() <= cabecalho.right(), qPrintable(QString::number(c.sceneRect(sino).right())));
        // The name has to end where the bell begins; staying inside the header alone would still
        // let it run under the bell.
        QVERIFY(c.sceneRect(c.find(QStringLiteral("clienteNomeObra"))).right() <= c.sceneRect(sino).left());

        QVERIFY(c.click(QStringLiteral("clienteMenu")));
        // The drawer is a popup, not a visual item, so it is looked up as a plain QObject. Its
        // opened property turns true only once the opening animation has ended, which makes the
        // rectangles below final.
        QObject *gaveta = c.root()->findChild<QObject *>(QStringLiteral("clienteGaveta"));
        QTRY_VERIFY(gaveta->property("opened").toBool());
        QQuickItem *nome = c.waitFor(QStringLiteral("clientePerfilNome"));
        // The text property keeps the whole string even when the display is cut, so this only
        // waits for the profile to load. The cut itself is proved by the edges compared below.
        QTRY_COMPARE(nome->property("text").toString(), longo);
        c.settle();
        const QRectF cartao = c.sceneRect(c.find(QStringLiteral("clientePerfilHeader")));
        QVERIFY2(c.sceneRect(nome).right() <= cartao.right(), qPrintable(QString::number(c.sceneRect(nome).right())));
        // A scene position is compared with a width, which works for a drawer that starts at the
        // scene's left edge.
        QVERIFY(cartao.right() <= gaveta->property("width").toReal());
        VERIFY_SCENE_QUIET(c);
    }

    // With a second project the menu offers the change of project, which leaves the home for the
    // project choice; the help entry opens the client's help centre over the home.
    void menuTrocaDeProjetoEAjuda()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, kDono);
        entrarVerificado(b, kCliente);
        await(b.adminDb().doc("obras/o1").set(obraDoCliente(dono.uid, "Casa Azul")));
        await(b.adminDb().doc("obras/o2").set(obraDoCliente(dono.uid, "Galpão")));
        auto cena = janela();
        Scene &c = *cena;
        // Opens the home afresh, then its drawer, and clicks one entry. Each call resets the stack
        // to the home alone, so the second use doesn't depend on where the first one ended. It
        // returns nothing because the QVERIFY macros inside leave with a bare return.
        const auto abrirEntrada = [&](const QString &entrada) {
            f.app->navigator()->pushAndRemoveAll(moduleUrl(u"screens/area_cliente/AreaClienteHome.qml"),
                                                 {{"obraId", "o1"}, {"nomeObra", "Casa Azul"}});
            QVERIFY(c.waitFor(QStringLiteral("clienteMenu")));
            QVERIFY(c.waitForPageTransitions());
            QVERIFY(c.click(QStringLiteral("clienteMenu")));
            QObject *gaveta = c.root()->findChild<QObject *>(QStringLiteral("clienteGaveta"));
            QVERIFY(gaveta);
            QTRY_VERIFY(gaveta->property("opened").toBool());
            // The entries are made again once the menu has read the client's projects: the
            // entry is looked up afresh when the menu has settled.
            QTRY_VERIFY(c.find(entrada) && c.isShown(c.find(entrada)));
            c.settle();
            QVERIFY(c.click(entrada));
        };

        abrirEntrada(QStringLiteral("clienteTrocarProjeto"));
        QTRY_COMPARE(f.app->navigator()->pages().back().source, moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml"));
        // Depth 1 shows that the home was removed and not covered, unlike the help centre below,
        // which is stacked on it.
        QCOMPARE(f.app->navigator()->depth(), 1);
        // With two projects the choice stays and lists them; the second card proves it didn't open
        // a home by itself.
        QVERIFY(c.waitFor(QStringLiteral("obraCliente_1")));

        abrirEntrada(QStringLiteral("clienteSuporte"));
        QTRY_COMPARE(f.app->navigator()->depth(), 2);
        QCOMPARE(f.app->navigator()->pages().back().source, moduleUrl(u"screens/area_cliente/suporte/ClienteSuporteScreen.qml"));
        VERIFY_SCENE_QUIET(c);
    }
};

// These tests load real Qt Quick scenes, so they need the main function that creates a GUI
// application; the guiless one would not do.
QTEST_MAIN(TestAreaCliente)
#include "tst_area_cliente.moc"
