// The schedule: the stage record's rules (date reading, weight rule, balance, delay, phase
// names), the stage dialog's state (money field in both conventions, balance check, sub-stage
// weights and dates, the save's results and messages, the exit), the schedule view's figures
// (physical and expected progress, verdict bands, margin, card values), the measurement report
// (its inputs, the PDF through the save dialog, the failure bar) and, in the hub, the sub-stage
// sliders and the rename that moves a stage's finance entries.

#include "ServicesTestSupport.h"
#include "utils/CurrencyHelper.h"

#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "models/Etapa.h"
#include "pdf/MedicaoPdfService.h"
#include "shell/PdfShell.h"
#include "screens/obra_hub/CronogramaActions.h"
#include "screens/obra_hub/AcoesObraState.h"
#include "screens/obra_hub/EtapasHubState.h"
#include "screens/obra_hub/ObraHubState.h"
#include "screens/cronograma/CronogramaViewState.h"
#include "screens/cronograma/EtapaDialogoState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

#include <QFile>
#include <QTimeZone>
#include <QMetaProperty>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Expected messages are taken from the catalogue itself, so a reworded text keeps the tests green
// and only the choice of message is checked.
const AppLocalizations &pt()
{
    return SupportedLocales::catalogueFor(QStringLiteral("pt_BR"));
}

const AppLocalizations &en()
{
    return SupportedLocales::catalogueFor(QStringLiteral("en_US"));
}

// Builds a document map from pairs. QVariantMap::insert replaces, so a key given twice keeps its
// last value.
QVariantMap mapa(std::initializer_list<std::pair<QString, QVariant>> l)
{
    QVariantMap m;
    for (const auto &[k, v] : l)
        m.insert(k, v);
    return m;
}

// A stage or a project as read from its stored form.
Etapa registro(const QVariantMap &m)
{
    return Etapa::fromDocument(m);
}

// Reads a whole stored list through Etapa::listaDe, while registro reads a single map through
// Etapa::fromDocument.
QList<Etapa> registros(const QVariantList &l)
{
    return Etapa::listaDe(l);
}

// Finance entries as read from their stored form.
QList<Lancamento> entradas(const QVariantList &l)
{
    // The entries get an empty id, and an element that is not a map becomes an entry read from an
    // empty map, since toMap() yields one.
    QList<Lancamento> lista;
    for (const QVariant &e : l)
        lista << Lancamento::fromDocument(QString(), e.toMap());
    return lista;
}

// The id is fixed at o1, the same that the hub and report tests store their project under.
Obra projetoDe(const QVariantMap &m)
{
    return Obra::fromDocument(QStringLiteral("o1"), m);
}

// Starts a task without a value; the flag turns true when it ends.
std::shared_ptr<bool> iniciar(QCoro::Task<> task)
{
    // The flag is shared between the caller and the coroutine, so it stays valid whichever of them
    // ends first. A task that throws skips the assignment, and a QTRY_VERIFY on the flag then runs
    // into its timeout.
    auto feito = std::make_shared<bool>(false);
    // The task and the flag are parameters, not captures: the closure is a temporary that dies
    // with this statement, while parameters are moved into the coroutine's frame and survive its
    // suspensions. The wrapper's own task is dropped, which works because a QCoro task starts at
    // once and goes on without its owner.
    [](QCoro::Task<> t, std::shared_ptr<bool> f) -> QCoro::Task<> {
        co_await std::move(t);
        *f = true;
    }(std::move(task), feito);
    return feito;
}

// The same for a task whose value is not needed.
std::shared_ptr<bool> iniciar(QCoro::Task<bool> task)
{
    // Wraps the bool task in one without a value and hands it to the other overload. The inner
    // task is again a parameter, for the same lifetime reason.
    return iniciar([](QCoro::Task<bool> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)));
}

// A stored null: the variant is valid, yet isNull() is true. QVariant() is invalid instead and
// stands for a field that was not there, so the tables can try both.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// Local midnight, or the first moment of the day where a clock change skips midnight. Text dates
// without a time are expected to read to this same moment.
QDateTime dia(int a, int m, int d)
{
    return QDate(a, m, d).startOfDay();
}

// A new or edit dialog state over a stage, in a locale.
std::unique_ptr<EtapaDialogoState> dialogo(const QVariant &etapa, double saldo, const QString &locale = QStringLiteral("pt_BR"))
{
    auto s = std::make_unique<EtapaDialogoState>();
    // The locale goes in before the stage, because the amount already has a text right after
    // opening: edicao expects 1.000,00 for a stored 1000 with nothing typed.
    s->setLocaleName(locale);
    // A stored stage opens the edit; anything else a new stage.
    s->iniciar(etapa.metaType().id() == QMetaType::QVariantMap ? QVariant::fromValue(registro(etapa.toMap())) : etapa, saldo);
    return s;
}

// Types the digits one by one, as the field does.
QString digitar(EtapaDialogoState &s, const QString &digitos)
{
    // Feeds back what the state returned: a digit is appended to the formatted text, and the
    // reformatted text is the start for the next one. Digits fill from the cents, so 50000 ends as
    // 500.00. Typing goes on from whatever the field already shows.
    QString texto = s.valorTexto();
    for (const QChar c : digitos) {
        texto += c;
        texto = s.digitarValor(texto, int(texto.size())).text;
    }
    return texto;
}

} // namespace

