// The client's schedule: the controller's figures from the project document (physical progress
// by key order and fraction, the plain stage mean, expected progress by elapsed days, the health
// bands, the performance and activity codes, stage order, dates kept between snapshots, failed
// snapshots) followed live and released with its page; the page's rules (the lenient detail
// flag, the mode, the texts of the codes, the delivery forecast, the phase rows, the status
// dialog); the timeline tile (date and percent labels, the sub-stages' delay tags); and the
// screens in a window: the client's project choice, the home's bottom navigation, both modes of
// the schedule page and its dialogs.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "screens/area_cliente/AreaClienteHomeState.h"
#include "screens/area_cliente/ClienteController.h"
#include "screens/area_cliente/ClienteCronogramaController.h"
#include "screens/area_cliente/CronogramaFuturistaTabState.h"
#include "screens/area_cliente/ClienteSelecaoObraState.h"
#include "screens/area_cliente/TimelineNeonTileState.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Owner of the projects stored by the live cases; the second account is a member of them, with the
// role each document gives it.
const QString kDono = QStringLiteral("dono@obra.com");
const QString kCliente = QStringLiteral("cliente@obra.com");

const AppLocalizations &pt()
{
    return SupportedLocales::catalogueFor(QStringLiteral("pt_BR"));
}

const AppLocalizations &en()
{
    return SupportedLocales::catalogueFor(QStringLiteral("en_US"));
}

// A field that is present and holds null. This QVariant is valid, unlike QVariant(), which stands
// for a field that is absent; the rules below are tried with both.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// Midday of a day relative to the fixture's clock (2026-01-15), as a stored timestamp.
QDateTime diaRelativo(int dias)
{
    return QDateTime(QDate(2026, 1, 15).addDays(dias), QTime(12, 0));
}

// The smallest stage the cases need: no ordem, no dates and no sub-stages, which rows add when
// they matter.
QVariantMap etapa(const QString &nome, double concluido)
{
    return {{QStringLiteral("nome"), nome}, {QStringLiteral("concluido"), concluido}};
}

// The project as read from its stored document.
Obra projetoDe(const QVariantMap &doc)
{
    return Obra::fromDocument(QStringLiteral("o1"), doc);
}

// A controller on the fixture's clock, without a subscription, given one snapshot.
std::unique_ptr<ClienteCronogramaController> controladorCom(Fixture &f, const QVariantMap &doc)
{
    // The app is set before the snapshot because the expected progress is counted from the app's
    // clock while the snapshot is applied.
    auto c = std::make_unique<ClienteCronogramaController>();
    c->setApp(f.app.get());
    c->aplicarSnapshot(projetoDe(doc));
    return c;
}

// The page (a Page control) an item sits on.
QQuickItem *paginaDe(QQuickItem *item)
{
    // Climbs the visual parents and matches the class by name, which avoids a private Qt header.
    // The result is null when the item is null or sits on no page.
    while (item && !item->inherits("QQuickPage"))
        item = item->parentItem();
    return item;
}

} // namespace

