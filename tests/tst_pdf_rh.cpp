// The payroll documents and the team list read back with poppler: the receipts per paper option (pages, order, the
// cut line, a receipt drawn smaller to fit half a page), the adjustments box, the figure labels
// by pay basis, the header off; the closing with empty and unknown projects, days against hours,
// project and general totals, landscape pages flowing with header and footer; the save step's
// answer and failure.

#include "ServicesTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "pdf/PdfCommons.h"
#include "pdf/RelatorioEquipePdf.h"
#include "pdf/RhPdfService.h"
#include "support/Golden.h"
#include "support/PdfLeitura.h"
#include "utils/CurrencyHelper.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Only "en" and "es" are told apart; any other value, a mistyped one included, gets Brazilian
// Portuguese with no error.
const AppLocalizations &loc(const QByteArray &lingua)
{
    return lingua == "en" ? AppLocalizations::lookup(u"en", u"US")
           : lingua == "es" ? AppLocalizations::lookup(u"es", u"ES")
                            : AppLocalizations::lookup(u"pt", u"BR");
}

// The text of each page, blanks of every kind made one space per run.
QStringList paginas(const QByteArray &pdf, bool layout = false)
{
    // The expected texts hold accents such as "BÔNUS", so UTF-8 is asked for outright instead of
    // leaving the encoding to the tool's default.
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // With -layout the cells of a table row stay on one text line, which equipeColunas needs to
    // find a member's row; the other tests read the text in the tool's plain order.
    if (layout)
        args.append(QStringLiteral("-layout"));
    // The no-break space becomes a plain one, as in dinheiro, so that money texts compare equal.
    // Other blanks and line breaks stay as they came. The form feed is the page separator.
    QStringList p = poppler(QStringLiteral("pdftotext"), args, pdf).replace(QChar(0xA0), QLatin1Char(' ')).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so the split leaves an empty piece after the
    // last page: "A\fB\f" gives A, B and "". One piece at most is dropped, so a blank last page
    // still counts as a page.
    if (!p.isEmpty() && p.last().trimmed().isEmpty())
        p.removeLast();
    return p;
}

// Without a page range pdfinfo gives the size of the first page. If the line is not found the
// result is an empty string, which fails the caller's comparison.
QString tamanhoDaPagina(const QByteArray &pdf)
{
    for (const QString &l : poppler(QStringLiteral("pdfinfo"), {}, pdf).split(QLatin1Char('\n'))) {
        // The label "Page size:" is 10 characters long; simplified() then removes the padding
        // pdfinfo puts before the value.
        if (l.startsWith(QLatin1String("Page size:")))
            return l.mid(10).simplified();
    }
    return {};
}

// Builds the expected amount with the locale of the texts, so a test states a number and not a
// written currency form. The no-break space must be replaced here just as paginas does, or no
// amount would be found.
QString dinheiro(const AppLocalizations &t, double v)
{
    return CurrencyHelper::formatarComLocale(t.localeName(), v).replace(QChar(0xA0), QLatin1Char(' '));
}

// The company name is given in mixed case, while recibosPorPagina looks for "CONSTRUTORA LIMA":
// the header prints it in capitals.
PdfDocument::Cabecalho cabecalho(const QString &badge, const QString &manchete, const QString &subtitulo)
{
    PdfDocument::Cabecalho c;
    c.titulo = badge;
    c.manchete = manchete;
    c.subtitulo = subtitulo;
    c.empresa = QStringLiteral("Construtora Lima");
    c.rodape = QStringLiteral("Construtora Lima");
    return c;
}

