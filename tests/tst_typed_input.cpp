// What a user types in a field and the application reads as a value: dates typed as day, month
// and year, and quantities written with the marks of the interface language, read alike in every
// field that takes one.

#include "utils/EntradaDigitada.h"

#include <QTest>

#include <cmath>

using namespace vindral;

// Two table-driven tests: each _data method fills the rows, and Qt Test runs the method of the
// same name once per row. The readers refuse a text by returning an empty optional, which the
// tests turn into a marker that accepted text cannot give: an invalid QDate for a date, -1 for a
// quantity, since a typed sign is itself refused.
class TestTypedInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A date that does not exist is refused, never moved to another day.
    void dataDigitada_data()
    {
        // QFETCH finds columns by these names and types, so a renamed column must be renamed in
        // the test method too.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("mesPrimeiro");
        QTest::addColumn<QDate>("data"); // invalid: refused
        QTest::newRow("a day") << "05/03/2025" << false << QDate(2025, 3, 5);
        QTest::newRow("month first") << "06/30/2027" << true << QDate(2027, 6, 30);
        // Read day first, 30 would be the month, so the text is refused and the two parts are not
        // swapped to make it fit.
        QTest::newRow("month first typed day first") << "06/30/2027" << false << QDate();
        QTest::newRow("one digit, blanks around") << " 5/3/2025 " << false << QDate(2025, 3, 5);
        QTest::newRow("31 February") << "31/02/2025" << false << QDate();
        QTest::newRow("29 February of a leap year") << "29/02/2028" << false << QDate(2028, 2, 29);
        QTest::newRow("29 February of a common year") << "29/02/2027" << false << QDate();
        QTest::newRow("day 0") << "00/01/2025" << false << QDate();
        QTest::newRow("month 13") << "15/13/2025" << false << QDate();
        QTest::newRow("month and year only") << "12/2025" << false << QDate();
        QTest::newRow("a year of two digits") << "05/03/25" << false << QDate();
        QTest::newRow("four parts") << "1/1/2025/1" << false << QDate();
        QTest::newRow("a sign") << "+5/03/2025" << false << QDate();
        QTest::newRow("letters") << "aa/bb/cccc" << false << QDate();
        // Arabic-Indic digits count as digits in Unicode, so a test such as QChar::isDigit would
        // let them through.
        QTest::newRow("other digits") << "٠٥/٠٣/٢٠٢٥" << false << QDate();
        QTest::newRow("empty") << "" << false << QDate();
    }

    void dataDigitada()
    {
        QFETCH(QString, texto);
        QFETCH(bool, mesPrimeiro);
        QFETCH(QDate, data);
        const OrdemData ordem = mesPrimeiro ? OrdemData::MesDiaAno : OrdemData::DiaMesAno;
        QCOMPARE(lerDataDigitada(texto, ordem).value_or(QDate()), data);
    }

    // A quantity reads by the language's marks; one mark alone that does not is the decimal
    // mark; anything else is refused (never 0).
    void numeroDigitado_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor"); // -1: refused
        QTest::newRow("en grouped") << "en_US" << "1,200.5" << 1200.5;
        // Three digits follow the comma, so it groups: 1200. In "2,5" only one digit follows, so
        // the same mark is read as the decimal one.
        QTest::newRow("en thousands") << "en_US" << "1,200" << 1200.0;
        QTest::newRow("en plain") << "en_US" << "1200.5" << 1200.5;
        QTest::newRow("en a lone comma") << "en_US" << "2,5" << 2.5;
        QTest::newRow("en a lone point") << "en_US" << "1.500" << 1.5;
        // With two different marks the lone-mark rule cannot apply, and English order has the
        // comma before the point.
        QTest::newRow("en Portuguese grouping") << "en_US" << "1.234,5" << -1.0;
        QTest::newRow("pt grouped") << "pt_BR" << "1.234,5" << 1234.5;
        QTest::newRow("pt thousands") << "pt_BR" << "1.500" << 1500.0;
        QTest::newRow("pt a lone point") << "pt_BR" << "2.5" << 2.5;
        QTest::newRow("pt the caption's example") << "pt_BR" << "150.00" << 150.0;
        QTest::newRow("pt English grouping") << "pt_BR" << "1,200.5" << -1.0;
        QTest::newRow("pt millions") << "pt_BR" << "1.500.000" << 1500000.0;
        // Three digits after the point would make a group in pt_BR, giving 375, but a group cannot
        // follow a lone 0.
        QTest::newRow("pt a point after 0 is decimal") << "pt_BR" << "0.375" << 0.375;
        QTest::newRow("pt_PT blank groups") << "pt_PT" << "1 250,5" << 1250.5;
        QTest::newRow("es grouped") << "es_ES" << "1.500,50" << 1500.5;
        QTest::newRow("no catalogue yet") << "" << "2,5" << 2.5;
        QTest::newRow("decimals only") << "pt_BR" << ",5" << 0.5;
        QTest::newRow("a mark at the end, still being typed") << "pt_BR" << "5," << 5.0;
        QTest::newRow("a mark alone") << "pt_BR" << "," << -1.0;
        // Two points cannot both be decimal marks, and the middle group has two digits where three
        // are needed.
        QTest::newRow("a group of two") << "pt_BR" << "1.50.000" << -1.0;
        QTest::newRow("two commas") << "pt_BR" << "1,2,3" << -1.0;
        QTest::newRow("a sign") << "pt_BR" << "-5" << -1.0;
        // The value is also beyond the range of a double, so a lenient reader could return
        // infinity.
        QTest::newRow("an exponent") << "en_US" << "1e400" << -1.0;
        QTest::newRow("letters") << "pt_BR" << "3 medidas" << -1.0;
        QTest::newRow("empty") << "pt_BR" << "  " << -1.0;
    }

    void numeroDigitado()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(double, valor);
        const std::optional<double> lido = lerNumeroDigitado(texto, locale);
        // The round trip below runs for accepted text only and keeps two decimals: 0.375 becomes
        // round(37.5) / 100 = 0.38, not 0.375.
        QCOMPARE(lido.value_or(-1.0), valor);
        // What a field is filled with reads back.
        if (lido)
            QCOMPARE(lerNumeroDigitado(textoNumeroDigitado(*lido, 2, locale), locale), std::optional<double>(std::round(*lido * 100) / 100));
    }
};

QTEST_GUILESS_MAIN(TestTypedInput)
#include "tst_typed_input.moc"
