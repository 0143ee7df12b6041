// The business figures: the sales channel of a subscription, revenue, costs, break-even and the
// chart's six months as tables; the figures loaded from the stored users, costs and history;
// the costs saved from the form (a comma read as the decimal mark, a field that is no number
// named and nothing stored); the current month stored through the backend's HTTPS function,
// which only the super administrator may call; and the chart's axis.

#include "../admin/AdminTestSupport.h"

#include "backend/docdb/Database.h"
#include "domain/bi/FigurasBi.h"
#include "functions/AdminBiFunctions.h"
#include "l10n/AppLocalizations.h"
#include "screens/admin_bi/AdminBiLogic.h"
#include "screens/admin_bi/AdminBiTelaState.h"
#include "screens/admin_bi/BiMrrChartLogic.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "theme/LocaleService.h"
#include "theme/ThemeService.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>

// The tests check the business figures at three depths: the pure arithmetic of FigurasBi and
// BiMrrChartLogic through data tables, the state object through Tela, and the whole QML screen
// through Scene. Tela runs on a Console fixture with its own backend: a test first stores users,
// costs and months, then opens the state, which loads them, and finally compares its figures, its
// messages and the stored documents. That order matters, because the figures come from a load and
// not from a live view of the store. The backend function is also called directly over HTTP, so
// its refusals are checked without the screen.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// Builds a subscriber that is on the pro plan and already billed, the kind that counts as revenue.
// The channel text and the processor's id stay separate arguments because the channel is worked
// out from both.
AssinaturaUsuario assinante(const QString &origem, const QString &stripe = {}, const QString &pacote = AssinaturaUsuario::ProMensal)
{
    AssinaturaUsuario a;
    a.plano = AssinaturaUsuario::PlanoPro;
    a.faturamentoIniciado = true;
    a.origemAssinatura = origem;
    a.stripeSubscriptionId = stripe;
    a.pacoteDetalhado = pacote;
    return a;
}

// The list holds the Apple subscribers first, then Google, then Stripe, all on one package. The
// Stripe ones carry no subscription id, so their channel rests on the origin text alone. A count
// of zero adds none, which lets a row test a single channel.
QList<AssinaturaUsuario> assinantes(int apple, int google, int stripe, const QString &pacote = AssinaturaUsuario::ProMensal)
{
    QList<AssinaturaUsuario> lista;
    for (int i = 0; i < apple; ++i)
        lista << assinante(QStringLiteral("apple_store"), {}, pacote);
    for (int i = 0; i < google; ++i)
        lista << assinante(QStringLiteral("google_play"), {}, pacote);
    for (int i = 0; i < stripe; ++i)
        lista << assinante(QStringLiteral("stripe"), {}, pacote);
    return lista;
}

// The key must have the form yyyy-MM, since the label is cut from it by position: "2025-03" gives
// "03" from index 5 and "2025" from the first four characters, hence "03/2025".
MesBi mes(const QString &chave, double mrr, double custos)
{
    MesBi m;
    m.chaveMes = chave;
    m.mesAno = chave.mid(5) + u'/' + chave.left(4);
    m.mrrLiquido = mrr;
    m.custosOperacionais = custos;
    return m;
}

