// Finance entries in the domain layer: what each writer stores, how the readers read an entry's
// type, the metrics, the two physical-progress rules, the efficiency status and the summary of
// the finance headers; the repository over the embedded backend (newest first, the form's edit
// keeps the other writers' keys, deletion).

#include "ServicesTestSupport.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "domain/financeiro/MetricasFinanceiras.h"
#include "domain/obras/Obra.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Goes through fromDocument instead of setting fields, so the entries used below are what a reader
// would get from a stored document. The id stays empty.
Lancamento entrada(const QString &tipo, double valor, const QVariant &etapaVinculada = {},
                   const QString &descricao = QStringLiteral("x"))
{
    QVariantMap e{{"tipo", tipo}, {"valor", valor}, {"descricao", descricao}};
    // An invalid variant leaves the key out altogether. An empty QString makes a valid variant, so
    // it is stored as a present key with empty text; the metrics rows use both cases.
    if (etapaVinculada.isValid())
        e.insert("etapa_vinculada", etapaVinculada);
    return Lancamento::fromDocument({}, e);
}

// Given in UTC, so the moment does not depend on the time zone of the machine running the tests.
const QDateTime kQuando(QDate(2026, 3, 2), QTime(10, 30), Qt::UTC);

// An entry with every key of every writer set.
Lancamento completa()
{
    // The stage, the voucher and the creation time are left unset: the writers' rows expect a
    // stored null for the first two and the server's time for the third.
    Lancamento e;
    e.id = QStringLiteral("l1");
    e.descricao = QStringLiteral("Cimento");
    e.valor = 250.0;
    e.tipo = Lancamento::Despesa;
    e.data = kQuando;
    e.colaboradorId = QStringLiteral("c1");
    e.categoria = QStringLiteral("Materiais");
    e.dataPagamento = kQuando;
    e.status = QStringLiteral("Pago");
    e.usuarioId = QStringLiteral("u1");
    e.origemModulo = QStringLiteral("suprimentos");
    e.suprimentoVinculadoId = QStringLiteral("s1");
    e.geradoAutomaticamente = true;
    e.tagPeriodoFolha = QStringLiteral("20260301_20260315");
    return e;
}

} // namespace

// Lets Qt's meta-type system carry the type, which the test data needs for its column of entry
// lists. The macro has to stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(vindral::Lancamento)