// Qt Test runs the slots in the order they are declared and calls a slot ending in _data first, to
// fill the table for the slot of the same name. The class has no fields; a test builds its own
// states, and its own Fixture where it needs the application, so no test depends on an earlier
// one.
class TestCronograma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the stage record ----

    void lerData_data()
    {
        // An invalid QDateTime in the second column means that no date is expected.
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QDateTime>("esperado");
        QTest::newRow("none") << QVariant() << QDateTime();
        QTest::newRow("null") << nulo() << QDateTime();
        // Noon UTC is given and the local time of the same moment expected. QDateTime equality
        // compares moments, so this row would not notice a result left in UTC.
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC))
                                   << QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC).toLocalTime();
        QTest::newRow("ISO date") << QVariant(QStringLiteral("2024-03-05")) << dia(2024, 3, 5);
        QTest::newRow("ISO date-time") << QVariant(QStringLiteral("2024-03-05T08:30:00")) << QDateTime(QDate(2024, 3, 5), QTime(8, 30));
        // Only ISO text is read. 05/03/2024 could be March or May, and it gives no date rather
        // than a guess.
        QTest::newRow("other text") << QVariant(QStringLiteral("05/03/2024")) << QDateTime();
        // Zero is a real moment, the start of 1970 in UTC, and must not be taken for a missing
        // date.
        QTest::newRow("integer 0") << QVariant(qint64(0)) << QDateTime::fromMSecsSinceEpoch(0).toLocalTime();
        // Integers count milliseconds since 1970: 86400000 is one day, so this is 2 January 1970
        // at 00:00 UTC. A plain int must read like a qint64.
        QTest::newRow("int") << QVariant(int(86400000)) << QDateTime::fromMSecsSinceEpoch(86400000).toLocalTime();
        // Being numeric is not enough: a double gives no date, and neither does a bool.
        QTest::newRow("double") << QVariant(1.5) << QDateTime();
        QTest::newRow("bool") << QVariant(true) << QDateTime();
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}}) << QDateTime();
    }
    void lerData()
    {
        QFETCH(QVariant, valor);
        QFETCH(QDateTime, esperado);
        const std::optional<QDateTime> d = Etapa::lerData(valor);
        // QCOMPARE leaves the function when it fails, so the optional is only dereferenced below
        // when both sides agree that there is a date.
        QCOMPARE(d.has_value(), esperado.isValid());
        if (d)
            QCOMPARE(*d, esperado);
    }

    // The weight rule over one stage on a contract, and the balance of the list.
    void regraDosPesos_data()
    {
        QTest::addColumn<QVariantMap>("etapa");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<double>("peso");
        QTest::addColumn<double>("orcado");
        QTest::addColumn<double>("concluido");
        // A budget wins over the stored weight: 250 of 1000 is 25, and the 99 is overwritten.
        QTest::newRow("budget gives the weight") << mapa({{"valor_orcado", 250.0}, {"peso", 99.0}}) << 1000.0 << 25.0 << 250.0 << 0.0;
        // With a budget of zero the weight decides instead: 12.5 % of 800 is 100.
        QTest::newRow("weight gives the budget") << mapa({{"valor_orcado", 0.0}, {"peso", 12.5}}) << 800.0 << 12.5 << 100.0 << 0.0;
        QTest::newRow("both zero stay") << mapa({{"valor_orcado", 0.0}, {"peso", 0.0}}) << 800.0 << 0.0 << 0.0 << 0.0;
        // A contract of zero leaves weight and budget as stored, so nothing is divided by zero and
        // a typed weight of 7 is not lost.
        QTest::newRow("no contract: nothing") << mapa({{"valor_orcado", 250.0}, {"peso", 7.0}}) << 0.0 << 7.0 << 250.0 << 0.0;
        // The third element is a plain text. It has neither weight nor completion and must not
        // disturb the sum over the two maps.
        const QVariantList subs{mapa({{"peso", 60.0}, {"concluido", 100.0}}), mapa({{"peso", 40.0}, {"concluido", 100.0}}), QStringLiteral("texto")};
        // The completion comes from the rows, 60 % of 100 plus 40 % of 100, and replaces the
        // stored 5.
        QTest::newRow("micro: weighted sub-stages") << mapa({{"valor_orcado", 100.0}, {"microgerenciamento", true}, {"sub_etapas", subs}, {"concluido", 5.0}})
                                                    << 1000.0 << 10.0 << 100.0 << 100.0;
        // The first row has no completion field and counts as 0. The result 0 still replaces the
        // stored 50, so a computed zero is not mistaken for having nothing to compute.
        const QVariantList zero{mapa({{"peso", 60.0}}), mapa({{"peso", 40.0}, {"concluido", 0.0}})};
        QTest::newRow("micro: all at 0") << mapa({{"valor_orcado", 100.0}, {"microgerenciamento", true}, {"sub_etapas", zero}, {"concluido", 50.0}})
                                         << 1000.0 << 10.0 << 100.0 << 0.0;
        // Weights that add up to 160 would give a completion of 160, which is cut to 100.
        const QVariantList acima{mapa({{"peso", 80.0}, {"concluido", 100.0}}), mapa({{"peso", 80.0}, {"concluido", 100.0}})};
        QTest::newRow("micro: capped at 100") << mapa({{"valor_orcado", 100.0}, {"microgerenciamento", true}, {"sub_etapas", acima}})
                                              << 1000.0 << 10.0 << 100.0 << 100.0;
        // The switch is stored as the text "true", not as a bool, and reads as off. The slider's
        // 30 therefore stays, although the rows would give 100.
        QTest::newRow("micro off keeps the slider") << mapa({{"valor_orcado", 100.0}, {"microgerenciamento", QStringLiteral("true")}, {"sub_etapas", subs}, {"concluido", 30.0}})
                                                    << 1000.0 << 10.0 << 100.0 << 30.0;
    }
    void regraDosPesos()
    {
        QFETCH(QVariantMap, etapa);
        QFETCH(double, contrato);
        QFETCH(double, peso);
        QFETCH(double, orcado);
        QFETCH(double, concluido);
        QList<Etapa> lista{registro(etapa)};
        // The rule changes the records of the list in place, so the reference is taken from the
        // list after the call and not from the map the record was read from.
        Etapa::recalcularPesos(lista, contrato);
        const Etapa &e = lista.first();
        QCOMPARE(e.peso, peso);
        QCOMPARE(e.valorOrcado, orcado);
        QCOMPARE(e.concluido, concluido);
    }

    void saldoEProgresso()
    {
        // The balance is 1000 - 300 - 500 = 200, and for a contract of 700 the overshoot of 100
        // becomes 0, not a negative balance. The progress is 30 x 50 / 100 = 15.
        const QList<Etapa> etapas = registros({mapa({{"valor_orcado", 300.0}, {"peso", 30.0}, {"concluido", 50.0}}),
                                               mapa({{"valor_orcado", 500.0}}), mapa({})});
        QCOMPARE(Etapa::saldoNaoLancado(etapas, 1000), 200.0);
        QCOMPARE(Etapa::saldoNaoLancado(etapas, 700), 0.0);
        // A stage without weight or completion adds nothing.
        QCOMPARE(Etapa::progressoPercentual(etapas), 15.0);
    }

    void atraso_data()
    {
        QTest::addColumn<QVariant>("fim");
        QTest::addColumn<double>("concluido");
        QTest::addColumn<bool>("atrasada");
        // A stage counts as finished from 99.9 on, so 99.8 with a past end is late and the next
        // row is not.
        QTest::newRow("ended yesterday, 99.8") << QVariant(dia(2025, 3, 9)) << 99.8 << true;
        QTest::newRow("ended yesterday, 99.9") << QVariant(dia(2025, 3, 9)) << 99.9 << false;
        // In binary floating point 33.3 * 3 comes out a hair below 99.9. A bare comparison with
        // 99.9 would call this stage late, so the rule needs a tolerance.
        QTest::newRow("ended yesterday, 99.9 from three thirds") << QVariant(dia(2025, 3, 9)) << 33.3 * 3 << false;
        // The days are compared, not the hours: a stage that ends today is on time for the whole
        // day and late from the next one.
        QTest::newRow("ends today") << QVariant(QDateTime(QDate(2025, 3, 10), QTime(23, 0))) << 0.0 << false;
        QTest::newRow("no end") << QVariant() << 0.0 << false;
    }
    void atraso()
    {
        QFETCH(QVariant, fim);
        QFETCH(double, concluido);
        QFETCH(bool, atrasada);
        // The day of reference is passed in, so the rows give the same answer on whatever day the
        // tests run.
        QCOMPARE(Etapa::atrasada(Etapa::lerData(fim), concluido, QDate(2025, 3, 10)), atrasada);
    }

    void nomesDasFases_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mostrado");
        // The number in front is kept and only the name after it is replaced. The Portuguese
        // catalogue changes the name too, so the stored name is a key and not the text to show.
        QTest::newRow("pt numbered") << "pt_BR" << "3. Supraestrutura (Estrutura)" << "3. Supraestrutura / Paredes";
        QTest::newRow("en numbered") << "en_US" << "3. Supraestrutura (Estrutura)" << "3. Superstructure / Walls";
        QTest::newRow("walls have their own label") << "en_US" << "4. Paredes e Painéis" << "4. Walls and Panels";
        QTest::newRow("first in the table wins") << "pt_BR" << "Forros e Pinturas" << "Forros e Pinturas";
        QTest::newRow("others as stored") << "en_US" << "Telhado" << "Telhado";
        // The lower-case name matches no entry and is shown as stored, even with the English
        // catalogue.
        QTest::newRow("case-sensitive") << "en_US" << "pinturas" << "pinturas";
    }
    void nomesDasFases()
    {
        QFETCH(QString, locale);
        QFETCH(QString, nome);
        QFETCH(QString, mostrado);
        QCOMPARE(Etapa::traduzirNome(nome, SupportedLocales::catalogueFor(locale)), mostrado);
    }

    // ---- the stage dialog ----

    // Typing 1..6 shows the amount as the window's locale writes money and reads it back.
    void campoDeDinheiro_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("pt_BR") << "pt_BR" << "1.234,56";
        // European Portuguese and the Spanish of Spain group only from five integer digits on, so
        // 1234 has no separator here, while Brazil and Mexico write one.
        QTest::newRow("pt_PT") << "pt_PT" << "1234,56";
        QTest::newRow("en_US") << "en_US" << "1,234.56";
        QTest::newRow("es_ES") << "es_ES" << "1234,56";
        QTest::newRow("es_MX") << "es_MX" << "1,234.56";
    }
    void campoDeDinheiro()
    {
        QFETCH(QString, locale);
        QFETCH(QString, mostrado);
        // The balance of a million keeps the limit check out of the way, so only the formatting is
        // tested.
        auto s = dialogo(QVariant(), 1e6, locale);
        QCOMPARE(digitar(*s, QStringLiteral("123456")), mostrado);
        // The comma and the point swap roles between these locales. Reading the text back with the
        // wrong convention would change the amount, so the same 1234.56 is expected for every row.
        QCOMPARE(s->valorLido(), 1234.56);
        QVERIFY(s->modificado());
        QVERIFY(s->mensagemLimite().isEmpty());
    }

    // The balance check rewrites an amount over the limit and says so.
    void limiteDoSaldo_data()
    {
        QTest::addColumn<bool>("edicao");
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<bool>("limite");
        // The digit 5 is 0.05. With a limit of 0 it is over by more than the tolerated 0.01 and
        // goes back to zero.
        QTest::newRow("new: no balance") << false << "5" << "0,00" << true;
        // The limit is the stage's own 1000 plus the free 500. 1500.01 exceeds it by exactly the
        // tolerated cent and stays as typed.
        QTest::newRow("edit: within 0.01") << true << "150001" << "1.500,01" << false;
        QTest::newRow("edit: equal") << true << "150000" << "1.500,00" << false;
        // Two cents over 1500 is too much: the text is rewritten to the limit itself and the
        // message appears.
        QTest::newRow("edit: above") << true << "150002" << "1.500,00" << true;
    }
    void limiteDoSaldo()
    {
        QFETCH(bool, edicao);
        QFETCH(QString, digitos);
        QFETCH(QString, mostrado);
        QFETCH(bool, limite);
        // Edit: a stage of 1000 with 500 free; new: nothing free.
        auto s = edicao ? dialogo(mapa({{"nome", "A"}, {"valor_orcado", 1000.0}}), 500) : dialogo(QVariant(), 0);
        // The digits go in as one piece, as a paste would, so the check runs once on the full
        // amount and not on its beginnings.
        const QString t = s->digitarValor(digitos, int(digitos.size())).text;
        QCOMPARE(t, mostrado);
        QCOMPARE(s->mensagemLimite(), limite ? pt().scheduleActionLimitReached() : QString());
        // The amount was cut to 0, so the name alone does not make the stage complete and the save
        // is refused.
        if (!edicao) {
            s->definirNome(QStringLiteral("Telhado"));
            QVERIFY(!s->salvar());
            QCOMPARE(s->erro(), pt().scheduleMainIncomplete());
        }
    }

    // A row's weight is cut so that the rows add up to at most 100.
    void pesoDaLinha()
    {
        auto s = dialogo(QVariant(), 1000);
        // Rows belong to the micro mode, so it is switched on before they are added.
        s->alternarMicro(true);
        for (int i = 0; i < 3; ++i)
            s->adicionarLinha();
        QCOMPARE(s->definirPesoLinha(0, QStringLiteral("60")), QStringLiteral("60"));
        QCOMPARE(s->definirPesoLinha(1, QStringLiteral("30")), QStringLiteral("30"));
        QCOMPARE(s->somaTexto(), pt().scheduleSumCurrent(QStringLiteral("90.0")));
        // The other rows hold 60 + 30 = 90, so 20 is cut to the remaining 10. A cut weight comes
        // back with one decimal, while one that fits comes back exactly as typed.
        QCOMPARE(s->definirPesoLinha(2, QStringLiteral("20")), QStringLiteral("10.0"));
        QCOMPARE(s->linha(2).peso, 10.0);
        // At a full 100 the running sum disappears; it is only shown while weight is still
        // missing.
        QVERIFY(s->somaTexto().isEmpty());
        // Text that is not a number stays in the field as typed but counts as 0, so the third row
        // no longer adds anything to the sum.
        QCOMPARE(s->definirPesoLinha(2, QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(s->linha(2).peso, 0.0);
        // Switching off with rows is refused.
        QVERIFY(s->alternarMicro(false));
        QCOMPARE(s->erro(), pt().scheduleMicroLock());
    }

    // The stage's period and the rows' periods.
    void datas()
    {
        auto s = dialogo(QVariant(), 1000);
        s->definirFim(QDate(2025, 3, 10));
        // A start after the end pulls the end along: 10 March becomes 20 March. The call further
        // down does the reverse, where an end of 1 March pulls the start back, so the period
        // cannot end before it starts.
        s->definirInicio(QDate(2025, 3, 20));
        QCOMPARE(s->fim()->date(), QDate(2025, 3, 20));
        s->definirFim(QDate(2025, 3, 1));
        QCOMPARE(s->inicio()->date(), QDate(2025, 3, 1));
        QCOMPARE(s->inicio()->time(), QTime(0, 0));

        auto r = dialogo(QVariant(), 1000);
        r->alternarMicro(true);
        r->adicionarLinha();
        // Without the stage's own period there is no range to offer for a row: the result is empty
        // and the reason is left in erro().
        QVERIFY(!r->periodoDaLinha(0));
        QCOMPARE(r->erro(), pt().scheduleParentDateReq());
        r->definirInicio(QDate(2025, 3, 1));
        r->definirFim(QDate(2025, 3, 31));
        const std::optional<PeriodoDaLinha> p = r->periodoDaLinha(0);
        QVERIFY(p);
        // A request that succeeds clears the earlier message, otherwise it would stay on after the
        // dates were filled in.
        QVERIFY(r->erro().isEmpty());
        QCOMPARE(p->minimo.date(), QDate(2025, 3, 1));
        QCOMPARE(p->maximo.date(), QDate(2025, 3, 31));
        // The range gives the bounds of the stage, but no start is proposed for a row that has
        // none yet.
        QVERIFY(!p->inicio);
        r->definirDatasLinha(0, QDate(2025, 3, 5), QDate(2025, 3, 9));
        QCOMPARE(r->datasLinha(0), QStringLiteral("05/03 - 09/03"));

        // Stored row dates outside the period open clamped to it.
        auto e = dialogo(mapa({{"nome", "A"}, {"valor_orcado", 10.0}, {"data_inicio", dia(2025, 3, 1)}, {"data_fim", dia(2025, 3, 31)},
                               {"sub_etapas", QVariantList{mapa({{"nome", "x"}, {"peso", 100.0}, {"data_inicio", QStringLiteral("2025-02-01")},
                                                                 {"data_fim", QStringLiteral("2025-04-30")}})}}}),
                         0);
        // The row was stored from 1 February to 30 April. Both ends are pulled to the stage's
        // March, so the range opened for editing lies inside its own bounds.
        const std::optional<PeriodoDaLinha> c = e->periodoDaLinha(0);
        QCOMPARE(c->inicio->date(), QDate(2025, 3, 1));
        QCOMPARE(c->fim->date(), QDate(2025, 3, 31));
    }

    // What the save hands to the hub, or the message that stops it.
    void salvar_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("micro");
        QTest::addColumn<bool>("datas");
        QTest::addColumn<QStringList>("pesos");
        QTest::addColumn<QString>("simples");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QVariantList>("subEtapas");
        // The text is split at line breaks, the parts are trimmed and the blank line is dropped,
        // which leaves two names.
        QTest::newRow("simple lines") << "Alvenaria geral" << false << false << QStringList() << "  Alvenaria  \n\nReboco" << QString()
                                      << QVariantList{QStringLiteral("Alvenaria"), QStringLiteral("Reboco")};
        // The missing 20 is shared equally, 10 for each row: 50 and 30 become 60 and 40. Sharing
        // in proportion would give 62.5 and 37.5.
        QTest::newRow("weights filled up to 100") << "A" << true << true << QStringList{"50", "30"} << QString() << QString()
                                                  << QVariantList{60.0, 40.0};
        QTest::newRow("exactly 100") << "A" << true << true << QStringList{"25", "75"} << QString() << QString() << QVariantList{25.0, 75.0};
        // The missing 20 is not used to rescue a row of weight 0: the save stops before any
        // filling up.
        QTest::newRow("a row without weight") << "A" << true << true << QStringList{"50", "30", "0"} << QString()
                                              << pt().scheduleSubIncomplete() << QVariantList();
        QTest::newRow("micro without the stage's period") << "A" << true << false << QStringList() << QString()
                                                          << pt().scheduleParentDateReq() << QVariantList();
        // Micro on with no rows is accepted and gives an empty list; only its period is required.
        QTest::newRow("micro, period, no rows") << "A" << true << true << QStringList() << QString() << QString() << QVariantList();
        QTest::newRow("empty name") << "" << false << false << QStringList() << QString() << pt().scheduleMainIncomplete() << QVariantList();
        QTest::newRow("blanks are a name") << "   " << false << false << QStringList() << QString() << QString() << QVariantList();
    }
    void salvar()
    {
        QFETCH(QString, nome);
        QFETCH(bool, micro);
        QFETCH(bool, datas);
        QFETCH(QStringList, pesos);
        QFETCH(QString, simples);
        QFETCH(QString, erro);
        QFETCH(QVariantList, subEtapas);
        auto s = dialogo(QVariant(), 1000);
        s->definirNome(nome);
        // 50000 is 500.00, half of the free 1000, so the limit check leaves it alone.
        digitar(*s, QStringLiteral("50000"));
        s->definirSubEtapasTexto(simples);
        // The period is set before the rows exist, as a row's range is taken from it.
        if (datas) {
            s->definirInicio(QDate(2025, 3, 1));
            s->definirFim(QDate(2025, 3, 31));
        }
        s->alternarMicro(micro);
        for (int i = 0; i < pesos.size(); ++i) {
            s->adicionarLinha();
            // The blanks around the name are there to be trimmed: " sub 0 " is expected back as
            // "sub 0".
            s->definirNomeLinha(i, QStringLiteral(" sub %1 ").arg(i));
            // The weights of the table reach at most 100, so no row is cut here and whatever
            // differs in the result comes from the save.
            s->definirPesoLinha(i, pesos.at(i));
            s->definirDatasLinha(i, QDate(2025, 3, 2), QDate(2025, 3, 3));
        }
        QCOMPARE(s->salvar(), erro.isEmpty());
        QCOMPARE(s->erro(), erro);
        // A refused save has no result to look at, so the row ends with its message.
        if (!erro.isEmpty())
            return;
        // The result is checked in its stored form, since that form is what reaches the database.
        const QVariantMap r = s->resultado().toDocument().toMap();
        QCOMPARE(r.value("nome").toString(), nome.trimmed());
        QCOMPARE(r.value("valor_orcado").toDouble(), 500.0);
        QCOMPARE(r.value("microgerenciamento").toBool(), micro);
        const QVariantList subs = r.value("sub_etapas").toList();
        QCOMPARE(subs.size(), subEtapas.size());
        // With micro on, the expected values are the rows' weights; with it off, they are the
        // plain lines.
        for (int i = 0; i < subs.size(); ++i) {
            if (micro) {
                const QVariantMap m = subs.at(i).toMap();
                QCOMPARE(m.value("peso").toDouble(), subEtapas.at(i).toDouble());
                QCOMPARE(m.value("nome").toString(), QStringLiteral("sub %1").arg(i));
                QCOMPARE(m.value("concluido").toDouble(), 0.0);
                QCOMPARE(m.value("data_inicio").toDateTime().date(), QDate(2025, 3, 2));
            } else {
                QCOMPARE(subs.at(i), subEtapas.at(i));
            }
        }
        // QVariantMap::value gives an invalid variant for a missing key and isNull() is true for
        // it, so this holds whether a missing date is stored as null or left out.
        QCOMPARE(r.value("data_inicio").isNull(), !datas);
        // Passes the result through the hub's own reader, wrapped in a variant as a dialog's
        // answer is, to show that both sides agree on its type.
        const auto lida = CronogramaActions::lerResposta(QVariant::fromValue(s->resultado()));
        QVERIFY(lida);
        QCOMPARE(lida->subEtapas.size(), subEtapas.size());
    }

    // The edit dialog opens from the stage: mixed sub-stages give rows (micro on) and lines;
    // saving keeps only the rows, with their completion.
    void edicao()
    {
        // The stored switch is off, yet one of the sub-stages is a map with a weight. The map
        // alone must be enough to open the dialog in micro mode.
        const QVariantMap etapa = mapa({{"nome", "Estrutura"}, {"valor_orcado", 1000.0}, {"peso", 50.0}, {"microgerenciamento", false},
                                        {"data_inicio", dia(2025, 3, 1)}, {"data_fim", QStringLiteral("2025-03-31")},
                                        {"sub_etapas", QVariantList{QStringLiteral("Formas"),
                                                                    mapa({{"nome", "Laje"}, {"peso", 100.0}, {"concluido", 40.0},
                                                                          {"data_inicio", QStringLiteral("2025-03-02")},
                                                                          {"data_fim", qint64(dia(2025, 3, 5).toMSecsSinceEpoch())}})}}});
        auto s = dialogo(etapa, 500);
        QVERIFY(s->edicao());
        QVERIFY(s->micro());
        // The stage's own 1000 is given back to the 500 still free, otherwise its present amount
        // would already count as over the limit.
        QCOMPARE(s->limite(), 1500.0);
        QCOMPARE(s->valorTexto(), QStringLiteral("1.000,00"));
        QCOMPARE(s->subEtapasTexto(), QStringLiteral("Formas"));
        QCOMPARE(s->quantidadeLinhas(), 1);
        QCOMPARE(s->pesoLinhaTexto(0), QStringLiteral("100.0"));
        QCOMPARE(s->fim()->date(), QDate(2025, 3, 31));
        // Filling the fields from the record must not count as a change, or leaving an untouched
        // dialog would raise the alert.
        QVERIFY(!s->modificado());
        QVERIFY(s->salvar());
        const QList<SubEtapa> subs = s->resultado().subEtapas;
        QCOMPARE(subs.size(), 1);
        QCOMPARE(subs.first().concluido, 40.0);
        // The end was stored as milliseconds and the start as ISO text. Both must be readable as
        // dates and still be written back in their original form, which the comparison of the
        // whole document then proves.
        QCOMPARE(subs.first().dataFim.valor->date(), QDate(2025, 3, 5));
        // The row the edit did not touch goes back as it was stored.
        QCOMPARE(subs.first().toDocument(), etapa.value("sub_etapas").toList().at(1));
    }

    // Leaving: at once without changes, the alert after one; "Salvar e sair" with an empty name
    // keeps the dialog open with its message.
    void saida()
    {
        Fixture f;
        DialogHost &host = *f.app->dialogs();
        // Opens the stage dialog in the host and ties a state to it. The host keeps the entry
        // although the task of open is dropped at the end of the lambda.
        auto abrir = [&](const QVariant &etapa) {
            auto s = std::make_unique<EtapaDialogoState>();
            s->setApp(f.app.get());
            auto t = host.open(CronogramaActions::modalEtapaUrl(), {}, DialogHost::Modal, false);
            Q_UNUSED(t);
            // The id is taken while this dialog is on top; once another one is opened, topId()
            // would name that one instead.
            s->setDialogId(host.topId());
            s->iniciar(etapa, 100);
            return s;
        };
        auto limpo = abrir(QVariant());
        limpo->sair();
        QCOMPARE(host.entries().size(), size_t(0));

        auto sujo = abrir(QVariant());
        // Setting the name counts as a change even though it is empty, which gives both things the
        // test needs: the alert on leaving and a save that fails.
        sujo->definirNome(QString());
        sujo->sair();
        QCOMPARE(host.entries().back().source, EtapaDialogoState::alertaSaidaUrl());
        // The first answer closes the alert only, as the save behind it is refused. The counts are
        // checked without running the event loop, so the answer must take effect within close().
        host.close(host.topId(), QStringLiteral("salvar"));
        QCOMPARE(host.entries().size(), size_t(1));
        QCOMPARE(sujo->erro(), SupportedLocales::catalogueFor(QStringLiteral("pt_BR")).scheduleMainIncomplete());
        sujo->sair();
        // Discarding closes the alert and the stage dialog under it, so no entry is left.
        host.close(host.topId(), QStringLiteral("descartar"));
        QCOMPARE(host.entries().size(), size_t(0));
    }

    // ---- the schedule view ----

    void progressoFisico_data()
    {
        QTest::addColumn<QVariantList>("etapas");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<double>("fisico");
        QTest::newRow("empty") << QVariantList{} << 1000.0 << 0.0;
        // No contract, so the stored weights count: 60 x 50 / 100 + 40 x 100 / 100 = 70.
        QTest::newRow("weights 60/40") << QVariantList{mapa({{"peso", 60.0}, {"concluido", 50.0}}), mapa({{"peso", 40.0}, {"concluido", 100.0}})} << 0.0 << 70.0;
        // Without weights the budgets on the contract take their place, 60 % and 40 %, and lead to
        // the same 70.
        QTest::newRow("budgets on the contract") << QVariantList{mapa({{"valor_orcado", 600.0}, {"concluido", 50.0}}), mapa({{"valor_orcado", 400.0}, {"concluido", 100.0}})} << 1000.0 << 70.0;
        // With neither weights nor budgets, every stage counts the same: (0 + 50 + 100) / 3 = 50.
        QTest::newRow("equal shares") << QVariantList{mapa({{"concluido", 0.0}}), mapa({{"concluido", 50.0}}), mapa({{"concluido", 100.0}})} << 0.0 << 50.0;
        // The weights add up to 20 only. Dividing by that sum gives 10 x 100 / 20 = 50; dividing
        // by 100 would give 10.
        QTest::newRow("normalised") << QVariantList{mapa({{"peso", 10.0}, {"concluido", 100.0}}), mapa({{"peso", 10.0}})} << 0.0 << 50.0;
    }
    void progressoFisico()
    {
        QFETCH(QVariantList, etapas);
        QFETCH(double, contrato);
        QFETCH(double, fisico);
        QCOMPARE(CronogramaViewState::calcularProgressoFisico(std::nullopt, registros(etapas), contrato), fisico);
    }

    void progressoEsperado_data()
    {
        QTest::addColumn<QVariantMap>("projeto");
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<double>("esperado");
        // The period is 30 days long, so 16 March, 15 days in, is half of it. Days outside the
        // period are held at 0 and 100.
        const QVariantMap marco = mapa({{"data_inicio", dia(2025, 3, 1)}, {"data_entrega", dia(2025, 3, 31)}});
        QTest::newRow("half") << marco << dia(2025, 3, 16) << 50.0;
        QTest::newRow("before") << marco << dia(2025, 2, 20) << 0.0;
        QTest::newRow("after") << marco << dia(2025, 4, 20) << 100.0;
        // A delivery that is stored but null counts as missing, and the forecast takes its place.
        QTest::newRow("forecast when delivery null") << mapa({{"data_inicio", dia(2025, 3, 1)}, {"data_entrega", nulo()}, {"previsao_entrega", dia(2025, 3, 31)}})
                                                     << dia(2025, 3, 16) << 50.0;
        // A period of no length gives 0 instead of a division by zero.
        QTest::newRow("same day") << mapa({{"data_inicio", dia(2025, 3, 1)}, {"data_entrega", dia(2025, 3, 1)}}) << dia(2025, 3, 1) << 0.0;
        QTest::newRow("no dates") << mapa({}) << dia(2025, 3, 1) << 0.0;
    }
    void progressoEsperado()
    {
        QFETCH(QVariantMap, projeto);
        QFETCH(QDateTime, agora);
        QFETCH(double, esperado);
        QCOMPARE(CronogramaViewState::calcularProgressoEsperado(projetoDe(projeto), agora), esperado);
    }

    void veredito_data()
    {
        QTest::addColumn<double>("fisico");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<QString>("veredito");
        QTest::addColumn<QString>("desvio");
        // The deviation is physical minus expected: 40 - 46 = -6, beyond the five points that are
        // still on time. The next row, at exactly -5, is within them.
        QTest::newRow("late") << 40.0 << 46.0 << "atrasado" << "-6,0% vs. Plano";
        QTest::newRow("on time at -5") << 40.0 << 45.0 << "noPrazo" << "-5,0% vs. Plano";
        QTest::newRow("early") << 60.0 << 50.0 << "adiantado" << "+10,0% vs. Plano";
        // A deviation of zero is written without a sign.
        QTest::newRow("zero") << 0.0 << 0.0 << "noPrazo" << "0,0% vs. Plano";
    }
    void veredito()
    {
        QFETCH(double, fisico);
        QFETCH(double, esperado);
        QFETCH(QString, veredito);
        QFETCH(QString, desvio);
        // A single stage at `fisico`; a period of 100 days with `esperado` of them gone.
        const QVariantMap projeto = mapa({{"data_inicio", dia(2025, 1, 1)}, {"data_entrega", dia(2025, 1, 1).addDays(100)}});
        // The expected share is turned into whole days, so the table must use whole numbers; a
        // fraction would be cut off and shift the expected text.
        const CabecalhoCronograma c = CronogramaViewState::montarCabecalho(projetoDe(projeto), {registro(mapa({{"concluido", fisico}}))}, 0,
                                                                           dia(2025, 1, 1).addDays(qint64(esperado)), pt());
        QCOMPARE(c.veredito, veredito);
        QCOMPARE(c.desvioTexto, desvio);
        QCOMPARE(c.esperadoTexto, QLocale(QStringLiteral("pt_BR")).toString(esperado, 'f', 1));
    }

    void cabecalhoSemDados()
    {
        // No project and no stages: the header still has to be complete, with zeros in the
        // locale's form and the tooltip for missing data.
        const CabecalhoCronograma c = CronogramaViewState::montarCabecalho(std::nullopt, {}, 1000, dia(2025, 1, 1), pt());
        QCOMPARE(c.fisicoTexto, QStringLiteral("0,0"));
        QCOMPARE(c.atividadeTexto, pt().cronogramaCompletedActivities(0, 0));
        QCOMPARE(c.tooltipTempo, pt().cronogramaTooltipTimeNoData());
        CronogramaViewState v;
        // The sign moves into the flag and the magnitude is written without it, so a caller has to
        // look at both. Zero counts as not negative.
        const MargemPrazo m = v.margem(-5.0);
        QVERIFY(m.negativo);
        QCOMPARE(m.magnitude, QStringLiteral("5,00"));
        QCOMPARE(m.subtitulo, pt().clientScheduleModalAlertTitle());
        QVERIFY(!v.margem(0).negativo);
    }

    // What a card shows of a stage.
    void cartao_data()
    {
        QTest::addColumn<QVariantMap>("etapa");
        QTest::addColumn<double>("contrato");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        // Half of 10000 is done, so 5000 is measured, and with nothing paid the whole 5000 can be
        // paid. The other rows change one field of this stage or use a contract.
        const QVariantMap base = mapa({{"nome", "A"}, {"concluido", 50.0}, {"valor_orcado", 10000.0}, {"valor_pago", 0.0}});
        auto com = [&](const QString &k, const QVariant &v) { QVariantMap m = base; m.insert(k, v); return m; };
        QTest::newRow("measured") << base << 0.0 << "medido" << QVariant(CurrencyHelper::formatarComLocale("pt_BR", 5000));
        QTest::newRow("can pay") << base << 0.0 << "tagValor" << QVariant(CurrencyHelper::formatarComLocale("pt_BR", 5000));
        // The payment is 0.05 above the measured 5000. Such a small excess is tolerated and not
        // shown as overpaid.
        QTest::newRow("can pay just below") << com("valor_pago", 5000.05) << 0.0 << "pagoAMais" << QVariant(false);
        // The tag then shows the excess, 6000 - 5000 = 1000, in place of the amount that can be
        // paid.
        QTest::newRow("overpaid") << com("valor_pago", 6000.0) << 0.0 << "tagValor" << QVariant(CurrencyHelper::formatarComLocale("pt_BR", 1000));
        QTest::newRow("weight from budget") << com("valor_orcado", 2500.0) << 10000.0 << "pesoTexto" << QVariant(QStringLiteral("25,0"));
        QTest::newRow("no contract: 0") << base << 0.0 << "pesoTexto" << QVariant(QStringLiteral("0,0"));
        // The missing end is shown as two dashes. The month's short name comes from QLocale on
        // both sides, so the row does not depend on how the locale data spells it.
        QTest::newRow("only a start") << com("data_inicio", QStringLiteral("2025-03-05")) << 0.0 << "datasTexto"
                                      << QVariant(QLocale("pt_BR").toString(QDate(2025, 3, 5), "dd MMM") + QStringLiteral("  até  --"));
        QTest::newRow("late") << com("data_fim", dia(2025, 3, 9)) << 0.0 << "atrasada" << QVariant(true);
        QTest::newRow("no name") << mapa({}) << 0.0 << "nome" << QVariant(pt().etapaCardNoName());
        QTest::newRow("text sub-stages: list icon") << com("sub_etapas", QVariantList{QStringLiteral("x")}) << 0.0 << "temSubEtapas" << QVariant(true);
    }
    void cartao()
    {
        QFETCH(QVariantMap, etapa);
        QFETCH(double, contrato);
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        const CartaoEtapa c = CronogramaViewState::cartao(registro(etapa), contrato, QDate(2025, 3, 10), pt());
        // The field is looked up by its name, so one test can check any property of the card. An
        // unknown name gives index -1 and an invalid property, which the next check catches.
        const QMetaProperty p = CartaoEtapa::staticMetaObject.property(CartaoEtapa::staticMetaObject.indexOfProperty(campo.toUtf8()));
        QVERIFY(p.isValid());
        QCOMPARE(p.readOnGadget(&c), valor);
    }

    void linhasDeSubEtapa()
    {
        const QVariantMap etapa = mapa({{"microgerenciamento", true},
                                        {"sub_etapas", QVariantList{mapa({{"nome", "  "}, {"peso", 12.5}, {"concluido", 45.7}}), QStringLiteral("texto")}}});
        const QList<SubEtapaCartao> subs = CronogramaViewState::cartao(registro(etapa), 0, QDate(2025, 3, 10), pt()).subEtapas;
        QCOMPARE(subs.size(), 2);
        QCOMPARE(subs.at(0).nome, pt().scheduleSubStepDefaultName());
        // 45.7 is rounded to a whole 46, and the weight keeps one decimal with a point even in the
        // Portuguese text.
        QCOMPARE(subs.at(0).resumo, QStringLiteral("46% (Peso 12.5%)"));
        QVERIFY(!subs.at(1).ehMapa);
        // The details dialog: weights in shortest form, lines as they are.
        const DetalhesEtapa d = CronogramaActions::detalhes(
            QVariant::fromValue(registro(mapa({{"microgerenciamento", true}, {"peso", 12.5},
                                               {"sub_etapas", QVariantList{mapa({{"nome", "x"}, {"peso", 100.0 / 3}}), QStringLiteral("y")}}}))),
            QStringLiteral("pt_BR"));
        // The stage's weight follows the locale with two decimals, while the sub-stage's is
        // written with as many digits as are needed to read back the same double: 100 / 3 gives
        // 33.333333333333336.
        QCOMPARE(d.peso, QStringLiteral("12,50%"));
        QCOMPARE(d.subPesos.at(0), QStringLiteral("33.333333333333336%"));
        QCOMPARE(d.subPonderadas, (QList<bool>{true, false}));
        QCOMPARE(d.subTextos.at(1), QStringLiteral("y"));
        QVERIFY(d.inicio.isEmpty());
        // Anything but a stage reads as a stage of defaults.
        QCOMPARE(CronogramaActions::detalhes(QVariant(), QStringLiteral("pt_BR")).subTextos, QStringList());
    }

    // ---- the measurement report ----

    void figurasDaMedicao_data()
    {
        QTest::addColumn<double>("pago");
        QTest::addColumn<double>("aPagar");
        QTest::addColumn<double>("pagoAMais");
        QTest::addColumn<double>("saldo");
        // The stage has 500 measured out of 1000, which is what is due while nothing is paid.
        QTest::newRow("nothing paid") << 0.0 << 500.0 << 0.0 << 1000.0;
        // 700 paid is 200 more than measured, so nothing is due, and 1000 - 700 = 300 of the
        // budget remains.
        QTest::newRow("overpaid") << 700.0 << 0.0 << 200.0 << 300.0;
        // The excess is still counted against the measured 500, which gives 700, but the balance
        // stops at 0 and does not become -200.
        QTest::newRow("over budget") << 1200.0 << 0.0 << 700.0 << 0.0;
    }
    void figurasDaMedicao()
    {
        QFETCH(double, pago);
        QFETCH(double, aPagar);
        QFETCH(double, pagoAMais);
        QFETCH(double, saldo);
        const Etapa etapa = registro(mapa({{"valor_orcado", 1000.0}, {"concluido", 50.0}}));
        // Half the payment as an expense, half as an outflow; income does not count.
        const QList<Lancamento> lancamentos = entradas({mapa({{"tipo", "despesa"}, {"valor", pago / 2}}),
                                                        mapa({{"tipo", "saida"}, {"valor", pago / 2}}),
                                                        mapa({{"tipo", "receita"}, {"valor", 999.0}})});
        const MedicaoPdfService::Figuras f = MedicaoPdfService::calcular(etapa, lancamentos, QDate(2025, 1, 1));
        QCOMPARE(f.medido, 500.0);
        QCOMPARE(f.pago, pago);
        QCOMPARE(f.aPagar, aPagar);
        QCOMPARE(f.pagoAMais, pagoAMais);
        QCOMPARE(f.saldo, saldo);
        QVERIFY(f.periodo.isEmpty());
    }

    void documentoDaMedicao()
    {
        const Etapa etapa = registro(mapa({{"nome", "Estrutura de aço"}, {"valor_orcado", 1000.0}, {"concluido", 50.0}, {"data_fim", dia(2025, 1, 1)}}));
        // The name is put in upper case with underscores for the blanks, and the accented letters
        // stay. The word in front comes from the catalogue.
        QCOMPARE(MedicaoPdfService::nomeDoArquivo(etapa, pt()), QStringLiteral("Medicao_ESTRUTURA_DE_AÇO.pdf"));
        QCOMPARE(MedicaoPdfService::nomeDoArquivo(etapa, en()), QStringLiteral("Measurement_ESTRUTURA_DE_AÇO.pdf"));
        QList<QStringList> muitas;
        QVariantList lancamentos;
        for (int i = 0; i < 80; ++i)
            lancamentos.append(mapa({{"tipo", "despesa"}, {"valor", 1.0}, {"descricao", QStringLiteral("Pagamento %1").arg(i)}, {"data", dia(2025, 1, 2)}}));
        // The day of the report is 1 February, a month after the stage's end, with half the work
        // done. That is what makes the delay text appear below.
        const PdfDocument doc = MedicaoPdfService::montar({}, QStringLiteral("João"), etapa, QStringLiteral("Casa Azul"), entradas(lancamentos),
                                                           {SubEtapa::fromDocument(mapa({{"nome", "Laje"}, {"peso", 100.0}, {"concluido", 20.0}}))},
                                                           QDate(2025, 2, 1), pt());
        const QStringList texto = doc.texto();
        QVERIFY(texto.contains(pt().pdfMedicaoTitle()));
        QVERIFY(texto.contains(pt().pdfMedicaoPerformanceAnalysis(QStringLiteral("ESTRUTURA DE AÇO"))));
        QVERIFY(texto.contains(pt().pdfMedicaoExecutionPeriod(QStringLiteral("-- - 01/01/2025"))));
        QVERIFY(texto.contains(pt().scheduleDelayed()));
        QVERIFY(texto.contains(QStringLiteral("Laje")));
        // The descriptions are printed in upper case. The last of the 80 must be there, so the
        // rows that do not fit on one page are not dropped.
        QVERIFY(texto.contains(QStringLiteral("PAGAMENTO 79")));
        const QByteArray bytes = doc.montar();
        QVERIFY(bytes.startsWith("%PDF"));
        // 80 payment rows run onto further pages.
        QVERIFY(doc.paginas() >= 2);
        // Without a name: the main-stage caption.
        const PdfDocument semNome = MedicaoPdfService::montar({}, {}, registro(mapa({})), {}, {}, {}, QDate(2025, 2, 1), pt());
        QVERIFY(semNome.texto().contains(pt().pdfMedicaoPerformanceAnalysis(pt().pdfMedicaoMainStepFallback())));
        QVERIFY(semNome.texto().contains(pt().pdfMedicaoNoPayments()));
    }

    // The report flow: the entries of the stored name, copies of the sub-stage maps, the
    // fallbacks before the first snapshot, the PDF saved and opened, and the failure bar.
    void relatorioDeMedicao()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, QStringLiteral("ana@obra.com"));
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Casa Azul"}, {"proprietario", "João"}}));
        // Two of the three entries carry the stage's name, so the report must receive exactly two;
        // the one for "Outra" must not be in it.
        for (const auto &[etapa, valor] : {std::pair{"Estrutura", 100.0}, std::pair{"Estrutura", 50.0}, std::pair{"Outra", 7.0}})
            await(b.adminDb().collection(QStringLiteral("obras/o1/financeiro")).add({{"etapa_vinculada", etapa}, {"tipo", "despesa"}, {"valor", valor}}));

        CronogramaViewState v;
        const QVariantMap etapa = mapa({{"nome", "Estrutura"}, {"valor_orcado", 1000.0}, {"concluido", 50.0},
                                        {"sub_etapas", QVariantList{QStringLiteral("texto"), mapa({{"nome", "Laje"}})}}});
        v.setEtapas(registros({etapa, mapa({})}));
        v.setObraId(QStringLiteral("o1"));
        v.setApp(f.app.get());
        QVariantList recebido;
        // Stands in for the PDF and records its inputs. The body runs through without suspending,
        // and recebido is declared in the test itself, so the reference stays valid for every call
        // the test waits for.
        v.setGeradorRelatorio([&](QString cliente, Etapa e, QString nome, QList<Lancamento> l, QList<SubEtapa> s) -> QCoro::Task<> {
            QVariantList subs;
            for (const SubEtapa &x : s)
                subs.append(x.toDocument());
            recebido = {cliente, e.toDocument(), nome, QVariant::fromValue(l), subs};
            co_return;
        });
        // Before the first snapshot: the fallbacks.
        auto r = iniciar(v.gerarRelatorioMedicao(0));
        QCOMPARE(f.app->dialogs()->entries().back().source, CronogramaViewState::modalProgressoUrl());
        // The flow waits on the fixture's clock, which the test has to move by hand; the progress
        // dialog has to be seen open before this step and gone after it.
        f.clock.advance(150);
        QTRY_VERIFY(*r);
        QCOMPARE(f.app->dialogs()->entries().size(), size_t(0));
        QCOMPARE(recebido.size(), 5);
        QCOMPARE(recebido.at(0).toString(), QStringLiteral("Cliente não informado"));
        QCOMPARE(recebido.at(2).toString(), QStringLiteral("Projeto sem nome"));
        QCOMPARE(recebido.at(1).toMap(), etapa);
        QCOMPARE(recebido.at(3).value<QList<Lancamento>>().size(), 2);
        // The plain text among the sub-stages is left out: only the map reaches the report.
        QCOMPARE(recebido.at(4).toList(), QVariantList{mapa({{"nome", "Laje"}})});

        // With the project: its name and owner; a stage without a name reads the entries of "".
        QTRY_VERIFY(v.projeto());
        // The second stage has no name and so matches entries linked to the empty text. This adds
        // the one such entry, and the count of 1 below shows that the others are not mixed in.
        await(b.adminDb().collection(QStringLiteral("obras/o1/financeiro")).add({{"etapa_vinculada", ""}, {"tipo", "despesa"}, {"valor", 1.0}}));
        auto r2 = iniciar(v.gerarRelatorioMedicao(1));
        f.clock.advance(150);
        QTRY_VERIFY(*r2);
        QCOMPARE(recebido.size(), 5);
        QCOMPARE(recebido.at(2).toString(), QStringLiteral("Casa Azul"));
        QCOMPARE(recebido.at(0).toString(), QStringLiteral("João"));
        QCOMPARE(recebido.at(3).value<QList<Lancamento>>().size(), 1);

        // A failed read: the red bar, no report.
        recebido.clear();
        // The co_return after the throw is not reached, but without it the lambda would be no
        // coroutine and the exception would leave the call itself instead of being carried by the
        // task.
        v.setLeitorLancamentos([](QString, QString) -> QCoro::Task<QList<Lancamento>> {
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
            co_return {};
        });
        auto r3 = iniciar(v.gerarRelatorioMedicao(0));
        f.clock.advance(150);
        QTRY_VERIFY(*r3);
        QVERIFY(recebido.isEmpty());
        // The progress dialog has to be closed on the failing path too, or it would stay over the
        // page with the error bar.
        QCOMPARE(f.app->dialogs()->entries().size(), size_t(0));
        QCOMPARE(f.app->messages()->current().kind, MessageBarService::Error);
        QVERIFY(f.app->messages()->current().text.startsWith(QStringLiteral("Erro ao gerar relatório: ")));
    }

    // The report's PDF through the save dialog: ".pdf" added, the file opened; cancelling writes nothing.
    void pdfPeloDialogo()
    {
        Fixture f;
        backendDeServicos(f);
        const QString destino = f.dir.filePath(QStringLiteral("medicao"));
        // The picker answers from a queue, so its answer is placed before the flow starts and asks
        // for it.
        f.device().fakePicker()->enqueue({destino});
        auto g = iniciar(MedicaoPdfService::gerarRelatorioMedicao(pdfHost(*f.app), QStringLiteral("João"), registro(mapa({{"nome", "Laje 1"}})),
                                                                QStringLiteral("Casa"), {}, {}));
        QTRY_VERIFY(*g);
        QCOMPARE(f.device().fakePicker()->lastSuggestedName(), QStringLiteral("Medicao_LAJE_1.pdf"));
        QCOMPARE(f.device().fakePicker()->lastTitle(), QStringLiteral("Salvar PDF"));
        QFile arquivo(destino + QStringLiteral(".pdf"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(arquivo.readAll().startsWith("%PDF"));
        QCOMPARE(f.device().fakeLauncher()->opened.last(), QUrl::fromLocalFile(destino + QStringLiteral(".pdf")));

        // An empty answer means that the dialog was cancelled. The launcher must still have opened
        // one file only, the one from the run before.
        f.device().fakePicker()->enqueue({});
        auto c = iniciar(MedicaoPdfService::gerarRelatorioMedicao(pdfHost(*f.app), {}, registro(mapa({})), {}, {}, {}));
        QTRY_VERIFY(*c);
        QCOMPARE(f.device().fakeLauncher()->opened.size(), 1);

        // A file that cannot be written: the red bar of the financial PDF.
        f.device().fakePicker()->enqueue({f.dir.filePath(QStringLiteral("nao/existe/x.pdf"))});
        auto e = iniciar(MedicaoPdfService::gerarRelatorioMedicao(pdfHost(*f.app), {}, registro(mapa({})), {}, {}, {}));
        QTRY_VERIFY(*e);
        QCOMPARE(f.app->messages()->current().kind, MessageBarService::Error);
        QVERIFY(f.app->messages()->current().text.startsWith(QStringLiteral("Erro ao gerar PDF Financeiro: ")));
    }

    // ---- the hub ----

    // A sub-stage slider sets the sub-stage and the stage's weighted completion; a text does nothing.
    void subEtapaPeloHub()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, QStringLiteral("ana@obra.com"));
        const QVariantMap doc = mapa({{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Casa"}, {"valor_contrato", 1000.0},
                                      {"etapas", QVariantList{mapa({{"nome", "A"}, {"valor_orcado", 1000.0}, {"microgerenciamento", true},
                                                                    {"sub_etapas", QVariantList{mapa({{"nome", "x"}, {"peso", 60.0}}),
                                                                                                mapa({{"nome", "y"}, {"peso", 40.0}, {"concluido", 100.0}}),
                                                                                                QStringLiteral("t")}}})}}});
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(doc));
        ObraHubState s;
        s.setServices(AppServices::fromApp(*f.app));
        s.setApp(f.app.get());
        s.setObraId(QStringLiteral("o1"));
        s.setDadosObra(Obra::fromDocument(QStringLiteral("o1"), doc));
        s.start();
        // No completion is stored for the stage. Opening the hub already works it out from the
        // rows: 60 % of 0 plus 40 % of 100 is 40.
        QCOMPARE(s.cronograma()->etapas().first().concluido, 40.0);
        // 60 % of 50 plus 40 % of 100 gives 70, and the change also sets the date of the last
        // measurement.
        s.cronograma()->alterarSubEtapa(0, 0, 50);
        QCOMPARE(s.cronograma()->etapas().first().concluido, 70.0);
        QVERIFY(s.cronograma()->etapas().first().dataUltimaMedicao);
        QCOMPARE(s.cronograma()->etapas().first().subEtapas.first().concluido, 50.0);
        // Index 2 is the plain text, which has no completion to set, so the stage stays at 70.
        s.cronograma()->alterarSubEtapa(0, 2, 10);
        QCOMPARE(s.cronograma()->etapas().first().concluido, 70.0);
    }

    // Renaming a stage moves its finance entries to the new name in the save, unless another
    // stage still carries the old name; swapped names move nothing.
    void renomearMoveLancamentos_data()
    {
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QStringList>("novos");
        QTest::addColumn<QStringList>("vinculos");
        // The links are listed in the order in which the four entries are created: A, A, B and a.
        // The lower-case one stays, because names are compared exactly.
        QTest::newRow("renamed") << QStringList{"A", "B"} << QStringList{"A2", "B"} << QStringList{"A2", "A2", "B", "a"};
        // The second stage is still called A, so the entries cannot be told apart and stay with
        // the old name.
        QTest::newRow("old name still carried") << QStringList{"A", "A"} << QStringList{"A2", "A"} << QStringList{"A", "A", "B", "a"};
        // After the swap both names are still in use, so the entries keep their links.
        QTest::newRow("swapped") << QStringList{"A", "B"} << QStringList{"B", "A"} << QStringList{"A", "A", "B", "a"};
    }
    void renomearMoveLancamentos()
    {
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, novos);
        QFETCH(QStringList, vinculos);
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, QStringLiteral("ana@obra.com"));
        QVariantList etapas;
        for (const QString &n : nomes)
            etapas.append(mapa({{"nome", n}, {"valor_orcado", 500.0}, {"concluido", 10.0}}));
        const QVariantMap doc = mapa({{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Casa"}, {"valor_contrato", 1000.0},
                                      {"progresso", 0.1}, {"etapas", etapas}});
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(doc));
        QStringList ids;
        // The ids are collected in this order because the final check pairs them by index with the
        // expected links.
        for (const QString &v : {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a")})
            ids.append(await(b.adminDb().collection(QStringLiteral("obras/o1/financeiro")).add({{"etapa_vinculada", v}, {"tipo", "despesa"}, {"valor", 1.0}})).id());

        f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        const int pagina = f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
        ObraHubState s;
        s.setServices(AppServices::fromApp(*f.app));
        s.setApp(f.app.get());
        s.setPageId(pagina);
        s.setObraId(QStringLiteral("o1"));
        s.setDadosObra(Obra::fromDocument(QStringLiteral("o1"), doc));
        s.start();
        for (int i = 0; i < novos.size(); ++i) {
            // A stage that keeps its name is not edited at all, so the hub sees only the real
            // renames.
            if (novos.at(i) == nomes.at(i))
                continue;
            s.cronograma()->editarEtapa(i);
            // Answers for the user: the dialog on top is closed with a finished record, as if it
            // had been filled in and saved. No state is attached to it, so the dialog's own checks
            // play no part.
            f.app->dialogs()->close(f.app->dialogs()->topId(),
                                    QVariant::fromValue(registro(mapa({{"nome", novos.at(i)}, {"valor_orcado", 500.0}, {"sub_etapas", QVariantList{}},
                                                                       {"data_inicio", nulo()}, {"data_fim", nulo()}, {"microgerenciamento", false}}))));
        }
        auto salvo = start(s.cronograma()->salvarAlteracoes({}));
        QTRY_VERIFY(salvo.done());
        QVERIFY(salvo.value());
        for (int i = 0; i < ids.size(); ++i) {
            // Every entry is read again from the database, since the links must have moved in
            // storage and not only in the hub's memory.
            const QVariantMap l = await(b.adminDb().doc(QStringLiteral("obras/o1/financeiro/") + ids.at(i)).get()).data();
            QCOMPARE(l.value("etapa_vinculada").toString(), vinculos.at(i));
        }
        const QVariantList armazenadas = await(b.adminDb().doc(QStringLiteral("obras/o1")).get()).data().value("etapas").toList();
        QCOMPARE(armazenadas.first().toMap().value("nome").toString(), novos.first());
        // The finance pass then keeps the payments on the renamed card.
        auto passe = iniciar(s.cronograma()->sincronizarFinanceiro());
        QTRY_VERIFY(*passe);
        // Only a plain rename moves entries: the two of 1.0 now linked to A2 add up to 2.0 on the
        // card.
        if (QTest::currentDataTag() == QByteArray("renamed"))
            QCOMPARE(s.cronograma()->etapas().first().valorPago, 2.0);
    }
};

// Creates the application object that the event loop behind QTRY_VERIFY needs, then runs the
// slots. The generated moc file is included below because the class with Q_OBJECT is defined in
// this source and not in a header.
QTEST_MAIN(TestCronograma)
#include "tst_cronograma.moc"