// The tolerance is absolute, so it also works when the expected amount is 0, where a relative
// comparison of doubles would reject a tiny rounding error. Sums of percentages such as 99.9 *
// 0.79 are not exact in binary.
bool perto(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

// The business-intelligence screen's state on the console's page, with the fixture's services.
struct Tela
{
    // The address decides with whose rights the later load reads: the super administrator by
    // default, while a manager's address makes the reading of the costs fail.
    explicit Tela(const QString &email = kSuperAdmin)
        : c(email)
    {
        pagina = c.f.app->navigator()->push(kConsole);
    }
    // Call this after the documents are stored, because start() begins the load that reads them.
    // The app and the page id are set before start(), and the method returns once loading has
    // ended or 20 seconds have passed. Each call replaces the previous state object.
    void abrir()
    {
        estado = std::make_unique<AdminBiTelaState>();
        estado->setApp(c.f.app.get());
        estado->setPageId(pagina);
        estado->start();
        QVERIFY(QTest::qWaitFor([&] { return !estado->logica()->loading(); }, 20000));
    }
    // Waits until load, synchronisation and save have all ended, since one action can lead into
    // another. It returns false after 20 seconds instead of failing, so callers wrap it in
    // QVERIFY.
    bool esperarOcioso()
    {
        return QTest::qWaitFor([&] { return !estado->logica()->loading() && !estado->logica()->syncing() && !estado->salvando(); }, 20000);
    }
    void usuario(const QString &id, const QVariantMap &campos) { c.gravar(QStringLiteral("usuarios"), campos, id); }
    // Reads through the backend's administrative handle and not through the screen's services, so
    // a test sees what was really stored, whatever the state object holds in memory.
    QVariantMap documento(const QString &caminho) { return await(c.b->adminDb().doc(caminho).get()).data(); }
    // Uses the administrative handle too, so the months can still be read after the user has
    // signed out, as sincronizarSemUsuario does.
    QList<QVariantMap> historico()
    {
        QList<QVariantMap> out;
        for (const auto &d : await(c.b->adminDb().collection(QStringLiteral("bi_historico")).get()).docs())
            out << d.data();
        return out;
    }
    // An empty history gives an empty string, so this can be polled before the first message has
    // been shown.
    QString ultimaMensagem() const
    {
        return c.f.app->messages()->history().isEmpty() ? QString() : c.f.app->messages()->history().last().text;
    }
    // Needs at least one message in the history, because last() has no value to return on an empty
    // list. Callers first make sure that an action has reported something.
    MessageBarService::Kind ultimoTipo() const { return c.f.app->messages()->history().last().kind; }

    // Declared before the state so that it is destroyed after it: members go in reverse order, and
    // the state holds a pointer to the app that this fixture owns.
    Console c;
    int pagina = 0;
    std::unique_ptr<AdminBiTelaState> estado;
};

// The HTTPS function called directly, as `email` (none: without a token).
HttpReply chamarFuncao(Console &c, QNetworkAccessManager &nam, const QString &email, bool verificado, const QVariantMap &dados)
{
    // Stays empty when no address is given; the request then goes out without an Authorization
    // header, which is the signed-out case.
    QByteArray token;
    if (!email.isEmpty()) {
        // The conditional is used for its effect: both branches sign the address in, and only the
        // first gives it a verified address. The token is fetched afterwards so that it belongs to
        // this sign-in.
        verificado ? entrarVerificado(*c.b, email) : entrarComo(*c.b, email);
        token = await(c.b->auth().getIdToken(true)).toUtf8();
    }
    QNetworkRequest pedido(QUrl(c.b->server().baseUrl().toString() + QStringLiteral("/functions/") + AdminBiFunctions::AtualizarHistorico));
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        pedido.setRawHeader("Authorization", "Bearer " + token);
    // The arguments travel inside a "data" object, and the reply answers with "result" or "error"
    // at its top level, which the tests below read.
    return fetch(nam, pedido, "POST", QJsonDocument::fromVariant(QVariantMap{{"data", dados}}).toJson(QJsonDocument::Compact));
}

// These are the figures of 10 Apple, 5 Google and 5 Stripe monthly subscribers at the default
// costs: 1630.8675 net less 282 leaves 1348.8675. The refusal tests change one entry at a time, so
// this base has to be acceptable as it stands.
const QVariantMap kFiguras{{"override", true},           {"mrr_bruto", 1998.0},    {"mrr_liquido", 1630.8675},
                           {"custos_operacionais", 282}, {"lucro_liquido", 1348.8675}, {"assinantes_ativos", 20}};

} // namespace

// Lets a test table keep the enum in a column and QFETCH read it back. It has to stand at global
// scope, ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(FigurasBi::Canal)

