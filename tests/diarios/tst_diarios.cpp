// The project's report list: the card's values and weather visuals, the local filters, the
// bounds of a date range, the paging trigger, the rights check of the batch export, and the
// list itself against the embedded backend: the live first page, further pages, a range, and a
// page fetched while the first page changes.

#include "domain/obras/Obra.h"
#include "ServicesTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "models/RdoLista.h"
#include "screens/diarios/DiariosViewState.h"
#include "screens/diarios/RelatoriosViewState.h"

#include <QSet>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Counts distinct ids: a, b, a gives 2. Comparing it with the number of rows reveals a report
// listed twice.
qsizetype unicos(const QStringList &ids) { return QSet<QString>(ids.begin(), ids.end()).size(); }

const AppLocalizations &pt() { return AppLocalizations::lookup(u"pt", u"BR"); }

// Returns a real QVariantMap, so calls can be nested and the inner map is stored as a map value. A
// key given twice keeps its last value.
QVariantMap mapa(std::initializer_list<std::pair<QString, QVariant>> valores)
{
    QVariantMap m;
    for (const auto &[k, v] : valores)
        m.insert(k, v);
    return m;
}

// A report as the list reads it.
Rdo lido(const QVariantMap &dados)
{
    // Built in memory with fixed ids, so the tests of values and filters need no backend.
    return Rdo::fromDocument(QStringLiteral("o1"), QStringLiteral("r1"), dados);
}

// A signed-in owner, the project o1 and its reports; the list's state over them.
struct Lista
{
    // The owner is registered first whoever is going to use the list, because the project needs
    // that uid. `obra` is taken by value so the two fixed fields can be added; they replace any
    // the caller gave.
    explicit Lista(const QString &usuario = QStringLiteral("ana@obra.com"), QVariantMap obra = {})
    {
        b = &backendDeServicos(f);
        dono = entrarVerificado(*b, QStringLiteral("ana@obra.com"));
        obra.insert(QStringLiteral("usuario_id"), dono.uid);
        obra.insert(QStringLiteral("nome"), QStringLiteral("Casa"));
        await(b->adminDb().doc(QStringLiteral("obras/o1")).set(obra));
        // Signing in another user comes last, so that user's session is the one the list sees.
        // `dono` keeps the owner's data.
        if (usuario != QStringLiteral("ana@obra.com"))
            entrarVerificado(*b, usuario);
    }

    // `n` reports, one a day back from `ultimo` (local noon), the newest first in the list.
    void relatorios(int n, const QDate &ultimo = QDate(2026, 3, 20), const QString &clima = QStringLiteral("Ensolarado"))
    {
        // Three reports up to 20 March fall on the 20th, 19th and 18th. No two share a time, so
        // the expected order is never in doubt.
        for (int i = 0; i < n; ++i)
            relatorio(QDateTime(ultimo.addDays(-i), QTime(12, 0)), clima);
    }
    QString relatorio(const QDateTime &data, const QString &clima = QStringLiteral("Ensolarado"))
    {
        // The reference gets its id when it is made, before the write, so it can be returned to
        // the caller. The write is awaited, so the report is stored by then.
        auto ref = b->adminDb().collection(QStringLiteral("obras/o1/diarios")).doc();
        await(ref.set({{QStringLiteral("data"), data}, {QStringLiteral("clima"), clima}}));
        return ref.id();
    }

    // The app and the project are set before the list becomes visible, because visibility is what
    // starts the reading, as foraDaTelaNaoLe() checks.
    void abrir()
    {
        s = std::make_unique<DiariosViewState>();
        s->setApp(f.app.get());
        s->setObraId(QStringLiteral("o1"));
        s->setVisivel(true);
    }
    // False when the time limit passes, so it is always wrapped in QVERIFY. It returns at once if
    // nothing is loading, so it only means something after a load has begun.
    bool pronto() { return QTest::qWaitFor([this] { return !s->carregando(); }); }