// The builders and gerarRecibos are called with the end before the start, while textoPeriodo,
// nomeRecibos and nomeFechamento's callers use natural order. Both are QDateTime, so a swap would
// still compile.
const QDateTime kInicio(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kFim(QDate(2024, 3, 15), QTime(23, 59, 59));

// Makes a payroll line whose gross is days times value, 5 and 150 giving 750. Advances, bonus,
// absences and the deduct flag keep the model's defaults, and the test sets what it needs
// afterwards; fechamento counts on an advance being deducted by default.
FolhaPagamentoModel linha(const QString &nome, const QString &tipo, double dias, double valor)
{
    FolhaPagamentoModel l;
    // The id comes from the name, so two lines with the same name share one id, as the pair in
    // reciboApertado does.
    l.colaboradorId = nome.toLower();
    l.nome = nome;
    l.cargo = QStringLiteral("Pedreiro");
    l.tipo = tipo;
    l.diasTrabalhados = dias;
    l.valorReferencia = valor;
    l.totalBruto = dias * valor;
    l.dataInicio = kInicio;
    l.dataFim = kFim;
    return l;
}

// The header data is passed even when comCabecalho is false, because the receipt itself shows the
// project taken from it: rotulos finds "PROJECT: Obra" with the header off. n, when given,
// receives the number of pages.
QByteArray recibos(const QList<FolhaPagamentoModel> &folhas, bool economizar, bool comCabecalho,
                   const QByteArray &lingua = "pt", int *n = nullptr)
{
    const AppLocalizations &t = loc(lingua);
    return RhPdfService::montarRecibos(cabecalho(t.pdfRhReceiptTitle(), QStringLiteral("Obra"),
                                                 t.pdfRhPeriod(RhPdfService::textoPeriodo(kInicio, kFim))),
                                       economizar, kFim, kInicio, folhas, comCabecalho, t, n);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the one
// it is named after. The tests build a document in memory, read its text back through the poppler
// tools and search it, or compare it with a golden file. No fields are shared, so the tests can
// run alone or in any order.
class TestPdfRh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pages per paper option with an odd count: names in list order, the cut line between two
    // receipts of a page, the footer of each receipt with the header on.
    void recibosPorPagina_data()
    {
        // QFETCH looks a column up by name and type at run time, so both must match in the test
        // below; the compiler does not check it.
        QTest::addColumn<bool>("economizar");
        QTest::addColumn<bool>("comCabecalho");
        QTest::addColumn<QList<QStringList>>("nomes");
        // The outer list is the pages and the inner one the receipts on a page. Names are in
        // capitals because the receipt prints them so. Three receipts at two a page need two
        // pages, the last one half filled.
        const QList<QStringList> umPorPagina{{"ANA"}, {"BRUNO"}, {"CARLA"}};
        const QList<QStringList> doisPorPagina{{"ANA", "BRUNO"}, {"CARLA"}};
        QTest::newRow("one a page, header") << false << true << umPorPagina;
        QTest::newRow("one a page, no header") << false << false << umPorPagina;
        QTest::newRow("two a page, header") << true << true << doisPorPagina;
        QTest::newRow("two a page, no header") << true << false << doisPorPagina;
    }
    void recibosPorPagina()
    {
        QFETCH(bool, economizar);
        QFETCH(bool, comCabecalho);
        QFETCH(QList<QStringList>, nomes);
        const QList<FolhaPagamentoModel> folhas{linha("Ana", "diaria", 5, 150), linha("Bruno", "diaria", 4, 150),
                                                linha("Carla", "diaria", 3, 150)};
        int n = 0;
        const QStringList p = paginas(recibos(folhas, economizar, comCabecalho, "pt", &n));
        // The count handed back by the service and the pages poppler finds are checked apart, so a
        // wrong count is caught even when the drawing is right.
        QCOMPARE(n, int(nomes.size()));
        QCOMPARE(p.size(), nomes.size());
        for (int i = 0; i < p.size(); ++i) {
            const QStringList esperado = nomes.at(i);
            // Starts again on each page. The first place of each name must come after that of the
            // name before it, which proves the order from top to bottom.
            qsizetype ultimo = -1;
            for (const QString &nome : esperado) {
                // Each name twice: the figures box and the signature caption.
                QCOMPARE(p.at(i).count(nome), 2);
                const qsizetype onde = p.at(i).indexOf(nome);
                QVERIFY2(onde > ultimo, qPrintable(nome));
                ultimo = onde;
            }
            // The cut line belongs between two receipts, so page 2 with CARLA alone must not have
            // it.
            QCOMPARE(p.at(i).contains(QStringLiteral("CORTAR AQUI")), esperado.size() == 2);
            QCOMPARE(p.at(i).count(QStringLiteral("LÍQUIDO A RECEBER")), esperado.size());
            const QString rodape = QStringLiteral("Página %1 de %2").arg(i + 1).arg(nomes.size());
            // The footer belongs to the receipt and not to the page: with the header on, a page of
            // two receipts reads "Página 1 de 2" twice, and with it off not at all.
            QCOMPARE(p.at(i).count(rodape), comCabecalho ? esperado.size() : 0);
            QCOMPARE(p.at(i).count(QStringLiteral("CONSTRUTORA LIMA")) > 0, comCabecalho);
        }
    }

    // One receipt with the header, word for word.
    void reciboCompleto()
    {
        // Both adjustments are set so that the golden text covers them: a gross of 750, an advance
        // of 200 and a bonus of 150.
        FolhaPagamentoModel l = linha("Ana Souza", "diaria", 5, 150);
        l.adiantamentos = 200;
        l.bonus = 150;
        // Pages are joined with the form feed again, so a change in where a page breaks shows in
        // the golden comparison.
        const QString texto = paginas(recibos({l}, false, true)).join(QLatin1Char('\f'));
        const QString diff = compareWithGolden(QStringLiteral("pdf_rh_recibo.txt"), texto);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The adjustments box: which texts, and the net amount.
    void ajustes_data()
    {
        QTest::addColumn<double>("adiantamentos");
        QTest::addColumn<bool>("descontar");
        QTest::addColumn<double>("bonus");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        QTest::addColumn<double>("liquido");
        const QString vale = QStringLiteral("(-) ADIANTAMENTOS");
        const QString abonado = QStringLiteral("(INFO) VALES ABONADOS");
        const QString bonus = QStringLiteral("(+) BÔNUS");
        QTest::newRow("advance deducted") << 200.0 << true << 0.0 << QStringList{vale} << QStringList{abonado, bonus} << 550.0;
        // A forgiven advance changes the label and leaves the net at the gross, 750; deducted, the
        // same 200 gives 550.
        QTest::newRow("advance forgiven") << 200.0 << false << 0.0 << QStringList{abonado} << QStringList{vale, bonus} << 750.0;
        QTest::newRow("nothing") << 0.0 << true << 0.0 << QStringList{} << QStringList{vale, abonado, bonus} << 750.0;
        QTest::newRow("bonus only") << 0.0 << true << 150.0 << QStringList{bonus} << QStringList{vale, abonado} << 900.0;
        QTest::newRow("both") << 100.0 << true << 50.0 << QStringList{vale, bonus} << QStringList{abonado} << 700.0;
        // The bonus still enters the sum, 750 - 50 = 700, though its line is not printed.
        QTest::newRow("negative bonus not shown") << 0.0 << true << -50.0 << QStringList{} << QStringList{bonus} << 700.0;
    }
    void ajustes()
    {
        QFETCH(double, adiantamentos);
        QFETCH(bool, descontar);
        QFETCH(double, bonus);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        QFETCH(double, liquido);
        // The gross is 750 in every row, and each expected net starts from it.
        FolhaPagamentoModel l = linha("Ana", "diaria", 5, 150);
        l.adiantamentos = adiantamentos;
        l.descontarVale = descontar;
        l.bonus = bonus;
        const QString p = paginas(recibos({l}, false, false)).join(QString());
        for (const QString &s : presentes)
            QVERIFY2(p.contains(s), qPrintable(s));
        for (const QString &s : ausentes)
            QVERIFY2(!p.contains(s), qPrintable(s));
        QVERIFY2(p.contains(dinheiro(loc("pt"), liquido)), qPrintable(p));
    }

    // The figure labels by pay basis and language; the value of the first figure always with a
    // fractional part.
    void rotulos_data()
    {
        QTest::addColumn<QByteArray>("lingua");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("dias");
        QTest::addColumn<QStringList>("textos");
        // The first figure keeps a decimal point in Portuguese too ("7.5", not "7,5"); amounts of
        // money do follow the locale.
        QTest::newRow("hourly") << QByteArray("pt") << "porHora" << 7.5 << QStringList{"Horas Trabalhadas", "Valor / Hora", "7.5"};
        QTest::newRow("monthly") << QByteArray("pt") << "mensal" << 1.0 << QStringList{"Período Integral (Mês):", "Salário Base", "1.0"};
        QTest::newRow("task") << QByteArray("pt") << "empreitada" << 1.0 << QStringList{"Contrato (Empreitada):", "Valor Fixo"};
        QTest::newRow("daily") << QByteArray("pt") << "diaria" << 5.0 << QStringList{"DIAS TRABALHADOS", "VALOR DIÁRIA", "5.0"};
        // A pay basis the service does not know falls back to the labels of the daily one.
        QTest::newRow("unknown basis") << QByteArray("pt") << "semanal" << 2.0 << QStringList{"DIAS TRABALHADOS", "2.0"};
        // "Valor / Hora" is expected in the English receipt as well: some labels are the same in
        // every language while others, such as "Hours Worked", are translated.
        QTest::newRow("hourly, English") << QByteArray("en") << "porHora" << 7.5
                                         << QStringList{"Hours Worked", "Valor / Hora", "PROJECT: Obra | PERIOD: 01/03/2024 - 15/03/2024"};
        QTest::newRow("monthly, Spanish") << QByteArray("es") << "mensal" << 1.0 << QStringList{"Salário Base", "OBRA: Obra"};
    }
    void rotulos()
    {
        QFETCH(QByteArray, lingua);
        QFETCH(QString, tipo);
        QFETCH(double, dias);
        QFETCH(QStringList, textos);
        FolhaPagamentoModel l = linha("Ana", tipo, dias, 30);
        const QString p = paginas(recibos({l}, false, false, lingua)).join(QString());
        for (const QString &s : textos)
            QVERIFY2(p.contains(s), qPrintable(s + QStringLiteral(" in ") + p));
        // The reference value is formatted by the language of the row, so this also checks that
        // the amounts follow the receipt's locale.
        QVERIFY(p.contains(dinheiro(loc(lingua), 30)));
    }

    // A receipt with a long declaration in half a page with the header does not fit: it is drawn
    // smaller, whole, and the document is made.
    void reciboApertado()
    {
        FolhaPagamentoModel a = linha("Ana", "diaria", 5, 150);
        a.adiantamentos = 100;
        a.bonus = 20;
        // Two receipts a page with the header on is the tightest setting. Advance and bonus are
        // both set, so the adjustments box takes its room too.
        const QStringList p = paginas(recibos({a, a}, true, true));
        QCOMPARE(p.size(), 1);
        // The net amount, the footer and the declaration are each counted twice, which shows that
        // neither receipt lost its lower part when shrunk.
        QCOMPARE(p.first().count(QStringLiteral("LÍQUIDO A RECEBER")), 2);
        QCOMPARE(p.first().count(QStringLiteral("Página 1 de 1")), 2);
        QCOMPARE(p.first().count(QStringLiteral("dando plena e geral")), 2);
    }

    // The save step: its name (the project and the period), a cancelled dialog, a failure carried as the generic save text.
    void salvarRecibos_data()
    {
        QTest::addColumn<int>("resposta"); // 0 cancel, 1 written, 2 fails
        QTest::newRow("cancelled") << 0;
        QTest::newRow("written") << 1;
        QTest::newRow("fails") << 2;
    }
    void salvarRecibos()
    {
        QFETCH(int, resposta);
        PdfHost host;
        // The locale of the host picks the language of the failure text expected at the end.
        host.localeName = QStringLiteral("pt_BR");
        QString nome;
        QByteArray bytes;
        // This stands in for the save dialog. The locals are captured by reference, which holds
        // because await finishes the task before they go out of scope. The closure is kept by
        // host, which also outlives the task, as a coroutine lambda needs for its captures.
        host.salvarEAbrir = [&, resposta](QByteArray b, QString n, QString) -> QCoro::Task<bool> {
            nome = n;
            bytes = b;
            // Thrown inside the coroutine, the exception is kept in the task and comes out where
            // the service awaits it, not at the call.
            if (resposta == 2)
                throw std::runtime_error("disco cheio");
            co_return resposta == 1;
        };
        bool escrito = false;
        QString falha;
        // A cancelled dialog is an ordinary false, and only a failed save throws. Keeping both
        // results in variables lets the same checks run for the three rows.
        try {
            escrito = await(RhPdfService::gerarRecibos(host, false, kFim, kInicio, {linha("Ana", "diaria", 1, 1)}, false,
                                                       QStringLiteral("Edifício Aurora")));
        } catch (const std::exception &e) {
            falha = QString::fromUtf8(e.what());
        }
        // The name was noted before the answer was given, so it is checked in all three rows. The
        // space becomes an underscore and the accent stays.
        QCOMPARE(nome, QStringLiteral("Recibos_Edifício_Aurora_20240301_20240315.pdf"));
        // A project name of blanks alone is replaced by "Obra", so the file name has no empty
        // part.
        QCOMPARE(RhPdfService::nomeRecibos(QStringLiteral(" "), kInicio, kFim), QStringLiteral("Recibos_Obra_20240301_20240315.pdf"));
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(escrito, resposta == 1);
        // The service puts its own text before the cause, and the cause itself must not be lost.
        QCOMPARE(falha, resposta == 2 ? QStringLiteral("Erro ao salvar arquivo: disco cheio") : QString());
    }

    // The closing: blocks in the map's order, an empty project left out, an unknown one titled,
    // days against hours, absences and totals; word for word against the golden file.
    void fechamento()
    {
        const AppLocalizations &t = loc("pt");
        FolhaPagamentoModel horista = linha("Bia", "porHora", 7.5, 20);
        FolhaPagamentoModel diarista = linha("Caio", "diaria", 5, 150);
        diarista.faltas = 2;
        diarista.adiantamentos = 100;
        diarista.bonus = 50;
        // Maps a date to an amount, in days for Caio and in hours for Bia. Caio's entries add up
        // to 2.5 while his line says 5 days; the totals expected below follow the line (750), not
        // this map.
        diarista.presencaPorDia = {{QDate(2024, 3, 4), 1.0}, {QDate(2024, 3, 5), 0.5}, {QDate(2024, 3, 12), 1.0}};
        horista.presencaPorDia = {{QDate(2024, 3, 6), 7.5}};
        FolhaPagamentoModel outro = linha("Duda", "mensal", 1, 3000);
        outro.descontarVale = false;
        outro.adiantamentos = 100;
        outro.bonus = 50;
        // The three entries cover the three cases: "o1" has lines and a name, "vazia" has a name
        // but no lines, "sumida" has lines but no name in the map below.
        const RhPdfService::FolhaPorObra folhas{{"o1", {horista, diarista}}, {"vazia", {}}, {"sumida", {outro}}};
        const QHash<QString, QString> nomes{{"o1", "Edifício Aurora"}, {"vazia", "Casa Azul"}};
        const PdfDocument doc = RhPdfService::montarFechamentoGeral(
            cabecalho(t.pdfRhClosingTitle(), t.pdfRhClosingSubtitle(), t.pdfRhPeriod(RhPdfService::textoPeriodo(kInicio, kFim))),
            folhas, kFim, kInicio, nomes, t);
        const QByteArray pdf = doc.montar();
        QCOMPARE(tamanhoDaPagina(pdf), QStringLiteral("842 x 595 pts (A4)")); // landscape
        const QString texto = paginas(pdf).join(QLatin1Char('\f'));
        // Project titles are printed in capitals, so the search must be too; "Casa Azul" as
        // written would never be found, even if the block were there.
        QVERIFY(!texto.contains(QStringLiteral("CASA AZUL")));
        QVERIFY(texto.contains(QStringLiteral("OBRA DESCONHECIDA")));
        // Caio: 750 - 100 + 50; Duda: 3000 + 50 (advance forgiven); Bia: 150.
        QVERIFY(texto.contains(t.pdfRhProjectTotal(dinheiro(t, 850))));
        QVERIFY(texto.contains(t.pdfRhProjectTotal(dinheiro(t, 3050))));
        // The general total adds up the projects: 850 + 3050 = 3900.
        QVERIFY(texto.contains(dinheiro(t, 3900)));
        const QString diff = compareWithGolden(QStringLiteral("pdf_rh_fechamento.txt"), texto);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // Day and number texts of the columns.
    void numeros_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("dias");
        QTest::addColumn<QString>("fracao");
        QTest::newRow("whole") << 5.0 << "5" << "5.0";
        QTest::newRow("half") << 4.5 << "4.5" << "4.5";
        QTest::newRow("zero") << 0.0 << "0" << "0.0";
        // textoDias rounds to one decimal and drops a zero fraction (5.0 gives "5").
        // numeroComFracao keeps all the digits of the double and adds ".0" to a whole number.
        QTest::newRow("thirds") << 10.0 / 3 << "3.3" << "3.3333333333333335";
    }
    void numeros()
    {
        QFETCH(double, valor);
        QFETCH(QString, dias);
        QFETCH(QString, fracao);
        QCOMPARE(RhPdfService::textoDias(valor), dias);
        QCOMPARE(RhPdfService::numeroComFracao(valor), fracao);
    }

    // No project with lines: only the rule and a general total of 0; the proposed name by day.
    void fechamentoVazio()
    {
        const AppLocalizations &t = loc("pt");
        // The projects are listed but hold no lines, which must look the same as having nothing to
        // show: no titles and no tables.
        const PdfDocument doc = RhPdfService::montarFechamentoGeral(cabecalho("F", "V", "P"), {{"a", {}}, {"b", {}}}, kFim,
                                                                    kInicio, {}, t);
        const QStringList p = paginas(doc.montar());
        QCOMPARE(p.size(), 1);
        QVERIFY(p.first().contains(t.pdfRhGeneralTotal()));
        QVERIFY(p.first().contains(dinheiro(t, 0)));
        // The employee column's head stands for the whole table; if it is missing, no table was
        // drawn.
        QVERIFY(!p.first().contains(t.pdfRhColEmployee()));
        QCOMPARE(RhPdfService::nomeFechamento(QDateTime(QDate(2025, 3, 5), QTime(9, 0))),
                 QStringLiteral("Fechamento_Geral_20250305.pdf"));
    }

    // A long closing flows over landscape pages, each with the header, the table's head and the
    // footer.
    void fechamentoLongo()
    {
        const AppLocalizations &t = loc("en");
        RhPdfService::FolhaPorObra folhas;
        QHash<QString, QString> nomes;
        // Three projects of 30 lines each, 90 rows, are enough to make a table break across pages.
        for (int o = 0; o < 3; ++o) {
            QList<FolhaPagamentoModel> linhas;
            for (int i = 0; i < 30; ++i) {
                // The number is padded to two digits, "Colaborador 07", so that no name is the
                // beginning of another.
                FolhaPagamentoModel l = linha(QStringLiteral("Colaborador %1").arg(i, 2, 10, QLatin1Char('0')), "diaria", 5, 100);
                l.presencaPorDia = {{QDate(2024, 3, 4), 1.0}, {QDate(2024, 3, 11), 1.0}};
                linhas.append(l);
            }
            folhas.append({QStringLiteral("o%1").arg(o), linhas});
            nomes.insert(QStringLiteral("o%1").arg(o), QStringLiteral("Obra %1").arg(o));
        }
        const PdfDocument doc = RhPdfService::montarFechamentoGeral(
            cabecalho(t.pdfRhClosingTitle(), t.pdfRhClosingSubtitle(), QStringLiteral("P")), folhas, kFim, kInicio, nomes, t);
        const QStringList p = paginas(doc.montar());
        QVERIFY(p.size() > 3);
        // The document's own page count, set against what poppler reads, must agree, since the
        // footer's "de N" is checked against the latter.
        QCOMPARE(p.size(), doc.paginas());
        for (int i = 0; i < p.size(); ++i) {
            QVERIFY(p.at(i).contains(t.pdfRhClosingTitle().toUpper()));
            // The footer is in Portuguese although the texts of this closing are English.
            QVERIFY(p.at(i).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(p.size())));
            // A page that holds rows of a table repeats its head and names the project the rows
            // are of: its section's title, or, where the table goes on, the title continued.
            if (p.at(i).contains(QStringLiteral("Colaborador "))) {
                QVERIFY(p.at(i).contains(t.pdfRhColEmployee()));
                QVERIFY(p.at(i).contains(t.pdfRhColDays()));
                // Matches the capitalised titles "OBRA 0" to "OBRA 2", whether first or continued.
                static const QRegularExpression projeto(QStringLiteral("OBRA \\d"));
                QVERIFY2(p.at(i).contains(projeto), qPrintable(p.at(i)));
            }
        }
        // The loop above accepts a first title as well as a continued one, so this makes sure that
        // the continued form really appears, for the first project at least.
        bool continuada = false;
        for (const QString &pagina : p)
            continuada = continuada || pagina.contains(t.pdfRhProjectContinued(QStringLiteral("Obra 0")).toUpper());
        QVERIFY(continuada);
        // 3 projects of 30 lines at 5 x 100 = 500 give 45000, and the general total must close the
        // last page.
        QVERIFY(p.last().contains(dinheiro(t, 3 * 30 * 500)));
    }

    // The team list: columns by the fields chosen, heads in the interface's language, cells the
    // same in every language.
    void equipeColunas_data()
    {
        QTest::addColumn<QByteArray>("lingua");
        // Fields travel as numbers and are cast to Campo below, so these lists depend on the order
        // of that enum: 0 name, 1 CPF, 2 role, 3 bond, 4 Pix key.
        QTest::addColumn<QList<int>>("campos");
        QTest::addColumn<QStringList>("cabecas");
        QTest::addColumn<QStringList>("celulas");
        const QList<int> padrao{0, 1, 2};
        const QList<int> todos{0, 1, 2, 3, 4};
        QTest::newRow("defaults, pt") << QByteArray("pt") << padrao << QStringList{"Nome", "CPF", "Cargo"}
                                      << QStringList{"Ana Lima", "111.222.333-44", "Pedreira"};
        QTest::newRow("all, en") << QByteArray("en") << todos << QStringList{"Name", "Role", "Bond", "Pix"}
                                 << QStringList{"CLT", "Autônomo", "ana@pix", "-"};
        QTest::newRow("all, es") << QByteArray("es") << todos << QStringList{"Nombre", "Cargo"} << QStringList{"CLT", "Autônomo", "-"};
    }
    void equipeColunas()
    {
        QFETCH(QByteArray, lingua);
        QFETCH(QList<int>, campos);
        QFETCH(QStringList, cabecas);
        QFETCH(QStringList, celulas);
        const AppLocalizations &t = loc(lingua);
        Colaborador ana;
        ana.nome = QStringLiteral("Ana Lima");
        ana.cpf = QStringLiteral("111.222.333-44");
        ana.cargo = QStringLiteral("Pedreira");
        ana.vinculo = TipoVinculo::carteiraAssinada;
        ana.chavePix = QStringLiteral("ana@pix");
        // Beto has no CPF, Pix key or bond set. He is the source of the "-" cells and of
        // "Autônomo", the bond a member has by default.
        Colaborador beto;
        beto.nome = QStringLiteral("Beto");
        beto.cargo = QStringLiteral("Servente");
        QList<RelatorioEquipePdf::Campo> escolhidos;
        for (int c : campos)
            escolhidos.append(RelatorioEquipePdf::Campo(c));
        QStringList esperadas;
        for (RelatorioEquipePdf::Campo c : escolhidos)
            esperadas.append(RelatorioEquipePdf::rotulo(c, t));
        // Layout mode is needed here: the check of Ana's row below works on a single text line.
        const QString p = paginas(RelatorioEquipePdf::montar(cabecalho("Relatório de Equipe", "Lista de Colaboradores e Prestadores",
                                                                        "Emitido em 15/03/2024"),
                                                              {ana, beto}, escolhidos, t)
                                      .montar(),
                                  true)
                              .join(QString());
        for (const QString &s : cabecas + celulas)
            QVERIFY2(p.contains(s), qPrintable(s + " in " + p));
        // Ana's row holds her cells in the fields' fixed order.
        QString linhaAna;
        for (const QString &l : p.split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("Ana Lima")))
                linhaAna = l;
        qsizetype onde = -1;
        for (RelatorioEquipePdf::Campo c : escolhidos) {
            // Each search starts just after the place of the cell before, so a cell that is
            // missing (-1) or stands to the left fails the check.
            const qsizetype i = linhaAna.indexOf(RelatorioEquipePdf::celula(ana, c), onde + 1);
            QVERIFY2(i > onde, qPrintable(linhaAna));
            onde = i;
        }
        // Only the first word of each head is looked for, so a head wrapped onto a second line
        // still passes.
        for (const QString &s : esperadas)
            QVERIFY2(p.simplified().contains(s.section(QLatin1Char(' '), 0, 0)), qPrintable(s));
        // The bond text may appear only when its column was chosen, which shows that fields left
        // out are not drawn.
        QCOMPARE(p.contains(QStringLiteral("Autônomo")), campos.contains(3));
        QVERIFY(p.contains(QStringLiteral("RELATÓRIO DE EQUIPE")));
    }

    // Forty members fill more than one page: the header on the first only, the footer on each.
    void equipeLonga()
    {
        QList<Colaborador> membros;
        for (int i = 0; i < 40; ++i) {
            Colaborador c;
            c.nome = QStringLiteral("Membro %1").arg(i, 2, 10, QLatin1Char('0'));
            c.cargo = QStringLiteral("Servente");
            membros.append(c);
        }
        const PdfDocument doc = RelatorioEquipePdf::montar(cabecalho("Relatório de Equipe", "Lista de Colaboradores e Prestadores", "E"),
                                                           membros, {RelatorioEquipePdf::Campo::nome}, loc("pt"));
        const QStringList p = paginas(doc.montar());
        QVERIFY(p.size() > 1);
        for (int i = 0; i < p.size(); ++i) {
            // The subtitle stands for the header. Unlike the closing, which repeats its header on
            // every page, the list has it on page one alone.
            QCOMPARE(p.at(i).contains(QStringLiteral("Lista de Colaboradores e Prestadores")), i == 0);
            QVERIFY(p.at(i).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(p.size())));
        }
        // The last member being on the last page shows that the flow did not stop early.
        QVERIFY(p.last().contains(QStringLiteral("Membro 39")));
        // The time is cut to the minute: 09:05:42 gives "0905".
        QCOMPARE(RelatorioEquipePdf::nomeSugerido(QDateTime(QDate(2026, 3, 20), QTime(9, 5, 42))),
                 QStringLiteral("Equipe_Vindral_20260320_0905.pdf"));
    }

    // With every field chosen, a Pix key written as an e-mail (or a long key) stays whole on its
    // line: the columns share the width by what they hold, not cutting a word while words fit.
    void equipeChavePixInteira()
    {
        QList<Colaborador> membros;
        // Three shapes of key: a short e-mail, a long one with dots, and a random key whose
        // hyphens are tempting places to break a line.
        const QStringList chaves{QStringLiteral("pix0@exemplo.com"), QStringLiteral("financeiro.obras@construtoralima.com.br"),
                                 QStringLiteral("123e4567-e89b-12d3-a456-426614174000")};
        for (const QString &chave : chaves) {
            Colaborador c;
            c.nome = QStringLiteral("Maria Aparecida dos Santos");
            c.cpf = QStringLiteral("111.222.333-44");
            c.cargo = QStringLiteral("Mestre de Obras");
            c.chavePix = chave;
            membros.append(c);
        }
        const PdfDocument doc = RelatorioEquipePdf::montar(cabecalho("Relatório de Equipe", "Lista de Colaboradores e Prestadores", "E"),
                                                           membros, RelatorioEquipePdf::todosOsCampos(), loc("pt"));
        const QString texto = paginas(doc.montar()).join(QString());
        // A key broken over two lines would have a line break inside it in the text, and the
        // search for the whole key would fail.
        for (const QString &chave : chaves)
            QVERIFY2(texto.contains(chave), qPrintable(texto));
    }

    // The receipts' text gives back what was written, whatever the script (the receipts are drawn
    // apart from the page flow).
    void recibosTextoCopiavel()
    {
        // Mixes Chinese, right-to-left Arabic and an emoji outside the basic plane, so one name
        // needs several fonts and both directions.
        FolhaPagamentoModel l = linha(QString::fromUtf8("工人 محمد: 🧱"), "diaria", 5, 100);
        const QString texto = paginas(recibos({l}, false, true)).join(QString());
        QString semMarcas = texto;
        // pdftotext puts direction marks (U+202A to U+202C) around right-to-left text, and the
        // spacing between runs can vary. Both are removed, so the expected name is written without
        // spaces, and what is left to check is the characters and their logical order.
        semMarcas.remove(QChar(0x202A)).remove(QChar(0x202B)).remove(QChar(0x202C)).remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(semMarcas.contains(QString::fromUtf8("工人محمد:🧱")), qPrintable(texto));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it, or
// the test would not link.
QTEST_MAIN(TestPdfRh)
#include "tst_pdf_rh.moc"
