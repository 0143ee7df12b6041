// The cost estimate screen: how a typed area reads, the unit cost of the chosen state and
// standard from the unit-cost table (the built-in one when a state has none), the total, the
// button and the warning per standard, a total that never outlives its area or unit cost, and
// the proposal it opens (the default name, the figures).

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/EstimativaCustosTelaState.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "theme/LocaleService.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace vindral;
using namespace vindral::test;

// Lets the area column of areaNoIdioma carry an optional through QVariant. The macro has to stay
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The estimate on its own page, signed in as a manager, the table of GO read.
struct Estimativa
{
    // The fixture is declared before the state, so the state is destroyed first, while the app it
    // was given still exists. b only points at the backend and owns nothing.
    Fixture f;
    Backend *b = nullptr;
    EstimativaCustosTelaState s;

    // The order matters: the sign-in and the stored table come before the first read, and the page
    // is pushed before topId() is taken, so that the state is tied to this page. The read is over
    // when the constructor returns.
    explicit Estimativa(const QVariantMap &tabelaGo = {})
    {
        b = &backendDeServicos(f);
        entrarVerificado(*b, QStringLiteral("gestor@obra.com"));
        // An empty map writes no document, which leaves GO to the built-in table.
        if (!tabelaGo.isEmpty())
            await(b->adminDb().doc(QStringLiteral("tabela_cub/GO")).set(tabelaGo));
        Navigator *nav = f.app->navigator();
        nav->push(moduleUrl(u"screens/calculadoras/EstimativaCustosTela.qml"));
        s.setApp(f.app.get());
        s.setPageId(nav->topId());
        ler();
    }
    void ler() { emTempoVirtual(f.clock, s.buscar()); }
    const AppLocalizations &t() const { return s.catalogue(); }
};

} // namespace

