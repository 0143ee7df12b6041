// The console's revenue ledger: what one snapshot shows (buyer mode, the whole end day, the exact
// status), the period and the 200-record cut of the database's query, the buyer found by an e-mail
// prefix, a removed buyer's row, the row texts, and the ledger on screen in both themes. The
// statement: its totals, period texts, the id cut, its pages, and the export from the dialog's
// request to the saved file or the failure's message.

#include "AdminTestSupport.h"

#include "device/Device.h"
#include "device/FilePicker.h"
#include "domain/compras/RegistroCompra.h"
#include "pdf/AdminFinanceiroPdfService.h"
#include "shell/MessageBarService.h"
#include "l10n/AppLocalizations.h"
#include "screens/admin/modules/finance/FinanceViewState.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

// Checks the finance module of the console at two levels. Filter, row texts, totals, period and id
// are called directly on records built from maps; loading, search, export and screen run against a
// Console, a test backend with an app around it. In those the order matters: documents are written
// first, then the state is started, and the test waits for carregando() to fall before it counts
// rows. Reads of profiles wait on a virtual clock, so plain waiting is not enough there and the
// clock has to be moved. The plugin import pulls in the statically linked QML module that the
// screen test loads.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// Builds a moment of 2026 in local time, day before month. Day limits are about the user's own
// calendar day, so local(13, 3) has to be local midnight wherever the test runs. The milliseconds
// allow moments inside the last second of a day.
QDateTime local(int d, int m, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, m, d), QTime(h, min, s, ms), Qt::LocalTime);
}

// A purchase as the backend stores it; `status` left out when "-", `data` when invalid.
QVariantMap compra(const QString &uid, const QString &status, const QDateTime &quando, double valor = 10)
{
    // The buyer's uid, the product and the amount are present in each purchase built here; a test
    // that needs one of them missing writes its own map.
    QVariantMap d{{"usuario_uid", uid}, {"produto", "pro mensal"}, {"valor", valor}};
    // A dash leaves the key out altogether, which is a different case from an empty or unknown
    // status: the filter and the row texts both have a rule for an absent one.
    if (status != QLatin1String("-"))
        d.insert("status", status);
    // Stored in UTC although the tests think in local time, so a reader that forgot to convert
    // back would show other hours outside the UTC zone.
    if (quando.isValid())
        d.insert("data", quando.toUTC());
    return d;
}

// Keeps the order of the list, so one comparison checks both which records passed and how they
// were sorted.
QStringList ids(const QList<RegistroCompra> &registros)
{
    QStringList out;
    for (const RegistroCompra &r : registros)
        out << r.id;
    return out;
}

// The app and the page id are set before start(), which begins the reading; the page is a console
// page pushed for this state. The state uses the app owned by the Console, so declare the Console
// first: locals are destroyed in reverse order and the state then goes before it.
std::unique_ptr<FinanceViewState> razao(Console &c)
{
    auto s = std::make_unique<FinanceViewState>();
    s->setApp(c.f.app.get());
    s->setPageId(c.f.app->navigator()->push(kConsole));
    s->start();
    return s;
}

// Waits for a condition while virtual time passes (the reads of a profile wait on the clock).
bool ateQue(VirtualClock &clock, const std::function<bool()> &condicao)
{
    // Each round handles pending events, waits one real millisecond and moves the virtual clock by
    // 50, so a read that sleeps on the clock wakes and its answer can be delivered in the next
    // round. After 2000 rounds the wait gives up instead of hanging the test.
    for (int i = 0; i < 2000 && !condicao(); ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(1);
        clock.advance(50);
    }
    // Asked once more, so a condition met by the last round still counts as success.
    return condicao();
}