    // Reads the rows on show, after the local filters. carregados() counts what was fetched, so
    // the two agree only while no filter hides a row.
    QStringList ids() const
    {
        QStringList l;
        for (int i = 0; i < s->relatorios()->count(); ++i)
            l << s->relatorios()->record<LinhaRdo>(i).rdoId;
        return l;
    }
    QList<QDateTime> datas() const
    {
        QList<QDateTime> l;
        for (int i = 0; i < s->relatorios()->count(); ++i)
            l << s->relatorios()->record<LinhaRdo>(i).relatorio.data;
        return l;
    }

    // `f` is declared before `s`, so the list's state is destroyed first and never outlives the
    // app it was given. `b` only points at the backend and owns nothing.
    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    std::unique_ptr<DiariosViewState> s;
};

} // namespace

// Two groups of tests share this class. The table-driven ones call the functions of RdoLista with
// maps built in memory and a given date or language. The others build a Lista, which signs in and
// stores a project, and watch the state as its queries answer. In these, a check made right after
// a call covers what must change at once, and a QTRY check covers what waits for the backend.
class TestDiarios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The weather text is trimmed but its case counts: "  Ensolarado " finds the sun, while
    // "nublado" falls to the same default as an empty text.
    void climaVisual_data()
    {
        QTest::addColumn<QString>("clima");
        QTest::addColumn<QString>("icone");
        QTest::addColumn<QColor>("inicio");
        QTest::newRow("system") << "Sistema" << "settings_system_daydream" << QColor(0xFF607D8B);
        QTest::newRow("sunny, trimmed") << "  Ensolarado " << "wb_sunny" << QColor(0xFFFFD54F);
        QTest::newRow("english sunny") << "Sunny" << "wb_sunny" << QColor(0xFFFFD54F);
        // This text contains "Chuva" as well, so showers must be recognised before rain; the other
        // way round it would get the water drop.
        QTest::newRow("showers before rain") << "Pancadas de Chuva" << "thunderstorm" << QColor(0xFF9575CD);
        QTest::newRow("rainy") << "Chuvoso" << "water_drop" << QColor(0xFF4FC3F7);
        QTest::newRow("cloudy") << "Nublado" << "cloud" << QColor(0xFF90A4AE);
        QTest::newRow("variable") << "Variável" << "cloud_sync" << QColor(0xFF4DB6AC);
        QTest::newRow("case-sensitive") << "nublado" << "cloud_queue" << QColor(0xFFB0BEC5);
        QTest::newRow("empty") << "" << "cloud_queue" << QColor(0xFFB0BEC5);
    }
    void climaVisual()
    {
        QFETCH(QString, clima);
        QFETCH(QString, icone);
        QFETCH(QColor, inicio);
        const RdoLista::ClimaVisual v = RdoLista::climaVisual(clima);
        QCOMPARE(v.icone, icone);
        QCOMPARE(v.inicio, inicio);
    }

    // Short aliases are translated too, so "Chuva" gives "Rainy". A value that is not known comes
    // back as it is, never empty.
    void traducaoDoStatus_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("en");
        QTest::newRow("all") << "Todos" << "All";
        QTest::newRow("system") << "Sistema" << "System";
        QTest::newRow("rain alias") << "Chuva" << "Rainy";
        QTest::newRow("showers alias") << "Pancadas" << "Showers";
        QTest::newRow("unknown unchanged") << "Sunny" << "Sunny";
        // Unlike the visuals, the translation does not trim: the leading space makes the value
        // unknown, so it is returned with the space.
        QTest::newRow("not trimmed") << " Nublado" << " Nublado";
    }
    void traducaoDoStatus()
    {
        QFETCH(QString, valor);
        QFETCH(QString, en);
        QCOMPARE(RdoLista::traduzirStatus(valor, AppLocalizations::lookup(u"en", u"US")), en);
    }

    // Rows without a date expect day 15, because valoresDoCartao() passes 15 January 2026 as the
    // present moment.
    void valoresDoCartao_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<int>("trabalhadores");
        QTest::addColumn<int>("fotos");
        QTest::addColumn<bool>("observacoes");
        const QDateTime dia5(QDate(2026, 3, 5), QTime(9, 0));
        QTest::newRow("no date: today, no weather: sunny")
            << QVariantMap{} << "15" << "ENSOLARADO" << 0 << 0 << false;
        // With no current weather field, the older morning field supplies the label.
        QTest::newRow("legacy morning weather")
            << mapa({{"data", dia5}, {"clima_manha", "Nublado"}}) << "05" << "NUBLADO" << 0 << 0 << false;
        // Three people present plus 2 and 1 from the extra labour make 6.
        QTest::newRow("workers and extra labour")
            << mapa({{"data", dia5},
                     {"equipe_presente", QVariantList{1, 2, 3}},
                     {"mao_obra", mapa({{"Pedreiro", 2}, {"Servente", 1}})}})
            << "05" << "ENSOLARADO" << 6 << 0 << false;
        // A text where a list is expected counts 0, and the text "2" is not read as a number. Bad
        // data must leave the card at zero instead of failing.
        QTest::newRow("odd stored types count nothing")
            << mapa({{"equipe_presente", "três"}, {"mao_obra", mapa({{"Pedreiro", "2"}, {"X", QVariant()}})},
                     {"fotos", "a.jpg"}, {"observacoes", QVariant()}})
            << "15" << "ENSOLARADO" << 0 << 0 << false;
        QTest::newRow("empty photo list")
            << mapa({{"fotos", QVariantList{}}}) << "15" << "ENSOLARADO" << 0 << 0 << false;
        // A photo counts whether stored as a plain text or as a map, so this mixed list gives 4.
        QTest::newRow("four photos, notes")
            << mapa({{"fotos", QVariantList{"a", mapa({{"url", "b"}}), "c", "d"}}, {"observacoes", " Chuva à tarde "}})
            << "15" << "ENSOLARADO" << 0 << 4 << true;
        // Notes made of spaces only are treated as no notes.
        QTest::newRow("blank notes") << mapa({{"observacoes", "   "}}) << "15" << "ENSOLARADO" << 0 << 0 << false;
        QTest::newRow("system entry") << mapa({{"clima", "Sistema"}}) << "15" << "SISTEMA" << 0 << 0 << false;
    }
    void valoresDoCartao()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, dia);
        QFETCH(QString, rotulo);
        QFETCH(int, trabalhadores);
        QFETCH(int, fotos);
        QFETCH(bool, observacoes);
        // A fixed moment, so the rows without a date give the same day whenever the test runs.
        const QDateTime agora(QDate(2026, 1, 15), QTime(10, 0));
        const CartaoRdo c = RdoLista::valoresCartao(lido(dados), agora, QLocale(QStringLiteral("pt_BR")), pt());
        QCOMPARE(c.dia, dia);
        QCOMPARE(c.climaRotulo, rotulo);
        QCOMPARE(c.trabalhadores, trabalhadores);
        QCOMPARE(c.fotos, fotos);
        QCOMPARE(c.temObservacoes, observacoes);
        const QString semana = c.diaSemana;
        // Portuguese weekday names are lower case in the locale data, so the capital has to be
        // added by the card. The emptiness check comes first because at(0) needs a character.
        QVERIFY(!semana.isEmpty() && semana.at(0).isUpper());
    }

    // The report has its own date, so the current moment passed as `agora` does not affect the
    // result. 5 March 2026 is a Thursday.
    void monthAndWeekdayFollowTheLanguage()
    {
        const Rdo d = lido(mapa({{"data", QDateTime(QDate(2026, 3, 5), QTime(9, 0))}}));
        const QDateTime agora = QDateTime::currentDateTime();
        const CartaoRdo en = RdoLista::valoresCartao(d, agora, QLocale(QStringLiteral("en_US")), AppLocalizations::lookup(u"en", u"US"));
        QCOMPARE(en.mes, QStringLiteral("MAR"));
        QCOMPARE(en.diaSemana, QStringLiteral("Thursday"));
        const CartaoRdo br = RdoLista::valoresCartao(d, agora, QLocale(QStringLiteral("pt_BR")), pt());
        QCOMPARE(br.diaSemana.left(6), QStringLiteral("Quinta"));
    }

    void filtrosLocais_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("termo");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<bool>("passa");
        const QVariantMap sol = mapa({{"clima", "Ensolarado"}, {"atividades", "Chuva de ideias"}});
        QTest::newRow("no filter") << sol << "" << "Todos" << true;
        QTest::newRow("search in weather") << sol << "sol" << "Todos" << true;
        // The word occurs only in the activities, which the search leaves out.
        QTest::newRow("activities not searched") << sol << "ideias" << "Todos" << false;
        // A report without the current weather field is searched by its older day status.
        QTest::newRow("legacy day status") << mapa({{"status_dia", "Chuvoso"}}) << "chuv" << "Todos" << true;
        QTest::newRow("chip rainy keeps rainy") << mapa({{"clima", "Chuvoso"}}) << "" << "Chuvoso" << true;
        // The chip does not match on a shared word: showers mention rain, yet they are not
        // "Chuvoso".
        QTest::newRow("chip rainy drops showers") << mapa({{"clima", "Pancadas de Chuva"}}) << "" << "Chuvoso" << false;
        QTest::newRow("chip system") << mapa({{"clima", "Sistema"}}) << "" << "Sistema" << true;
        QTest::newRow("chip is case-sensitive") << mapa({{"clima", "nublado"}}) << "" << "Nublado" << false;
        QTest::newRow("missing weather and chip") << QVariantMap{} << "" << "Nublado" << false;
        // A number in the weather field is not turned into text, so searching for "3" finds
        // nothing.
        QTest::newRow("weather of another type") << mapa({{"clima", 3}}) << "3" << "Todos" << false;
        QTest::newRow("both must pass") << mapa({{"clima", "Nublado"}}) << "nub" << "Chuvoso" << false;
    }
    void filtrosLocais()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, termo);
        QFETCH(QString, filtro);
        QFETCH(bool, passa);
        QCOMPARE(RdoLista::passaFiltros(lido(dados), termo, filtro), passa);
    }

    void limitesDoPeriodoEPaginacao()
    {
        // The end is midnight after the last day, to be used as an exclusive limit. Choosing 3 to
        // 5 March gives 6 March 00:00, so the whole of the 5th is inside.
        const auto [de, ate] = RdoLista::limitesPeriodo(QDate(2026, 3, 3), QDate(2026, 3, 5));
        QCOMPARE(de, QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
        QCOMPARE(ate, QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
        QVERIFY(RdoLista::pertoDoFim(1000 - 150, 1000));
        // Exactly 200 from the end already counts as near; 250 does not.
        QVERIFY(RdoLista::pertoDoFim(1000 - 200, 1000));
        QVERIFY(!RdoLista::pertoDoFim(1000 - 250, 1000));
    }

    void acessoAoLote_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("restrito");
        const auto membros = [](const QVariantList &l) { return mapa({{"usuario_id", "dono"}, {"membros", l}}); };
        const QVariantMap eng = mapa({{"email", "eu@x.com"}, {"funcao", "Engenheiro (Admin)"}});
        QTest::newRow("owner, whatever the members") << membros({mapa({{"email", "eu@x.com"}, {"funcao", "Cliente"}})}) << "dono" << false;
        QTest::newRow("admin engineer") << membros({eng}) << "u2" << false;
        // Only the stored Portuguese function opens the export; its English wording leaves the
        // user restricted.
        QTest::newRow("english function") << membros({mapa({{"email", "eu@x.com"}, {"funcao", "Engineer (Admin)"}})}) << "u2" << true;
        QTest::newRow("not a member") << membros({mapa({{"email", "outro@x.com"}, {"funcao", "Engenheiro (Admin)"}})}) << "u2" << true;
        // The text "lixo" is passed over because it is not a member entry. The first entry with
        // the e-mail says "Equipe", so the administrator entry after it changes nothing.
        QTest::newRow("first entry of the e-mail decides")
            << membros({"lixo", mapa({{"email", "eu@x.com"}, {"funcao", "Equipe"}}), eng}) << "u2" << true;
        QTest::newRow("members of another type") << mapa({{"usuario_id", "dono"}, {"membros", "x"}}) << "u2" << true;
        // Only `usuario_id` makes an owner, so u2 counts as a stranger although the older field
        // names that uid.
        QTest::newRow("legacy owner field not read") << mapa({{"uid_proprietario", "u2"}}) << "u2" << true;
    }
    void acessoAoLote()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, uid);
        QFETCH(bool, restrito);
        QCOMPARE(RdoLista::acessoRestrito(Obra::fromDocument("o", obra), uid, QStringLiteral("eu@x.com")), restrito);
    }

    // Without a project there is nothing to check against, and the result is not restricted.
    void projetoInexistenteNaoRestringe() { QVERIFY(!RdoLista::acessoRestrito(std::nullopt, "u", "eu@x.com")); }

    // Pages of ten: nine reports need no page; ten assume one more, which comes back empty;
    // twenty-five take three pages, newest first, each report once.
    void paginas_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("temMaisNoInicio");
        QTest::newRow("9") << 9 << false;
        QTest::newRow("10") << 10 << true;
        QTest::newRow("25") << 25 << true;
    }
    void paginas()
    {
        QFETCH(int, total);
        QFETCH(bool, temMaisNoInicio);
        Lista l;
        l.relatorios(total);
        l.abrir();
        // The live first page holds at most ten, so 25 stored reports still show 10 here.
        QTRY_COMPARE(l.s->carregados(), qMin(total, 10));
        QVERIFY(l.pronto());
        // A full first page is taken as a sign that more may follow, which is why exactly 10
        // reports still answer true.
        QCOMPARE(l.s->temMais(), temMaisNoInicio);
        QCOMPARE(l.s->mostraIndicadorFinal(), temMaisNoInicio);
        // The limit of five rounds keeps the test from running forever if the flag never falls.
        // With 25 reports two rounds are enough: 10, then 20, then 25, where the short page ends
        // it.
        for (int i = 0; i < 5 && l.s->temMais(); ++i) {
            l.s->aoFimDaRolagem(0, 1000); // far from the end: nothing
            QVERIFY(!l.s->carregando());
            // 100 from the end is within the trigger distance, so this asks for the next page.
            l.s->aoFimDaRolagem(900, 1000);
            QVERIFY(l.pronto());
        }
        QVERIFY(!l.s->temMais());
        QCOMPARE(l.s->carregados(), total);
        const QList<QDateTime> d = l.datas();
        // The strict comparison fails on a wrong order and also on a report repeated next to
        // itself.
        for (int i = 1; i < d.size(); ++i)
            QVERIFY(d.at(i - 1) > d.at(i));
        QCOMPARE(unicos(l.ids()), total);
        // No page after the end.
        l.s->carregarProximosRdos();
        // Asked for directly, without the scroll check, so the refusal has to come from the paging
        // method itself.
        QVERIFY(!l.s->carregando());
    }

    void semRelatoriosMostraEstadoVazio()
    {
        Lista l;
        l.abrir();
        // Loading is already flagged when abrir() returns. While it lasts the list must not claim
        // to be empty, or the empty message would flash before the first answer.
        QVERIFY(l.s->carregando());
        QVERIFY(!l.s->vazio());
        QTRY_VERIFY(l.s->vazio());
        QVERIFY(!l.s->temMais());
    }

    // A filter hides the trailing indicator while more pages exist and still lets a page come.
    void filtroComMaisPaginas()
    {
        Lista l;
        l.relatorios(12);
        // 21 March is newer than the twelve sunny reports, which go back from the 20th. The rainy
        // one is therefore in the first page, with nine sunny ones.
        l.relatorio(QDateTime(QDate(2026, 3, 21), QTime(8, 0)), QStringLiteral("Chuvoso"));
        l.abrir();
        QTRY_COMPARE(l.s->carregados(), 10);
        l.s->escolherStatus(QStringLiteral("Chuvoso"));
        // Checked at once: the filter works on the ten reports already loaded and asks the backend
        // for nothing.
        QCOMPARE(l.s->relatorios()->count(), 1);
        QVERIFY(l.s->temMais());
        QVERIFY(!l.s->mostraIndicadorFinal());
        l.s->buscar(QStringLiteral("SOL"));
        QCOMPARE(l.s->termoBusca(), QStringLiteral("sol"));
        // Both filters apply together, and the only rainy report does not contain "sol".
        QCOMPARE(l.s->relatorios()->count(), 0);
        // No row is on show, yet the scroll still fetches: the second page brings the remaining 3
        // to the 10 already loaded.
        l.s->aoFimDaRolagem(950, 1000);
        QTRY_COMPARE(l.s->carregados(), 13);
        l.s->escolherStatus(QStringLiteral("Todos"));
        l.s->buscar({});
        QCOMPARE(l.s->relatorios()->count(), 13);
        // Closing the panel keeps the filters.
        l.s->escolherStatus(QStringLiteral("Chuvoso"));
        l.s->setMostrarFiltros(true);
        l.s->setMostrarFiltros(false);
        QCOMPARE(l.s->relatorios()->count(), 1);
    }

    // A range from 3 to 5 March lists 3 March 00:00 up to, not including, 6 March 00:00;
    // the same range again does not restart; clearing restarts, also without a range.
    void periodo()
    {
        Lista l;
        // One second before the range starts. With the report at 6 March 00:00 further down, it
        // marks the two edges that must stay out.
        l.relatorio(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59)));
        const QString a = l.relatorio(QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
        const QString b = l.relatorio(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)));
        l.relatorio(QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
        l.abrir();
        QTRY_COMPARE(l.s->carregados(), 4);
        l.s->escolherPeriodo(QDate(2026, 3, 3), QDate(2026, 3, 5));
        QVERIFY(l.s->carregando());
        // Newest first, so the report of the 5th precedes that of the 3rd. The first instant and
        // the last second of the range both belong to it.
        QTRY_COMPARE(l.ids(), (QStringList{b, a}));
        QCOMPARE(l.s->periodoTexto(), QStringLiteral("03/03 - 05/03"));
        // The first load must be over before the same range is chosen again; otherwise the flag
        // could still be set by that load.
        QVERIFY(l.pronto());
        l.s->escolherPeriodo(QDate(2026, 3, 3), QDate(2026, 3, 5));
        QVERIFY(!l.s->carregando());
        l.s->limparPeriodo();
        QVERIFY(l.s->carregando());
        QTRY_COMPARE(l.s->carregados(), 4);
        QVERIFY(l.pronto());
        l.s->limparPeriodo();
        QVERIFY(l.s->carregando());
        QVERIFY(l.pronto());
        // The picker opens on the last seven days when no range is set.
        const QDate hoje = l.f.clock.now().toLocalTime().date();
        // Today comes from the fixture's clock, not from the system, and is converted to the local
        // day as the picker shows it.
        QCOMPARE(l.s->periodoInicialFim(), hoje);
        QCOMPARE(l.s->periodoInicialInicio(), hoje.addDays(-7));
    }

    // A page fetched while the live first page changes: after it all, every report shows once,
    // newest first, and the remaining pages still come.
    void paginaDuranteMudancaDoInicio()
    {
        Lista l;
        l.relatorios(25);
        l.abrir();
        QTRY_COMPARE(l.s->carregados(), 10);
        QVERIFY(l.pronto());
        // Not awaited on purpose: the new report is stored while this page is on its way. Either
        // answer may arrive first, so the checks below look only at the final state.
        l.s->carregarProximosRdos();
        l.relatorio(QDateTime(QDate(2026, 3, 25), QTime(8, 0)));
        // Waits for both: no load in progress, and the new report of 25 March at the top, which
        // shows that the live page has been updated.
        QTRY_VERIFY(!l.s->carregando() && !l.datas().isEmpty()
                    && l.datas().first() == QDateTime(QDate(2026, 3, 25), QTime(8, 0)));
        for (int i = 0; i < 6 && l.s->temMais(); ++i) {
            l.s->carregarProximosRdos();
            QVERIFY(l.pronto());
        }
        // The 25 initial reports and the one added meanwhile.
        QCOMPARE(l.s->carregados(), 26);
        QCOMPARE(unicos(l.ids()), 26);
        const QList<QDateTime> d = l.datas();
        for (int i = 1; i < d.size(); ++i)
            QVERIFY(d.at(i - 1) > d.at(i));
        // After the last page, a live change brings back the first ten only, and no page
        // follows until the list restarts.
        l.relatorio(QDateTime(QDate(2026, 3, 26), QTime(8, 0)));
        QTRY_COMPARE(l.s->carregados(), 10);
        QVERIFY(!l.s->temMais());
        l.s->iniciarStream();
        QVERIFY(l.pronto());
        // After the restart a full page of ten has come, so more pages are assumed again.
        QVERIFY(l.s->temMais());
    }

    void permissoes_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("restrito");
        QTest::newRow("owner") << "ana@obra.com" << false;
        QTest::newRow("admin engineer") << "eng@obra.com" << false;
        QTest::newRow("team member") << "equipe@obra.com" << true;
    }
    void permissoes()
    {
        QFETCH(QString, usuario);
        QFETCH(bool, restrito);
        // Neither user in this list owns the project, so the function stored here is what tells
        // them apart.
        const QVariantList membros{mapa({{"email", "eng@obra.com"}, {"funcao", "Engenheiro (Admin)"}}),
                                   mapa({{"email", "equipe@obra.com"}, {"funcao", "Equipe (RDO)"}})};
        // Ana owns the project in every row; the column only decides who is signed in when the
        // list opens.
        Lista l(usuario, mapa({{"membros", membros}, {"membros_emails", QVariantList{"eng@obra.com", "equipe@obra.com"}}}));
        l.abrir();
        // The rights are worked out after opening, so the answer is read only once the check has
        // ended.
        QTRY_VERIFY(!l.s->verificandoPermissoes());
        QCOMPARE(l.s->acessoRestrito(), restrito);
    }

    // Off screen the list neither reads nor follows the database.
    // The reports tab counts the general reports as they are generated and removed; a kind that
    // is absent or not a general one does not count.
    void relatoriosGeraisAoVivo()
    {
        Lista l;
        const auto gerado = [&](const QString &id, const QVariant &tipo) {
            // An invalid variant stands for an absent kind: the report is stored with an unrelated
            // field instead, so it exists but has no `tipo`.
            await(l.b->adminDb().doc(QStringLiteral("obras/o1/relatorios/") + id).set(tipo.isValid() ? QVariantMap{{"tipo", tipo}} : QVariantMap{{"nome", "x"}}));
        };
        gerado(QStringLiteral("a"), QStringLiteral("Relatorio_Geral"));
        gerado(QStringLiteral("b"), QStringLiteral("financeiro"));
        gerado(QStringLiteral("c"), QVariant());
        RelatoriosViewState r;
        r.setApp(l.f.app.get());
        r.setObraId(QStringLiteral("o1"));
        // Of the three stored reports only "Relatorio_Geral" counts. "GERAL" is accepted further
        // down, so neither the case nor the rest of the name matters.
        QTRY_COMPARE(r.totalGerais(), 1);
        gerado(QStringLiteral("d"), QStringLiteral("GERAL"));
        QTRY_COMPARE(r.totalGerais(), 2);
        await(l.b->adminDb().doc(QStringLiteral("obras/o1/relatorios/a")).remove());
        // The removed report was one of the two counted, so the one with "GERAL" remains.
        QTRY_COMPARE(r.totalGerais(), 1);
    }

    void foraDaTelaNaoLe()
    {
        Lista l;
        l.relatorios(3);
        DiariosViewState s;
        s.setApp(l.f.app.get());
        s.setObraId(QStringLiteral("o1"));
        // Having an app and a project is not enough to start a load; the list must also be
        // visible.
        QVERIFY(!s.carregando());
        QCOMPARE(s.carregados(), 0);
        s.setVisivel(true);
        QTRY_COMPARE(s.carregados(), 3);
        s.setVisivel(false);
        l.relatorios(1, QDate(2026, 4, 1));
        // A second, visible list acts as the witness. Once it shows 4, the new report has
        // certainly reached the backend, so the hidden list staying at 3 means that it stopped
        // following, not that the change was late.
        DiariosViewState outra;
        outra.setApp(l.f.app.get());
        outra.setObraId(QStringLiteral("o1"));
        outra.setVisivel(true);
        QTRY_COMPARE(outra.carregados(), 4);
        QCOMPARE(s.carregados(), 3);
    }
};

QTEST_MAIN(TestDiarios)
#include "tst_diarios.moc"
