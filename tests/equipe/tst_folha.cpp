// Payroll: the lines computed from the reports' attendance and the period's expenses (pay basis
// by pay basis, same-day caps, hours adding up, counted days, advances, bonuses left out), the
// week text, the period tag; then the service over stored documents: the period's bounds, a
// co-manager's project priced with the owner's team, the bonus posting and the duplicate test.

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "domain/DataContext.h"
#include "domain/diarios/Rdo.h"
#include "domain/obras/Obra.h"
#include "domain/financeiro/Lancamento.h"
#include "domain/equipe/FolhaPagamentoModel.h"
#include "l10n/AppLocalizations.h"
#include "services/FolhaPagamentoService.h"

#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// Monday 2 March 2026, local time.
QDateTime dia(int d, int h = 9, int m = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 3, d), QTime(h, m, s, ms), Qt::LocalTime);
}

QVariantMap presente(const char *id, const char *nome, QVariant presenca, QVariant valor = 100.0, const char *tipo = nullptr)
{
    QVariantMap e{{"colaborador_id", id}, {"nome", nome}, {"cargo", "Pedreiro"}};
    if (presenca.isValid())
        e.insert("presenca", presenca);
    if (valor.isValid())
        e.insert("valor_padrao", valor);
    if (tipo)
        e.insert("tipo_pagamento", tipo);
    return e;
}

// The worked example: reports on Monday (two), Tuesday and Wednesday; a daily worker at 150, a
// monthly one at 3000, an hourly one at 20, a task worker at 5000; and collaborators without a
// team record.
// A daily report as stored: its date and its `equipe_presente` (none: absent), read as a record.
Rdo relatorio(const QDateTime &quando, const QVariant &equipe)
{
    QVariantMap d{{"data", quando}};
    if (equipe.isValid())
        d.insert("equipe_presente", equipe);
    return Rdo::fromDocument("o1", "r", d);
}

// An expense entry as stored: its collaborator (none: absent), its `valor`, posted by payroll or not.
Lancamento despesa(const QVariant &colaborador, const QVariant &valor, bool automatica = false)
{
    QVariantMap d{{"tipo", "despesa"}, {"valor", valor}, {"gerado_automaticamente", automatica}};
    if (colaborador.isValid())
        d.insert("colaborador_id", colaborador);
    return Lancamento::fromDocument("l", d);
}

QList<Rdo> relatorios()
{
    const auto r = relatorio;
    return {
        r(dia(2, 8), QVariantList{presente("d", "Davi", 1.0), presente("m", "Mara", 1.0), presente("h", "Hugo", 8.0),
                      presente("e", "Edu", 0.0), presente("x", "Xavier", 1.0, 80.0), presente("z", "Zeca", 1.0, QVariant()),
                      presente("n", "Nina", -1.0), presente("", "Sem id", 1.0)}),
        r(dia(2, 17), QVariantList{presente("d", "Davi", 1.0), presente("h", "Hugo", 2.0), presente("x", "Xavier", 1.0, 100.0),
                       presente("z", "Zeca", 1.0, 300.0), presente("s", "Sara", 0.5, 200.0, "mensal")}),
        r(dia(3), QVariantList{presente("d", "Davi", 0.5), presente("m", "Mara", QVariant()), presente("s", "Sara", 0.5, 200.0, "mensal")}),
        r(dia(4), QVariantList{presente("h", "Hugo", 6.0)}),
        r(dia(5), QVariant()),
    };
}

QHash<QString, folha::RegistroEquipe> equipe()
{
    return {{"d", {"diaria", true, 150.0}}, {"m", {"mensal", true, 3000.0}}, {"h", {"porHora", true, 20.0}},
            {"e", {"empreitada", true, 5000.0}}, {"n", {"mensal", true, 1000.0}}};
}

} // namespace