// Finds the role's number by its name, as QML does. QHash::key() answers 0 for a name it does not
// hold, which is Qt::DisplayRole, so a misspelt role reads another value instead of stopping the
// test.
QString papel(QAbstractItemModel *m, int linha, const char *role)
{
    return m->data(m->index(linha, 0), m->roleNames().key(role)).toString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestFinanceiroAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded; a
        // later call has no effect. Hence here and not in the screen test.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void visiveis_data()
    {
        // True stands for the records of one chosen buyer, which the filter sorts itself; false
        // for the ledger of all buyers, whose order is left alone.
        QTest::addColumn<bool>("comprador");
        QTest::addColumn<QString>("status");
        // An invalid QDate in either column means that side of the period is open.
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("esperados");
        // a 10/03 09:00 pago, b 12/03 23:59:59.600 reembolsado, c 13/03 00:00 no status,
        // d without a time "Reembolsado", e 11/03 reembolso_recusado; read in this order.
        QTest::newRow("buyer: newest first, untimed kept in place") << true << "Todos" << QDate() << QDate()
                                                                   << QStringList{"c", "b", "e", "a", "d"};
        // Same records and filter as the row above, but the input order a to e comes back
        // unchanged, the undated d included.
        QTest::newRow("ledger keeps the database's order") << false << "Todos" << QDate() << QDate()
                                                           << QStringList{"a", "b", "c", "d", "e"};
        // From 11/03 to 12/03: b at 23:59:59.600 is in, c at 00:00 of the 13th is out, and a from
        // the 10th is too early. An end compared at 23:59:59 flat would lose b.
        QTest::newRow("buyer: end day whole, its last second too") << true << "Todos" << QDate(2026, 3, 11) << QDate(2026, 3, 12)
                                                            << QStringList{"b", "e"};
        // A reversed period gives an empty list; the two days are not swapped and nothing fails.
        QTest::newRow("buyer: start after end") << true << "Todos" << QDate(2026, 3, 13) << QDate(2026, 3, 12) << QStringList{};
        // The start lies before each dated record, so d is missing from the result for one reason:
        // it has no time to compare.
        QTest::newRow("buyer: any date drops the untimed") << true << "Todos" << QDate(2026, 1, 1) << QDate() << QStringList{"c", "b", "e", "a"};
        QTest::newRow("exact status, absent dropped") << false << "pago" << QDate() << QDate() << QStringList{"a"};
        // Record d says "Reembolsado" and does not match "reembolsado"; statuses are compared
        // letter by letter.
        QTest::newRow("a capital letter is another status") << false << "reembolsado" << QDate() << QDate() << QStringList{"b"};
        QTest::newRow("refund refused") << true << "reembolso_recusado" << QDate() << QDate() << QStringList{"e"};
    }

    void visiveis()
    {
        QFETCH(bool, comprador);
        QFETCH(QString, status);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, esperados);
        // Deliberately out of date order, with the newest in the middle and the undated one
        // fourth, so an unsorted result cannot pass for a sorted one.
        const QList<RegistroCompra> lidos{
            RegistroCompra::fromDocument("a", compra("u", "pago", local(10, 3, 9))),
            RegistroCompra::fromDocument("b", compra("u", "reembolsado", local(12, 3, 23, 59, 59, 600))),
            RegistroCompra::fromDocument("c", compra("u", "-", local(13, 3))),
            RegistroCompra::fromDocument("d", compra("u", "Reembolsado", QDateTime())),
            RegistroCompra::fromDocument("e", compra("u", "reembolso_recusado", local(11, 3, 8))),
        };
        // Starts from the filter's defaults; a date is assigned below just when the row has a
        // valid one, so an open side stays unset instead of holding an invalid date.
        FiltroFinanceiro f;
        f.status = status;
        if (inicio.isValid())
            f.inicio = inicio;
        if (fim.isValid())
            f.fim = fim;
        QCOMPARE(ids(f.visiveis(lidos, comprador)), esperados);
    }

    void linha_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("rotulo");
        // The two flags exclude each other in these rows: a refused refund is not a refund,
        // although both statuses begin with the same letters.
        QTest::addColumn<bool>("reembolsado");
        QTest::addColumn<bool>("recusado");
        // A row's amount has a point and two decimals and no thousands mark (1234.5 becomes "R$
        // 1234.50"), unlike the statement, which writes "R$ 99,90". The product is shown in
        // capitals.
        QTest::newRow("paid") << compra("u", "pago", local(7, 3, 9, 5), 99.9) << "Item: PRO MENSAL" << "Data: 07/03/2026 09:05"
                              << "R$ 99.90" << "GERENCIAR REEMBOLSO" << false << false;
        // For the row's label and flag the capitals still count as a refund, while the status
        // filter and the statement's totals compare the exact spelling.
        QTest::newRow("refunded in capitals") << compra("u", "REEMBOLSADO", local(7, 3), 5) << "Item: PRO MENSAL"
                                              << "Data: 07/03/2026 00:00" << "R$ 5.00" << "REEMBOLSADO" << true << false;
        // The label keeps the way back to the refund dialog's wording after "RECUSADO", since a
        // refused refund can still be managed.
        QTest::newRow("refund refused") << compra("u", "reembolso_recusado", local(7, 3), 1234.5) << "Item: PRO MENSAL"
                                        << "Data: 07/03/2026 00:00" << "R$ 1234.50" << "RECUSADO - GERENCIAR REEMBOLSO" << false << true;
        // Each missing field has its fallback: product "ADDON", time "Data N/D", amount 0.00, and
        // an absent status reads like a paid one.
        QTest::newRow("nothing but the buyer") << QVariantMap{{"usuario_uid", "u"}} << "Item: ADDON" << "Data: Data N/D" << "R$ 0.00"
                                               << "GERENCIAR REEMBOLSO" << false << false;
    }

    void linha()
    {
        QFETCH(QVariantMap, dados);
        // linha() is static and takes the record, the buyer's data and the texts, so it needs
        // neither an app nor a started state.
        const LinhaFinanceira l
            = FinanceViewState::linha(RegistroCompra::fromDocument("x", dados), DadosComprador{"Ana", "ana@x.com"}, AppLocalizations::lookup(u"pt", u"BR"));
        QTEST(l.item, "item");
        QTEST(l.dataTexto, "data");
        QTEST(l.valorTexto, "valor");
        QTEST(l.rotuloStatus, "rotulo");
        QTEST(l.reembolsado, "reembolsado");
        QTEST(l.recusado, "recusado");
        // Without buyer data the row is still waiting for the profile: the name is "..." and the
        // e-mail empty. razaoDeTodos() below waits for exactly this placeholder to go away.
        const LinhaFinanceira pendente = FinanceViewState::linha(RegistroCompra::fromDocument("x", dados), std::nullopt,
                                                                 AppLocalizations::lookup(u"pt", u"BR"));
        QCOMPARE(pendente.nome, QStringLiteral("..."));
        QVERIFY(pendente.email.isEmpty());
    }

    // Without a buyer the database answers the 200 newest records of the period, the end day
    // whole; a removed buyer's rows say so, and each buyer is read once.
    void razaoDeTodos()
    {
        Console c;
        c.gravar("usuarios", {{"nome", "Ana"}, {"email", "ana@obra.com"}}, "uidAna");
        // With the two records after the loop there are 207, seven more than the limit. They lie a
        // minute apart from 1 February; odd numbers belong to Ana, even ones to "sumiu", who has
        // no profile. The newest of them, r204, is therefore a removed buyer's and lands in row 2.
        for (int i = 0; i < 205; ++i)
            c.gravar(RegistroCompra::Colecao, compra(i % 2 ? "uidAna" : "sumiu", "pago", local(1, 2).addSecs(60 * i)), QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0')));
        // These two stand on either side of the end of 5 March, 400 milliseconds apart, for the
        // period query further down.
        c.gravar(RegistroCompra::Colecao, compra("uidAna", "pago", local(5, 3, 23, 59, 59, 600)), "fimDoDia");
        c.gravar(RegistroCompra::Colecao, compra("uidAna", "pago", local(6, 3, 0, 0, 0)), "diaSeguinte");
        auto s = razao(c);
        QTRY_VERIFY(!s->carregando());
        // 200 of the 207 records; the next line shows that the newest ones were kept and not the
        // first written.
        QCOMPARE(s->linhas()->rowCount(), FinanceViewState::LimiteRecentes);
        QCOMPARE(papel(s->linhas(), 0, "id"), QStringLiteral("diaSeguinte"));
        // Records arrive before their buyers' names. A profile read sleeps on the virtual clock,
        // so QTRY_VERIFY alone would wait in vain; rows 0 and 2 are both awaited because their
        // buyers differ.
        QVERIFY(ateQue(c.f.clock, [&] {
            return papel(s->linhas(), 0, "nome") != QLatin1String("...") && papel(s->linhas(), 2, "nome") != QLatin1String("...");
        }));
        QCOMPARE(papel(s->linhas(), 0, "nome"), QStringLiteral("Ana"));
        // A profile that was read and not found is told apart from one still loading: the
        // placeholder gives way to a name of its own and "N/D" for the e-mail.
        QCOMPARE(papel(s->linhas(), 2, "nome"), QStringLiteral("Usuário Removido"));
        QCOMPARE(papel(s->linhas(), 2, "email"), QStringLiteral("N/D"));

        // Drops diaSeguinte and leaves 206 records, still over the limit. The first row must then
        // be fimDoDia; with an end set at 00:00 of the 5th it would be r204 instead.
        s->definirDatas(QDate(2026, 2, 1), QDate(2026, 3, 5));
        QTRY_VERIFY(!s->carregando());
        QCOMPARE(papel(s->linhas(), 0, "id"), QStringLiteral("fimDoDia"));
        QCOMPARE(s->linhas()->rowCount(), FinanceViewState::LimiteRecentes);
        // The start is after the newest record, so the query returns nothing, and without a chosen
        // buyer the empty text speaks of the filter.
        s->definirDatas(QDate(2026, 3, 7), std::nullopt);
        QTRY_VERIFY(s->vazia());
        QCOMPARE(s->textoVazio(), QStringLiteral("Nenhuma transação financeira encontrada para este filtro."));
    }

    void buscaPorEmail_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("semConta");
        QTest::newRow("prefix: first in e-mail order") << "  ANA" << "Ana A" << false;
        // A whole address is a prefix of itself and reaches Ana B, whom the shorter search passes
        // over.
        QTest::newRow("whole address") << "ana.b@obra.com" << "Ana B" << false;
        QTest::newRow("no account") << "zeca" << "" << true;
    }

    // The buyer found by an e-mail prefix, its records only (even outside the 200 newest), and
    // an empty search back to the ledger of all buyers.
    void buscaPorEmail()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, nome);
        QFETCH(bool, semConta);
        Console c;
        // Ana B is written before Ana A, so the order of writing cannot produce the expected name
        // by chance. She is also the one with a plan.
        c.gravar("usuarios", {{"nome", "Ana B"}, {"email", "ana.b@obra.com"}, {"plano", "pro"}}, "uidB");
        c.gravar("usuarios", {{"nome", "Ana A"}, {"email", "ana.a@obra.com"}}, "uidA");
        c.gravar("usuarios", {{"nome", "Bruno"}, {"email", "bruno@obra.com"}}, "uidBruno");
        // One purchase per buyer: three rows in the ledger of all buyers and one after a search,
        // so the counts below tell the two views apart.
        c.gravar(RegistroCompra::Colecao, compra("uidA", "pago", local(1, 1)), "antigaA");
        c.gravar(RegistroCompra::Colecao, compra("uidB", "pago", local(1, 1)), "antigaB");
        c.gravar(RegistroCompra::Colecao, compra("uidBruno", "pago", local(1, 3)), "bruno");
        auto s = razao(c);
        QTRY_VERIFY(!s->carregando());
        QCOMPARE(s->linhas()->rowCount(), 3);
        // The text alone starts nothing in this test; executarBuscaEmail() reads it, so it is set
        // first.
        s->setTextoEmail(digitado);
        emTempoVirtual(c.f.clock, s->executarBuscaEmail());
        QTRY_VERIFY(!s->buscando());
        QCOMPARE(s->semConta(), semConta);
        // After a finished search with text either a buyer is selected or semConta() is set, not
        // both and not neither.
        QCOMPARE(s->compradorSelecionado(), !semConta);
        if (!semConta) {
            QCOMPARE(s->compradorNome(), nome);
            QTRY_VERIFY(!s->carregando());
            QCOMPARE(s->linhas()->rowCount(), 1);
            QCOMPARE(papel(s->linhas(), 0, "uid"), s->compradorUid());
            // Ana A has no "plano" field and is shown as FREE; Ana B's "pro" is shown in capitals.
            QCOMPARE(s->compradorPlano(), nome == QLatin1String("Ana B") ? QStringLiteral("Plano Atual: PRO") : QStringLiteral("Plano Atual: FREE"));
        }
        // Blanks count as an empty search. In the "zeca" row this also checks that the no-account
        // mark is taken back, in the others that the buyer is let go.
        s->setTextoEmail(QStringLiteral("   "));
        emTempoVirtual(c.f.clock, s->executarBuscaEmail());
        QVERIFY(!s->compradorSelecionado());
        QVERIFY(!s->semConta());
        QTRY_VERIFY(!s->carregando());
        QCOMPARE(s->linhas()->rowCount(), 3);
    }

    // A buyer without records shows the buyer's empty text; clearing brings every filter back.
    void compradorSemCompras()
    {
        Console c;
        c.gravar("usuarios", {{"nome", "Ana"}, {"email", "ana@obra.com"}}, "uidAna");
        // Belongs to someone else, so the ledger itself is not empty and the empty list below can
        // come just from the choice of buyer.
        c.gravar(RegistroCompra::Colecao, compra("outro", "reembolsado", local(1, 3)));
        auto s = razao(c);
        s->setTextoEmail(QStringLiteral("ana@"));
        emTempoVirtual(c.f.clock, s->executarBuscaEmail());
        QTRY_VERIFY(s->vazia());
        QCOMPARE(s->textoVazio(), QStringLiteral("Nenhuma fatura registrada para este usuário."));
        // A status is chosen on top of the buyer, so that limparFiltros() has the status, the
        // e-mail text and the buyer to reset; the one row coming back proves the last.
        s->escolherStatus(2);
        s->limparFiltros();
        QCOMPARE(s->statusFiltro(), FiltroFinanceiro::Todos);
        QVERIFY(s->textoEmail().isEmpty());
        QTRY_COMPARE(s->linhas()->rowCount(), 1);
    }


    void totais_data()
    {
        QTest::addColumn<QVariantList>("registros"); // pairs of status ("-": absent) and amount
        QTest::addColumn<double>("bruto");
        QTest::addColumn<double>("reembolsado");
        QTest::addColumn<double>("liquido");
        QTest::newRow("empty") << QVariantList{} << 0.0 << 0.0 << 0.0;
        // Gross counts the refunded sale too: 100 + 40 = 140. The refund is subtracted from it,
        // 140 - 40 = 100. Leaving it out of the gross as well would take it off twice and give 60.
        QTest::newRow("a refund lowers the net once") << QVariantList{"pago", 100.0, "reembolsado", 40.0} << 140.0 << 40.0 << 100.0;
        QTest::newRow("refund refused and absent status are sales")
            << QVariantList{"reembolso_recusado", 10.0, "-", 5.0} << 15.0 << 0.0 << 15.0;
        // Just the exact "reembolsado" is summed as a refund here, so 7.5 stays in the net.
        QTest::newRow("a capital letter is not a refund") << QVariantList{"Reembolsado", 7.5} << 7.5 << 0.0 << 7.5;
    }

    void totais()
    {
        QFETCH(QVariantList, registros);
        QList<RegistroCompra> lista;
        // Takes the flat list two entries at a time, status then amount; the bound i + 1 keeps a
        // lone last entry from being read past the end.
        for (qsizetype i = 0; i + 1 < registros.size(); i += 2)
            lista << RegistroCompra::fromDocument(QString::number(i), compra("u", registros.at(i).toString(), local(1, 3), registros.at(i + 1).toDouble()));
        const AdminFinanceiroPdfService::Totais t = AdminFinanceiroPdfService::totais(lista);
        // The count covers refunded records as well, and is 0 for the empty list.
        QCOMPARE(t.quantidade, int(lista.size()));
        QTEST(t.bruto, "bruto");
        QTEST(t.reembolsado, "reembolsado");
        QTEST(t.liquido, "liquido");
    }

    void textoPeriodo_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("pt");
        QTest::addColumn<QString>("en");
        // The day comes first in both languages; just the words around the dates are translated.
        QTest::newRow("both") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "01/03/2026 - 31/03/2026" << "01/03/2026 - 31/03/2026";
        QTest::newRow("start only") << QDate(2026, 3, 1) << QDate() << "A partir de 01/03/2026" << "From 01/03/2026";
        QTest::newRow("end only") << QDate() << QDate(2026, 3, 31) << "Até 31/03/2026" << "Until 31/03/2026";
        QTest::newRow("neither") << QDate() << QDate() << "Todo o período" << "Entire period";
    }

    void textoPeriodo()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        // The table cannot say "no date" other than with an invalid QDate, while the service
        // expects an empty optional.
        const auto opcional = [](const QDate &d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        QTEST(AdminFinanceiroPdfService::textoPeriodo(AppLocalizations::lookup(u"pt", u"BR"), opcional(inicio), opcional(fim)), "pt");
        QTEST(AdminFinanceiroPdfService::textoPeriodo(AppLocalizations::lookup(u"en", u"US"), opcional(inicio), opcional(fim)), "en");
    }

    void idTransacao_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("id");
        // Exactly 20 characters, the longest id that is printed uncut.
        QTest::newRow("20 characters whole") << QVariantMap{{"payment_intent_id", "pi_34567890123456789"}} << "pi_34567890123456789";
        // One character more and the id is shortened: its first 18 characters stay and three dots
        // follow.
        QTest::newRow("21 characters cut") << QVariantMap{{"payment_intent_id", "pi_345678901234567890"}} << "pi_345678901234567...";
        // The payment intent is preferred, then "id_compra", and with neither the document's own
        // id, so a line of the statement is not left without an id.
        QTest::newRow("store purchase next") << QVariantMap{{"id_compra", "GPA.1"}} << "GPA.1";
        QTest::newRow("the document last") << QVariantMap{} << "docId";
    }

    void idTransacao()
    {
        QFETCH(QVariantMap, dados);
        QTEST(AdminFinanceiroPdfService::idTransacao(RegistroCompra::fromDocument("docId", dados)), "id");
    }

    // The statement's texts: its own heading (no frame's footer), the filter line only with an
    // e-mail, the table's cells; 1000 records say their totals are partial and take several pages.
    void documento()
    {
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        // Record a has no status and prints as "PAGO"; record b has no product and no time and
        // brings out the fallbacks.
        const QList<RegistroCompra> dois{RegistroCompra::fromDocument("a", compra("u", "-", local(2, 3, 9, 30), 99.9)),
                                         RegistroCompra::fromDocument("b", {{"status", "reembolsado"}, {"valor", 10}})};
        // Just the start is given, hence "A partir de". The e-mail is printed with its capitals,
        // as handed over. The texts are then joined with a control character that no text
        // contains, so the no-break spaces can be replaced in one go and the list split again.
        PdfDocument doc = AdminFinanceiroPdfService::montar(pt, dois, QDate(2026, 3, 1), std::nullopt, "Ana@Obra.com", local(5, 3, 8));
        // Money is written with a no-break space after the symbol.
        const QStringList textos = doc.texto().join(QChar(0x1)).replace(QChar(0xA0), QLatin1Char(' ')).split(QChar(0x1));
        // The sums of the two records: gross 99.90 + 10.00 = 109.90, less the refunded 10.00
        // leaves 99.90 net, which is also the amount of record a.
        for (const char *t : {"Extrato Financeiro - Admin", "Gerado em: 05/03/2026 08:00", "Vindral SaaS", "Período: A partir de 01/03/2026",
                                 "Filtro: Ana@Obra.com", "Receita Bruta", "R$ 109,90", "Receita Líquida", "R$ 99,90", "02/03/2026 09:30",
                                 "PRO MENSAL", "PAGO", "REEMBOLSADO", "N/D", "Valor (R$)"})
            QVERIFY2(textos.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " in " + textos.join('|')));
        QVERIFY(doc.montar().startsWith("%PDF"));
        QCOMPARE(doc.paginas(), 1);
        QVERIFY(!AdminFinanceiroPdfService::montar(pt, dois, std::nullopt, std::nullopt, {}, local(5, 3)).texto().join('|').contains("Filtro:"));

        QList<RegistroCompra> mil;
        // Exactly as many records as the service's limit. Reaching it is enough for the notice of
        // partial totals, since a query cut at 1000 cannot tell whether more existed.
        for (int i = 0; i < AdminFinanceiroPdfService::LimiteRegistros; ++i)
            mil << RegistroCompra::fromDocument(QString::number(i), compra("u", "pago", local(1, 3).addSecs(i)));
        PdfDocument longo = AdminFinanceiroPdfService::montar(pt, mil, std::nullopt, std::nullopt, {}, local(5, 3));
        QVERIFY(longo.texto().contains(pt.pdfAdminFinPartial(1000)));
        QVERIFY(!longo.montar().isEmpty());
        // A loose lower bound: more than 20 pages for 1000 records, so that small changes of the
        // layout do not break the test.
        QVERIFY(longo.paginas() > 20);
        // Day and time to the minute; the 3 seconds of 18:40:03 are dropped.
        QCOMPARE(AdminFinanceiroPdfService::nomeArquivo(QDateTime(QDate(2026, 3, 20), QTime(18, 40, 3))),
                 QStringLiteral("Extrato_Admin_20260320_1840.pdf"));
    }

    void exportacao_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("arquivo");
        QTest::newRow("every buyer") << "" << QDate() << QDate() << "✅ PDF gerado com sucesso! (4 registros)" << true;
        // The address is trimmed and lowered before the lookup, and two of the four purchases are
        // Ana's.
        QTest::newRow("exact e-mail, lower-cased") << " ANA@obra.com " << QDate() << QDate() << "✅ PDF gerado com sucesso! (2 registros)"
                                                   << true;
        // The ledger's search would find Ana by this prefix; the export wants the whole address,
        // so that no statement is made for a guessed buyer.
        QTest::newRow("a prefix is no account") << "ana@" << QDate() << QDate()
                                                << "Erro ao exportar: Nenhum usuário encontrado com este e-mail." << false;
        QTest::newRow("nothing in the period") << "" << QDate(2026, 4, 1) << QDate()
                                               << "Erro ao exportar: Nenhum dado encontrado para os filtros selecionados." << false;
        // The two purchases of Ana and the one of 2 March at 23:59:59.600 make three; the one at
        // 00:00 of 3 March is outside.
        QTest::newRow("end day whole, its last second too") << "" << QDate() << QDate(2026, 3, 2)
                                                            << "✅ PDF gerado com sucesso! (3 registros)" << true;
    }

    // From the dialog's request to the saved file, or the failure's red bar; nothing is stored.
    void exportacao()
    {
        QFETCH(QString, email);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, mensagem);
        QFETCH(bool, arquivo);
        Console c;
        c.gravar("usuarios", {{"nome", "Ana"}, {"email", "ana@obra.com"}}, "uidAna");
        c.gravar(RegistroCompra::Colecao, compra("uidAna", "pago", local(1, 3)));
        c.gravar(RegistroCompra::Colecao, compra("uidAna", "reembolsado", local(2, 3)));
        c.gravar(RegistroCompra::Colecao, compra("outro", "pago", local(3, 3)));
        c.gravar(RegistroCompra::Colecao, compra("outro", "pago", local(2, 3, 23, 59, 59, 600)));
        const QString destino = c.f.dir.filePath(QStringLiteral("extrato.pdf"));
        // The answer to the save dialog is queued before the export asks for a place; no real
        // dialog opens.
        c.f.device().fakePicker()->enqueue({destino});
        auto s = razao(c);
        QTRY_VERIFY(!s->carregando());
        // The dialog hands its request back trimmed.
        ExportacaoFinanceiraState dialogo;
        // The row's e-mail passes through the dialog's state and its pedido(), so the blanks are
        // handled on the same path as in the app.
        dialogo.setEmail(email);
        if (inicio.isValid() || fim.isValid())
            dialogo.definirDatas(inicio.isValid() ? std::optional(inicio) : std::nullopt,
                                 fim.isValid() ? std::optional(fim) : std::nullopt);
        emTempoVirtual(c.f.clock, s->processarExportacao(dialogo.pedido()));
        QCOMPARE(c.f.app->messages()->current().text, mensagem);
        // The failing rows must not leave a file behind, not even an empty one.
        QCOMPARE(QFile::exists(destino), arquivo);
        if (arquivo) {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The four bytes that open a PDF show that a document was written, not merely a file
            // created.
            QVERIFY(f.read(4) == "%PDF");
            QVERIFY(c.f.device().fakePicker()->lastSuggestedName().startsWith(QStringLiteral("Extrato_Admin_")));
        }
        // Still the four purchases written above: the export adds no record to the collection and
        // removes none.
        QCOMPARE(await(c.b->adminDb().collection(RegistroCompra::Colecao).get()).docs().size(), 4);
    }

    void tela_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The ledger in the console, in both themes: its rows, the filter panel, named controls and no
    // warning.
    void tela()
    {
        QFETCH(bool, escuro);
        Console c;
        // Set before the scene is loaded, so the first drawing already uses the tested theme.
        c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        c.gravar("usuarios", {{"nome", "Ana"}, {"email", "ana@obra.com"}}, "uidAna");
        c.gravar(RegistroCompra::Colecao, compra("uidAna", "reembolsado", local(2, 3), 49.9));
        c.gravar(RegistroCompra::Colecao, compra("uidAna", "pago", local(1, 3), 99.9));
        auto cena = Scene::load(moduleUrl(u"screens/admin/modules/finance/FinanceView.qml"), {}, QSize(1100, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitFor(QStringLiteral("financeRow1")));
        QVERIFY(cena->waitForText(QStringLiteral("R$ 49.90")));
        QVERIFY(cena->waitForText(QStringLiteral("REEMBOLSADO")));
        // The amount and the status stand at the card's right edge, the buyer's texts fill the rest.
        const QRectF cartao = cena->sceneRect(cena->find(QStringLiteral("financeRow1")));
        const QRectF valor = cena->sceneRect(cena->findText(QStringLiteral("R$ 49.90")));
        // Compares right edges alone, with less than 40 between them; the numbers are printed when
        // it fails.
        QVERIFY2(cartao.right() - valor.right() < 40, qPrintable(QStringLiteral("%1 / %2").arg(valor.right()).arg(cartao.right())));
        QVERIFY(cena->click(QStringLiteral("financeFilterToggle")));
        QVERIFY(cena->waitForText(QStringLiteral("Limpar Filtros")));
        // The text of a date not yet chosen, seen once the panel is open.
        QVERIFY(cena->findText(QStringLiteral("--/--/----")));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);

        // The export dialog is loaded as a scene of its own, by the address the state gives,
        // without going through the console's button. Its title is read from the root's property,
        // not searched for among the drawn texts.
        auto modal = Scene::load(FinanceViewState::exportacaoUrl(), {}, QSize(520, 420));
        QVERIFY2(modal->root(), qPrintable(modal->loadError()));
        QVERIFY(modal->findText(QStringLiteral("Data Início")));
        QCOMPARE(modal->root()->property("titulo").toString(), QStringLiteral("Exportar Contabilidade"));
        QVERIFY(modal->findText(QStringLiteral("GERAR RELATÓRIO PDF")));
        VERIFY_SCENE_NAMED(*modal);
        VERIFY_SCENE_QUIET(*modal);
    }
};

// Writes main() and runs the class. The .moc below is needed because a Q_OBJECT class defined in a
// .cpp file has its generated code included there.
QTEST_MAIN(TestFinanceiroAdmin)
#include "tst_financeiro_admin.moc"
