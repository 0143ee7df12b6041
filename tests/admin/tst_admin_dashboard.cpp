// The console dashboard: the figures counted from user documents and projects with the
// client-portal add-on (courtesies, unbilled plans, unknown packages, excluded owners, a document
// with a key of another kind), their revenue in either view, and the view on screen over the
// embedded backend: the tiles, the switch without a reload, both themes, quiet and named.

#include "AdminTestSupport.h"

#include "screens/admin/modules/dashboard/DashboardViewState.h"
#include "support/Scene.h"
#include "shell/MessageBarService.h"
#include "theme/ThemeService.h"

#include <QTest>
#include <QTimeZone>

// Checks the dashboard at two levels. The counting and revenue tests need no backend: plain maps
// are parsed into subscriptions and add-ons, counted into one set of figures, and compared as a
// list of eight numbers in a fixed order. The screen tests write similar documents into an
// embedded backend, load the view and compare the figures its state object ends up with. The small
// builders above the class make the documents for both levels, so a change to them moves the
// expected counts in both.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// A fixed present, handed to the count as an argument, so the expected courtesies do not depend on
// the day the tests run. The other two fall on 1 July and 31 May 2026.
const QDateTime kAgora = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
const QDateTime kFuturo = kAgora.addDays(30);
const QDateTime kPassado = kAgora.addDays(-1);

// A user document: its uid, then key and value pairs.
QVariantMap u(const QString &uid, const QVariantMap &campos = {})
{
    QVariantMap m = campos;
    // The uid travels inside the map under a key of its own; contagens() takes it out before
    // parsing, so the parser sees only the document's fields.
    m.insert(QStringLiteral("__uid"), uid);
    return m;
}

// A plan counts when its status is active and its billing has started, so both keys are needed;
// storage has its own pair with the same rule.
const QVariantMap kPlano{{"status_assinatura", "ativa"}, {"faturamento_iniciado", true}};
const QVariantMap kStorage{{"status_assinatura_storage", "ativa"}, {"faturamento_storage_iniciado", true}};

QVariantMap junto(QVariantMap a, const QVariantMap &b)
{
    // On a key present in both maps the second one wins. The first is a copy, so the shared
    // constants stay unchanged.
    a.insert(b);
    return a;
}

// Without an origin the key is left out altogether, and such a project counts as a sale. The
// owner's key can be changed because projects may name their owner under uid_proprietario too.
QVariantMap obra(const QString &dono, const QVariant &origem = {}, const QString &chaveDono = QStringLiteral("usuario_id"))
{
    QVariantMap m{{chaveDono, dono}, {"cliente_pode_baixar", true}};
    if (origem.isValid())
        m.insert(QStringLiteral("addon_origem"), origem);
    return m;
}

using Contagem = QList<int>; // base, monthly, annual, offer, storage, courtesies, sold, granted

// The order must match the list described above, since the expected rows and receitas() address
// the numbers by position.
Contagem contagemDe(const FigurasDashboard &f)
{
    return {f.base, f.mensais, f.anuais, f.oferta, f.storage, f.cortesias, f.addonsVendidos, f.addonsCedidos};
}

} // namespace

class TestAdminDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void contagens_data()
    {
        QTest::addColumn<QList<QVariantMap>>("usuarios");
        QTest::addColumn<QList<QVariantMap>>("obras");
        QTest::addColumn<Contagem>("esperado");
        QTest::addColumn<QStringList>("ignorados");

        QTest::newRow("no documents") << QList<QVariantMap>{} << QList<QVariantMap>{} << Contagem{0, 0, 0, 0, 0, 0, 0, 0} << QStringList{};
        // Users a, b and c make the 3 courtesies; c's end equals the present moment and still
        // counts. The ended d falls back to its billed plan, giving 1 monthly, while e adds to the
        // base alone. In f the text "true" is not taken as a yes, yet the document stays in the
        // base of 6.
        QTest::newRow("courtesies: running, without end, by the admin's hand, ended with and without a plan")
            << QList<QVariantMap>{u("a", {{"is_cortesia", true}, {"validade_pro", kFuturo}}),
                                  u("b", {{"is_cortesia", true}}),
                                  u("c", {{"origem_plano", "manual_admin"}, {"validade_pro", kAgora}}),
                                  u("d", junto({{"is_cortesia", true}, {"validade_pro", kPassado}}, kPlano)),
                                  u("e", {{"is_cortesia", true}, {"validade_pro", kPassado}}),
                                  u("f", {{"is_cortesia", "true"}})}
            << QList<QVariantMap>{} << Contagem{6, 1, 0, 0, 0, 3, 0, 0} << QStringList{};
        QTest::newRow("a courtesy with storage counts as a courtesy only")
            << QList<QVariantMap>{u("a", junto(junto({{"is_cortesia", true}}, kStorage), kPlano))} << QList<QVariantMap>{}
            << Contagem{1, 0, 0, 0, 0, 1, 0, 0} << QStringList{};
        // Each user misses one half of the rule: billing absent, billing false, storage billing
        // absent, or a status that is not active. They still make up the base of 4.
        QTest::newRow("unbilled plans and storage count nowhere")
            << QList<QVariantMap>{u("a", {{"status_assinatura", "ativa"}}),
                                  u("b", {{"status_assinatura", "ativa"}, {"faturamento_iniciado", false}}),
                                  u("c", {{"status_assinatura_storage", "ativa"}}),
                                  u("d", {{"status_assinatura", "cancelada"}, {"faturamento_iniciado", true}})}
            << QList<QVariantMap>{} << Contagem{4, 0, 0, 0, 0, 0, 0, 0} << QStringList{};
        // Monthly is the fallback: d with an unknown package, e and f without one make 3.
        // pro_oferta and pro_fundador make the offer's 2. User f also holds storage, which is
        // counted beside the plan and not instead of it.
        QTest::newRow("packages: unknown and absent are monthly, the founder's is the offer")
            << QList<QVariantMap>{u("a", junto(kPlano, {{"pacote_detalhado", "pro_anual"}})),
                                  u("b", junto(kPlano, {{"pacote_detalhado", "pro_oferta"}})),
                                  u("c", junto(kPlano, {{"pacote_detalhado", "pro_fundador"}})),
                                  u("d", junto(kPlano, {{"pacote_detalhado", "pro_vitalicio"}})),
                                  u("e", kPlano),
                                  u("f", junto(kPlano, kStorage))}
            << QList<QVariantMap>{} << Contagem{6, 3, 1, 2, 1, 0, 0, 0} << QStringList{};
        // The three projects of adm and tst drop out with their owners. Of the other four, ana's
        // without origin and the "pix" one are the 2 sold, and the two courtesy origins are the 2
        // granted. An owner who has no document, or an empty owner, does not exclude a project.
        QTest::newRow("excluded owners: the admin in other capitals and test accounts, with their projects")
            << QList<QVariantMap>{u("adm", junto(kPlano, {{"email", "Chefe@Vindral.APP"}})),
                                  u("tst", junto(kPlano, {{"is_test_account", true}})),
                                  u("ana", {{"email", "ana@x.test"}})}
            << QList<QVariantMap>{obra("adm"), obra("tst", "cortesia"), obra("tst", {}, "uid_proprietario"), obra("ana"),
                                  obra("sem-documento", "cortesia_admin"), obra("ana", "cortesia"), obra("", "pix")}
            << Contagem{1, 0, 0, 0, 0, 0, 2, 2} << QStringList{};
        // A text as validade_pro and a number as the package drop a and b, each logged as uid and
        // key. A null date in c is accepted as no date. The project of a still counts as sold: an
        // unreadable user document is not an excluded owner.
        QTest::newRow("a key of another kind leaves that document out, logged")
            << QList<QVariantMap>{u("a", junto(kPlano, {{"validade_pro", "2027-01-01"}, {"is_cortesia", true}})),
                                  u("b", junto(kPlano, {{"pacote_detalhado", 3}})),
                                  u("c", junto(kPlano, {{"validade_pro", QVariant()}})),
                                  u("d", kPlano)}
            << QList<QVariantMap>{obra("a")} << Contagem{2, 2, 0, 0, 0, 0, 1, 0}
            << QStringList{"a: validade_pro", "b: pacote_detalhado"};
    }

    void contagens()
    {
        QFETCH(QList<QVariantMap>, usuarios);
        QFETCH(QList<QVariantMap>, obras);
        QFETCH(Contagem, esperado);
        QFETCH(QStringList, ignorados);
        QList<AssinaturaUsuario> us;
        // Iterates over copies because take() removes the uid from the map.
        for (QVariantMap d : usuarios) {
            const QString uid = d.take(QStringLiteral("__uid")).toString();
            us << AssinaturaUsuario::fromDocument(uid, d);
        }
        QList<AddonPortalObra> os;
        for (const QVariantMap &d : obras)
            os << AddonPortalObra::fromDocument(QStringLiteral("o%1").arg(os.size()), d);
        QStringList fora;
        // The administrator's address is passed with blanks around it and in lower case, while the
        // row on excluded owners stores it in other capitals; the two must still match.
        const FigurasDashboard f = FigurasDashboard::contar(us, os, QStringLiteral(" chefe@vindral.app "), kAgora, &fora);
        QCOMPARE(contagemDe(f), esperado);
        QCOMPARE(fora, ignorados);
    }

    // Revenue: the annual plan a twelfth a month in the MRR view; add-ons only as cash.
    void receitas_data()
    {
        QTest::addColumn<Contagem>("contagem");
        QTest::addColumn<QString>("planosMrr");
        QTest::addColumn<QString>("planosCaixa");
        QTest::addColumn<QString>("addonsCaixa");
        QTest::newRow("nothing") << Contagem{0, 0, 0, 0, 0, 0, 0, 0} << "R$ 0,00" << "R$ 0,00" << "R$ 0,00";
        // The annual plan is 899.00: ten bring 8,990.00 in cash, and a twelfth of that, 749.1667,
        // rounds to 749.17 a month.
        QTest::newRow("ten annual subscribers") << Contagem{10, 0, 10, 0, 0, 0, 0, 0} << "R$ 749,17" << "R$ 8.990,00" << "R$ 0,00";
        // The monthly, offer and storage plans add up to 179.75. With 899.00 that makes 1,078.75
        // in cash, and with 74.92 it makes 254.67 a month. Three sold add-ons at 19.90 give 59.70;
        // the 4 courtesies and 7 granted add-ons bring nothing.
        QTest::newRow("one of each, courtesies and granted add-ons free")
            << Contagem{5, 1, 1, 1, 1, 4, 3, 7} << "R$ 254,67" << "R$ 1.078,75" << "R$ 59,70";
    }

    void receitas()
    {
        QFETCH(Contagem, contagem);
        QFETCH(QString, planosMrr);
        QFETCH(QString, planosCaixa);
        QFETCH(QString, addonsCaixa);
        FigurasDashboard f;
        f.base = contagem[0], f.mensais = contagem[1], f.anuais = contagem[2], f.oferta = contagem[3], f.storage = contagem[4],
        f.cortesias = contagem[5], f.addonsVendidos = contagem[6], f.addonsCedidos = contagem[7];
        // The formatted amount holds a non-breaking space, which would not equal the ordinary
        // space in the expected texts.
        auto texto = [](double v) { return DashboardViewState::reais(v).replace(QChar(0xA0), u' '); };
        QCOMPARE(texto(f.receitaPlanos(true)), planosMrr);
        QCOMPARE(texto(f.receitaPlanos(false)), planosCaixa);
        QCOMPARE(texto(f.receitaAddons(true)), QStringLiteral("R$ 0,00"));
        QCOMPARE(texto(f.receitaAddons(false)), addonsCaixa);
    }

    void tela_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("light, 1366") << false << QSize(1366, 768);
        QTest::newRow("dark, 500") << true << QSize(500, 900);
    }

    // The view over stored documents: the tiles show the counts; the cash switch shows the
    // add-on sales without reading again; a refresh counts what changed since.
    void tela()
    {
        QFETCH(bool, escuro);
        QFETCH(QSize, tamanho);
        Console c;
        c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        c.gravar(QStringLiteral("usuarios"), junto(kPlano, {{"email", "ana@x.test"}, {"pacote_detalhado", "pro_anual"}}), QStringLiteral("ana"));
        c.gravar(QStringLiteral("usuarios"), {{"email", "bia@x.test"}, {"is_cortesia", true}}, QStringLiteral("bia"));
        // Gives the signed-in administrator a document with the address to exclude, so that
        // neither this user nor the project stored for the same uid below enters the figures.
        c.gravar(QStringLiteral("usuarios"), {{"email", kSuperAdmin}}, c.user.uid);
        c.gravar(QStringLiteral("obras"), obra("ana"));
        c.gravar(QStringLiteral("obras"), obra("ana"));
        c.gravar(QStringLiteral("obras"), obra(c.user.uid));
        c.gravar(QStringLiteral("obras"), obra("bia", "cortesia"));
        // With the download flag false the project has no add-on, so it is neither sold nor
        // granted.
        c.gravar(QStringLiteral("obras"), {{"usuario_id", "bia"}, {"cliente_pode_baixar", false}});

        const int pagina = c.f.app->navigator()->push(kConsole);
        auto cena = Scene::load(moduleUrl(u"screens/admin/modules/dashboard/DashboardView.qml"), {{"pageId", pagina}}, tamanho);
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        auto *estado = cena->root()->property("estado").value<DashboardViewState *>();
        QVERIFY(QTest::qWaitFor([&] { return !estado->carregando(); }, 20000));
        cena->settle();
        // Ana and Bia are the base, one annual and one courtesy. Ana's two projects are the sales,
        // and Bia's courtesy project the one granted.
        QCOMPARE(contagemDe(estado->figuras()), (Contagem{2, 0, 1, 0, 0, 1, 2, 1}));
        QVERIFY(cena->findText(QStringLiteral("Receita (MRR)")));
        QVERIFY(cena->findText(QStringLiteral("1 atv.")));
        QVERIFY(cena->findText(QStringLiteral("2 un.")));
        QVERIFY(cena->findText(QStringLiteral("Receita Add-ons (Excluído no MRR)")));
        QVERIFY(cena->isShown(cena->find(QStringLiteral("dashboardBiCard"))));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);

        QVERIFY(cena->click(QStringLiteral("toggleCaixa")));
        QVERIFY(!estado->visaoMrr());
        // Checked right after the click, without waiting: a switch that started a new read would
        // show as loading here.
        QVERIFY(!estado->carregando());
        // The figures already read are priced anew: 2 sold add-ons at 19.90, and one annual plan
        // at its full 899.00 instead of a twelfth.
        QCOMPARE(estado->receitaAddons().replace(QChar(0xA0), u' '), QStringLiteral("R$ 39,80"));
        QCOMPARE(estado->receitaPlanos().replace(QChar(0xA0), u' '), QStringLiteral("R$ 899,00"));
        QVERIFY(cena->waitForText(QStringLiteral("Receita (Caixa)")));

        c.gravar(QStringLiteral("usuarios"), junto(kPlano, {{"email", "caio@x.test"}}), QStringLiteral("caio"));
        QVERIFY(cena->click(QStringLiteral("dashboardRefresh")));
        // Waits for the new count as well, since the loading flag alone may still be down from
        // before the refresh. Caio's plan names no package, so it arrives as a monthly one.
        QVERIFY(QTest::qWaitFor([&] { return estado->mensais() == 1 && !estado->carregando(); }, 20000));
        QVERIFY(!estado->visaoMrr());
        VERIFY_SCENE_QUIET(*cena);
    }

    // A failed read (signed out: refused) keeps the figures and shows no message; only the log
    // says why.
    void leituraRecusada()
    {
        // The empty address makes the console skip the sign-in. The braces matter: with
        // parentheses, this line would declare a function instead of an object.
        Console c{QString()};
        // The write succeeds without a user because it bypasses the access rules. With this billed
        // plan stored, a read that got through would give a base of 1, so the zeros below show
        // that the figures were left alone.
        c.gravar(QStringLiteral("usuarios"), kPlano, QStringLiteral("ana"));
        const int pagina = c.f.app->navigator()->push(kConsole);
        auto cena = Scene::load(moduleUrl(u"screens/admin/modules/dashboard/DashboardView.qml"), {{"pageId", pagina}}, QSize(900, 700));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        auto *estado = cena->root()->property("estado").value<DashboardViewState *>();
        QVERIFY(QTest::qWaitFor([&] { return !estado->carregando(); }, 20000));
        QCOMPARE(contagemDe(estado->figuras()), (Contagem{0, 0, 0, 0, 0, 0, 0, 0}));
        const QStringList linhas = cena->warnings().filter(QStringLiteral("Erro ao carregar Dashboard Analytics: "));
        QVERIFY2(linhas.size() == 1, qPrintable(cena->warnings().join(u'\n')));
        // The expected line is removed once it has been checked, so it does not remain among the
        // scene's warnings.
        cena->clearWarnings();
        QVERIFY(c.f.app->messages()->history().isEmpty());
    }
};

QTEST_MAIN(TestAdminDashboard)
#include "tst_admin_dashboard.moc"