class TestFolha : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DocDb> f;

    static QCoro::Task<> gravar(DocumentReference ref, QVariantMap dados)
    {
        auto w = ref.set(dados);
        co_await w;
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    // One line per collaborator met, by pay basis (C = 4 counted days: Monday to Thursday).
    void linhas_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("dias");
        QTest::addColumn<double>("faltas");
        QTest::addColumn<double>("bruto");
        QTest::addColumn<double>("vales");
        QTest::newRow("daily: Monday capped at one day") << "d" << "diaria" << 150.0 << 1.5 << 2.5 << 225.0 << 50.0;
        QTest::newRow("monthly: absences deducted") << "m" << "mensal" << 3000.0 << 2.0 << 2.0 << 1500.0 << 0.0;
        QTest::newRow("hourly: hours add up, no absences") << "h" << "porHora" << 20.0 << 16.0 << 0.0 << 320.0 << 0.0;
        QTest::newRow("task: zero presence, full price") << "e" << "empreitada" << 5000.0 << 0.0 << 4.0 << 5000.0 << 0.0;
        QTest::newRow("negative presence: a line, monthly at zero") << "n" << "mensal" << 1000.0 << 0.0 << 4.0 << 0.0 << 0.0;
        QTest::newRow("no team record: first entry's rate") << "x" << "diaria" << 80.0 << 1.0 << 3.0 << 80.0 << 0.0;
        QTest::newRow("no team record, first entry without rate") << "z" << "diaria" << 0.0 << 1.0 << 3.0 << 0.0 << 0.0;
        QTest::newRow("no team record: the entry's pay basis") << "s" << "mensal" << 200.0 << 1.0 << 3.0 << 50.0 << 0.0;
    }
    void linhas()
    {
        QFETCH(QString, id);
        QFETCH(QString, tipo);
        QFETCH(double, valor);
        QFETCH(double, dias);
        QFETCH(double, faltas);
        QFETCH(double, bruto);
        QFETCH(double, vales);
        const QList<Lancamento> despesas{
            despesa("d", 50.0),
            despesa("d", 30.0, true),  // a bonus payroll posted: no advance
            despesa("fora", 999.0),    // nobody on this payroll
            despesa(QVariant(), 10.0),
        };
        const QList<FolhaPagamentoModel> linhas = folha::calcularObra(dia(2), dia(8), equipe(), relatorios(), despesas);
        QStringList nomes;
        for (const FolhaPagamentoModel &l : linhas)
            nomes << l.nome;
        QCOMPARE(nomes, QStringList({"Davi", "Edu", "Hugo", "Mara", "Nina", "Sara", "Xavier", "Zeca"}));
        const auto it = std::find_if(linhas.begin(), linhas.end(), [&](const FolhaPagamentoModel &l) { return l.colaboradorId == id; });
        QVERIFY(it != linhas.end());
        QCOMPARE(it->tipo, tipo);
        QCOMPARE(it->valorReferencia, valor);
        QCOMPARE(it->diasTrabalhados, dias);
        QCOMPARE(it->faltas, faltas);
        QCOMPARE(it->totalBruto, bruto);
        QCOMPARE(it->adiantamentos, vales);
        QCOMPARE(it->liquido(), bruto - vales);
        QCOMPARE(it->dataInicio, dia(2, 0));
        QCOMPARE(it->dataFim, dia(8, 23, 59, 59));
        QVERIFY(!it->presencaPorDia.contains(QDate()));
    }

    // A report counts on its local calendar day: at the edges of a day, outside the period, and
    // across a night whose midnight the clock skipped (Brazil, 4 November 2018, 00:00 -> 01:00).
    void diaDoRelatorio_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<QDateTime>("fim");
        QTest::addColumn<QDateTime>("quando");
        QTest::addColumn<QDate>("esperado");
        QTest::newRow("first midnight") << QByteArray() << dia(2) << dia(8) << dia(2, 0) << QDate(2026, 3, 2);
        QTest::newRow("last millisecond of a day") << QByteArray() << dia(2) << dia(8) << dia(3, 23, 59, 59, 999) << QDate(2026, 3, 3);
        QTest::newRow("last day, late") << QByteArray() << dia(2) << dia(8) << dia(8, 23, 59, 59) << QDate(2026, 3, 8);
        QTest::newRow("given in UTC") << QByteArray() << dia(2) << dia(8) << dia(5, 12).toUTC() << QDate(2026, 3, 5);
        QTest::newRow("before the period") << QByteArray() << dia(2) << dia(8) << dia(1, 23) << QDate(2026, 3, 1);
        QTest::newRow("after the period") << QByteArray() << dia(2) << dia(8) << dia(9, 0) << QDate(2026, 3, 9);
        const auto sp = [](int d, int h, int m) { return QDateTime(QDate(2018, 11, d), QTime(h, m), Qt::LocalTime); };
        QTest::newRow("skipped midnight: the evening before") << QByteArray("America/Sao_Paulo") << sp(3, 9, 0) << sp(5, 9, 0)
                                                              << sp(3, 23, 30) << QDate(2018, 11, 3);
        QTest::newRow("skipped midnight: first hour") << QByteArray("America/Sao_Paulo") << sp(3, 9, 0) << sp(5, 9, 0)
                                                      << sp(4, 1, 0) << QDate(2018, 11, 4);
        QTest::newRow("skipped midnight: next day") << QByteArray("America/Sao_Paulo") << sp(3, 9, 0) << sp(5, 9, 0)
                                                    << sp(5, 0, 0) << QDate(2018, 11, 5);
    }
    void diaDoRelatorio()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QDateTime, inicio);
        QFETCH(QDateTime, fim);
        QFETCH(QDateTime, quando);
        QFETCH(QDate, esperado);
        const QByteArray antes = qgetenv("TZ");
        const bool tinha = qEnvironmentVariableIsSet("TZ");
        if (!tz.isEmpty())
            qputenv("TZ", tz);
        const auto restaurar = qScopeGuard([&] { tinha ? qputenv("TZ", antes) : qunsetenv("TZ"); });
        // The moments of the rows are made again here, under the zone of the row.
        const auto local = [](const QDateTime &t) { return t.timeSpec() == Qt::LocalTime ? QDateTime(t.date(), t.time(), Qt::LocalTime) : t; };
        const QList<FolhaPagamentoModel> linhas = folha::calcularObra(local(inicio), local(fim), equipe(),
                                                                      {relatorio(local(quando), QVariantList{presente("d", "Davi", 1.0)})}, {});
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.first().presencaPorDia.keys(), QList<QDate>{esperado});
        QCOMPARE(linhas.first().diasTrabalhados, 1.0);
    }

    // Without reports there are no lines; a field of the wrong type fails the computation.
    void casosLimite()
    {
        QVERIFY(folha::calcularObra(dia(2), dia(8), equipe(), {}, {despesa("d", 1.0)}).isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 folha::calcularObra(dia(2), dia(8), {}, {relatorio(dia(2), QVariant("texto"))}, {}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 folha::calcularObra(dia(2), dia(8), {}, {relatorio(dia(2), QVariantList{presente("d", "Davi", "1")})}, {}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 folha::calcularObra(dia(2), dia(8), {}, {relatorio(dia(2), QVariantList{presente("d", "Davi", 1.0, "100")})}, {}));
        // An advance whose amount is not a number, for someone on the payroll; an entry without a
        // collaborator is not read at all.
        const QList<Rdo> davi{relatorio(dia(2), QVariantList{presente("d", "Davi", 1.0)})};
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, folha::calcularObra(dia(2), dia(8), {}, davi, {despesa("d", "50")}));
        QCOMPARE(folha::calcularObra(dia(2), dia(8), {}, davi, {despesa("fora", "50")}).size(), 1);
        QCOMPARE(folha::calcularObra(dia(2), dia(8), {}, {relatorio(dia(2), QVariantList{QVariantMap{{"presenca", "x"}}})}, {}).size(), 0);
        // A name or a role the entry does not hold shows as "?".
        const QList<FolhaPagamentoModel> semNome =
            folha::calcularObra(dia(2), dia(8), {}, {relatorio(dia(2), QVariantList{QVariantMap{{"colaborador_id", "a"}}})}, {});
        QCOMPARE(semNome.size(), 1);
        QCOMPARE(semNome.first().nome, QStringLiteral("?"));
        QCOMPARE(semNome.first().cargo, QStringLiteral("?"));
        QCOMPARE(semNome.first().diasTrabalhados, 1.0);
        FolhaPagamentoModel l;
        l.totalBruto = 100;
        l.adiantamentos = 30;
        l.bonus = 5;
        l.descontarVale = false;
        QCOMPARE(l.liquido(), 105.0);
    }

    // The week text: weeks end on Sunday, a week without attendance is left out.
    void detalhamento_data()
    {
        QTest::addColumn<QList<int>>("dias");
        QTest::addColumn<QString>("texto");
        QTest::newRow("none") << QList<int>{} << "-";
        QTest::newRow("Wednesday to Tuesday")
            << QList<int>{4, 5, 6, 7, 8, 9, 10}
            << "04(Wed): 1.0   05(Thu): 1.0   06(Fri): 1.0   07(Sat): 1.0   08(Sun): 1.0\n - - - - - - - - - - - - - - \n09(Mon): 1.0   10(Tue): 1.0";
        QTest::newRow("second week only") << QList<int>{9} << "09(Mon): 1.0";
    }
    void detalhamento()
    {
        QFETCH(QList<int>, dias);
        QFETCH(QString, texto);
        FolhaPagamentoModel l;
        l.dataInicio = folha::inicioDoPeriodo(dia(4));
        l.dataFim = folha::fimDoPeriodo(dia(10));
        for (int d : dias)
            l.presencaPorDia.insert(QDate(2026, 3, d), 1.0);
        QCOMPARE(l.getDetalhamentoFormatado(QStringLiteral("en_US")), texto);
        if (!dias.isEmpty()) // the weekday names follow the locale, without their points
            QVERIFY(l.getDetalhamentoFormatado(QStringLiteral("pt_BR")).contains(QStringLiteral("09(seg): 1.0")));
    }

    // The active projects every picker lists: a completed one ("concluida") and one without a status
    // kept; "concluido", archived and unnamed ones left out; each listed once, by name (capitals first).
    void obrasAtivas()
    {
        const auto obra = [](const char *id, const char *nome, const char *status) {
            QVariantMap d{{"nome", nome}};
            if (status)
                d.insert("status", status);
            return Obra::fromDocument(QString::fromLatin1(id), d);
        };
        const QList<ObraAtiva> lista = FolhaPagamentoService::filtrarAtivas(
            {obra("a", "casa", "em_andamento"), obra("b", "Beta", nullptr), obra("c", "Gama", "concluida"), obra("d", "Delta", "concluido"),
             obra("e", "Épsilon", "arquivado"), obra("f", "Obra Sem Nome", nullptr), obra("g", "", nullptr), obra("b", "Beta", nullptr),
             obra("h", "Alfa", "paralisada")});
        QStringList ids;
        for (const ObraAtiva &m : lista)
            ids << m.id + "=" + m.nome;
        QCOMPARE(ids, QStringList({"h=Alfa", "b=Beta", "c=Gama", "a=casa"}));

        // Over stored projects: owned and shared with the user, found by two queries, listed once.
        f = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{QStringLiteral("chefe@vindral.app"), QStringLiteral("vindral.local")}});
        test::await(f->admin.doc("obras/o1").set(test::projetoCompartilhado("dono")));
        test::await(f->admin.doc("obras/o2").set(test::projetoCompartilhado("eng", {{"nome", "Própria"}})));
        f->user = test::quem("eng");
        AuthUser eng;
        eng.uid = QStringLiteral("eng");
        eng.email = QStringLiteral("eng@vindral.app");
        const FolhaPagamentoService servico(DataContext::over(f->db, f->clock), [eng] { return std::optional<AuthUser>(eng); });
        QStringList nomes;
        for (const ObraAtiva &m : test::await(servico.listarObrasAtivas()))
            nomes << m.nome;
        QCOMPARE(nomes, QStringList({"Casa", "Própria"}));
    }

    void tag()
    {
        QCOMPARE(FolhaPagamentoService::gerarTagPeriodo(dia(2, 23, 10), dia(31, 1)), QStringLiteral("20260302_20260331"));
    }

    // Over stored documents, as the manager of a project "dono" owns: the period's bounds (the last
    // day is whole: a report at 23:59:59.600 of it counts, one at the next midnight does not; an
    // advance in that last second counts too; income and entries out
    // of the period are no advances), the owner's team prices the line, the bonus posting is found
    // by the duplicate test and is no advance.
    void servico()
    {
        f = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{QStringLiteral("chefe@vindral.app"), QStringLiteral("vindral.local")}});
        test::await(f->admin.doc("obras/o1").set(test::projetoCompartilhado("dono")));
        test::await(f->admin.doc("usuarios/dono/equipe/c1").set({{"nome", "Ana"}, {"tipo", "mensal"}, {"valor_padrao", qint64(3000)}}));
        test::await(f->admin.doc("usuarios/eng/equipe/c1").set({{"nome", "Ana"}, {"tipo", "diaria"}, {"valor_padrao", 10.0}}));
        const auto rel = [&](const char *id, const QDateTime &quando) {
            test::await(f->admin.doc(QStringLiteral("obras/o1/diarios/") + id)
                            .set({{"data", quando.toUTC()}, {"equipe_presente", QVariantList{presente("c1", "Ana", 1.0, 150.0)}}}));
        };
        rel("r1", dia(2));
        rel("r2", dia(3, 23, 59, 59, 600));
        rel("r3", dia(4, 0, 0, 0));
        const auto lanc = [&](const char *id, const char *tipo, double valor, const QDateTime &quando) {
            test::await(f->admin.doc(QStringLiteral("obras/o1/financeiro/") + id)
                            .set({{"tipo", tipo}, {"valor", valor}, {"data", quando.toUTC()}, {"colaborador_id", "c1"}}));
        };
        lanc("v1", "despesa", 100.0, dia(2, 12));
        lanc("v2", "receita", 1000.0, dia(2, 12));
        lanc("v3", "despesa", 1000.0, dia(4, 0));
        lanc("v4", "despesa", 20.0, dia(3, 23, 59, 59, 600));

        f->user = test::quem("eng");
        AuthUser eng;
        eng.uid = QStringLiteral("eng");
        eng.email = QStringLiteral("eng@vindral.app");
        FolhaPagamentoService servico(DataContext::over(f->db, f->clock), [eng] { return std::optional<AuthUser>(eng); });
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");

        QList<FolhaPagamentoModel> linhas = test::await(servico.calcularFolha(dia(2, 15), dia(3, 8), QStringLiteral("o1")));
        QCOMPARE(linhas.size(), qsizetype(1));
        QCOMPARE(linhas.first().tipo, QStringLiteral("mensal"));
        QCOMPARE(linhas.first().valorReferencia, 3000.0);
        QCOMPARE(linhas.first().diasTrabalhados, 2.0);
        QCOMPARE(linhas.first().totalBruto, 3000.0);
        QCOMPARE(linhas.first().adiantamentos, 120.0);

        QVERIFY(test::await(servico.verificarLancamentosExistentes("o1", dia(2), dia(3), "R$", pt)).isEmpty());
        test::await(servico.lancarDespesaAutomatica("o1", "c1", pt.rhPayrollDescBonusAuto("Meta", "Ana"), 150.0, dia(3, 10), dia(2),
                                                    dia(3), pt));
        QCOMPARE(test::await(servico.verificarLancamentosExistentes("o1", dia(2), dia(3), "R$", pt)),
                 QStringList{QStringLiteral("- Bônus/Extra (Meta) - Ana (R$ 150.00) gerado em 3/3")});
        linhas = test::await(servico.calcularFolha(dia(2), dia(3), QStringLiteral("o1")));
        QCOMPARE(linhas.first().adiantamentos, 120.0);

        // A stored entry of the period without a date fails the test instead of passing it.
        test::await(f->admin.doc("obras/o1/financeiro/sem-data")
                        .set({{"tipo", "despesa"}, {"gerado_automaticamente", true}, {"tag_periodo_folha", "20260302_20260303"}}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::await(servico.verificarLancamentosExistentes("o1", dia(2), dia(3), "R$", pt)));

        // A project the user cannot read fails the whole computation with the catalogue's text.
        test::await(f->admin.doc("obras/o9").set(test::projetoCompartilhado("outro", {{"membros", QVariantList{}}, {"membros_emails", QVariantList{}}})));
        try {
            test::await(servico.calcularFolhaUnificada(dia(2), dia(3), {"o1", "o9"}, &pt));
            QFAIL("no failure");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Erro ao processar relatórios."));
        }
    }

    // The payroll screen asks a service made for the one call (a temporary, gone as soon as the
    // call returns): the reads it holds then still run over its documents. The interceptor
    // holds every operation until the clock moves.
    void servicoTemporario()
    {
        f = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{QStringLiteral("chefe@vindral.app"), QStringLiteral("vindral.local")}});
        for (const char *obra : {"obras/o1", "obras/o2"})
            test::await(f->admin.doc(obra).set(test::projetoCompartilhado("eng")));
        test::await(f->admin.doc("usuarios/eng/equipe/c1").set({{"nome", "Ana"}, {"tipo", "diaria"}, {"valor_padrao", 100.0}}));
        test::await(f->admin.doc("obras/o2/diarios/r1")
                        .set({{"data", dia(2).toUTC()}, {"equipe_presente", QVariantList{presente("c1", "Ana", 1.0, 100.0)}}}));
        test::await(f->admin.doc("obras/o1/financeiro/b1")
                        .set({{"tipo", "despesa"}, {"valor", 150.0}, {"data", dia(3).toUTC()}, {"descricao", "Bônus"},
                              {"gerado_automaticamente", true}, {"tag_periodo_folha", "20260302_20260303"}}));
        f->user = test::quem("eng");
        AuthUser eng;
        eng.uid = QStringLiteral("eng");
        eng.email = QStringLiteral("eng@vindral.app");
        Clock &clock = f->clock;
        const auto contexto = DataContext::intercepted(DataContext::over(f->db, f->clock),
                                                       [&clock](DataContext::Operation, QString, QVariantMap) -> QCoro::Task<> {
                                                           co_await sleepFor(clock, 10);
                                                       });
        const auto servico = [&] {
            return std::make_unique<FolhaPagamentoService>(contexto, [eng] { return std::optional<AuthUser>(eng); });
        };
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        QTimer relogio;
        connect(&relogio, &QTimer::timeout, this, [this] { f->clock.advance(10); });
        relogio.start(0);

        auto verificacao = servico()->verificarLancamentosExistentes("o1", dia(2), dia(3), "R$", pt);
        QCOMPARE(test::await(std::move(verificacao)),
                 QStringList{QStringLiteral("- Bônus (R$ 150.00) gerado em 3/3")});
        // Two projects: the second one's reads start after the first one's waits.
        auto calculo = servico()->calcularFolhaUnificada(dia(2), dia(3), {"o1", "o2"}, &pt);
        const auto porObra = test::await(std::move(calculo));
        QCOMPARE(porObra.size(), qsizetype(2));
        QCOMPARE(porObra.at(1).second.size(), qsizetype(1));
        QCOMPARE(porObra.at(1).second.first().totalBruto, 100.0);
        auto lancamento = servico()->lancarDespesaAutomatica("o2", "c1", QStringLiteral("Extra"), 50.0, dia(3), dia(2), dia(3), pt);
        test::await(std::move(lancamento));
        QCOMPARE(test::await(f->admin.collection("obras/o2/financeiro").get()).size(), 1);
    }
};

QTEST_MAIN(TestFolha)
#include "tst_folha.moc"