// Every test builds its own Estimativa, so an area, a standard or a language set in one row does
// not reach the next.
class TestEstimativaCub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The area is read with the marks of the window's language; what does not read is said
    // under the field, and gives no total.
    void areaNoIdioma_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("area");
        QTest::newRow("pt: grouped, comma decimal") << "pt_BR" << "1.500,75" << std::optional<double>(1500.75);
        // One point before two digits is a decimal mark, so 150.00 gives 150; in the next row
        // three digits follow it, so 1.500 gives 1500.
        QTest::newRow("pt: the caption's example") << "pt_BR" << "150.00" << std::optional<double>(150);
        QTest::newRow("pt: a thousand and a half") << "pt_BR" << "1.500" << std::optional<double>(1500);
        QTest::newRow("es: a thousand and a half") << "es_ES" << "1.500,50" << std::optional<double>(1500.5);
        QTest::newRow("en: grouped, point decimal") << "en_US" << "1,200.5" << std::optional<double>(1200.5);
        // A lone comma before a single digit is read as the decimal mark even in English, though
        // in 1,200.5 it groups.
        QTest::newRow("en: a comma alone is decimal") << "en_US" << "2,5" << std::optional<double>(2.5);
        // The order point, then comma is accepted in Spanish (1.500,50) but refused in English,
        // and not taken for 1234.5.
        QTest::newRow("en: the other language's grouping") << "en_US" << "1.234,5" << std::optional<double>();
        QTest::newRow("two commas") << "pt_BR" << "1,2,3" << std::optional<double>();
        QTest::newRow("pt: comma decimal") << "pt_BR" << "150,5" << std::optional<double>(150.5);
        QTest::newRow("pt: point decimal") << "pt_BR" << "150.5" << std::optional<double>(150.5);
        QTest::newRow("pt: millions") << "pt_BR" << "1.500.000" << std::optional<double>(1500000);
        QTest::newRow("pt: blanks around") << "pt_BR" << " 100 " << std::optional<double>(100);
        QTest::newRow("letters") << "pt_BR" << "abc" << std::optional<double>();
        QTest::newRow("bad grouping") << "pt_BR" << "1.50.0" << std::optional<double>();
        // Beyond the range of a double: it must give no area, not an infinite one.
        QTest::newRow("exponent") << "pt_BR" << "1e400" << std::optional<double>();
        QTest::newRow("not a number") << "pt_BR" << "nan" << std::optional<double>();
    }
    void areaNoIdioma()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, area);
        Estimativa e;
        // The language is set before the area, because the same text reads differently by locale:
        // 1.500,50 and 1.234,5 have the same form, but only one is a number here.
        await(e.f.app->locale()->setLocale(LocaleService::Locale::fromKey(locale)));
        e.s.setArea(texto);
        QCOMPARE(e.s.lerArea(texto), area);
        QCOMPARE(e.s.temTotal(), area.has_value());
        // No table is stored here, so the built-in unit cost applies: 1500.75 x 3255 = 4884941.25.
        // An empty optional must not be dereferenced, hence the condition.
        if (area)
            QCOMPARE(*e.s.total(), *area * 3100 * 1.05);
        QCOMPARE(e.s.erroArea(), area ? QString() : e.t().numberTypedUnreadable(texto));
    }

    // GO without a document: the built-in 3100 x 1.05, changed today.
    void abertura()
    {
        Estimativa e;
        QVERIFY(!e.s.carregando());
        QCOMPARE(e.s.uf(), QStringLiteral("GO"));
        QCOMPARE(e.s.padrao(), QStringLiteral("R1_NORMAL"));
        QCOMPARE(*e.s.custoUnitario(), 3100 * 1.05);
        // The expected day is the fixture clock's moment in local time; around midnight the UTC
        // date could differ from it.
        QCOMPARE(e.s.atualizadoTexto(), e.t().cubUpdatedAt(e.f.clock.now().toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(!e.s.temTotal());
        QCOMPARE(EstimativaCustosTelaState::estados().size(), 27);
    }

    // Per standard (from a stored table of GO): the total, the button and the warning.
    void porPadrao_data()
    {
        // The total is compared only where temTotal is true; the 0.0 in the other rows is a
        // filler. The button's being visible and its being enabled are checked apart, as either
        // can hold without the other.
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("area");
        QTest::addColumn<bool>("temTotal");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("botao");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("R1_NORMAL") << "R1_NORMAL" << "100" << true << 100 * 3000.0 << true << true;
        // The stored table lacks this standard, so that one value falls back to the built-in one:
        // 150 x 2450 x 1.05 = 385875.
        QTest::newRow("R1_BAIXO") << "R1_BAIXO" << "150.00" << true << 150 * 2450 * 1.05 << true << true;
        QTest::newRow("GI") << "GI" << "100" << true << 100 * 1800.0 << true << false;
        // A stored 0 is not a missing value: it gives no total and does not fall back to the
        // built-in table. The same goes for the stored null below, which leaves the button
        // enabled.
        QTest::newRow("PIS_BAIXO, stored 0: no total") << "PIS_BAIXO" << "100" << false << 0.0 << false << false;
        QTest::newRow("R1_ALTO, stored null: no total") << "R1_ALTO" << "100" << false << 0.0 << false << true;
        // An area of 0 is readable, so there is a total, 0, yet the button stays hidden.
        QTest::newRow("area 0") << "R1_NORMAL" << "0" << true << 0.0 << false << true;
        QTest::newRow("unreadable area") << "R1_NORMAL" << "1,2,3" << false << 0.0 << false << true;
    }
    void porPadrao()
    {
        QFETCH(QString, padrao);
        QFETCH(QString, area);
        QFETCH(bool, temTotal);
        QFETCH(double, total);
        QFETCH(bool, botao);
        QFETCH(bool, habilitado);
        Estimativa e(QVariantMap{{"valores", QVariantMap{{"R1_NORMAL", 3000}, {"GI", 1800}, {"PIS_BAIXO", 0}, {"R1_ALTO", QVariant::fromValue(nullptr)}}}});
        e.s.setArea(area);
        // Created after the constructor's own read, so it counts only the read started by the
        // choice below: one change to loading and one back.
        QSignalSpy leitura(&e.s, &EstimativaCustosTelaState::carregandoChanged);
        // The R1_NORMAL rows choose the standard the screen opens with, and must still cause a new
        // read.
        e.s.setIndicePadrao(int(EstimativaCustosTelaState::chavesPadroes().indexOf(padrao)));
        // This read is not awaited as in ler(), so the event loop has to run until it ends.
        QTRY_VERIFY(!e.s.carregando());
        QCOMPARE(leitura.size(), 2); // the table is read again
        QCOMPARE(e.s.temTotal(), temTotal);
        if (temTotal)
            QCOMPARE(*e.s.total(), total);
        QCOMPARE(e.s.botaoVisivel(), botao);
        QCOMPARE(e.s.botaoHabilitado(), habilitado);
        QVERIFY(e.s.atualizadoTexto().isEmpty()); // the stored table names no change time
    }

    // A total goes when its area does, and comes back with a readable one.
    void totalSegueArea()
    {
        Estimativa e;
        e.s.setArea(QStringLiteral("100"));
        QCOMPARE(*e.s.total(), 100 * 3100 * 1.05);
        QVERIFY(e.s.totalTexto().startsWith(QStringLiteral("R$")));
        e.s.setArea(QString());
        QVERIFY(!e.s.temTotal());
        e.s.setArea(QStringLiteral("x"));
        QVERIFY(!e.s.temTotal());
        e.s.setArea(QStringLiteral("1.000"));
        QCOMPARE(*e.s.total(), 1000 * 3100 * 1.05);
        // Another state: read again, the total with its unit cost.
        e.s.setUf(QStringLiteral("SP"));
        // The total is checked only after the read for SP ends; the area typed before is kept,
        // giving 1000 x 3565 = 3565000.
        QTRY_VERIFY(!e.s.carregando());
        QCOMPARE(*e.s.total(), 1000 * 3100 * 1.15);
        // A no-break space stands between the symbol and the digits; an ordinary one would make
        // the comparison fail.
        QCOMPARE(e.s.baseTexto(), e.t().cubBaseValue(QStringLiteral("R$\u00a03.565,00")));
    }

    void proposta_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("nomeSugerido");
        QTest::newRow("empty name: the default") << "" << "Obra Residência Médio Padrão (R1-N)";
        QTest::newRow("typed name") << "Casa Azul" << "Casa Azul";
        // Only an empty name takes the default, which is "Obra " plus the standard's name; blanks
        // are passed on untrimmed.
        QTest::newRow("blanks are a name") << "  " << "  ";
    }
    void proposta()
    {
        QFETCH(QString, nome);
        QFETCH(QString, nomeSugerido);
        Estimativa e;
        // The page pushed by the constructor is not counted. The first call has no area, so it
        // must show the message and push nothing.
        QSignalSpy empilhadas(e.f.app->navigator(), &Navigator::pushed);
        e.s.navegarParaProposta();
        QCOMPARE(e.f.app->messages()->current().text, e.t().cubErrWaitCalc());
        QCOMPARE(empilhadas.size(), 0);

        e.s.setNome(nome);
        e.s.setArea(QStringLiteral("1.500,5"));
        e.s.navegarParaProposta();
        QCOMPARE(empilhadas.size(), 1);
        QCOMPARE(empilhadas[0][1].toUrl(), moduleUrl(u"screens/calculadoras/PropostaOrcamentoTela.qml"));
        const QVariantMap args = empilhadas[0][2].toMap();
        // The unit cost goes in unrounded, about 4884127.5 in all. QCOMPARE allows doubles a tiny
        // relative difference, so the last digits do not decide.
        QCOMPARE(args.value("total").toDouble(), 1500.5 * 3255.0000000000005);
        QCOMPARE(args.value("area").toDouble(), 1500.5);
        QCOMPARE(args.value("custoUnitario").toDouble(), 3100 * 1.05);
        QCOMPARE(args.value("uf").toString(), QStringLiteral("GO"));
        QCOMPARE(args.value("nomePadrao").toString(), QStringLiteral("Residência Médio Padrão (R1-N)"));
        QCOMPARE(args.value("nomeSugerido").toString(), nomeSugerido);
        QCOMPARE(args.value("dataReferencia").toDateTime(), e.f.clock.now());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, under
// this source's name.
QTEST_MAIN(TestEstimativaCub)
#include "tst_estimativa_cub.moc"