class TestCronogramaCliente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before a case loads QML, since the style cannot be changed once the controls are loaded.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // ---- the controller ----

    void figuras_data()
    {
        // Each row is one document with the six figures it must give. Rows without dates expect 0
        // for the expected progress and the code no_dates, and their health does not depend on any
        // comparison.
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<double>("fisico");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("desempenho");
        QTest::addColumn<QString>("atividade");
        QTest::addColumn<int>("emAndamento");

        // The plain mean is (100 + 0 + 50) / 3 = 50. Only C lies strictly between 0 and 100, so
        // one stage counts as in progress.
        const QVariantList tres{etapa("A", 100), etapa("B", 0), etapa("C", 50)};
        // A value up to 1 is a fraction, so 0.5 gives 50. With progress made but no stage under
        // way, the activity is a break.
        QTest::newRow("fraction 0.5") << QVariantMap{{"progresso", 0.5}} << 50.0 << 0.0 << "in_progress" << "no_dates" << "break" << 0;
        // The upper edge of the fraction rule: 1 is read as the whole, 100, and not as one
        // percent.
        QTest::newRow("exactly 1 is 100") << QVariantMap{{"progresso", 1}} << 100.0 << 0.0 << "completed" << "no_dates" << "finished" << 0;
        // A stored 0 is an answer, not a gap: the stages' mean of 50 is not used in its place. The
        // activity still looks at the stages and finds C under way.
        QTest::newRow("0 wins over the stages") << QVariantMap{{"progresso", 0}, {"etapas", tres}} << 0.0 << 0.0 << "in_progress"
                                                << "no_dates" << "active_fronts" << 1;
        // A key holding null also gives 0 here. With no progress and no stage under way the
        // activity is start, where a progress above 0 would make it a break.
        QTest::newRow("null counts 0") << QVariantMap{{"progresso", nulo()}} << 0.0 << 0.0 << "in_progress" << "no_dates" << "start" << 0;
        // Just above 1 the value is already a percentage, so it stays 1.5 and does not become 150.
        QTest::newRow("1.5 stays") << QVariantMap{{"andamento", 1.5}} << 1.5 << 0.0 << "in_progress" << "no_dates" << "break" << 0;
        // percentual is looked up before progresso, so the result is 30 and not the 90 that 0.9
        // would give.
        QTest::newRow("first key wins") << QVariantMap{{"percentual", 30}, {"progresso", 0.9}} << 30.0 << 0.0 << "in_progress"
                                        << "no_dates" << "break" << 0;
        // The mean is used when the document has none of the progress keys.
        QTest::newRow("stage mean without keys") << QVariantMap{{"etapas", tres}} << 50.0 << 0.0 << "in_progress" << "no_dates"
                                                 << "active_fronts" << 1;
        QTest::newRow("no keys, no stages") << QVariantMap{{"nome", "X"}} << 0.0 << 0.0 << "in_progress" << "no_dates" << "start" << 0;
        // A finished stage and an untouched one are neither of them in progress, so a half-done
        // project with such stages is on a break.
        QTest::newRow("100 and 0 at 50: a break") << QVariantMap{{"progresso", 0.5}, {"etapas", QVariantList{etapa("A", 100), etapa("B", 0)}}}
                                                  << 50.0 << 0.0 << "in_progress" << "no_dates" << "break" << 0;
        // Dates: 10 days of 30 elapsed is 33.33...; the bands around it.
        const QVariantMap periodo{{"data_inicio", diaRelativo(-10)}, {"data_fim", diaRelativo(20)}};
        // The period stays fixed at 10 days gone of 30, so these rows differ in the physical
        // progress alone.
        auto com = [&](double p) { QVariantMap m = periodo; m.insert("percentual", p); return m; };
        // Written as a calculation rather than as 33.33, so that the rows at the edge of a band
        // start from an unrounded figure.
        const double e = 10.0 / 30.0 * 100.0;
        // A gap of 5 points still belongs to the on-time band, here 38.33 against 33.33; the next
        // row checks the same edge below.
        QTest::newRow("+5 on time") << com(e + 5) << e + 5 << e << "on_time" << "on_time" << "break" << 0;
        QTest::newRow("-5 on time") << com(e - 5) << e - 5 << e << "on_time" << "on_time" << "break" << 0;
        // A hundredth beyond the edge changes the code: 28.32 against 33.33 is delayed, and the
        // next row is its mirror, ahead.
        QTest::newRow("-5.01 delayed") << com(e - 5.01) << e - 5.01 << e << "delayed" << "delayed" << "break" << 0;
        QTest::newRow("+5.01 ahead") << com(e + 5.01) << e + 5.01 << e << "ahead" << "ahead" << "break" << 0;
        // With dates the health comes from the comparison, and 100 against 33.33 is ahead. The
        // activity does not look at the dates and still says finished.
        QTest::newRow("100 with dates is never completed") << com(100) << 100.0 << e << "ahead" << "ahead" << "finished" << 0;
        // Before the start the expected progress is held at 0 instead of going negative, so 0 done
        // is on time.
        QTest::newRow("start tomorrow") << QVariantMap{{"percentual", 0}, {"data_inicio", diaRelativo(1)}, {"data_fim", diaRelativo(30)}}
                                        << 0.0 << 0.0 << "on_time" << "on_time" << "start" << 0;
        // After the end it is held at 100: 31 days gone of 29 must not give more. The gap of -100
        // is then delayed.
        QTest::newRow("end yesterday") << QVariantMap{{"percentual", 0}, {"data_inicio", diaRelativo(-30)}, {"data_fim", diaRelativo(-1)}}
                                       << 0.0 << 100.0 << "delayed" << "delayed" << "start" << 0;
        // Start and end fall on one date, so there is no whole day between them to divide by. The
        // row expects 100 at once, not a share of the hours, and a finished project is then on
        // time rather than ahead.
        QTest::newRow("one day, now inside") << QVariantMap{{"percentual", 100},
                                                            {"data_inicio", QDateTime(QDate(2026, 1, 15), QTime(0, 0))},
                                                            {"data_fim", QDateTime(QDate(2026, 1, 15), QTime(23, 0))}}
                                             << 100.0 << 100.0 << "on_time" << "on_time" << "finished" << 0;
        // data_entrega was yesterday, so the expected progress is 100; taking data_fim instead
        // would give 33.33.
        QTest::newRow("end key order: data_entrega first")
            << QVariantMap{{"percentual", 0}, {"data_inicio", diaRelativo(-10)}, {"data_entrega", diaRelativo(-1)}, {"data_fim", diaRelativo(20)}}
            << 0.0 << 100.0 << "delayed" << "delayed" << "start" << 0;
        // Here data_fim wins and 10 of 30 days are gone. Both dates would end in delayed, so it is
        // the expected figure, 33.33 and not 100, that shows which key was used.
        QTest::newRow("data_fim before previsao_entrega")
            << QVariantMap{{"percentual", 0}, {"data_inicio", diaRelativo(-10)}, {"previsao_entrega", diaRelativo(-1)}, {"data_fim", diaRelativo(20)}}
            << 0.0 << e << "delayed" << "delayed" << "start" << 0;
    }
    void figuras()
    {
        QFETCH(QVariantMap, doc);
        Fixture f;
        auto c = controladorCom(f, doc);
        QVERIFY(!c->isLoading());
        QFETCH(double, fisico);
        QFETCH(double, esperado);
        // qFuzzyCompare works on relative difference and is of no use against 0, which many rows
        // expect; adding 1 to both sides keeps the comparison meaningful.
        QVERIFY2(qFuzzyCompare(1.0 + c->progressoFisico(), 1.0 + fisico), qPrintable(QString::number(c->progressoFisico())));
        QVERIFY2(qFuzzyCompare(1.0 + c->progressoEsperado(), 1.0 + esperado), qPrintable(QString::number(c->progressoEsperado())));
        QTEST(c->statusSaude(), "status");
        QTEST(c->resumoDesempenho(), "desempenho");
        QTEST(c->resumoAtividades(), "atividade");
        QTEST(c->etapasEmAndamento(), "emAndamento");
        // This checks only that the colour follows the status; the colours themselves are in
        // cores_data().
        QCOMPARE(c->corSaude(), ClienteCronogramaController::corDe(c->statusSaude()));
    }

    // Six codes share four colours: completed looks like ahead, and in_progress like on_time. A
    // new code needs a row here and a text in textosDosCodigos_data().
    void cores_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("cor");
        QTest::newRow("calculating") << "calculating" << QColor(0xFF9E9E9E);
        QTest::newRow("completed") << "completed" << QColor(0xFF00E676);
        QTest::newRow("in_progress") << "in_progress" << QColor(0xFF00E5FF);
        QTest::newRow("ahead") << "ahead" << QColor(0xFF00E676);
        QTest::newRow("on_time") << "on_time" << QColor(0xFF00E5FF);
        QTest::newRow("delayed") << "delayed" << QColor(0xFFFF5252);
    }
    void cores()
    {
        QFETCH(QString, status);
        QTEST(ClienteCronogramaController::corDe(status), "cor");
    }

    // A missing document changes nothing before the first real one: no signal goes out, the
    // controller is still loading, and the codes keep their starting values, which differ from
    // those of an empty project.
    void inicialAntesDoPrimeiroSnapshot()
    {
        Fixture f;
        ClienteCronogramaController c;
        c.setApp(f.app.get());
        QSignalSpy avisos(&c, &ClienteCronogramaController::changed);
        c.aplicarSnapshot(std::nullopt); // the document does not exist
        QCOMPARE(avisos.count(), 0);
        QVERIFY(c.isLoading());
        QCOMPARE(c.statusSaude(), QStringLiteral("calculating"));
        QCOMPARE(c.resumoDesempenho(), QStringLiteral("none"));
        QCOMPARE(c.resumoAtividades(), QStringLiteral("none"));
        QCOMPARE(c.corSaude(), QColor(0xFF9E9E9E));
    }

    // Stages are listed by ordem, which may be a fraction, an equal number, null or absent; the
    // names show the resulting order.
    void ordemDasEtapas_data()
    {
        QTest::addColumn<QVariantList>("etapas");
        QTest::addColumn<QStringList>("nomes");
        // ordem is a QVariant so that a row can store a whole number, a fraction or a null.
        auto com = [](const QString &n, const QVariant &ordem) {
            QVariantMap m = etapa(n, 0);
            m.insert("ordem", ordem);
            return QVariant(m);
        };
        // 2.5 has to land between 1 and 3, so the comparison cannot cut ordem to a whole number.
        QTest::newRow("by ordem") << QVariantList{com("C", 3), com("A", 1), com("B", 2.5)} << QStringList{"A", "B", "C"};
        // Null is taken as 0 and sorts ahead of 1, although it was stored second.
        QTest::newRow("null counts 0") << QVariantList{com("B", 1), com("A", nulo())} << QStringList{"A", "B"};
        // The first stage has no ordem at all, and the list is expected just as it was stored.
        QTest::newRow("first without ordem keeps stored order") << QVariantList{QVariant(etapa("Z", 0)), com("A", 1)}
                                                                << QStringList{"Z", "A"};
        // Equal numbers need a stable sort; with another one the two stages could trade places
        // between snapshots.
        QTest::newRow("equal ordem keep their order") << QVariantList{com("X", 1), com("Y", 1)} << QStringList{"X", "Y"};
    }
    void ordemDasEtapas()
    {
        QFETCH(QVariantList, etapas);
        Fixture f;
        auto c = controladorCom(f, {{"etapas", etapas}});
        QStringList nomes;
        for (const Etapa &e : c->etapas())
            nomes << e.nomeOuVazio();
        QTEST(nomes, "nomes");
    }

    // The second snapshot carries no dates, and the earlier ones must survive it. The status
    // proves they are also used: 40 against 33.33 is 6.67 points over, so ahead, while a project
    // without dates would be in_progress.
    void snapshotSemDatasGuardaAsAnteriores()
    {
        Fixture f;
        auto c = controladorCom(f, {{"percentual", 30}, {"data_inicio", diaRelativo(-10)}, {"data_fim", diaRelativo(20)}});
        // Attached after the first snapshot, so the single signal counted belongs to the second.
        QSignalSpy avisos(c.get(), &ClienteCronogramaController::changed);
        c->aplicarSnapshot(projetoDe({{"percentual", 40}}));
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(c->dataInicio(), diaRelativo(-10));
        QCOMPARE(c->dataFim(), diaRelativo(20));
        QCOMPARE(c->statusSaude(), QStringLiteral("ahead"));
    }

    // A failed snapshot: logged, loading ends, listeners hear of it; what was assigned before the
    // error keeps its new value.
    void snapshotComErro_data()
    {
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<double>("fisico");
        // The progress is the first thing to fail here, so the figure stays at its initial 0.
        QTest::newRow("progress is text") << QVariantMap{{"progresso", "50"}} << 0.0;
        // 0.2 has already become 20 when the start date fails, and it stays. This and the next two
        // rows fix the order of work: progress is assigned before the dates and the stages are
        // read.
        QTest::newRow("start is text") << QVariantMap{{"progresso", 0.2}, {"data_inicio", "2026-01-01"}} << 20.0;
        QTest::newRow("stage not a map") << QVariantMap{{"progresso", 0.3}, {"etapas", QVariantList{"Fundação"}}} << 30.0;
        // The stage is a proper map this time; it is the text in ordem that cannot be used for
        // sorting.
        QTest::newRow("ordem not a number") << QVariantMap{{"progresso", 0.4}, {"etapas", QVariantList{QVariantMap{{"ordem", "a"}}}}} << 40.0;
    }
    void snapshotComErro()
    {
        QFETCH(QVariantMap, doc);
        Fixture f;
        ClienteCronogramaController c;
        c.setApp(f.app.get());
        QSignalSpy avisos(&c, &ClienteCronogramaController::changed);
        // Has to be registered before the call. It keeps the expected line out of the output and
        // also fails the case if that line is not logged.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Erro ao processar cronograma: ")));
        c.aplicarSnapshot(projetoDe(doc));
        QCOMPARE(avisos.count(), 1);
        QVERIFY(!c.isLoading());
        QTEST(c.progressoFisico(), "fisico");
        // The health is worked out after the reading steps, so an error in any of these rows
        // leaves it at its starting code.
        QCOMPARE(c.statusSaude(), QStringLiteral("calculating"));
    }

    // The client follows the project live with their own rights, and nothing follows once the
    // controller is released; the client cannot write the project.
    void acompanhaAoVivoELibera()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, kDono);
        // The client signs in after the owner, so the later write through db() is made with the
        // client's rights. The document itself is written through adminDb().
        entrarVerificado(b, kCliente);
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(QVariantMap{
            {"usuario_id", dono.uid},
            {"nome", "Casa"},
            {"progresso", 0.2},
            {"membros", QVariantList{QVariantMap{{"email", kCliente}, {"funcao", "Cliente"}}}},
            {"membros_emails", QVariantList{kCliente}},
            {"etapas", QVariantList{etapa("A", 20)}}}));
        ClienteCronogramaController c;
        c.setApp(f.app.get());
        c.setObraId(QStringLiteral("o1"));
        // Setting the project's id is what starts the subscription, so it is already active here,
        // before the first snapshot has come.
        QVERIFY(c.acompanhando());
        QTRY_VERIFY(!c.isLoading());
        QCOMPARE(c.progressoFisico(), 20.0);

        // Only one field is changed and no method of the controller is called: the 60 can come
        // from the subscription alone.
        await(b.adminDb().doc(QStringLiteral("obras/o1")).update({{"progresso", 0.6}}));
        QTRY_COMPARE(c.progressoFisico(), 60.0);

        bool recusado = false;
        try {
            // The same document and field as the update above, this time through the client's own
            // connection, which must be refused.
            await(b.db().doc(QStringLiteral("obras/o1")).update({{"progresso", 0.9}}));
        } catch (const BackendError &) {
            recusado = true;
        }
        QVERIFY2(recusado, "the client wrote the project");

        c.liberar();
        QVERIFY(!c.acompanhando());
        // Created after the release, so anything it counts would be a notification that came too
        // late.
        QSignalSpy avisos(&c, &ClienteCronogramaController::changed);
        await(b.adminDb().doc(QStringLiteral("obras/o1")).update({{"progresso", 0.8}}));
        // There is no event to wait for when nothing should happen, so a late snapshot is given 50
        // ms to arrive. The progress must then still be 60, not 80.
        QTest::qWait(50);
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(c.progressoFisico(), 60.0);
    }

    // ---- the page's rules ----

    void safeBool_data()
    {
        // valor is the field as stored, and the case passes true as the default. Absent, null and
        // a list therefore give true because they fall back to it, not because they say so.
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("detalhado");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("null") << nulo() << true;
        QTest::newRow("true") << QVariant(true) << true;
        // Text is compared without regard to case.
        QTest::newRow("TRUE") << QVariant("TRUE") << true;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("1.0") << QVariant(1.0) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("\"false\"") << QVariant("false") << false;
        // Other text is not a reason to fall back: it counts as false even though the default is
        // true.
        QTest::newRow("sim") << QVariant("sim") << false;
        QTest::newRow("0") << QVariant(0) << false;
        // Of the numbers tried, 1 alone means true, so this is not the usual rule that anything
        // but 0 is.
        QTest::newRow("2") << QVariant(2) << false;
        // A type the rule does not handle gives the default; the true inside the list plays no
        // part.
        QTest::newRow("a list keeps the default") << QVariant(QVariantList{true}) << true;
    }
    void safeBool()
    {
        QFETCH(QVariant, valor);
        QTEST(CronogramaFuturistaTabState::safeBool(valor, true), "detalhado");
    }

    // The mode depends on the controller's stages and on the project the page itself has received,
    // so the first column says whether the page got its snapshot.
    void modo_data()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<QString>("modo");
        const QVariantList umaEtapa{etapa("A", 10)};
        // The controller already has a stage here, yet the page still shows loading, because the
        // detail flag is not known until its own snapshot comes.
        QTest::newRow("no snapshot yet") << false << QVariantMap{{"etapas", umaEtapa}} << "carregando";
        QTest::newRow("detailed by default") << true << QVariantMap{{"etapas", umaEtapa}} << "detalhado";
        QTest::newRow("summary") << true << QVariantMap{{"etapas", umaEtapa}, {"exibir_cronograma_detalhado", false}} << "resumido";
        QTest::newRow("empty in detailed") << true << QVariantMap{{"etapas", QVariantList{}}} << "vazio";
        // With no stages the result is the empty notice whichever way the flag points. The flag is
        // text here, which also passes through the lenient reading.
        QTest::newRow("empty in summary") << true << QVariantMap{{"exibir_cronograma_detalhado", "false"}} << "vazio";
    }
    void modo()
    {
        QFETCH(bool, snapshot);
        QFETCH(QVariantMap, doc);
        Fixture f;
        CronogramaFuturistaTabState s;
        ClienteCronogramaController c;
        c.setApp(f.app.get());
        s.setController(&c);
        QCOMPARE(s.modo(), QStringLiteral("carregando"));
        // Controller and page take their snapshots separately, and the case feeds them one by one
        // to set up the gap between the two.
        c.aplicarSnapshot(projetoDe(doc));
        if (snapshot)
            s.aplicarProjeto(projetoDe(doc));
        QTEST(s.modo(), "modo");
    }

    // A document that does not exist keeps the spinner.
    void documentoAusenteFicaCarregando()
    {
        CronogramaFuturistaTabState s;
        ClienteCronogramaController c;
        s.setController(&c);
        c.aplicarSnapshot(std::nullopt);
        s.aplicarProjeto(std::nullopt);
        QCOMPARE(s.modo(), QStringLiteral("carregando"));
    }

    // numero serves two purposes: for the performance codes it is the gap in percentage points,
    // for the activity codes the count of stages in progress. The status texts do not take it.
    void textosDosCodigos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("texto");
        QTest::newRow("completed") << "status" << "completed" << 0.0 << "Concluída";
        QTest::newRow("in_progress") << "status" << "in_progress" << 0.0 << "Em Andamento";
        QTest::newRow("ahead") << "status" << "ahead" << 0.0 << "Adiantada";
        QTest::newRow("delayed") << "status" << "delayed" << 0.0 << "Atrasada";
        QTest::newRow("on_time") << "status" << "on_time" << 0.0 << "No Prazo";
        QTest::newRow("calculating") << "status" << "calculating" << 0.0 << "Analisando...";
        QTest::newRow("perf no_dates") << "desempenho" << "no_dates" << 0.0 << "Datas não definidas";
        // Rounded to two decimals, with the comma of the language and a plus sign: 7.456 becomes
        // +7,46%.
        QTest::newRow("perf ahead") << "desempenho" << "ahead" << 7.456 << "+7,46% acima do previsto";
        // The words already say below, so the sign is dropped and -12.3 reads 12,30%.
        QTest::newRow("perf delayed") << "desempenho" << "delayed" << -12.3 << "12,30% abaixo do previsto";
        QTest::newRow("perf on_time") << "desempenho" << "on_time" << 1.0 << "Seguindo cronograma";
        QTest::newRow("perf none") << "desempenho" << "none" << 0.0 << "";
        QTest::newRow("act finished") << "atividade" << "finished" << 0.0 << "Obra Finalizada";
        QTest::newRow("act break") << "atividade" << "break" << 0.0 << "Intervalo";
        QTest::newRow("act start") << "atividade" << "start" << 0.0 << "Início";
        QTest::newRow("act fronts") << "atividade" << "active_fronts" << 3.0 << "3 Frentes Ativas";
        QTest::newRow("act none") << "atividade" << "none" << 0.0 << "Nenhuma atividade";
    }
    void textosDosCodigos()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, codigo);
        QFETCH(double, numero);
        QString texto;
        if (tipo == QLatin1String("status"))
            texto = CronogramaFuturistaTabState::traduzirStatusSaude(codigo, pt());
        else if (tipo == QLatin1String("desempenho"))
            texto = CronogramaFuturistaTabState::traduzirResumoDesempenho(codigo, numero, pt());
        else
            texto = CronogramaFuturistaTabState::traduzirResumoAtividades(codigo, int(numero), pt());
        QTEST(texto, "texto");
    }

    // The project's own date comes first; without one, the latest end among the stages is given
    // and marked as an estimate.
    void previsaoDeEntrega_data()
    {
        QTest::addColumn<QVariantMap>("projeto");
        QTest::addColumn<QVariantList>("etapas");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("estimativa");
        // A stage that ends on the 10th of the given month, so a row can name just the year and
        // month.
        auto fim = [](int ano, int mes) {
            QVariantMap e = etapa("E", 0);
            e.insert("data_fim", QDateTime(QDate(ano, mes, 10), QTime(12, 0)));
            return QVariant(e);
        };
        // The forecast prefers previsao_entrega to data_fim. The controller's expected progress
        // takes them the other way round, as figuras_data() shows, so the two orders cannot be
        // merged into one helper.
        QTest::newRow("previsao_entrega before data_fim")
            << QVariantMap{{"previsao_entrega", QDateTime(QDate(2026, 3, 1), QTime(12, 0))}, {"data_fim", QDateTime(QDate(2026, 9, 1), QTime(12, 0))}}
            << QVariantList{} << QDate(2026, 3, 1) << false;
        // March 2026 is later than November 2025, and the stage without an end is passed over. The
        // list is not in date order, so taking the last entry would fail.
        QTest::newRow("latest stage end") << QVariantMap{} << QVariantList{fim(2026, 3), fim(2025, 11), QVariant(etapa("sem", 0))}
                                          << QDate(2026, 3, 10) << true;
        // A stage end as old as 1999 is not taken as a delivery date, so the result is the same as
        // with no date, and it is not marked as an estimate.
        QTest::newRow("only 1999") << QVariantMap{} << QVariantList{fim(1999, 5)} << QDate() << false;
        QTest::newRow("no stage end") << QVariantMap{} << QVariantList{QVariant(etapa("sem", 0))} << QDate() << false;
        QTest::newRow("no stages") << QVariantMap{} << QVariantList{} << QDate() << false;
    }
    void previsaoDeEntrega()
    {
        QFETCH(QVariantMap, projeto);
        QFETCH(QVariantList, etapas);
        const auto e = CronogramaFuturistaTabState::dataEntrega(projetoDe(projeto), Etapa::listaDe(etapas));
        QFETCH(QDate, data);
        // A missing date is compared as a null QDate, which is what the rows without a forecast
        // hold.
        QCOMPARE(e.data ? e.data->date() : QDate(), data);
        QTEST(e.estimativa, "estimativa");
    }

    // Month, percentage and tooltip each follow the language they are given, not the machine's.
    // The month is put in capitals, and Portuguese adds its own "DE" between month and year.
    void textosDoResumo()
    {
        QCOMPARE(CronogramaFuturistaTabState::mesAno(QDate(2026, 3, 10), QStringLiteral("en_US")), QStringLiteral("MARCH 2026"));
        QCOMPARE(CronogramaFuturistaTabState::mesAno(QDate(2026, 3, 10), QStringLiteral("pt_BR")), QStringLiteral("MARÇO DE 2026"));
        // The ring's figure in the language's number format.
        QCOMPARE(CronogramaFuturistaTabState::percentualResumo(57.25, QStringLiteral("pt_BR")), QStringLiteral("57,25%"));
        QCOMPARE(CronogramaFuturistaTabState::percentualResumo(57.25, QStringLiteral("en_US")), QStringLiteral("57.25%"));
        // A default project has no dates, so the tooltip uses its separate text instead of an
        // empty period.
        QCOMPARE(CronogramaFuturistaTabState::tooltipTempo(Obra(), pt()), pt().clientScheduleTooltipTimeNoDate());
        const QString t = CronogramaFuturistaTabState::tooltipTempo(
            projetoDe({{"data_inicio", QDateTime(QDate(2026, 1, 2), QTime(12, 0))}, {"data_fim", QDateTime(QDate(2026, 6, 30), QTime(12, 0))}}), pt());
        QVERIFY2(t.contains("02/01/2026") && t.contains("30/06/2026"), qPrintable(t));
    }

    // The row of a phase in the summary: name, state, badge and, when the stage has
    // microgerenciamento, its sub-stages.
    void linhaDaFase_data()
    {
        QTest::addColumn<QVariantMap>("etapa");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QStringList>("subs");
        // One stage covering several sub-stage forms at once: a complete one, one with a blank
        // name and no progress, and a loose text where a map belongs.
        QVariantMap micro{{"nome", "Estrutura"}, {"concluido", 45.7}, {"microgerenciamento", true},
                          {"sub_etapas", QVariantList{QVariantMap{{"nome", "Pilares"}, {"concluido", 45.7}},
                                                      QVariantMap{{"nome", "  "}}, QVariant("texto solto")}}};
        QTest::newRow("micro, badge truncated, sub rounded") << micro << "Estrutura" << "andamento" << "45%"
                                                             << QStringList{"Pilares 46%", "Sub-etapa 0%"};
        // The copy keeps its sub-stages and changes only the flag, which shows that the flag and
        // not an empty list hides them.
        QVariantMap semMicro = micro;
        semMicro.insert("microgerenciamento", false);
        QTest::newRow("sub-stages hidden without micro") << semMicro << "Estrutura" << "andamento" << "45%" << QStringList{};
        // titulo is preferred to nome when both are there, and 100 turns the state into feita.
        QTest::newRow("titulo first") << QVariantMap{{"titulo", "T"}, {"nome", "N"}, {"concluido", 100}} << "T" << "feita" << "100%"
                                      << QStringList{};
        // Null progress counts as 0, which is pendente, and a stage with neither titulo nor nome
        // gets the text for an unnamed one.
        QTest::newRow("unnamed, pending") << QVariantMap{{"concluido", nulo()}} << "Etapa sem nome" << "pendente" << "0%" << QStringList{};
    }
    void linhaDaFase()
    {
        QFETCH(QVariantMap, etapa);
        const FaseCronograma f = CronogramaFuturistaTabState::fase(Etapa::fromDocument(etapa), pt());
        QTEST(f.nome, "nome");
        QTEST(f.estado, "estado");
        QTEST(f.badge, "badge");
        // Names and percentages are two parallel lists joined by index. Their lengths are compared
        // first, because the loop below runs over the names and reads the percentages at the same
        // position.
        QCOMPARE(f.subPercentuais.size(), f.subNomes.size());
        QStringList subs;
        for (qsizetype i = 0; i < f.subNomes.size(); ++i)
            subs << f.subNomes.at(i) + " " + f.subPercentuais.at(i);
        QTEST(subs, "subs");
    }

    // The sign picks which dialog is shown, and 0 belongs to the positive one. The magnitude has
    // no sign and keeps two decimals, so -3.2 reads 3,20.
    void dialogoDeStatus_data()
    {
        QTest::addColumn<double>("diferenca");
        QTest::addColumn<bool>("negativo");
        QTest::addColumn<QString>("magnitude");
        QTest::newRow("-3.2 narrow") << -3.2 << true << "3,20";
        QTest::newRow("0 positive") << 0.0 << false << "0,00";
        QTest::newRow("4 positive") << 4.0 << false << "4,00";
    }
    void dialogoDeStatus()
    {
        QFETCH(double, diferenca);
        QFETCH(bool, negativo);
        QFETCH(QString, magnitude);
        const InfoStatusCronograma m = CronogramaFuturistaTabState::infoStatus(diferenca, pt());
        QCOMPARE(m.negativo, negativo);
        QCOMPARE(m.magnitude, magnitude);
        QCOMPARE(m.subtitulo, negativo ? pt().clientScheduleModalAlertTitle() : pt().clientScheduleModalSafeTitle());
        // The number must also appear inside the sentence, in the same format as the separate
        // figure.
        QVERIFY(m.texto.contains(magnitude));
    }

    // ---- the timeline tile ----

    void rotulosDoTile_data()
    {
        // Both labels of a tile by language: the end date, whose parts change order, and the
        // percentage, whose decimal sign changes.
        QTest::addColumn<QVariantMap>("etapa");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("percentual");
        const QDateTime fim(QDate(2026, 3, 5), QTime(12, 0));
        QTest::newRow("45.5 pt") << QVariantMap{{"concluido", 45.5}, {"data_fim", fim}} << "pt_BR" << "05/mar." << "45,5%";
        QTest::newRow("45.5 en") << QVariantMap{{"concluido", 45.5}, {"data_fim", fim}} << "en_US" << "Mar 05" << "45.5%";
        // A whole number loses its decimals here, unlike the figure in the summary's ring, which
        // keeps two.
        QTest::newRow("45.0 en") << QVariantMap{{"concluido", 45.0}, {"data_fim", fim}} << "en_US" << "Mar 05" << "45%";
        // Without an end, or with a null one, the label is a placeholder of dashes rather than an
        // empty text.
        QTest::newRow("no end") << QVariantMap{{"concluido", 0}} << "pt_BR" << "--/--" << "0%";
        QTest::newRow("null end") << QVariantMap{{"data_fim", nulo()}} << "pt_BR" << "--/--" << "0%";
    }
    void rotulosDoTile()
    {
        QFETCH(QVariantMap, etapa);
        QFETCH(QString, locale);
        const QString obtido = TimelineNeonTileState::dataTexto(Etapa::fromDocument(etapa), locale);
        QFETCH(QString, data);
        // The month's short form carries a dot or not, by the locale data's version.
        QCOMPARE(QString(obtido).remove(QLatin1Char('.')), QString(data).remove(QLatin1Char('.')));
        QTEST(TimelineNeonTileState::percentualTexto(etapa.value("concluido").toDouble(), locale), "percentual");
    }

    // A sub-stage is late when its end lies on an earlier day than today and it is not practically
    // finished.
    void atrasoDaSubEtapa_data()
    {
        QTest::addColumn<QVariant>("fim");
        QTest::addColumn<double>("concluido");
        QTest::addColumn<bool>("atrasada");
        const QDate hoje(2026, 1, 15);
        // From 99.9 on the sub-stage counts as done, which leaves room for progress that does not
        // reach 100 exactly; the next row, at 99.8, is late.
        QTest::newRow("99.9 last week") << QVariant(QDateTime(hoje.addDays(-7), QTime(9, 0))) << 99.9 << false;
        QTest::newRow("99.8 last week") << QVariant(QDateTime(hoje.addDays(-7), QTime(9, 0))) << 99.8 << true;
        // Days are compared, not hours: an end at 00:01 today is not late, while one minute before
        // midnight yesterday is.
        QTest::newRow("ends today") << QVariant(QDateTime(hoje, QTime(0, 1))) << 10.0 << false;
        QTest::newRow("ended yesterday") << QVariant(QDateTime(hoje.addDays(-1), QTime(23, 59))) << 10.0 << true;
        // An end stored as text is not read as a date, so even one from 2020 does not mark the
        // sub-stage.
        QTest::newRow("text date never late") << QVariant("2020-01-01") << 0.0 << false;
        QTest::newRow("no end") << QVariant() << 0.0 << false;
    }
    void atrasoDaSubEtapa()
    {
        QFETCH(QVariant, fim);
        QFETCH(double, concluido);
        QVariantMap sub{{"nome", "S"}, {"concluido", concluido}};
        // An invalid value means the row has no end; the key is then left out instead of being
        // stored with an empty value.
        if (fim.isValid())
            sub.insert("data_fim", fim);
        QTEST(TimelineNeonTileState::subEtapaAtrasada(SubEtapa::fromDocument(sub), QDate(2026, 1, 15)), "atrasada");
    }

    // The content of the dialog a tile opens, from three shapes of sub-stage list: maps, bare
    // texts and null. textos and atrasadas are parallel, one entry for each sub-stage.
    void detalhesDoTile()
    {
        const QDate hoje(2026, 1, 15);
        const QVariantMap etapaMicro{
            {"nome", "Estrutura"}, {"concluido", 45},
            {"sub_etapas", QVariantList{QVariantMap{{"nome", "Pilares"}, {"concluido", 45.6}, {"data_fim", QDateTime(hoje.addDays(-2), QTime(8, 0))}},
                                        QVariantMap{{"nome", "   "}, {"concluido", nulo()}}}}};
        DetalhesFase d = TimelineNeonTileState::detalhes(Etapa::fromDocument(etapaMicro), hoje, pt());
        QCOMPARE(d.titulo, QStringLiteral("Estrutura"));
        // The dialog keeps one decimal even for a whole number, so 45 reads 45,0% here and not
        // 45%.
        QCOMPARE(d.progresso, QStringLiteral("Progresso: 45,0%"));
        QCOMPARE(d.textos, (QStringList{QStringLiteral("Pilares - 46%"), QStringLiteral("Sub-etapa sem nome - 0%")}));
        // Pilares ended two days ago at 45.6%, so it is late. The second has no end and cannot be.
        QCOMPARE(d.atrasadas, (QList<bool>{true, false}));

        // Bare texts are kept as names in this dialog, whereas the summary's phase rows leave them
        // out. They have no end, so they are not late.
        d = TimelineNeonTileState::detalhes(Etapa::fromDocument(QVariantMap{{"sub_etapas", QVariantList{"Reboco", "Pintura"}}}), hoje, en());
        QCOMPARE(d.titulo, en().timelinePhaseUnnamed());
        QCOMPARE(d.textos.at(1), QStringLiteral("Pintura"));
        QVERIFY(!d.atrasadas.at(1));

        // A null list is treated as no sub-stages, which sets the flag for the empty dialog.
        d = TimelineNeonTileState::detalhes(Etapa::fromDocument(QVariantMap{{"nome", "X"}, {"sub_etapas", nulo()}}), hoje, pt());
        QVERIFY(d.vazio);
    }

    // ---- the screens ----

    // The client's path: the project choice opens by itself the one project where they are the
    // client (not the one where they are team); the bottom navigation reaches the schedule,
    // shown in detail; a tile opens its stage's details; the owner's flag turns it into the summary.
    void clienteNaJanela()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, kDono);
        entrarVerificado(b, kCliente);
        // The second stage is partly done and has a sub-stage three days past its end at 30%; the
        // tile and the late tag checked further down depend on it.
        const QVariantList etapas{
            QVariantMap{{"nome", "Fundação"}, {"concluido", 100}, {"ordem", 1}, {"data_fim", diaRelativo(-20)}},
            QVariantMap{{"nome", "Estrutura"}, {"concluido", 45.5}, {"ordem", 2}, {"data_fim", diaRelativo(40)}, {"microgerenciamento", true},
                        {"sub_etapas", QVariantList{QVariantMap{{"nome", "Pilares"}, {"concluido", 30}, {"data_fim", diaRelativo(-3)}}}}}};
        const QVariantMap doc{{"usuario_id", dono.uid},
                              {"nome", "Casa Azul"},
                              {"progresso", 0.5},
                              {"data_inicio", diaRelativo(-30)},
                              {"data_fim", diaRelativo(30)},
                              {"membros", QVariantList{QVariantMap{{"email", kCliente}, {"funcao", "Cliente"}}}},
                              {"membros_emails", QVariantList{kCliente}},
                              {"etapas", etapas}};
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(doc));
        // The same project under another name, where the client's role is Equipe. Were it offered
        // as well, there would be two choices and none would open by itself.
        QVariantMap equipe = doc;
        equipe.insert("nome", "Outra");
        equipe.insert("membros", QVariantList{QVariantMap{{"email", kCliente}, {"funcao", "Equipe"}}});
        await(b.adminDb().doc(QStringLiteral("obras/o2")).set(equipe));

        // A small window with the three shell layers the path uses: pages, dialogs and messages.
        // It is made before the first push, so the view is there to show the page.
        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { width: 420; height: 800\n"
                                   "  NavigatorView { objectName: \"pilha\"; anchors.fill: parent; navigator: App.navigator }\n"
                                   "  DialogLayer { host: App.dialogs }\n"
                                   "  MessageBar { service: App.messages }\n}\n",
                                   {}, QSize(420, 800));
        f.app->navigator()->push(moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml"));
        Scene &c = *cena;
        // The only project where they are the client opens by itself.
        QVERIFY(c.waitFor(QStringLiteral("clienteNavegacao")));
        // The page has slid in before anything is clicked.
        QObject *pilha = c.root()->findChild<QObject *>(QStringLiteral("pilha"));
        QTRY_VERIFY(pilha && !pilha->property("busy").toBool());
        QCOMPARE(c.waitFor(QStringLiteral("clienteNomeObra"))->property("text").toString(), QStringLiteral("CASA AZUL"));
        QCOMPARE(Scene::accessibleName(paginaDe(c.find(QStringLiteral("clientePaginas")))), QStringLiteral("Casa Azul"));
        QCOMPARE(Scene::accessibleName(c.find(QStringLiteral("navFinanceiro"))), pt().clientNavFinance());
        QVERIFY(c.click(QStringLiteral("navCronograma")));
        // The tab can exist before it can be seen, so it is first waited for and then checked for
        // being shown.
        QQuickItem *detalhado = c.waitFor(QStringLiteral("cronogramaClienteDetalhado"));
        QTRY_VERIFY(c.isShown(detalhado));
        // Tiles are numbered from 0 in the order of ordem, so this is Estrutura, the second stage.
        QVERIFY(c.waitFor(QStringLiteral("tile_1")));
        // With stages, the empty notice is not shown beside them.
        QVERIFY(!c.find(QStringLiteral("cronogramaClienteVazio")));
        c.settle();
        VERIFY_SCENE_NAMED(c);

        // The status is on time: 50% against 50% elapsed; its dialog.
        QQuickItem *info = c.waitFor(QStringLiteral("statusInfo"));
        QTRY_VERIFY(c.isShown(info));
        // The icon may still be moving when it first becomes visible; the click comes after the
        // scene is at rest, so that it lands on it.
        c.settle();
        QVERIFY(c.click(info));
        QVERIFY(c.waitFor(QStringLiteral("statusEntendido")));
        QVERIFY(c.click(QStringLiteral("statusEntendido")));
        // The next click is on the page underneath, so the dialog has to be gone first.
        QTRY_VERIFY(f.app->dialogs()->entries().empty());

        // The tile of the stage in progress lists its late sub-stage.
        QVERIFY(c.click(QStringLiteral("tile_1")));
        // A dialog item appears only once the tile's details are open; Pilares is the first
        // sub-stage, so its index is 0.
        QVERIFY(c.waitFor(QStringLiteral("detalhesItem_0")));
        QTRY_VERIFY(c.isShown(c.find(QStringLiteral("tagAtrasada"))));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("detalhesFechar")));
        QTRY_VERIFY(f.app->dialogs()->entries().empty());

        // The dashboard folds.
        QVERIFY(c.click(QStringLiteral("alternarPainel")));
        QTRY_VERIFY(c.isShown(c.find(QStringLiteral("resumoTexto"))));

        // The owner turns the detail off: the summary with the delivery month.
        await(b.adminDb().doc(QStringLiteral("obras/o1")).update({{"exibir_cronograma_detalhado", false}}));
        // The page is not opened again: the change reaches it through its subscription, and the
        // mode goes from detailed to summary by itself.
        QQuickItem *resumido = c.waitFor(QStringLiteral("cronogramaClienteResumido"));
        QTRY_VERIFY(c.isShown(resumido));
        // The summary lists the phases from 0 too, so the second one being there means that both
        // stages were laid out.
        QTRY_VERIFY(c.waitFor(QStringLiteral("fase_1")));
        // The stored fraction 0.5 as the ring writes it: 50 with two decimals and a comma.
        QCOMPARE(c.find(QStringLiteral("anelResumoTexto"))->property("text").toString(), QStringLiteral("50,00%"));
        // The project has an end date, so there is a month to show. Only its presence is checked,
        // because the date moves with the relative days.
        QVERIFY(!c.find(QStringLiteral("mesEntrega"))->property("text").toString().isEmpty());
        VERIFY_SCENE_NAMED(c);

        // Leaving the home releases the schedule's controller.
        QPointer<QObject> controlador = c.find(QStringLiteral("CronogramaFuturistaTab"))->property("controller").value<QObject *>();
        QVERIFY(controlador);
        // Replaces the whole stack, which destroys the home page and the schedule tab in it, not
        // just hides them.
        f.app->navigator()->pushAndRemoveAll(moduleUrl(u"screens/login/LoginTela.qml"));
        // A QPointer turns null when its object is destroyed. The deletion may wait for the event
        // loop, hence the polling.
        QTRY_VERIFY(!controlador);
        VERIFY_SCENE_QUIET(c);
    }
};

QTEST_MAIN(TestCronogramaCliente)
#include "tst_cronograma_cliente.moc"