class TestLancamentos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- what each writer stores ----

    // Each writer's document holds exactly its keys; a null is stored where the form has no
    // stage, the supplies entry no voucher, and the server's time is the supplies' creation time.
    void chavesPorEscritor_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<QVariantMap>("esperado");
        // A valid variant holding a null pointer stands for a null stored in the document. It
        // differs from an invalid variant, which is what a missing key gives.
        const QVariant nulo = QVariant::fromValue(nullptr);
        // The three keys the writers share. The form adds three to make six, the supplies nine to
        // make twelve, and payroll four to make seven.
        const QVariantMap comuns{{"descricao", "Cimento"}, {"valor", 250.0}, {"tipo", "despesa"}};
        QVariantMap form = comuns;
        form.insert({{"etapa_vinculada", nulo}, {"data", kQuando}, {"colaborador_id", "c1"}});
        QVariantMap sup = comuns;
        sup.insert({{"categoria", "Materiais"}, {"data", kQuando}, {"data_pagamento", kQuando}, {"status", "Pago"},
                    {"comprovante_url", nulo}, {"usuario_id", "u1"}, {"criado_em", docdb::FieldValue::serverTimestamp()},
                    {"origem_modulo", "suprimentos"}, {"suprimento_vinculado_id", "s1"}});
        QVariantMap folha = comuns;
        folha.insert({{"data", kQuando}, {"colaborador_id", "c1"}, {"gerado_automaticamente", true},
                      {"tag_periodo_folha", "20260301_20260315"}});
        QTest::newRow("form: six keys") << int(Lancamento::Origem::Formulario) << form;
        QTest::newRow("supplies: twelve keys") << int(Lancamento::Origem::Suprimentos) << sup;
        QTest::newRow("payroll: seven keys") << int(Lancamento::Origem::Folha) << folha;
    }
    void chavesPorEscritor()
    {
        QFETCH(int, origem);
        QFETCH(QVariantMap, esperado);
        const QVariantMap d = completa().toDocument(Lancamento::Origem(origem));
        // Compared before the values because the loop below walks the expected keys only and would
        // miss an extra one. A QVariantMap keeps its keys sorted, so the order of insertion plays
        // no part.
        QCOMPARE(d.keys(), esperado.keys());
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            // Server-side values such as the timestamp are compared as FieldValue objects, the
            // rest as plain variants. The first half of the check makes sure the stored value is
            // one before it is dereferenced.
            if (const docdb::FieldValue *f = docdb::FieldValue::from(it.value()))
                QVERIFY2(docdb::FieldValue::from(d.value(it.key())) && *docdb::FieldValue::from(d.value(it.key())) == *f,
                         qPrintable(it.key()));
            else
                QVERIFY2(d.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // What a writer stores reads back as what it wrote.
        const Lancamento lida = Lancamento::fromDocument(QStringLiteral("l1"), d);
        // The fields compared here are among those that all three writers store, so the same
        // checks hold for each row.
        QCOMPARE(lida.descricao, completa().descricao);
        QCOMPARE(lida.valor, completa().valor);
        QCOMPARE(lida.data, std::optional<QDateTime>(kQuando));
    }

    // Every key of every writer, each with a value of its own, reads into its own field; a key
    // the record does not know (one close to a known name included) changes nothing.
    void cadaChaveEmSeuCampo()
    {
        // One and two days after the entry's own date, so that mixing up any two of the three date
        // fields would fail a comparison.
        const QDateTime pago = kQuando.addDays(1), criado = kQuando.addDays(2);
        // The last four keys are the strangers. Were names matched by prefix or without regard to
        // case, "Tipo" could turn the type into "receita" and "valores" the amount into 9.
        const Lancamento e = Lancamento::fromDocument(
            "e", {{"descricao", "Cimento"}, {"valor", 250.5}, {"tipo", "despesa"}, {"data", kQuando},
                  {"etapa_vinculada", "Fundação"}, {"colaborador_id", "c1"}, {"categoria", "Materiais"},
                  {"data_pagamento", pago}, {"status", "Pago"}, {"comprovante_url", "https://x/c.pdf"},
                  {"usuario_id", "u1"}, {"criado_em", criado}, {"origem_modulo", "suprimentos"},
                  {"suprimento_vinculado_id", "s1"}, {"gerado_automaticamente", true},
                  {"tag_periodo_folha", "20260301_20260315"}, {"dados", "?"}, {"Tipo", "receita"},
                  {"valores", 9.0}, {"status_", "Aberto"}});
        QCOMPARE(e.descricao, std::optional<QString>("Cimento"));
        QCOMPARE(e.valor, std::optional<double>(250.5));
        QCOMPARE(e.tipo, std::optional<QString>("despesa"));
        QCOMPARE(e.data, std::optional<QDateTime>(kQuando));
        QCOMPARE(e.etapaVinculada, std::optional<QString>("Fundação"));
        QCOMPARE(e.colaboradorId, std::optional<QString>("c1"));
        QCOMPARE(e.categoria, QStringLiteral("Materiais"));
        QCOMPARE(e.dataPagamento, std::optional<QDateTime>(pago));
        QCOMPARE(e.status, QStringLiteral("Pago"));
        QCOMPARE(e.comprovanteUrl, std::optional<QString>("https://x/c.pdf"));
        QCOMPARE(e.usuarioId, QStringLiteral("u1"));
        QCOMPARE(e.criadoEm, std::optional<QDateTime>(criado));
        QCOMPARE(e.origemModulo, QStringLiteral("suprimentos"));
        QCOMPARE(e.suprimentoVinculadoId, QStringLiteral("s1"));
        QVERIFY(e.geradoAutomaticamente);
        QCOMPARE(e.tagPeriodoFolha, QStringLiteral("20260301_20260315"));
        // The record keeps the whole document it was read from, unknown keys included: sixteen
        // known and four unknown make twenty.
        QCOMPARE(e.armazenado.size(), 20);
    }

    // Absent and null read alike; a text key holding something else reads as empty text; only a
    // stored text is a team member's id.
    void leitura()
    {
        const QVariant nulo = QVariant::fromValue(nullptr);
        // The wrong kinds of value are deliberate: a number as text, a number as type and as
        // member, and a date as text.
        const Lancamento a = Lancamento::fromDocument("a", {{"descricao", nulo}, {"valor", "12"}, {"tipo", 3},
                                                             {"etapa_vinculada", nulo}, {"colaborador_id", 7},
                                                             {"data", "2026-03-02"}});
        QCOMPARE(a.id, QStringLiteral("a"));
        // The member and the date are present here but of the wrong kind, and they read as not
        // set, just like the null description and stage.
        QVERIFY(!a.descricao && !a.etapaVinculada && !a.colaboradorId && !a.data);
        // A present amount of the wrong kind reads as 0; the text "12" is not parsed. This differs
        // from an absent amount, which leaves the optional empty, as the second entry shows.
        QCOMPARE(a.valor, std::optional<double>(0.0));
        QCOMPARE(a.tipo, std::optional<QString>(QString()));
        const Lancamento b = Lancamento::fromDocument("b", {});
        QVERIFY(!b.valor && !b.tipo);
        // The amount for sums: quantia() answers 0 where the optional is empty, so a caller can
        // add it up without testing first.
        QCOMPARE(b.quantia(), 0.0);
    }

    // ---- the readers ----

    void leiturasDoTipo_data()
    {
        QTest::addColumn<QVariant>("tipo");
        QTest::addColumn<QString>("esperado"); // controller income/expense, exact expense, exact income
        QTest::newRow("receita") << QVariant("receita") << "R-.R";
        QTest::newRow("entrada (legacy)") << QVariant("entrada") << "R-.R";
        QTest::newRow("despesa") << QVariant("despesa") << "-DD.";
        QTest::newRow("saida (legacy)") << QVariant("saida") << "-DD.";
        // Capitals separate the two readings: the controller's takes "Despesa" for an expense, the
        // exact one does not. The 999 entry in the metrics rows depends on this.
        QTest::newRow("Despesa (capital)") << QVariant("Despesa") << "-D..";
        QTest::newRow("Receita (capital)") << QVariant("Receita") << "R-..";
        QTest::newRow("other type") << QVariant("transferencia") << "--..";
        QTest::newRow("absent") << QVariant() << "--..";
    }
    void leiturasDoTipo()
    {
        QFETCH(QVariant, tipo);
        QFETCH(QString, esperado);
        QVariantMap m{{"valor", 10.0}};
        // An invalid variant stands for a document without the key, not for one with a null type.
        if (tipo.isValid())
            m.insert("tipo", tipo);
        const Lancamento e = Lancamento::fromDocument({}, m);
        // Packs the four answers into one text so that a failure shows them together. A dash marks
        // a no from the controller's readings, a dot a no from the exact ones.
        const QString lido = QString(e.receitaNoControlador() ? 'R' : '-') + (e.despesaNoControlador() ? 'D' : '-')
                             + (e.despesaExata() ? 'D' : '.') + (e.receitaExata() ? 'R' : '.');
        QCOMPARE(lido, esperado);
    }

    // The rows show stages being weighted when they have weights, and otherwise measured by their
    // budgets against the contract.
    void progressoDoHub_data()
    {
        QTest::addColumn<QVariantList>("etapas");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<double>("esperado");
        // Builds one stage. An invalid weight leaves the key out, which is what makes a row count
        // as having no weights.
        const auto e = [](QVariant peso, double concluido, double orcado = 0) {
            QVariantMap m{{"concluido", concluido}, {"valor_orcado", orcado}};
            if (peso.isValid())
                m.insert("peso", peso);
            return QVariant(m);
        };
        // (60 x 50 + 40 x 100) / 100 = 70.
        QTest::newRow("weights 60/40 sum 100") << QVariantList{e(60.0, 50), e(40.0, 100)} << 0.0 << 70.0;
        // Weights that fall well short of 100 are divided by their own sum: (30 x 100 + 20 x 0) /
        // 50 = 60. Dividing by 100 would give 30.
        QTest::newRow("weights 30/20 divide by 50") << QVariantList{e(30.0, 100), e(20.0, 0)} << 0.0 << 60.0;
        // A sum this close to 100 is taken as 100, so the result is 99.5 x 100 / 100 = 99.5 and
        // not a full 100.
        QTest::newRow("weights sum 99.5 divide by 100") << QVariantList{e(99.5, 100)} << 0.0 << 99.5;
        QTest::newRow("weights sum 101 divide by 101") << QVariantList{e(101.0, 50)} << 0.0 << 50.0;
        // Half of the first stage's budget of 100 is done, and 50 of a contract of 200 is 25 %.
        QTest::newRow("no weights, contract 200") << QVariantList{e({}, 50, 100), e({}, 0, 100)} << 200.0 << 25.0;
        // Without a contract there is nothing to divide by, and the answer is 0.
        QTest::newRow("no weights, no contract") << QVariantList{e({}, 50, 100), e({}, 0, 100)} << 0.0 << 0.0;
        // 100 x 150 / 100 would be 150; the result is held at 100.
        QTest::newRow("capped at 100") << QVariantList{e(100.0, 150)} << 0.0 << 100.0;
        QTest::newRow("no stages") << QVariantList{} << 1000.0 << 0.0;
    }
    void progressoDoHub()
    {
        QFETCH(QVariantList, etapas);
        QFETCH(double, contrato);
        QFETCH(double, esperado);
        QCOMPARE(financeiro::progressoFisicoHub(Obra::fromDocument("o1", {{"etapas", etapas}}), contrato), esperado);
    }

    // A progress key on the project itself wins over its stages, and a value up to 1 is read as a
    // fraction: 0.5 becomes 50 and 1 becomes 100, while 45 stays 45.
    void progressoDoCliente_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<double>("esperado");
        const QVariantList etapas{QVariantMap{{"concluido", 50.0}}, QVariantMap{{"concluido", 100.0}}};
        QTest::newRow("progresso 0.5 is a fraction") << QVariantMap{{"progresso", 0.5}} << 50.0;
        QTest::newRow("percentual 45") << QVariantMap{{"percentual", 45.0}} << 45.0;
        QTest::newRow("percentual 1 is a fraction") << QVariantMap{{"percentual", 1.0}} << 100.0;
        // The key looked at first decides even when a later one is larger: 30, not the 80 that a
        // progresso of 0.8 would give.
        QTest::newRow("percentual first in order") << QVariantMap{{"percentual", 30.0}, {"progresso", 0.8}} << 30.0;
        QTest::newRow("percentual_fisico before progresso")
            << QVariantMap{{"percentual_fisico", 20.0}, {"progresso", 0.8}} << 20.0;
        // Being present is enough to end the search. The null counts as 0 and progresso is not
        // consulted.
        QTest::newRow("present null is 0") << QVariantMap{{"percentual", QVariant::fromValue(nullptr)}, {"progresso", 0.8}} << 0.0;
        // The mean here takes no account of weights: (50 + 100) / 2 = 75.
        QTest::newRow("no key: mean of stages") << QVariantMap{{"etapas", etapas}} << 75.0;
        QTest::newRow("nothing") << QVariantMap{} << 0.0;
    }
    void progressoDoCliente()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(double, esperado);
        QCOMPARE(financeiro::progressoFisicoCliente(Obra::fromDocument("o1", obra)), esperado);
    }

    // The status depends on d, the financial percentage minus the physical one. Above 5 is
    // "adiantado", below -5 is "seguranca", and both limits themselves are still "equilibrado".
    void eficiencia_data()
    {
        QTest::addColumn<double>("financeiro");
        QTest::addColumn<double>("fisico");
        QTest::addColumn<QString>("status");
        QTest::newRow("d = 10 ahead") << 30.0 << 20.0 << "adiantado";
        QTest::newRow("d = 5 balanced") << 30.0 << 25.0 << "equilibrado";
        QTest::newRow("d = 5.01 ahead") << 30.01 << 25.0 << "adiantado";
        // Exactly 5 points as the division gives them, with noise in the last bits.
        for (const int fisico : {2, 9, 23, 50, 51}) {
            // With 2 % built, 700 is spent, and 700 / 10000 * 100 comes out a hair above 7 in
            // floating point. The difference is then a hair above 5, which a bare comparison with
            // 5 would call ahead.
            const double gasto = (fisico + 5) * 100.0; // of a 10,000 contract
            QTest::addRow("%d %% physical, %g of 10,000 spent, balanced", fisico, gasto)
                << gasto / 10000 * 100 << double(fisico) << "equilibrado";
        }
        QTest::newRow("d = -5 balanced") << 30.0 << 35.0 << "equilibrado";
        QTest::newRow("d = -5.5 safe") << 30.0 << 35.5 << "seguranca";
        // Comparisons with a value that is not a number are false, so neither limit counts as
        // crossed.
        QTest::newRow("not a number balanced") << qQNaN() << 10.0 << "equilibrado";
    }
    void eficiencia()
    {
        QFETCH(double, financeiro);
        QFETCH(double, fisico);
        QFETCH(QString, status);
        // The check goes through the name, so it covers the choice of the status and its text
        // together.
        QCOMPARE(financeiro::nomeEficiencia(financeiro::eficiencia(financeiro, fisico)), status);
    }

    void metricas_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QList<Lancamento>>("entradas");
        QTest::addColumn<QVariantList>("esperado"); // geral, vinculado, adm, custo_m2, area
        // The expenses are 300 + 150 + 50 = 500. Only the 300 is linked to a stage, since an empty
        // stage name counts as none, which leaves 200 as adm. The income and the capitalised
        // "Despesa" stay out of the totals.
        const QList<Lancamento> lanc{entrada("despesa", 300, "Fundação"), entrada("saida", 150),
                                     entrada("despesa", 50, QString()), entrada("receita", 1000, "Fundação"),
                                     entrada("Despesa", 999)};
        // With both areas present area_total is used: 500 / 50 = 10 per square metre.
        QTest::newRow("area_total") << QVariantMap{{"area_total", 50.0}, {"area", 150.0}} << lanc
                                    << QVariantList{500.0, 300.0, 200.0, 10.0, 50.0};
        // An area_total of 0 counts as missing, so the cost is taken over the 150 of area.
        QTest::newRow("area_total 0, area 150") << QVariantMap{{"area_total", 0.0}, {"area", 150.0}} << lanc
                                                << QVariantList{500.0, 300.0, 200.0, 500.0 / 150.0, 150.0};
        // The divisor of 1 serves the cost alone; the area is still reported as 0.
        QTest::newRow("no area: divide by 1") << QVariantMap{} << lanc << QVariantList{500.0, 300.0, 200.0, 500.0, 0.0};
        QTest::newRow("no entries") << QVariantMap{{"area", 10.0}} << QList<Lancamento>{}
                                    << QVariantList{0.0, 0.0, 0.0, 0.0, 10.0};
    }
    void metricas()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QList<Lancamento>, entradas);
        QFETCH(QVariantList, esperado);
        const financeiro::Metricas m = financeiro::Metricas::de(Obra::fromDocument("o1", obra), entradas);
        const QStringList chaves{"total_geral", "total_vinculado", "total_adm", "custo_m2", "area"};
        const QList<double> valores{m.totalGeral, m.totalVinculado, m.totalAdm, m.custoM2, m.area};
        // qFuzzyCompare works relative to the size of the numbers and is of no use against 0,
        // which several rows expect, so 1 is added to both sides. The names in the list only label
        // a failure.
        for (int i = 0; i < chaves.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + valores[i], 1 + esperado[i].toDouble()), qPrintable(chaves[i]));
    }

    void listaDeEtapas_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("no stages") << QVariantMap{} << "SEM";
        // The first stage has both keys and titulo wins; the second has only nome.
        QTest::newRow("titulo, else nome") << QVariantMap{{"etapas", QVariantList{QVariantMap{{"titulo", "A"}, {"nome", "x"}},
                                                                                  QVariantMap{{"nome", "B"}}}}}
                                           << "A, B";
        QTest::newRow("none named") << QVariantMap{{"etapas", QVariantList{QVariantMap{{"peso", 1.0}}}}} << "ANON";
    }
    void listaDeEtapas()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, esperado);
        // Both texts come from the caller: "SEM" for a project without stages, "ANON" for one
        // whose stages have no name.
        QCOMPARE(financeiro::listaEtapasTexto(Obra::fromDocument("o1", obra), "SEM", "ANON"), esperado);
    }

    // The headers' summary: the linked expenses over the contract (1 without one) against the
    // physical progress the screen's rule gives.
    void resumo_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<double>("fisico");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<double>("financeiroPct");
        QTest::addColumn<QString>("eficiencia");
        // 300 of 1000 is 30 %, and 30 - 50 = -20 falls below the lower limit.
        QTest::newRow("contract 1000, 30 % linked, 50 % built")
            << QVariantMap{{"valor_contrato", 1000.0}, {"area", 10.0}} << 50.0 << 1000.0 << 30.0 << "seguranca";
        QTest::newRow("contract 1000, 30 % linked, 20 % built")
            << QVariantMap{{"valor_contrato", 1000.0}} << 20.0 << 1000.0 << 30.0 << "adiantado";
        // The missing contract is reported as 1 and not as 0, so 300 / 1 x 100 gives 30000 %.
        QTest::newRow("no contract: divide by 1") << QVariantMap{} << 0.0 << 1.0 << 30000.0 << "adiantado";
    }
    void resumo()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(double, fisico);
        QFETCH(double, contrato);
        QFETCH(double, financeiroPct);
        QFETCH(QString, eficiencia);
        financeiro::Metricas m;
        // The linked total is 300 and the overall one 400. The income is linked to a stage too,
        // and must not add to either.
        for (const Lancamento &e : {entrada("despesa", 300, "Fundação"), entrada("despesa", 100), entrada("receita", 50, "Fundação")})
            m.somar(e);
        // The metrics handed in were only summed up and know nothing of the project, so the cost
        // per square metre has to be worked out inside resumo.
        const financeiro::Resumo r = financeiro::resumo(Obra::fromDocument("o1", obra), m, fisico, "SEM", "ANON");
        QCOMPARE(r.contrato, contrato);
        QVERIFY(qFuzzyCompare(r.financeiroPct, financeiroPct));
        QCOMPARE(financeiro::nomeEficiencia(r.eficiencia), eficiencia);
        QCOMPARE(r.etapasTexto, QStringLiteral("SEM"));
        // 400 over the area of 10 is 40; without an area the divisor is 1 and the cost stays 400.
        QCOMPARE(r.metricas.custoM2, obra.contains("area") ? 40.0 : 400.0);
    }

    // ---- the repository ----

    // Newest first by "data"; the form's edit writes its six keys and keeps the supplies' keys;
    // a deletion leaves the others.
    void repositorio()
    {
        // The order of the steps matters: each one starts from what the listener has already seen,
        // so the waits between them cannot be dropped.
        Fixture f;
        Backend &b = backendDeServicos(f);
        const LancamentosRepository repo(DataContext::over(b.adminDb(), f.clock));
        await(b.adminDb().doc("obras/o1").set({{"nome", "Casa"}}));
        QList<Lancamento> vistas;
        int entregas = 0;
        // The callback writes to the two locals above by reference. They are declared before the
        // subscription and so outlive it.
        const Subscription sub = repo.listen("o1", this, [&](const QList<Lancamento> &l, ReadInfo) {
            vistas = l;
            ++entregas;
        });
        // Waits for the first delivery, which comes while the project has no entries yet.
        QTRY_COMPARE(entregas, 1);

        // Written first but dated a day earlier than the purchase, so the expected order is the
        // reverse of the order of writing.
        Lancamento velha = entrada("receita", 100, {}, "Parcela");
        velha.data = kQuando;
        const QString idVelha = await(repo.add("o1", velha));
        WriteSet escritas(repo.context());
        Lancamento compra = completa();
        compra.data = kQuando.addDays(1);
        // Only adds the write to the set; the commit below is what stores it, together with
        // anything else put there.
        repo.addIn(escritas, "o1", compra, Lancamento::Origem::Suprimentos);
        await(escritas.commit());
        QTRY_COMPARE(vistas.size(), 2);
        QCOMPARE(vistas.at(0).id, compra.id);
        QCOMPARE(vistas.at(1).id, idVelha);

        // Starts from the record as the listener delivered it, not from a fresh one, which is how
        // an edit in the form begins.
        Lancamento editada = vistas.at(0);
        editada.descricao = QStringLiteral("Areia");
        editada.etapaVinculada = QStringLiteral("Fundação");
        await(repo.update("o1", editada));
        // Reads the stored document itself, so that keys the edit might have dropped would be
        // noticed.
        const QVariantMap gravada = await(b.adminDb().doc("obras/o1/financeiro/" + compra.id).get()).data();
        QCOMPARE(gravada.value("descricao").toString(), QStringLiteral("Areia"));
        QCOMPARE(gravada.value("etapa_vinculada").toString(), QStringLiteral("Fundação"));
        QCOMPARE(gravada.value("origem_modulo").toString(), QStringLiteral("suprimentos"));
        // Four of the form's six keys are already among the twelve, so the edit adds two. The
        // member's key counts although this entry was read without a member.
        QCOMPARE(gravada.size(), 14); // the twelve of supplies, a stage and a member
        // The listener sees the edit; the entry left alone stays as it was.
        QTRY_COMPARE(vistas.at(0).descricao, std::optional<QString>(QStringLiteral("Areia")));
        QCOMPARE(vistas.at(0).etapa(), QStringLiteral("Fundação"));
        QCOMPARE(vistas.at(1).id, idVelha);
        QCOMPARE(vistas.at(1).quantia(), 100.0);

        // Removes the older entry, so the one left must be the edited purchase, with its new
        // description.
        await(repo.remove("o1", idVelha));
        QTRY_COMPARE(vistas.size(), 1);
        QCOMPARE(vistas.at(0).descricao, std::optional<QString>(QStringLiteral("Areia")));
    }
};

QTEST_MAIN(TestLancamentos)
#include "tst_lancamentos.moc"