class TestAdminBi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. The style has to be chosen before any QML
    // that imports Qt Quick Controls is loaded, because it cannot be changed afterwards.
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // The screen as written, in both themes and at the widths that change its layout: the
    // figures in their cards, the break-even sentence, the channels, the chart's months with the
    // simulated ones named, the cost fields; headless without warnings, every control named.
    void tela_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("colunas");
        // The widths lie on both sides of the layout's limits: 901 still gives four columns and
        // 900 gives two, so a limit moved by one pixel fails a row.
        QTest::newRow("light, 1366 wide") << false << 1366 << 4;
        QTest::newRow("dark, 901 wide") << true << 901 << 4;
        QTest::newRow("light, 900 wide") << false << 900 << 2;
        QTest::newRow("dark, 600 wide") << true << 600 << 1;
    }

    void tela()
    {
        QFETCH(bool, escuro);
        QFETCH(int, largura);
        QFETCH(int, colunas);
        Tela t;
        t.c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        // Ten Apple subscribers at 99.90 give the 999.00 gross shown on screen. Each leaves 78.921
        // after 15 % store fee and 6 % tax, so costs of 282 need 4 of them (282 / 78.921 = 3.57,
        // rounded up) and the other 6 are the profit in the sentence.
        for (int i = 0; i < 10; ++i)
            t.usuario(QStringLiteral("a%1").arg(i), {{"plano", "pro"}, {"faturamento_iniciado", true}, {"origem_assinatura", "apple_store"}});
        // With a single stored month, the chart has to fill the other five places, so both a real
        // label, "02/2025", and the simulated one can be looked for.
        t.c.gravar("bi_historico", records::encode(mes("2025-02", 700, 300)).asMap(), "2025-02");
        const QUrl url = moduleUrl(u"screens/admin_bi/AdminBiTela.qml");
        const int pagina = t.c.f.app->navigator()->push(url);
        auto cena = Scene::load(url, {{"pageId", pagina}}, QSize(largura, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // The state is created by the QML page itself, so the test takes it from the root's
        // property and waits on its loading flag before it reads any text.
        auto *estado = qobject_cast<AdminBiTelaState *>(cena->root()->property("screenState").value<QObject *>());
        QVERIFY(estado);
        QVERIFY(QTest::qWaitFor([&] { return !estado->logica()->loading(); }, 20000));
        cena->settle();
        QVERIFY(cena->findText(QStringLiteral("R$ 999.00")));
        QVERIFY(cena->findText(QStringLiteral("R$ 282.00")));
        QVERIFY(cena->findText(QStringLiteral("Operando no verde com 6 assinante(s) de puro lucro!")));
        QVERIFY(cena->findText(QStringLiteral("10 Assinantes")));
        QVERIFY(cena->findText(QStringLiteral("Simulado")));
        QVERIFY(cena->findText(QStringLiteral("02/2025")));
        QCOMPARE(cena->find(QStringLiteral("biMetrics"))->property("columns").toInt(), colunas);
        const QQuickItem *campo = cena->find(QStringLiteral("costField"));
        QVERIFY(campo);
        // Either default is accepted, 40.00 for the server or 4.50 for the processor's fee, so the
        // check does not depend on which cost field the lookup returns.
        QVERIFY(QStringList({"40.00", "4.50"}).contains(campo->property("text").toString()));
        // A channel's amounts stand at the right edge of the channels' card.
        const QRectF canais = cena->sceneRect(cena->find(QStringLiteral("biPlatforms")));
        const QRectF valores = cena->sceneRect(cena->find(QStringLiteral("biPlatformAmounts0")));
        // Compares right edges in scene coordinates and allows up to 40 pixels for the card's
        // inner margin. The message prints both edges, which helps when only one width fails.
        QVERIFY2(canais.right() - valores.right() < 40, qPrintable(QStringLiteral("%1 / %2").arg(valores.right()).arg(canais.right())));
        // The developer account shares its row with the taxes, the store fee with the processor's.
        const auto lugar = [&](int chave) { return cena->sceneRect(cena->find(QStringLiteral("costField%1").arg(chave))); };
        // Fields are numbered by their place in the form: 4 is the developer account, 5 the store
        // fee, 6 the processor's fee and 7 the taxes. Equal tops mean one row, and the last check
        // puts the row of 5 and 6 below that of 4 and 7. This holds at every width in the table,
        // including the single-column one.
        QCOMPARE(lugar(7).top(), lugar(4).top());
        QVERIFY(lugar(7).left() > lugar(4).right());
        QCOMPARE(lugar(6).top(), lugar(5).top());
        QVERIFY(lugar(6).left() > lugar(5).right());
        QVERIFY(lugar(5).top() > lugar(4).bottom());
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }

    // The cost fields are labelled in the interface's language, also after it changes.
    void rotulosNoIdioma()
    {
        Tela t;
        const QUrl url = moduleUrl(u"screens/admin_bi/AdminBiTela.qml");
        const int pagina = t.c.f.app->navigator()->push(url);
        auto cena = Scene::load(url, {{"pageId", pagina}}, QSize(1366, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        auto *estado = qobject_cast<AdminBiTelaState *>(cena->root()->property("screenState").value<QObject *>());
        QVERIFY(QTest::qWaitFor([&] { return !estado->logica()->loading(); }, 20000));
        cena->settle();
        QVERIFY(cena->find(QStringLiteral("Servidor VPS (R$)")));
        // The language changes while the page is open, so the labels must follow without a reload.
        // The first new label is polled for because the change may need some turns of the event
        // loop; the others are then checked directly, including that the old label is gone.
        await(t.c.f.app->locale()->setLocale(LocaleService::Locale::fromKey(QStringLiteral("en_US"))));
        QTRY_VERIFY(cena->find(QStringLiteral("VPS Server ($)")));
        QVERIFY(cena->find(QStringLiteral("Firebase Blaze (Variable)")));
        QVERIFY(!cena->find(QStringLiteral("Servidor VPS (R$)")));
        VERIFY_SCENE_QUIET(*cena);
    }

    // A loss turns the profit card red; the break-even card then counts who is missing.
    void prejuizo()
    {
        Tela t;
        // One Google subscriber brings 78.921 net against costs of 282, a loss of 203.079.
        // Break-even is at 4 subscribers, so 3 are still lacking.
        t.usuario("g1", {{"plano", "pro"}, {"faturamento_iniciado", true}, {"origem_assinatura", "google_play"}});
        const QUrl url = moduleUrl(u"screens/admin_bi/AdminBiTela.qml");
        const int pagina = t.c.f.app->navigator()->push(url);
        auto cena = Scene::load(url, {{"pageId", pagina}}, QSize(1366, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        auto *estado = qobject_cast<AdminBiTelaState *>(cena->root()->property("screenState").value<QObject *>());
        QVERIFY(QTest::qWaitFor([&] { return !estado->logica()->loading(); }, 20000));
        cena->settle();
        QCOMPARE(cena->find(QStringLiteral("biProfitCard"))->property("cor").value<QColor>(), BiMrrChartLogic::cor("vermelho", false));
        QVERIFY(cena->findText(QStringLiteral("Faltam 3 assinante(s) para a operação se pagar.")));
        VERIFY_SCENE_QUIET(*cena);
    }

    void canal_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("stripe");
        QTest::addColumn<FigurasBi::Canal>("canal");
        // Blanks and letter case in the origin are ignored. The next row shows that a known store
        // wins even when a processor's subscription id is present.
        QTest::newRow("apple store, blanks and capitals") << " Apple_Store " << "" << FigurasBi::Canal::Apple;
        QTest::newRow("app store") << "app_store" << "sub_1" << FigurasBi::Canal::Apple;
        QTest::newRow("google play") << "GOOGLE_PLAY" << "" << FigurasBi::Canal::Google;
        QTest::newRow("play store") << "play_store" << "" << FigurasBi::Canal::Google;
        QTest::newRow("landing page") << "stripe_landing_page" << "" << FigurasBi::Canal::Stripe;
        QTest::newRow("stripe") << "stripe" << "" << FigurasBi::Canal::Stripe;
        // Without a usable origin the id decides: one beginning with "sub_" means Stripe, while no
        // id, or the customer id "cus_1" in the last row, falls back to Google.
        QTest::newRow("no channel, processor's subscription") << "" << "sub_9" << FigurasBi::Canal::Stripe;
        QTest::newRow("no channel, no subscription") << "" << "" << FigurasBi::Canal::Google;
        QTest::newRow("unknown channel, a customer id") << "parceiro" << "cus_1" << FigurasBi::Canal::Google;
    }

    void canal()
    {
        QFETCH(QString, origem);
        QFETCH(QString, stripe);
        QFETCH(FigurasBi::Canal, canal);
        QCOMPARE(FigurasBi::canalDe(origem, stripe), canal);
    }

    // Revenue per channel at the defaults (stores 15 %, processor 4.5 %, taxes 6 %; costs 282),
    // and the break-even with none, few and many subscribers.
    void figuras_data()
    {
        QTest::addColumn<QList<AssinaturaUsuario>>("lista");
        QTest::addColumn<double>("bruto");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<int>("breakEven");
        QTest::addColumn<int>("acima");
        QTest::addColumn<int>("faltam");
        // With no subscriber there is no average ticket to divide the costs by, so break-even and
        // both distances are expected to be 0 and not infinite.
        QTest::newRow("none") << QList<AssinaturaUsuario>{} << 0.0 << 0.0 << 0 << 0 << 0;
        // Break-even is the costs divided by the average net ticket, rounded up. Here 157.842 / 2
        // = 78.921 and 282 / 78.921 = 3.57, so 4 are needed and 2 are lacking.
        QTest::newRow("2 Google: short of break-even") << assinantes(0, 2, 0) << 199.8 << 157.842 << 4 << 0 << 2;
        QTest::newRow("10 Apple, 5 Google, 5 Stripe") << assinantes(10, 5, 5) << 1998.0 << 1630.8675 << 4 << 16 << 0;
        QTest::newRow("1000 Stripe") << assinantes(0, 0, 1000) << 99900.0 << 89410.5 << 4 << 996 << 0;
        // An annual plan counts for a twelfth of its 899 each month: 74.92 gross and 59.18 net.
        // 282 / 59.18 = 4.76 gives a break-even of 5, so 4 more are needed.
        QTest::newRow("annual plan at a twelfth") << assinantes(1, 0, 0, AssinaturaUsuario::ProAnual) << 899.0 / 12 << 899.0 / 12 * 0.79 << 5 << 0
                                                  << 4;
        // The two plans together bring 99.90, so the average ticket is only 44.71 net after 4.5 %
        // fee and 6 % tax. 282 / 44.71 = 6.31 gives 7, which shows that break-even follows the mix
        // of plans and not the price of one.
        QTest::newRow("offer and founder's plans")
            << (assinantes(0, 0, 1, AssinaturaUsuario::ProOferta) + assinantes(0, 0, 1, AssinaturaUsuario::ProFundador)) << 99.9 << 99.9 * 0.895
            << 7 << 0 << 5;
    }

    void figuras()
    {
        QFETCH(QList<AssinaturaUsuario>, lista);
        QFETCH(double, bruto);
        QFETCH(double, liquido);
        QFETCH(int, breakEven);
        QFETCH(int, acima);
        QFETCH(int, faltam);
        const FigurasBi f = FigurasBi::calcular(lista, CustosOperacionais{});
        QVERIFY2(perto(f.mrrBruto, bruto), qPrintable(QString::number(f.mrrBruto, 'f', 6)));
        QVERIFY2(perto(f.mrrLiquido, liquido), qPrintable(QString::number(f.mrrLiquido, 'f', 6)));
        QCOMPARE(f.custosOperacionais, 282.0);
        QVERIFY(perto(f.lucroLiquido, liquido - 282));
        QCOMPARE(f.breakEven, breakEven);
        QCOMPARE(f.acimaBreakEven, acima);
        QCOMPARE(f.faltamBreakEven, faltam);
        // The three channels are listed in a fixed order even when one has no subscribers, so code
        // may address them by position.
        QCOMPARE(f.plataformas.size(), 3);
        QCOMPARE(f.plataformas.at(0).nome, QStringLiteral("Apple Store"));
        QCOMPARE(f.plataformas.at(1).nome, QStringLiteral("Google Play"));
        QCOMPARE(f.plataformas.at(2).nome, QStringLiteral("Stripe (Web)"));
    }

    // The channel lines of 10 Apple, 5 Google and 5 Stripe subscribers, and other costs.
    void linhasDosCanais()
    {
        const FigurasBi f = FigurasBi::calcular(assinantes(10, 5, 5), CustosOperacionais{});
        // Fee and tax are both taken from the gross amount and not one after the other: 999 * (1 -
        // 0.15 - 0.06) = 789.21. Taking the tax from what the fee leaves would give 798.20.
        QVERIFY(perto(f.plataformas.at(0).liquido, 789.21));
        QVERIFY(perto(f.plataformas.at(1).liquido, 394.605));
        QVERIFY(perto(f.plataformas.at(2).liquido, 447.0525));
        QCOMPARE(f.plataformas.at(0).taxa, 15.0);
        QCOMPARE(f.plataformas.at(2).taxa, 4.5);
        // The ticket is the net revenue over all channels divided by all subscribers: 1630.8675 /
        // 20.
        QVERIFY(perto(f.ticket, 81.543375));

        // Only two costs change, the others keep their defaults: 1000 + 200 + 42 = 1242. The tax
        // is a percentage and therefore lowers the net revenue instead of adding to this sum.
        CustosOperacionais caros;
        caros.vpsCost = 1000;
        caros.impostos = 10;
        const FigurasBi g = FigurasBi::calcular(assinantes(10, 5, 5), caros);
        QCOMPARE(g.custosOperacionais, 1242.0);
        // The first 0.75 is the stores' share of the gross, 15 of 20 subscribers, and the second
        // is what remains after 15 % fee and 10 % tax. The net is 1550.9475, still above the
        // costs.
        QVERIFY(perto(g.mrrLiquido, 1998 * 0.75 * 0.75 + 499.5 * 0.855));
        QVERIFY(g.lucroLiquido > 0);
    }

    void serie_data()
    {
        QTest::addColumn<QList<MesBi>>("historico");
        QTest::addColumn<QList<double>>("mrr");
        QTest::addColumn<QList<double>>("custos");
        QTest::addColumn<QStringList>("rotulos");
        const QString S = FigurasBi::RotuloSimulado;
        // With no history the current figures, 1000 and 200, stand last under the month of the
        // given date. The five places before them are fractions of these: 30, 45, 55, 75 and 90 %
        // of the revenue, and 80, 80, 90, 95 and 100 % of the costs.
        QTest::newRow("empty: five simulated from the current month")
            << QList<MesBi>{} << QList<double>{300, 450, 550, 750, 900, 1000} << QList<double>{160, 160, 180, 190, 200, 200}
            << QStringList{S, S, S, S, S, "03/2025"};
        // Simulated months are scaled from the oldest stored one and use the fractions nearest to
        // it: 55, 75 and 90 % of 100 for revenue, and 90, 95 and 100 % of 50 for costs. The
        // current figures do not enter once there is a history, so the series ends at 140 and not
        // at 1000.
        QTest::newRow("three months")
            << QList<MesBi>{mes("2025-01", 100, 50), mes("2025-02", 120, 60), mes("2025-03", 140, 70)}
            << QList<double>{55, 75, 90, 100, 120, 140} << QList<double>{45, 47.5, 50, 50, 60, 70} << QStringList{S, S, S, "01/2025", "02/2025", "03/2025"};
        // Keys are padded to two digits to keep the yyyy-MM form that mes() cuts apart. January
        // and February drop out, and nothing is simulated when six stored months are available.
        QList<MesBi> oito;
        for (int i = 1; i <= 8; ++i)
            oito << mes(QStringLiteral("2024-%1").arg(i, 2, 10, QLatin1Char('0')), i * 10, i);
        QTest::newRow("eight months: the newest six") << oito << QList<double>{30, 40, 50, 60, 70, 80} << QList<double>{3, 4, 5, 6, 7, 8}
                                                      << QStringList{"03/2024", "04/2024", "05/2024", "06/2024", "07/2024", "08/2024"};
    }

    void serie()
    {
        QFETCH(QList<MesBi>, historico);
        QFETCH(QList<double>, mrr);
        QFETCH(QList<double>, custos);
        QFETCH(QStringList, rotulos);
        // The date is passed in, so the label of the current month does not depend on the day the
        // test runs.
        const FigurasBi::Serie s = FigurasBi::serie(historico, 1000, 200, QDate(2025, 3, 14));
        QCOMPARE(s.rotulos, rotulos);
        QCOMPARE(s.mrr.size(), 6);
        for (int i = 0; i < 6; ++i) {
            // The x value is the place in the chart, 0 to 5, with the newest month at 5; labels
            // and both series share this index.
            QCOMPARE(s.mrr.at(i).x(), double(i));
            QVERIFY2(perto(s.mrr.at(i).y(), mrr.at(i)), qPrintable(QStringLiteral("mrr %1: %2").arg(i).arg(s.mrr.at(i).y())));
            QVERIFY2(perto(s.custos.at(i).y(), custos.at(i)), qPrintable(QStringLiteral("custos %1: %2").arg(i).arg(s.custos.at(i).y())));
        }
    }

    // The figures as loaded: only billed "pro" users count, the stored costs apply, the scheduled
    // cancellations are counted and the stored months make the chart.
    void cargaDoArmazenado()
    {
        Tela t;
        t.usuario("a1", {{"plano", "pro"}, {"faturamento_iniciado", true}, {"origem_assinatura", "apple_store"}});
        t.usuario("g1", {{"plano", "pro"}, {"faturamento_iniciado", true}, {"origem_assinatura", "google_play"}});
        // This user has no origin, so the subscription id puts the revenue in the Stripe channel.
        // A scheduled cancellation still counts as revenue while the user is billed.
        t.usuario("s1", {{"plano", "pro"}, {"faturamento_iniciado", true}, {"stripe_subscription_id", "sub_1"},
                         {"status_assinatura", "cancelamento_programado"}});
        t.usuario("naoFaturado", {{"plano", "pro"}, {"faturamento_iniciado", false}, {"origem_assinatura", "stripe"}});
        // Brings no revenue because the plan is not pro, yet it is one of the 2 cancellations
        // expected below: that count looks at the status and not at the plan.
        t.usuario("gratis", {{"plano", "free"}, {"faturamento_iniciado", true}, {"status_assinatura", "cancelamento_programado"}});
        // Only two costs are stored; each one left out keeps its default, so the total is 100 +
        // 200 + 42 = 342.
        t.c.gravar("configuracoes", {{"vps_cost", 100}, {"impostos", 10}}, "custos_operacionais");
        t.c.gravar("bi_historico", records::encode(mes("2025-01", 80, 300)).asMap(), "2025-01");
        t.c.gravar("bi_historico", records::encode(mes("2025-02", 90, 310)).asMap(), "2025-02");
        t.abrir();

        const AdminBiLogic *l = t.estado->logica();
        QCOMPARE(l->custos().vpsCost, 100.0);
        QCOMPARE(l->custos().iaCost, 200.0);
        QCOMPARE(l->custos().impostos, 10.0);
        QCOMPARE(l->custosOperacionais(), 342.0);
        QVERIFY(perto(l->mrrBruto(), 3 * 99.9));
        // With taxes at 10 %, a store subscriber leaves 75 % and the Stripe one 85.5 %, which
        // gives 149.85 + 85.4145 = 235.2645.
        QVERIFY(perto(l->mrrLiquido(), 2 * 99.9 * 0.75 + 99.9 * 0.855));
        QCOMPARE(l->cancelamentos(), 2);
        QCOMPARE(l->plataformas()->rowCount(), 3);
        QCOMPARE(l->rotulosMeses(), (QStringList{"SIMULADO", "SIMULADO", "SIMULADO", "SIMULADO", "01/2025", "02/2025"}));
        // Two stored months fill places 4 and 5, so the older of them, with 80, is the point at 4.
        QCOMPARE(l->pontosMrr().at(4), QPointF(4, 80));
        QCOMPARE(t.estado->campos(), (QStringList{"100.00", "200.00", "0.00", "0.00", "42.00", "15.00", "4.50", "10.00"}));
    }

    // Read by anyone else, the costs are refused: the load ends with the defaults and zeros and
    // nothing on screen.
    void cargaRecusadaFicaNosPadroes()
    {
        Tela t(QStringLiteral("gestor@obra.test"));
        // Stores a cost that differs from the default of 40, so finding the defaults afterwards
        // shows that this value was not read.
        t.c.gravar("configuracoes", {{"vps_cost", 100}}, "custos_operacionais");
        t.abrir();
        QCOMPARE(t.estado->logica()->custos(), CustosOperacionais{});
        QCOMPARE(t.estado->logica()->mrrBruto(), 0.0);
        QVERIFY(t.c.f.app->messages()->history().isEmpty());
    }

    void lerCusto_data()
    {
        // An invalid QVariant stands for "no number", so one column covers both outcomes of the
        // optional result.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("point") << "45.50" << QVariant(45.5);
        QTest::newRow("comma as the decimal mark") << "45,50" << QVariant(45.5);
        QTest::newRow("blanks around") << "  40  " << QVariant(40.0);
        QTest::newRow("leading mark") << ".5" << QVariant(0.5);
        // Only the decimal mark is converted: a comma turned into a point would leave "1.234.50",
        // which is no number. The text is refused rather than guessed at.
        QTest::newRow("thousands and decimals") << "1.234,50" << QVariant();
        QTest::newRow("negative") << "-5" << QVariant();
        // Qt's own text-to-double conversion accepts exponents, "inf" and "nan", so these rows
        // make sure that the parser turns them down itself.
        QTest::newRow("exponent") << "1e3" << QVariant();
        QTest::newRow("infinity") << "inf" << QVariant();
        QTest::newRow("not a number") << "nan" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("letters") << "abc" << QVariant();
    }

    void lerCusto()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        const std::optional<double> lido = AdminBiTelaState::lerCusto(texto);
        QCOMPARE(lido.has_value(), valor.isValid());
        if (lido)
            QCOMPARE(*lido, valor.toDouble());
    }

    // The form's save: every field stored with merge (a key written elsewhere stays), the fields
    // rewritten from the stored values, the success bar; a field that is no number is named and
    // nothing is stored.
    void salvarCustos()
    {
        Tela t;
        t.c.gravar("configuracoes", {{"vps_cost", 40}, {"firebase_cost", 12}}, "custos_operacionais");
        t.abrir();
        // Field 0 is the server cost and field 7 the taxes. The entries use a comma and
        // surrounding blanks, to show that a form value goes through the same reading as lerCusto.
        t.estado->editarCampo(0, QStringLiteral("45,50"));
        t.estado->editarCampo(7, QStringLiteral(" 8 "));
        t.estado->salvarNovosCustos();
        QVERIFY(t.esperarOcioso());
        QVERIFY(QTest::qWaitFor([&] { return t.ultimaMensagem() == QStringLiteral("Custos atualizados com sucesso!"); }, 20000));
        QCOMPARE(t.ultimoTipo(), MessageBarService::Success);
        const QVariantMap doc = t.documento("configuracoes/custos_operacionais");
        QCOMPARE(doc.value("vps_cost").toDouble(), 45.5);
        QCOMPARE(doc.value("impostos").toDouble(), 8.0);
        QCOMPARE(doc.value("stripe_fee").toDouble(), 4.5);
        QCOMPARE(doc.value("firebase_cost").toDouble(), 12.0);
        QCOMPARE(doc.value("updated_at").typeId(), QMetaType::QDateTime);
        QCOMPARE(t.estado->campos().first(), QStringLiteral("45.50"));
        // The total comes to 299.5 and includes the 12 that was already stored, so the save
        // neither reset that cost nor left it out of the sum.
        QCOMPARE(t.estado->logica()->custosOperacionais(), 45.5 + 200 + 12 + 42);

        // Field 1 is invalid and field 0 valid. The whole save must stop, so the stored server
        // cost stays at 45.5 and does not become 99.
        t.estado->editarCampo(1, QStringLiteral("1.200,00"));
        t.estado->editarCampo(0, QStringLiteral("99"));
        t.estado->salvarNovosCustos();
        QVERIFY(t.esperarOcioso());
        QCOMPARE(t.ultimoTipo(), MessageBarService::Error);
        QCOMPARE(t.ultimaMensagem(), QStringLiteral("Valor inválido: IAs Pro (Mensalidade)"));
        QCOMPARE(t.documento("configuracoes/custos_operacionais").value("vps_cost").toDouble(), 45.5);
    }

    // Storing the month: the backend writes the current month's document with the figures; a
    // second synchronisation replaces it; the chart then ends with that month.
    void sincronizarMes()
    {
        Tela t;
        t.usuario("a1", {{"plano", "pro"}, {"faturamento_iniciado", true}, {"origem_assinatura", "apple_store"}});
        t.abrir();
        t.estado->sincronizarGraficoMesaAtual();
        QVERIFY(QTest::qWaitFor([&] { return t.ultimaMensagem() == QStringLiteral("Histórico do mês sincronizado com sucesso!"); }, 20000));
        QVERIFY(t.esperarOcioso());
        // Taken from the fixture's clock in local time, since the expected month key and label
        // have to match the month that was stored.
        const QDate hoje = t.c.f.clock.now().toLocalTime().date();
        QList<QVariantMap> meses = t.historico();
        QCOMPARE(meses.size(), 1);
        QCOMPARE(meses.first().value("chave_mes").toString(), hoje.toString("yyyy-MM"));
        QCOMPARE(meses.first().value("mes_ano").toString(), hoje.toString("MM/yyyy"));
        QVERIFY(perto(meses.first().value("mrr_liquido").toDouble(), 99.9 * 0.79));
        QCOMPARE(meses.first().value("custos_operacionais").toDouble(), 282.0);
        QCOMPARE(meses.first().value("assinantes_ativos").toLongLong(), 1);
        QCOMPARE(t.estado->logica()->rotulosMeses().last(), hoje.toString("MM/yyyy"));

        t.usuario("a2", {{"plano", "pro"}, {"faturamento_iniciado", true}, {"origem_assinatura", "apple_store"}});
        // The new subscriber is known to the state only after another load, and the
        // synchronisation sends the figures held there. Without this step the month would be
        // stored with 1 subscriber again.
        t.estado->logica()->loadData();
        QVERIFY(t.esperarOcioso());
        t.estado->sincronizarGraficoMesaAtual();
        // Waits for the stored count and not for the success text, which is already the last
        // message from the first synchronisation and would end the wait at once.
        QVERIFY(QTest::qWaitFor([&] { return t.historico().first().value("assinantes_ativos").toLongLong() == 2; }, 20000));
        QVERIFY(t.esperarOcioso());
        QCOMPARE(t.historico().size(), 1);
    }

    // Without a signed-in user nothing is sent and the red bar says why.
    void sincronizarSemUsuario()
    {
        Tela t;
        t.abrir();
        // The sign-out comes after the load, so the load itself still ran as the administrator and
        // only the synchronisation meets the absence of a user.
        await(t.c.b->auth().signOut());
        t.estado->sincronizarGraficoMesaAtual();
        QVERIFY(QTest::qWaitFor([&] { return t.ultimaMensagem() == QStringLiteral("Erro ao sincronizar: Usuário não logado."); }, 20000));
        QCOMPARE(t.estado->logica()->syncing(), false);
        QVERIFY(t.historico().isEmpty());
    }

    // The function accepts only the super administrator and well-formed figures; a refusal
    // stores nothing.
    void funcaoRecusa_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("verificado");
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<int>("status");
        // Copies the acceptable figures and replaces one entry, so each 400 row can be refused for
        // that entry alone.
        auto com = [](const QString &k, const QVariant &v) {
            QVariantMap m = kFiguras;
            m.insert(k, v);
            return m;
        };
        QTest::newRow("a manager") << "gestor@obra.test" << true << kFiguras << 403;
        // The right address is not enough: it must also be verified. The caller is identified in
        // both 403 rows, while the row without a token gives 401.
        QTest::newRow("the administrator's address unverified") << kSuperAdmin << false << kFiguras << 403;
        QTest::newRow("signed out") << "" << true << kFiguras << 401;
        QTest::newRow("a figure as text") << kSuperAdmin << true << com("mrr_liquido", "1630") << 400;
        QTest::newRow("negative subscribers") << kSuperAdmin << true << com("assinantes_ativos", -1) << 400;
        QTest::newRow("fractional subscribers") << kSuperAdmin << true << com("assinantes_ativos", 1.5) << 400;
        // An invalid QVariant becomes null in JSON, so the key is still sent but holds no number.
        QTest::newRow("a missing figure") << kSuperAdmin << true << com("lucro_liquido", QVariant()) << 400;
    }

    void funcaoRecusa()
    {
        QFETCH(QString, email);
        QFETCH(bool, verificado);
        QFETCH(QVariantMap, dados);
        QFETCH(int, status);
        // Braces are needed here: with parentheses, Console c(QString()) would declare a function
        // instead of an object. The empty address leaves the sign-in to chamarFuncao.
        Console c{QString()};
        QNetworkAccessManager nam;
        const HttpReply r = chamarFuncao(c, nam, email, verificado, dados);
        QCOMPARE(r.status, status);
        QVERIFY(QJsonDocument::fromJson(r.body).object().contains("error"));
        QVERIFY(await(c.b->adminDb().collection(QStringLiteral("bi_historico")).get()).docs().isEmpty());
    }

    // "override" false keeps a month already stored.
    void funcaoSemSobrescrever()
    {
        Console c;
        QNetworkAccessManager nam;
        QCOMPARE(chamarFuncao(c, nam, kSuperAdmin, true, kFiguras).status, 200);
        QVariantMap outra = kFiguras;
        outra.insert("override", false);
        // A count unlike the stored 20 makes an overwrite visible. Keeping the month is no error:
        // the reply is 200 with the status "mantido", and the document still holds 20.
        outra.insert("assinantes_ativos", 99);
        const HttpReply r = chamarFuncao(c, nam, kSuperAdmin, true, outra);
        QCOMPARE(r.status, 200);
        QCOMPARE(QJsonDocument::fromJson(r.body).object().value("result").toObject().value("status").toString(), QStringLiteral("mantido"));
        const auto docs = await(c.b->adminDb().collection(QStringLiteral("bi_historico")).get()).docs();
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs.first().data().value("assinantes_ativos").toLongLong(), 20);
    }

    void eixo_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("rotulo");
        // Below 1000 the axis shows a whole number, and from 1000 on it shows thousands with one
        // decimal: 123456 / 1000 = 123.456 becomes "123.5k".
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("below a thousand") << 999.4 << "999";
        QTest::newRow("a thousand") << 1000.0 << "1.0k";
        QTest::newRow("fifteen hundred") << 1500.0 << "1.5k";
        QTest::newRow("large") << 123456.0 << "123.5k";
    }

    void eixo()
    {
        QFETCH(double, valor);
        QFETCH(QString, rotulo);
        QCOMPARE(BiMrrChartLogic::rotuloDoEixo(valor), rotulo);
    }

    // The top is the highest point of both series times 1.3, at least 100; labels every fifth.
    void topoDoEixo()
    {
        QCOMPARE(BiMrrChartLogic::topoDoGrafico({}, {}), 100.0);
        // 50 * 1.3 is only 65, so the lower limit of 100 applies. In the next line the highest
        // point, 1000, belongs to the first series and gives 1300.
        QCOMPARE(BiMrrChartLogic::topoDoGrafico({QPointF(0, 10)}, {QPointF(0, 50)}), 100.0);
        QCOMPARE(BiMrrChartLogic::topoDoGrafico({QPointF(0, 1000)}, {QPointF(1, 500)}), 1300.0);
        QCOMPARE(BiMrrChartLogic::passoDoEixo(1300), 260.0);
        // A top of 0 would give a step of 0 between the labels, so the step falls back to 100;
        // otherwise it is a fifth of the top, as in 1300 / 5 = 260.
        QCOMPARE(BiMrrChartLogic::passoDoEixo(0), 100.0);
        QCOMPARE(BiMrrChartLogic::colunasDaGrade(901), 4);
        QCOMPARE(BiMrrChartLogic::colunasDaGrade(900), 2);
        QCOMPARE(BiMrrChartLogic::colunasDaGrade(600), 1);
    }
};

QTEST_MAIN(TestAdminBi)
#include "tst_admin_bi.moc"
