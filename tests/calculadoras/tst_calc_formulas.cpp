// The material calculators' computations, without QML: for each form a table of cases worked by
// hand from its formulas (the worked examples among them), in the metric and imperial systems,
// each line's text and tip in Portuguese, English and Spanish; and the conventions they share
// (reading a typed number, counts rounded up, amounts with fixed decimals, the loss label).

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/forms/CalcAlvenariaFormState.h"
#include "screens/calculadoras/forms/CalcConcretoFormState.h"
#include "screens/calculadoras/forms/CalcDrywallFormState.h"
#include "screens/calculadoras/forms/CalcPinturaFormState.h"
#include "screens/calculadoras/forms/CalcPisoFormState.h"
#include "screens/calculadoras/forms/CalcRebocoFormState.h"
#include "screens/calculadoras/widgets/CalcComponents.h"

#include <QTest>

#include <initializer_list>
#include <utility>

using namespace vindral;

// Checks six calculator functions and the CalcComponents helpers they share by comparing the texts
// they return with tables of expected texts. A slot ending in _data declares typed columns and
// adds named rows. Qt Test then runs the slot with the matching name once per row, and that slot
// fetches the columns, calls the function under test and compares. Entries start from a padrao
// default and are varied by com, medindo and semPerda, which return changed copies, so one row
// cannot affect another. The metatype declarations let the entry structs travel through QFETCH,
// which needs the column names and types to match exactly.
Q_DECLARE_METATYPE(AlvenariaEntrada)
Q_DECLARE_METATYPE(RebocoEntrada)
Q_DECLARE_METATYPE(ConcretoEntrada)
Q_DECLARE_METATYPE(PinturaEntrada)
Q_DECLARE_METATYPE(PisoEntrada)
Q_DECLARE_METATYPE(DrywallEntrada)

namespace {

// Turns the short language code of a row into a catalogue. The result is passed on by reference,
// so no catalogue is copied for a row.
const AppLocalizations &catalogo(const QString &idioma)
{
    // Any code other than "en" or "es" falls through to Portuguese. A mistyped language in a row
    // therefore does not stop the test; it shows up as Portuguese text in the comparison.
    if (idioma == QLatin1String("en"))
        return AppLocalizations::lookup(u"en", u"US");
    if (idioma == QLatin1String("es"))
        return AppLocalizations::lookup(u"es", u"ES");
    return AppLocalizations::lookup(u"pt", u"BR");
}

// The entry with some fields typed over its defaults.
template<typename E>
E com(E e, std::initializer_list<std::pair<QString E::*, const char *>> campos)
{
    // Each pair names a QString member and its new text, applied in list order, so a field listed
    // twice keeps the last text. The text is decoded as UTF-8, which a value such as "três" needs.
    // Fields that are not QString, such as modo and perda, cannot be set here and have their own
    // helpers.
    for (const auto &[campo, texto] : campos)
        e.*campo = QString::fromUtf8(texto);
    // The entry came in by value, so the constant defaults that a table reuses from row to row
    // keep their original fields.
    return e;
}

// Switches an entry to mode 1, where the area comes from medida1 times medida2 and the area field
// is ignored. The masonry row with area "99" and measures 4 and 2,5 shows it: the result is that
// of 4 x 2.5 = 10 m².
template<typename E>
E medindo(E e)
{
    e.modo = 1;
    return e;
}

// Sets the loss to 0 to separate what depends on it from what does not. For 10 m² of brick the
// count falls from 176 to 160 units, while the cement stays at 2 bags because of rounding up.
template<typename E>
E semPerda(E e)
{
    e.perda = 0;
    return e;
}

// Prints both lists in full when they differ.
bool mesmasLinhas(const QStringList &obtidas, const QStringList &esperadas)
{
    // Equality covers the number of lines, their order and each character, including the part
    // after the [TIP] mark. Reordering the output of a calculator therefore fails its rows even
    // when the figures are right.
    if (obtidas == esperadas)
        return true;
    // noquote keeps QDebug from escaping the line breaks and accented letters, so the two lists
    // print as readable text, one entry after another.
    qWarning().noquote() << "got:\n  " + obtidas.join(QStringLiteral("\n  ")) << "\nexpected:\n  " + esperadas.join(QStringLiteral("\n  "));
    return false;
}

// Opening of the Portuguese sand and gravel tips, appended to QString values, where it is
// converted from UTF-8. The expected amounts follow it directly, so its line break, arrow and
// final space are part of the compared text.
const char *const kDicaPt = "Equivale a aproximadamente:\n👉 ";

} // namespace

// Groups the slots by calculator, each as a table followed by the slot that consumes it. The
// pairing is by name alone: renaming one half without the other leaves the test without its rows.
// Q_OBJECT and the Q_SLOTS section make the slots visible to Qt Test.
class TestCalcFormulas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the conventions ----------------------------------------------------------------

    // A field's number is read with the marks of the interface language; one mark alone is the
    // decimal mark; what does not read gives the field's default.
    void leituraDeNumeros_data()
    {
        // The column names are the keys QFETCH looks up, so they must equal the variable names in
        // leituraDeNumeros. The types must match as well: a row has to stream 3.0 and not 3 into a
        // double column, or Qt Test stops on the mismatch.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("seIlegivel");
        QTest::addColumn<double>("lido");
        QTest::newRow("comma") << "pt_BR" << "2,5" << 0.0 << 2.5;
        // Under pt_BR the point is the grouping mark, yet "2.5" must read as 2.5 and not 25. This
        // lets a user type either mark on whichever keyboard is at hand.
        QTest::newRow("point") << "pt_BR" << "2.5" << 0.0 << 2.5;
        QTest::newRow("point in English") << "en_US" << "2.5" << 0.0 << 2.5;
        QTest::newRow("comma in English") << "en_US" << "2,5" << 0.0 << 2.5;
        // With both marks present the locale decides their roles: the point groups and the comma
        // is decimal under pt_BR, giving 1234.5. The next row has the roles swapped under en_US,
        // giving 1200.5.
        QTest::newRow("grouped thousands") << "pt_BR" << "1.234,5" << 0.0 << 1234.5;
        QTest::newRow("grouped thousands in English") << "en_US" << "1,200.5" << 0.0 << 1200.5;
        // A lone point is not decimal in this case: followed by three digits, in a locale that
        // groups with the point, "1.500" is 1500. Reading it as 1.5 would make a quantity a
        // thousand times too small.
        QTest::newRow("grouped thousands in Spanish") << "es_ES" << "1.500" << 0.0 << 1500.0;
        QTest::newRow("empty") << "pt_BR" << "" << 0.0 << 0.0;
        // The fallback of 3.0 differs from zero on purpose here, so the row tells "default
        // returned" apart from "zero returned", which the rows with a 0.0 fallback cannot do.
        QTest::newRow("letters, a default") << "pt_BR" << "abc" << 3.0 << 3.0;
        // Qt's own number conversion accepts "inf" and "nan" as doubles. Let through, they would
        // spread through the formulas and reach the texts, so they have to count as unreadable and
        // give the default.
        QTest::newRow("inf") << "pt_BR" << "inf" << 3.0 << 3.0;
        QTest::newRow("nan") << "pt_BR" << "nan" << 3.0 << 3.0;
        QTest::newRow("Infinity") << "pt_BR" << "Infinity" << 4.0 << 4.0;
        // 1e400 is above the largest double, about 1.8e308, so it could only become infinity. It
        // gives the default instead.
        QTest::newRow("beyond a double") << "pt_BR" << "1e400" << 0.0 << 0.0;
        QTest::newRow("blanks around") << "pt_BR" << " 3 " << 0.0 << 3.0;
        // A sign makes the text unreadable, so "-1" gives the default 3 and not -1. Calculators
        // relying on this never receive a negative measure from a typed field.
        QTest::newRow("minus") << "pt_BR" << "-1" << 3.0 << 3.0;
        // Exponent notation is refused even when the value is small enough to hold: "1e3" gives
        // the default 0, not 1000.
        QTest::newRow("exponent") << "pt_BR" << "1e3" << 0.0 << 0.0;
        // Plain digits can overflow too. Four hundred nines hold no exponent or letter to reject,
        // so the size of the resulting number has to be checked as well.
        QTest::newRow("400 digits") << "pt_BR" << QString(400, QLatin1Char('9')) << 0.0 << 0.0;
        QTest::newRow("leading mark") << "pt_BR" << ",5" << 0.0 << 0.5;
        // A field is read while the user is typing, so "5," has to count as 5 already. Otherwise
        // the result would vanish between the comma and the next digit.
        QTest::newRow("trailing mark, still being typed") << "pt_BR" << "5," << 0.0 << 5.0;
        // Repeated marks make the whole text unreadable. Neither the part before them nor a
        // repaired 1.5 is used.
        QTest::newRow("two points") << "pt_BR" << "1..5" << 0.0 << 0.0;
    }

    void leituraDeNumeros()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(double, seIlegivel);
        QFETCH(double, lido);
        // QCOMPARE compares doubles with a tolerance relative to their size, so 1234.5 need not
        // match to the last bit. That tolerance shrinks to nothing at zero, so an expected 0.0 is
        // met only by an exact zero.
        QCOMPARE(CalcComponents::readNumber(texto, locale, seIlegivel), lido);
    }

    void contagens_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // Counts are of things bought whole, so any real excess takes one more: 2.01 gives 3,
        // where rounding to the nearest would give 2 and leave the user short.
        QTest::newRow("a little above a whole") << 2.01 << "3";
        QTest::newRow("whole") << 11.0 << "11";
        // In doubles this product is 11.000000000000002, not 11. A bare ceiling would return 12
        // and make the user buy one package too many, so roundUp has to forgive an excess of that
        // size.
        QTest::newRow("whole through rounding noise") << 25 * 2 * 1.1 / 5 << "11";
        // The other bound of the tolerance: an excess of 0.0001 is a real one and still costs a
        // further unit.
        QTest::newRow("just above") << 11.0001 << "12";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero compares equal to zero but prints with its sign, so it must be turned into
        // plain "0" before the text is made.
        QTest::newRow("minus zero") << -0.0 << "0";
        // Forgiving noise must not swallow a tiny positive need. A fixed tolerance of 1e-12 or
        // more, subtracted before rounding up, would give 0 here, while the expected count is 1.
        QTest::newRow("a tiny count is one") << 1e-12 << "1";
        // The half disappears at once, since doubles near 1e20 are thousands apart. The value
        // exceeds 64-bit integers, so countText must print the 21 digits without passing through
        // an integer type and without an exponent.
        QTest::newRow("beyond any integer type") << 1e20 + 0.5 << "100000000000000000000";
    }

    void contagens()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        // The two helpers are checked together: roundUp settles the number and countText writes
        // it, with neither decimals nor grouping marks.
        QCOMPARE(CalcComponents::countText(CalcComponents::roundUp(valor)), texto);
    }

    void decimaisFixos_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("rounded") << 0.216 << 2 << "0.22";
        // 0.125 is held exactly in binary, so this is a true tie. It goes up to 0.13, where
        // rounding ties to the even digit would give 0.12.
        QTest::newRow("exact half") << 0.125 << 2 << "0.13";
        QTest::newRow("half, 1 decimal") << 2.25 << 1 << "2.3";
        // The double nearest to 1.005 lies slightly below it, so formatting the stored value
        // directly gives 1.00. fixed has to treat it as the decimal half a person sees and give
        // 1.01.
        QTest::newRow("half through noise") << 1.005 << 2 << "1.01";
        // Bounds the correction of the row above: 0.12499 is clearly under the half, so it stays
        // 0.12. A tolerance wide enough to lift it would falsify ordinary amounts.
        QTest::newRow("just under a half") << 0.12499 << 2 << "0.12";
        QTest::newRow("whole") << 110.0 << 1 << "110.0";
        QTest::newRow("zero") << 0.0 << 2 << "0.00";
        // As with the counts, the sign of a negative zero must not reach the text.
        QTest::newRow("minus zero") << -0.0 << 2 << "0.00";
        QTest::newRow("small") << 0.004 << 2 << "0.00";
        // The decimal mark is a point and thousands are not grouped, whatever the interface
        // language. The calculators' amounts, such as "0.22 m³" in a Portuguese line, follow the
        // same form.
        QTest::newRow("no grouping") << 1234567.891 << 2 << "1234567.89";
        // Ties go away from zero, so -2.25 mirrors 2.25 and becomes -2.3. Adding a half and
        // cutting downwards would give -2.2.
        QTest::newRow("negative") << -2.25 << 1 << "-2.3";
    }

    void decimaisFixos()
    {
        QFETCH(double, valor);
        QFETCH(int, casas);
        QFETCH(QString, texto);
        QCOMPARE(CalcComponents::fixed(valor, casas), texto);
    }

    void comUmDecimal_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // Unlike fixed, withDecimal sets a minimum of one decimal and no fixed number: 2 gains a
        // ".0", while 0.375 keeps its three decimals. The joint widths and mix ratios printed in
        // the calculators' lines look this way.
        QTest::newRow("whole") << 2.0 << "2.0";
        QTest::newRow("three decimals") << 0.375 << "0.375";
        QTest::newRow("one decimal") << 1.5 << "1.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        // General number formatting would switch to 1e-07 at this size; the text must stay in
        // plain decimals.
        QTest::newRow("tiny, no exponent") << 1e-7 << "0.0000001";
    }

    void comUmDecimal()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(CalcComponents::withDecimal(valor), texto);
    }

    void rotuloDaPerda_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<double>("perda");
        QTest::addColumn<QString>("rotulo");
        // 12.9 is cut to 12, where rounding would show 13. The label therefore never states a
        // larger loss than the one set.
        QTest::newRow("cut, not rounded") << "pt" << 12.9 << "Margem de Perda / Quebra: 12%";
        QTest::newRow("default") << "pt" << 10.0 << "Margem de Perda / Quebra: 10%";
        QTest::newRow("none") << "en" << 0.0 << "Waste / Loss Margin: 0%";
        QTest::newRow("most") << "es" << 50.0 << "Margen de Pérdida / Merma: 50%";
    }

    void rotuloDaPerda()
    {
        QFETCH(QString, idioma);
        QFETCH(double, perda);
        QFETCH(QString, rotulo);
        QCOMPARE(CalcComponents::lossLabel(perda, catalogo(idioma)), rotulo);
    }

    // ---- masonry ------------------------------------------------------------------------

    void alvenaria_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<AlvenariaEntrada>("entrada");
        QTest::addColumn<QStringList>("linhas");
        using E = AlvenariaEntrada;
        // The four defaults cover brick and block in both systems. Their area and measures start
        // empty, so each row has to type an area, or measures through medindo, before any line is
        // expected.
        const E tijolo = E::padrao(QStringLiteral("tijolo"), false);
        const E tijoloImp = E::padrao(QStringLiteral("tijolo"), true);
        const E bloco = E::padrao(QStringLiteral("bloco"), false);
        const E blocoImp = E::padrao(QStringLiteral("bloco"), true);
        // Worked from the bags, not from the exact mortar volume: 2 bags x 3 parts of sand x 36
        // litres = 216 litres, printed as 0.22 m³. The tip divides the same 216 litres: 216 / 18 =
        // 12 cans and 216 / 60 = 3.6, so 4 carts.
        const QString areia10 = QStringLiteral("Areia / Sand: 0.22 m³[TIP]") + kDicaPt
            + QStringLiteral("12 Lata(s) de 18L\n👉 4 Carrinho(s) de 60L");
        // A 29 x 19 cm brick with its 1.5 cm joint covers 0.305 x 0.205 = 0.062525 m². Then 10 /
        // 0.062525 = 159.9, times 1.1 for the loss is 175.9, so 176 units. One bag lays 5.9 m² and
        // 11 / 5.9 = 1.9, so 2 bags.
        const QStringList tijolo10{QStringLiteral("Comprar: 176 un. (Tijolos/Blocos)"),
                                   QStringLiteral("Cimento (50kg) p/ assentar: 2 saco(s)"), areia10,
                                   QStringLiteral("*Cálculo incluiu juntas de 1.5cm e a margem de quebra.")};

        QTest::newRow("brick 10 m², pt") << "pt" << com(tijolo, {{&E::area, "10"}}) << tijolo10;
        // The metric sand tip stays in Portuguese in every language.
        QTest::newRow("brick 10 m², en") << "en" << com(tijolo, {{&E::area, "10"}})
                                         << QStringList{"Buy: 176 un. (Bricks/Blocks)", "Cement (50kg) for mortar: 2 bag(s)", areia10,
                                                        "*Calculation includes 1.5cm joints and waste margin."};
        QTest::newRow("brick 10 m², es") << "es" << com(tijolo, {{&E::area, "10"}})
                                         << QStringList{"Comprar: 176 un. (Ladrillos/Bloques)", "Cemento (50kg) p/ asentar: 2 saco(s)",
                                                        areia10, "*El cálculo incluyó juntas de 1.5cm y margen de merma."};
        // A block covers 0.405 x 0.205 m², so 10 m² takes 120.4, and with the loss 132.5, hence
        // 133. The mortar lines are shared with the brick because the bags round to the same
        // number: 11 / 6.6 = 1.7, so 2.
        QTest::newRow("block defaults 10 m²") << "pt" << com(bloco, {{&E::area, "10"}})
                                              << QStringList{"Comprar: 133 un. (Tijolos/Blocos)", tijolo10[1], areia10, tijolo10[3]};
        // The area of 99 is a decoy: mode 1 has to ignore it and multiply 4 by 2.5. The comma in
        // the second measure also shows that measures are read with the same rules as the other
        // numbers.
        QTest::newRow("walls measured 4 x 2,5") << "pt" << medindo(com(tijolo, {{&E::area, "99"}, {&E::medida1, "4"}, {&E::medida2, "2,5"}}))
                                                << tijolo10;
        // The reverse decoy: with the mode left at its default, measures of 99 x 99 must not
        // replace or enlarge the typed area.
        QTest::newRow("area mode ignores the measures") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::medida1, "99"}, {&E::medida2, "99"}})
                                                        << tijolo10;

        // Three bags give 3 x 3 x 36 = 324 litres, which is 0.42 yd³, 18 buckets of 18 litres and
        // 5.4, so 6, wheelbarrows. The imperial tip is in English whatever the interface language,
        // so the Portuguese and English rows share this string.
        const QString areiaImp = QStringLiteral("Areia / Sand: 0.42 yd³[TIP]Equivalent to approx:\n👉 18 5-gal Bucket(s)\n👉 6 Wheelbarrow(s)");
        // This row shows that the loss reaches the mortar as well. One bag lays 53.6 sq ft: 100 /
        // 53.6 = 1.87 would be 2 bags, but 110 / 53.6 = 2.05 makes it 3.
        QTest::newRow("imperial brick 100 sq ft, pt") << "pt" << com(tijoloImp, {{&E::area, "100"}})
                                                      << QStringList{"Comprar: 721 un. (Tijolos/Blocos)", "Cimento (50kg) p/ assentar: 3 saco(s)",
                                                                     areiaImp, "*Cálculo incluiu juntas de 0.375in e a margem de quebra."};
        QTest::newRow("imperial brick 100 sq ft, en") << "en" << com(tijoloImp, {{&E::area, "100"}})
                                                      << QStringList{"Buy: 721 un. (Bricks/Blocks)", "Cement (50kg) for mortar: 3 bag(s)", areiaImp,
                                                                     "*Calculation includes 0.375in joints and waste margin."};
        // 116 blocks; one bag lays 81.4 sq ft, 2 bags, 216 litres of sand.
        QTest::newRow("imperial block 100 sq ft, es")
            << "es" << com(blocoImp, {{&E::area, "100"}})
            << QStringList{"Comprar: 116 un. (Ladrillos/Bloques)", "Cemento (50kg) p/ asentar: 2 saco(s)",
                           "Areia / Sand: 0.28 yd³[TIP]Equivalent to approx:\n👉 12 5-gal Bucket(s)\n👉 4 Wheelbarrow(s)",
                           "*El cálculo incluyó juntas de 0.375in y margen de merma."};

        // The joint as typed, with at least one decimal.
        // A wider joint: fewer units, more mortar (one bag lays 4.4 m², 3 bags, 324 litres).
        QTest::newRow("joint 2 shows 2.0")
            << "pt" << com(tijolo, {{&E::area, "10"}, {&E::junta, "2"}})
            << QStringList{"Comprar: 169 un. (Tijolos/Blocos)", "Cimento (50kg) p/ assentar: 3 saco(s)",
                           QStringLiteral("Areia / Sand: 0.32 m³[TIP]") + kDicaPt + QStringLiteral("18 Lata(s) de 18L\n👉 6 Carrinho(s) de 60L"),
                           "*Cálculo incluiu juntas de 2.0cm e a margem de quebra."};
        // Typing the default joint with a comma must change nothing, not even the note, which
        // prints the number read and not the text typed.
        QTest::newRow("joint 1,5 shows 1.5") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::junta, "1,5"}}) << tijolo10;
        // With no mortar the sand line is still present, with zero amounts, so the list keeps its
        // four lines.
        const QString semAreia = QStringLiteral("Areia / Sand: 0.00 m³[TIP]") + kDicaPt + QStringLiteral("0 Lata(s) de 18L\n👉 0 Carrinho(s) de 60L");
        // Without joints the unit covers 0.29 x 0.19 = 0.0551 m², so 10 m² takes 181.5, and with
        // the loss 199.6, hence 200. A bag would then lay an endless area; the mortar must come
        // out as 0 bags and not as a division by zero.
        QTest::newRow("joint 0: units without joints, no mortar")
            << "pt" << com(tijolo, {{&E::area, "10"}, {&E::junta, "0"}})
            << QStringList{"Comprar: 200 un. (Tijolos/Blocos)", "Cimento (50kg) p/ assentar: 0 saco(s)", semAreia,
                           "*Cálculo incluiu juntas de 0.0cm e a margem de quebra."};
        // An unreadable joint counts as 0, not as the 1.5 cm default, and the note then shows 0.0.
        // The sand proportion below behaves differently, with a fallback of 3.
        QTest::newRow("joint unreadable counts 0") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::junta, "1.2.3"}})
                                                   << QStringList{"Comprar: 200 un. (Tijolos/Blocos)", "Cimento (50kg) p/ assentar: 0 saco(s)",
                                                                  semAreia, "*Cálculo incluiu juntas de 0.0cm e a margem de quebra."};

        // The sand proportion is a plain field: unreadable text counts as 3.
        QTest::newRow("sand with letters counts 3") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::areia, "três"}}) << tijolo10;
        QTest::newRow("sand inf counts 3") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::areia, "inf"}}) << tijolo10;
        QTest::newRow("sand nan counts 3") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::areia, "nan"}}) << tijolo10;
        QTest::newRow("sand empty counts 3") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::areia, ""}}) << tijolo10;
        // A typed 0 is a readable number and is kept; it is not replaced by the fallback of 3. The
        // mortar then drops to nothing, while the unit count and the joint note stay as they were.
        QTest::newRow("sand 0: no mortar") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::areia, "0"}})
                                           << QStringList{tijolo10[0], "Cimento (50kg) p/ assentar: 0 saco(s)", semAreia, tijolo10[3]};
        QTest::newRow("sand with a sign counts 3") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::areia, "-2"}}) << tijolo10;
        // 1 : 4 -> one bag lays 7.9 m², 2 bags, 288 litres.
        QTest::newRow("sand 4") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::areia, "4"}})
                                << QStringList{tijolo10[0], tijolo10[1],
                                               QStringLiteral("Areia / Sand: 0.29 m³[TIP]") + kDicaPt + QStringLiteral("16 Lata(s) de 18L\n👉 5 Carrinho(s) de 60L"),
                                               tijolo10[3]};
        // The units lose their 10 %: 159.9 gives 160. The cement need drops from 11 / 5.9 to 10 /
        // 5.9 = 1.7, which still rounds up to 2 bags, so the sand derived from the bags does not
        // move either.
        QTest::newRow("no loss") << "pt" << semPerda(com(tijolo, {{&E::area, "10"}}))
                                 << QStringList{"Comprar: 160 un. (Tijolos/Blocos)", "Cimento (50kg) p/ assentar: 2 saco(s)", areia10, tijolo10[3]};

        // Required inputs not positive: no lines.
        QTest::newRow("area empty") << "pt" << tijolo << QStringList();
        QTest::newRow("area 0") << "pt" << com(tijolo, {{&E::area, "0"}}) << QStringList();
        QTest::newRow("area unreadable 1,2,3") << "pt" << com(tijolo, {{&E::area, "1,2,3"}}) << QStringList();
        // One measure of 0 makes the area 0 even though the other is valid, and the result is an
        // empty list.
        QTest::newRow("wall height 0") << "pt" << medindo(com(tijolo, {{&E::medida1, "4"}, {&E::medida2, "0"}})) << QStringList();
        // The thickness has no part in the number of units, yet without it the whole result is
        // withheld. There is no partial list holding only the units.
        QTest::newRow("wall thickness 0") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::espessuraParede, "0"}}) << QStringList();
        QTest::newRow("unit length empty") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::comprimentoBloco, ""}}) << QStringList();
        QTest::newRow("unit height 0") << "pt" << com(tijolo, {{&E::area, "10"}, {&E::alturaBloco, "0"}}) << QStringList();
        // Figures no double holds give no lines either.
        QTest::newRow("area overflowing") << "pt" << com(tijolo, {{&E::area, "1e308"}}) << QStringList();
        // The temporary byte array lives until the end of this full expression, and com has
        // already copied its text into the entry by then. Keeping the pointer in a variable for
        // use in a later statement would leave it dangling.
        QTest::newRow("area of 400 digits") << "pt" << com(tijolo, {{&E::area, QByteArray(400, '9').constData()}}) << QStringList();
    }

    void alvenaria()
    {
        QFETCH(QString, idioma);
        QFETCH(AlvenariaEntrada, entrada);
        QFETCH(QStringList, linhas);
        QVERIFY(mesmasLinhas(calcularAlvenaria(entrada, catalogo(idioma)), linhas));
    }

    void alvenariaPadroes_data()
    {
        QTest::addColumn<QString>("material");
        QTest::addColumn<bool>("imperial");
        // The order given here is the order in which alvenariaPadroes gathers the four fields;
        // swapping two of them must be done in both places.
        QTest::addColumn<QStringList>("medidas"); // unit length, unit height, wall thickness, joint
        QTest::addColumn<QString>("legenda");
        QTest::newRow("brick, metric") << "tijolo" << false << QStringList{"29", "19", "14", "1.5"}
                                       << "Rendimento Real: 1 Saco assenta 5.9 m²";
        QTest::newRow("block, metric") << "bloco" << false << QStringList{"39", "19", "14", "1.5"}
                                       << "Rendimento Real: 1 Saco assenta 6.6 m²";
        QTest::newRow("brick, imperial") << "tijolo" << true << QStringList{"8", "2.25", "4", "0.375"}
                                         << "Rendimento Real: 1 Saco assenta 53.6 sq ft";
        QTest::newRow("block, imperial") << "bloco" << true << QStringList{"16", "8", "8", "0.375"}
                                         << "Rendimento Real: 1 Saco assenta 81.4 sq ft";
    }

    // Each material and system starts with its own sizes, and the caption of one bag's yield
    // follows them (the imperial one with the wall thickness converted too).
    void alvenariaPadroes()
    {
        QFETCH(QString, material);
        QFETCH(bool, imperial);
        QFETCH(QStringList, medidas);
        QFETCH(QString, legenda);
        const AlvenariaEntrada e = AlvenariaEntrada::padrao(material, imperial);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators between its own arguments.
        QCOMPARE((QStringList{e.comprimentoBloco, e.alturaBloco, e.espessuraParede, e.junta}), medidas);
        QCOMPARE(e.areia, QStringLiteral("3"));
        QCOMPARE(e.perda, 10.0);
        // The area fields have no default on purpose: a fresh form has nothing to compute, which
        // the "area empty" row of alvenaria_data relies on when it passes an untouched default.
        QVERIFY(e.area.isEmpty() && e.medida1.isEmpty() && e.medida2.isEmpty());
        // The caption needs no area, as the entry here has none. It depends on the unit sizes, the
        // joint, the wall thickness and the sand, so a change to one of those defaults can change
        // this text too.
        QCOMPARE(legendaRendimentoAlvenaria(e, catalogo(QStringLiteral("pt"))), legenda);
    }

    // ---- plaster ------------------------------------------------------------------------

    void reboco_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<RebocoEntrada>("entrada");
        QTest::addColumn<QStringList>("linhas");
        using E = RebocoEntrada;
        const E metrico = E::padrao(false);
        const E imperial = E::padrao(true);
        // The gypsum entries are copies of the mortar defaults with the material and thickness
        // replaced. Their sand field keeps its mortar value, which gypsum has to ignore.
        E gesso = metrico;
        gesso.material = QStringLiteral("gesso");
        gesso.espessura = QStringLiteral("1");
        E gessoImp = imperial;
        gessoImp.material = QStringLiteral("gesso");
        gessoImp.espessura = QStringLiteral("0.5");

        // The volume is 10 m² x 0.02 m x 1.1 = 0.22 m³. The sand again follows the whole bags: 2 x
        // 4 parts x 36 litres = 288 litres, so 0.29 m³, 16 cans and 4.8, hence 5, carts. More sand
        // than mortar is expected, since the bags were rounded up.
        const QStringList argamassa10{"Cimento (50kg): 2 saco(s)",
                                      QStringLiteral("Areia / Sand: 0.29 m³[TIP]") + kDicaPt + QStringLiteral("16 Lata(s) de 18L\n👉 5 Carrinho(s) de 60L"),
                                      "Volume de Argamassa: 0.22 m³"};
        QTest::newRow("mortar 10 m² 2 cm, pt") << "pt" << com(metrico, {{&E::area, "10"}}) << argamassa10;
        // Here the metric tip is translated, units included, unlike the masonry one. Only the name
        // "Areia / Sand" is the same in the three languages.
        QTest::newRow("mortar 10 m² 2 cm, en") << "en" << com(metrico, {{&E::area, "10"}})
                                               << QStringList{"Cement (50kg): 2 bag(s)",
                                                              "Areia / Sand: 0.29 m³[TIP]Equivalent to approx:\n👉 16 Can(s) of 18L\n👉 5 Wheelbarrow(s) of 60L",
                                                              "Mortar Volume: 0.22 m³"};
        QTest::newRow("mortar 10 m² 2 cm, es") << "es" << com(metrico, {{&E::area, "10"}})
                                               << QStringList{"Cemento (50kg): 2 saco(s)",
                                                              "Areia / Sand: 0.29 m³[TIP]Equivale aprox a:\n👉 16 Lata(s) de 18L\n👉 5 Carretilla(s) de 60L",
                                                              "Volumen de Mortero: 0.22 m³"};
        // The area field stays empty, so the lines can come only from 4 x 2.5 = 10 m².
        QTest::newRow("walls measured 4 x 2,5") << "pt" << medindo(com(metrico, {{&E::medida1, "4"}, {&E::medida2, "2,5"}})) << argamassa10;
        // Plaster falls back to 4 parts of sand where masonry falls back to 3. A shared fallback
        // would change the results of one of them.
        QTest::newRow("sand unreadable counts 4") << "pt" << com(metrico, {{&E::area, "10"}, {&E::areia, "1,2,3"}}) << argamassa10;
        // Zero sand is a valid mix here, unlike in masonry, where it removes the mortar. The
        // volume stays at 0.22 m³ and the cement has to fill it alone, which raises the bags from
        // 2 to 8.
        QTest::newRow("sand 0: cement alone") << "pt" << com(metrico, {{&E::area, "10"}, {&E::areia, "0"}})
                                              << QStringList{"Cimento (50kg): 8 saco(s)",
                                                             QStringLiteral("Areia / Sand: 0.00 m³[TIP]") + kDicaPt + QStringLiteral("0 Lata(s) de 18L\n👉 0 Carrinho(s) de 60L"),
                                                             "Volume de Argamassa: 0.22 m³"};
        // English for the cement and the tip in every language; yd³ for the volume.
        const QStringList argamassaImp{"Cement (94 lbs): 2 bag(s)",
                                       "Areia / Sand: 0.38 yd³[TIP]Equivalent to approx:\n👉 16 5-gal Bucket(s)\n👉 5 Wheelbarrow(s)"};
        // 100 sq ft x 1 in is 8.33 cubic feet, with the loss 9.17, and divided by 27 it is 0.34
        // yd³. The sand is 288 litres again, printed as 0.38 yd³. Only the volume line follows the
        // interface language, so it is appended to the shared ones.
        QTest::newRow("imperial mortar 100 sq ft 1 in, pt") << "pt" << com(imperial, {{&E::area, "100"}})
                                                            << (argamassaImp + QStringList{"Volume de Argamassa: 0.34 yd³"});
        QTest::newRow("imperial mortar 100 sq ft 1 in, en") << "en" << com(imperial, {{&E::area, "100"}})
                                                            << (argamassaImp + QStringList{"Mortar Volume: 0.34 yd³"});

        // The powder is 10 kg for each m² and cm: 11 m² x 1 cm = 110.0 kg, and 110 / 40 = 2.75, so
        // 3 bags. The area line already includes the 10 % loss.
        QTest::newRow("gypsum 10 m² 1 cm, pt") << "pt" << com(gesso, {{&E::area, "10"}})
                                               << QStringList{"Comprar: Gesso (40kg): 3 saco(s)", "Consumo de Pó: 110.0 kg",
                                                              "Área processada (C/ Perda): 11.0 m²"};
        QTest::newRow("gypsum 10 m² 1 cm, en") << "en" << com(gesso, {{&E::area, "10"}})
                                               << QStringList{"To Buy: Gypsum (40kg): 3 bag(s)", "Powder Consumption: 110.0 kg",
                                                              "Processed Area (W/ Loss): 11.0 m²"};
        QTest::newRow("gypsum 10 m² 1 cm, es") << "es" << com(gesso, {{&E::area, "10"}})
                                               << QStringList{"Comprar: Yeso (40kg): 3 saco(s)", "Consumo de Polvo: 110.0 kg",
                                                              "Área procesada (C/ Pérdida): 11.0 m²"};
        // A sand value of 0 would change a mortar mix; for gypsum the lines must be identical to
        // those of the default entry.
        QTest::newRow("gypsum ignores the sand") << "pt" << com(gesso, {{&E::area, "10"}, {&E::areia, "0"}})
                                                 << QStringList{"Comprar: Gesso (40kg): 3 saco(s)", "Consumo de Pó: 110.0 kg",
                                                                "Área processada (C/ Perda): 11.0 m²"};
        // 110 sq ft is 10.22 m² and 0.5 in is 1.27 cm, so 10.22 x 1.27 x 10 = 129.8 kg, or 286.1
        // lbs. In bags of 50 lbs that is 5.7, so 6. The material and powder texts stay in English,
        // while the first word and the area line are translated.
        QTest::newRow("imperial gypsum 100 sq ft 0.5 in, pt") << "pt" << com(gessoImp, {{&E::area, "100"}})
                                                              << QStringList{"Comprar: Gypsum (50 lbs): 6 bag(s)", "Powder Consumption: 286.1 lbs",
                                                                             "Área processada (C/ Perda): 110.0 sq ft"};
        QTest::newRow("imperial gypsum 100 sq ft 0.5 in, es") << "es" << com(gessoImp, {{&E::area, "100"}})
                                                              << QStringList{"Comprar: Gypsum (50 lbs): 6 bag(s)", "Powder Consumption: 286.1 lbs",
                                                                             "Área procesada (C/ Pérdida): 110.0 sq ft"};

        QTest::newRow("area empty") << "pt" << metrico << QStringList();
        QTest::newRow("thickness 0") << "pt" << com(metrico, {{&E::area, "10"}, {&E::espessura, "0"}}) << QStringList();
        // Unreadable thickness gives no lines, whereas unreadable sand falls back to a default. A
        // required measure is not invented for the user.
        QTest::newRow("thickness unreadable") << "pt" << com(gesso, {{&E::area, "10"}, {&E::espessura, "1,2,3"}}) << QStringList();
        // Only medida2 is typed, so the other measure is still empty and reads as 0.
        QTest::newRow("wall length 0") << "pt" << medindo(com(metrico, {{&E::medida2, "3"}})) << QStringList();
    }

    void reboco()
    {
        QFETCH(QString, idioma);
        QFETCH(RebocoEntrada, entrada);
        QFETCH(QStringList, linhas);
        QVERIFY(mesmasLinhas(calcularReboco(entrada, catalogo(idioma)), linhas));
    }

    // ---- concrete -----------------------------------------------------------------------

    void concreto_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<ConcretoEntrada>("entrada");
        QTest::addColumn<QStringList>("linhas");
        // 0.00 stands in the rows for ready-mix and for entries without a result; the rows mixed
        // on site expect the bags of cement in one unit of volume.
        QTest::addColumn<QString>("rendimento"); // the expected-yield field after the computation
        using E = ConcretoEntrada;
        const E metrico = E::padrao(false);
        const E imperial = E::padrao(true);
        // The variants cover slab and piles, ready-mix and mixed on site. "virado" selects the
        // on-site mix, and forma 1 selects the piles.
        E virado = metrico;
        virado.preparo = QStringLiteral("virado");
        E brocas = metrico;
        brocas.forma = 1;
        E brocasImp = imperial;
        brocasImp.forma = 1;
        E brocasImpVirado = brocasImp;
        brocasImpVirado.preparo = QStringLiteral("virado");

        // The quantities in this tip depend on the class alone, not on the volume or the typed
        // mix, so one string serves many rows. It is given per m³ even in the imperial rows.
        const QString nbr25 = QStringLiteral("[TIP]Consumo base NBR (por m³) para FCK 25 MPa:\n👉 Cimento: 350 kg\n👉 Areia: 800kg (Média)\n👉 Brita: 1050kg (Brita 1)");
        // 10 m² x 0.10 m = 1.00 m³, and the 5 % loss brings it to 1.05. The two amounts sit on
        // separate lines, so the loss must enter the first and not the second.
        QTest::newRow("slab 10 m² 10 cm ready-mix, pt") << "pt" << com(metrico, {{&E::area, "10"}})
                                                        << QStringList{"Comprar: 1.05 m³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                                       "Volume exato sem perda: 1.00 m³"}
                                                        << "0.00";
        // The translation covers the labels, while "de Concreto (Usinado/Ready-mix)" and the
        // bracketed grades keep their wording in the three languages.
        QTest::newRow("slab 10 m² 10 cm ready-mix, en")
            << "en" << com(metrico, {{&E::area, "10"}})
            << QStringList{"To Buy: 1.05 m³ de Concreto (Usinado/Ready-mix)[TIP]NBR base consumption (per m³) for FCK 25 MPa:\n👉 Cement: 350 kg\n👉 Sand: 800kg (Média)\n👉 Gravel: 1050kg (Brita 1)",
                           "Exact volume without loss: 1.00 m³"}
            << "0.00";
        // The class changes the tip alone: cement rises from 350 to 500 kg and sand falls from 800
        // to 650 kg against class 25, while the volume to buy is unchanged.
        QTest::newRow("slab ready-mix class 40, es")
            << "es" << com(metrico, {{&E::area, "10"}, {&E::classe, "40"}})
            << QStringList{"Comprar: 1.05 m³ de Concreto (Usinado/Ready-mix)[TIP]Consumo base NBR (por m³) para FCK 40 MPa:\n👉 Cemento: 500 kg\n👉 Arena: 650kg (Média)\n👉 Grava: 1050kg (Brita 1)",
                           "Volumen exacto sin pérdida: 1.00 m³"}
            << "0.00";
        QTest::newRow("slab 2 x 5 measured") << "pt" << medindo(com(metrico, {{&E::medida1, "2"}, {&E::medida2, "5"}}))
                                             << QStringList{"Comprar: 1.05 m³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                            "Volume exato sem perda: 1.00 m³"}
                                             << "0.00";
        // Sand 9 and gravel 0 would upset a mix made on site. Ready-mix is bought by volume, so
        // neither may reach the result.
        QTest::newRow("ready-mix ignores the mix") << "pt" << com(metrico, {{&E::area, "10"}, {&E::areia, "9"}, {&E::brita, "0"}})
                                                   << QStringList{"Comprar: 1.05 m³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                                  "Volume exato sem perda: 1.00 m³"}
                                                   << "0.00";
        // A volume of 1.005 m³ (10.05 x 10 / 100) is a half in decimals, not in a double.
        QTest::newRow("volume on a half") << "pt" << semPerda(com(metrico, {{&E::area, "10.05"}}))
                                          << QStringList{"Comprar: 1.01 m³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                         "Volume exato sem perda: 1.01 m³"}
                                          << "0.00";

        // A bag yields 0.1512 m³ at 1:2:3, so a cubic metre takes 6.61 bags and 1.05 m³ takes
        // 6.94, hence 7. Sand is 7 x 2 x 36 = 504 litres and gravel 7 x 3 x 36 = 756 litres,
        // giving 28 and 42 cans of 18 litres, and 9 and 13 carts of 60.
        const QStringList viradoLaje{
            "Comprar: 1.05 m³ de Concreto", "Cimento (50kg): 7 saco(s)",
            QStringLiteral("Areia / Sand: 0.50 m³[TIP]") + kDicaPt + QStringLiteral("28 Lata(s) de 18L\n👉 9 Carrinho(s) de 60L"),
            QStringLiteral("Brita / Gravel: 0.76 m³[TIP]") + kDicaPt + QStringLiteral("42 Lata(s) de 18L\n👉 13 Carrinho(s) de 60L"),
            "Traço Baseado: 1 : 2.0 : 3.0", "Volume exato sem perda: 1.00 m³"};
        QTest::newRow("slab mixed on site 1:2:3, pt") << "pt" << com(virado, {{&E::area, "10"}}) << viradoLaje << "6.61";
        QTest::newRow("slab mixed on site 1:2:3, en")
            << "en" << com(virado, {{&E::area, "10"}})
            << QStringList{"To Buy: 1.05 m³ de Concreto", "Cement (50kg): 7 bag(s)",
                           "Areia / Sand: 0.50 m³[TIP]Equivalent to approx:\n👉 28 Can(s) of 18L\n👉 9 Wheelbarrow(s) of 60L",
                           "Brita / Gravel: 0.76 m³[TIP]Equivalent to approx:\n👉 42 Can(s) of 18L\n👉 13 Wheelbarrow(s) of 60L",
                           "Mix Based on: 1 : 2.0 : 3.0", "Exact volume without loss: 1.00 m³"}
            << "6.61";
        // Each part has its own fallback, 2 for sand and 3 for gravel, so the printed mix and the
        // yield are those of the default entry.
        QTest::newRow("mix parts unreadable count 2 and 3") << "pt" << com(virado, {{&E::area, "10"}, {&E::areia, ""}, {&E::brita, "1.2.3"}})
                                                            << viradoLaje << "6.61";
        // 1 : 2,5 : 3,5 -> 0.1764 m³ a bag, 5.67 bags a cubic metre, 6 bags.
        QTest::newRow("mix 1 : 2,5 : 3,5")
            << "pt" << com(virado, {{&E::area, "10"}, {&E::areia, "2,5"}, {&E::brita, "3,5"}})
            << QStringList{"Comprar: 1.05 m³ de Concreto", "Cimento (50kg): 6 saco(s)",
                           QStringLiteral("Areia / Sand: 0.54 m³[TIP]") + kDicaPt + QStringLiteral("30 Lata(s) de 18L\n👉 9 Carrinho(s) de 60L"),
                           QStringLiteral("Brita / Gravel: 0.76 m³[TIP]") + kDicaPt + QStringLiteral("42 Lata(s) de 18L\n👉 13 Carrinho(s) de 60L"),
                           "Traço Baseado: 1 : 2.5 : 3.5", "Volume exato sem perda: 1.00 m³"}
            << "5.67";

        QTest::newRow("piles, defaults") << "pt" << brocas
                                         << QStringList{"Comprar: 2.23 m³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                        "Volume exato sem perda: 2.12 m³"}
                                         << "0.00";
        // A fractional number of piles is used as typed. Each pile holds 0.212 m³, so 2.5 of them
        // need 0.53 m³ and 0.56 with the loss; rounding up to 3 would give 0.64.
        QTest::newRow("2,5 piles") << "pt" << com(brocas, {{&E::furos, "2,5"}})
                                   << QStringList{"Comprar: 0.56 m³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                  "Volume exato sem perda: 0.53 m³"}
                                   << "0.00";
        // An area of 10 and a thickness of 0 would spoil a slab. In the piles form neither may
        // change the volume nor withhold the result.
        QTest::newRow("piles use only their fields") << "pt" << com(brocas, {{&E::area, "10"}, {&E::espessura, "0"}})
                                                     << QStringList{"Comprar: 2.23 m³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                                    "Volume exato sem perda: 2.12 m³"}
                                                     << "0.00";
        QTest::newRow("imperial piles, defaults, pt") << "pt" << brocasImp
                                                      << QStringList{"Comprar: 3.05 yd³ de Concreto (Usinado/Ready-mix)" + nbr25,
                                                                     "Volume exato sem perda: 2.91 yd³"}
                                                      << "0.00";
        // The yield field is per cubic yard here: 5.06 bags x 3.05 yd³ = 15.4, so 16 bags. Sand is
        // 16 x 2 x 36 = 1152 litres, which is 1.51 yd³, 64 buckets and 19.2, hence 20,
        // wheelbarrows.
        QTest::newRow("imperial piles mixed on site, en")
            << "en" << brocasImpVirado
            << QStringList{"To Buy: 3.05 yd³ de Concreto", "Cement (94 lbs): 16 bag(s)",
                           "Areia / Sand: 1.51 yd³[TIP]Equivalent to approx:\n👉 64 5-gal Bucket(s)\n👉 20 Wheelbarrow(s)",
                           "Brita / Gravel: 2.26 yd³[TIP]Equivalent to approx:\n👉 96 5-gal Bucket(s)\n👉 29 Wheelbarrow(s)",
                           "Mix Based on: 1 : 2.0 : 3.0", "Exact volume without loss: 2.91 yd³"}
            << "5.06";
        // 100 sq ft x 4 in is 33.3 cubic feet, or 1.23 yd³. The loss is applied to the unrounded
        // volume: 1.2346 x 1.05 = 1.296, printed as 1.30, where 1.23 x 1.05 would print 1.29.
        QTest::newRow("imperial slab 100 sq ft 4 in, es")
            << "es" << com(imperial, {{&E::area, "100"}, {&E::classe, "30"}})
            << QStringList{"Comprar: 1.30 yd³ de Concreto (Usinado/Ready-mix)[TIP]Consumo base NBR (por m³) para FCK 30 MPa:\n👉 Cemento: 400 kg\n👉 Arena: 750kg (Média)\n👉 Grava: 1050kg (Brita 1)",
                           "Volumen exacto sin pérdida: 1.23 yd³"}
            << "0.00";

        QTest::newRow("slab area empty") << "pt" << metrico << QStringList() << "0.00";
        QTest::newRow("slab thickness 0") << "pt" << com(metrico, {{&E::area, "10"}, {&E::espessura, "0"}}) << QStringList() << "0.00";
        QTest::newRow("slab width 0") << "pt" << medindo(com(metrico, {{&E::medida2, "5"}})) << QStringList() << "0.00";
        // The number of piles is a required input: "dez" gives no lines and is not replaced by the
        // default count.
        QTest::newRow("piles count with letters") << "pt" << com(brocas, {{&E::furos, "dez"}}) << QStringList() << "0.00";
        QTest::newRow("piles diameter 0") << "pt" << com(brocas, {{&E::diametro, "0"}}) << QStringList() << "0.00";
        QTest::newRow("site mix without a volume") << "pt" << virado << QStringList() << "0.00";
    }

    void concreto()
    {
        QFETCH(QString, idioma);
        QFETCH(ConcretoEntrada, entrada);
        QFETCH(QStringList, linhas);
        QFETCH(QString, rendimento);
        // The yield comes back through a pointer and not in the list of lines. The field starts at
        // 0.00, the text expected wherever there is no mix to compute.
        QString campo = QStringLiteral("0.00");
        QVERIFY(mesmasLinhas(calcularConcreto(entrada, catalogo(idioma), &campo), linhas));
        QCOMPARE(campo, rendimento);
    }

    // ---- paint, putty and texture -------------------------------------------------------

    void pintura_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<PinturaEntrada>("entrada");
        QTest::addColumn<QStringList>("linhas");
        using E = PinturaEntrada;
        const E tinta = E::padrao(QStringLiteral("tinta"), false);
        const E massa = E::padrao(QStringLiteral("massa"), false);
        const E textura = E::padrao(QStringLiteral("textura"), false);
        const E tintaImp = E::padrao(QStringLiteral("tinta"), true);
        const E massaImp = E::padrao(QStringLiteral("massa"), true);
        const E texturaImp = E::padrao(QStringLiteral("textura"), true);

        // The processed area counts the coats as well as the loss: 20 x 2 x 1.1 = 44 m². At 12 m²
        // a litre that is 3.67, shown as 3.7 L, which fits in one can of 18 L.
        QTest::newRow("paint 20 m², pt") << "pt" << com(tinta, {{&E::area, "20"}})
                                         << QStringList{"Comprar: 1 un. de 18.0 L", "Total Estimado: 3.7 L", "Área processada (C/ Perda): 44.0 m²"};
        QTest::newRow("paint 20 m², en") << "en" << com(tinta, {{&E::area, "20"}})
                                         << QStringList{"To Buy: 1 un. de 18.0 L", "Estimated Total: 3.7 L", "Processed Area (W/ Loss): 44.0 m²"};
        QTest::newRow("paint 20 m², es") << "es" << com(tinta, {{&E::area, "20"}})
                                         << QStringList{"Comprar: 1 un. de 18.0 L", "Total Estimado: 3.7 L", "Área procesada (C/ Pérdida): 44.0 m²"};
        // For putty and texture the yield is a consumption, so it multiplies where the paint's
        // divides: 44 x 1.5 = 66 kg, and 66 / 25 = 2.6, so 3 packages. Confusing the two would
        // give 29.3 kg.
        QTest::newRow("putty 20 m²") << "pt" << com(massa, {{&E::area, "20"}})
                                     << QStringList{"Comprar: 3 un. de 25.0 kg", "Total Estimado: 66.0 kg", "Área processada (C/ Perda): 44.0 m²"};
        QTest::newRow("texture 20 m²") << "pt" << com(textura, {{&E::area, "20"}})
                                       << QStringList{"Comprar: 5 un. de 25.0 kg", "Total Estimado: 110.0 kg", "Área processada (C/ Perda): 44.0 m²"};
        QTest::newRow("walls measured 5 x 4") << "pt" << medindo(com(tinta, {{&E::medida1, "5"}, {&E::medida2, "4"}}))
                                              << QStringList{"Comprar: 1 un. de 18.0 L", "Total Estimado: 3.7 L", "Área processada (C/ Perda): 44.0 m²"};
        // 400 x 2 x 1.1 = 880 sq ft, and 880 / 350 = 2.51 gallons, so 3 cans. The unit of the
        // package follows the material: gallons for paint, pounds for putty and texture.
        QTest::newRow("imperial paint 400 sq ft, pt") << "pt" << com(tintaImp, {{&E::area, "400"}})
                                                      << QStringList{"Comprar: 3 un. de 1.0 gal", "Total Estimado: 2.5 gal",
                                                                     "Área processada (C/ Perda): 880.0 sq ft"};
        QTest::newRow("imperial putty 400 sq ft, en") << "en" << com(massaImp, {{&E::area, "400"}})
                                                      << QStringList{"To Buy: 6 un. de 50.0 lbs", "Estimated Total: 264.0 lbs",
                                                                     "Processed Area (W/ Loss): 880.0 sq ft"};
        QTest::newRow("imperial texture 400 sq ft, es") << "es" << com(texturaImp, {{&E::area, "400"}})
                                                        << QStringList{"Comprar: 9 un. de 50.0 lbs", "Total Estimado: 440.0 lbs",
                                                                       "Área procesada (C/ Pérdida): 880.0 sq ft"};

        // 25 m², 2 coats, 10 %, 5 m²/L: 11 litres, 11.000000000000002 in doubles.
        QTest::newRow("count through rounding noise") << "pt" << com(tinta, {{&E::area, "25"}, {&E::rendimento, "5"}, {&E::embalagem, "1"}})
                                                      << QStringList{"Comprar: 11 un. de 1.0 L", "Total Estimado: 11.0 L", "Área processada (C/ Perda): 55.0 m²"};
        QTest::newRow("count exactly whole") << "pt" << semPerda(com(tinta, {{&E::area, "20"}, {&E::rendimento, "4"}, {&E::embalagem, "1"}}))
                                             << QStringList{"Comprar: 10 un. de 1.0 L", "Total Estimado: 10.0 L", "Área processada (C/ Perda): 40.0 m²"};
        // 25.01 x 2 x 1.1 / 5 = 11.004 litres, so 12 cans are needed although the total prints as
        // 11.0. The count has to be taken from the unrounded amount, not from the text shown
        // beside it.
        QTest::newRow("count just above whole") << "pt" << com(tinta, {{&E::area, "25.01"}, {&E::rendimento, "5"}, {&E::embalagem, "1"}})
                                                << QStringList{"Comprar: 12 un. de 1.0 L", "Total Estimado: 11.0 L", "Área processada (C/ Perda): 55.0 m²"};
        // Fractional coats are accepted: 20 x 1.5 x 1.1 = 33 m², and 33 / 12 = 2.75, a tie that
        // rounds up to 2.8.
        QTest::newRow("1,5 coats, total on a half") << "pt" << com(tinta, {{&E::area, "20"}, {&E::demaos, "1,5"}})
                                                    << QStringList{"Comprar: 1 un. de 18.0 L", "Total Estimado: 2.8 L", "Área processada (C/ Perda): 33.0 m²"};
        QTest::newRow("amounts on a half") << "pt" << semPerda(com(tinta, {{&E::area, "2.25"}, {&E::demaos, "1"}, {&E::rendimento, "1"}}))
                                           << QStringList{"Comprar: 1 un. de 18.0 L", "Total Estimado: 2.3 L", "Área processada (C/ Perda): 2.3 m²"};
        // 3.67 litres is barely more than one package of 3.6, so two are needed, although rounding
        // to the nearest would say one.
        QTest::newRow("package of 3,6") << "pt" << com(tinta, {{&E::area, "20"}, {&E::embalagem, "3,6"}})
                                        << QStringList{"Comprar: 2 un. de 3.6 L", "Total Estimado: 3.7 L", "Área processada (C/ Perda): 44.0 m²"};

        // Coats, package and yield are required like the area: 0, empty or unreadable text in one
        // of them gives an empty list, so the formulas never divide by a zero package or yield.
        QTest::newRow("coats 0") << "pt" << com(tinta, {{&E::area, "20"}, {&E::demaos, "0"}}) << QStringList();
        QTest::newRow("coats empty") << "pt" << com(tinta, {{&E::area, "20"}, {&E::demaos, ""}}) << QStringList();
        QTest::newRow("package empty") << "pt" << com(massa, {{&E::area, "20"}, {&E::embalagem, ""}}) << QStringList();
        QTest::newRow("yield unreadable") << "pt" << com(tinta, {{&E::area, "20"}, {&E::rendimento, "1,2,3"}}) << QStringList();
        QTest::newRow("area empty") << "pt" << tinta << QStringList();
        QTest::newRow("average height 0") << "pt" << medindo(com(tinta, {{&E::medida1, "5"}, {&E::medida2, "0"}})) << QStringList();
        QTest::newRow("area overflowing") << "pt" << com(tinta, {{&E::area, "1e308"}, {&E::rendimento, "0.001"}}) << QStringList();
    }

    void pintura()
    {
        QFETCH(QString, idioma);
        QFETCH(PinturaEntrada, entrada);
        QFETCH(QStringList, linhas);
        QVERIFY(mesmasLinhas(calcularPintura(entrada, catalogo(idioma)), linhas));
    }

    void pinturaPadroes_data()
    {
        QTest::addColumn<QString>("material");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("rendimento");
        QTest::addColumn<QString>("embalagem");
        QTest::newRow("paint, metric") << "tinta" << false << "12" << "18";
        QTest::newRow("putty, metric") << "massa" << false << "1.5" << "25";
        QTest::newRow("texture, metric") << "textura" << false << "2.5" << "25";
        QTest::newRow("paint, imperial") << "tinta" << true << "350" << "1";
        QTest::newRow("putty, imperial") << "massa" << true << "0.3" << "50";
        QTest::newRow("texture, imperial") << "textura" << true << "0.5" << "50";
    }

    void pinturaPadroes()
    {
        QFETCH(QString, material);
        QFETCH(bool, imperial);
        QFETCH(QString, rendimento);
        QFETCH(QString, embalagem);
        const PinturaEntrada e = PinturaEntrada::padrao(material, imperial);
        // The table shows two scales for the yield: square metres a litre or feet a gallon for
        // paint, and weight per area for putty and texture. Coats and loss are the same for the
        // six combinations, so they are checked here and not in columns.
        QCOMPARE(e.rendimento, rendimento);
        QCOMPARE(e.embalagem, embalagem);
        QCOMPARE(e.demaos, QStringLiteral("2"));
        QCOMPARE(e.perda, 10.0);
    }

    // ---- floor tiles --------------------------------------------------------------------

    void piso_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<PisoEntrada>("entrada");
        QTest::addColumn<QStringList>("linhas");
        using E = PisoEntrada;
        const E metrico = E::padrao(false);
        const E imperial = E::padrao(true);
        const QString rejuntePt = QStringLiteral("[TIP]Cálculo volumétrico: preenchimento do vão físico (largura da junta x espessura da peça) em todo o perímetro assentado.");
        const QString espacadoresPt = QStringLiteral("[TIP]Considera o compartilhamento das peças nas bordas (aprox. 4 un. por peça, desconsiderando os cantos finais).");
        const QString cunhasPt = QStringLiteral("[TIP]Calculado para assentar aprox. 20m² por dia. As cunhas são retiradas no dia seguinte e reutilizadas.");
        const QString caixas25 = QStringLiteral("[TIP]Baseado no rendimento informado de 2.50 m² por caixa.");
        // The loss is 15 %: 23 m² / 2.5 = 9.2, so 10 boxes, and 23 / 0.36 = 63.9, so 64 tiles with
        // 4 spacers each, 256. The wedges cover one day's 20 m²: 55.6, so 56 tiles, and 224
        // wedges.
        const QStringList piso20{"Comprar: 10 Caixa(s)" + caixas25, "Rejunte / Grout: 1.7 kg" + rejuntePt,
                                 "Espaçadores/Clipes (Descartáveis): 256 un." + espacadoresPt, "Cunhas (Reutilizáveis): 224 un." + cunhasPt,
                                 "Área processada (C/ Perda): 23.0 m²"};

        QTest::newRow("20 m², pt") << "pt" << com(metrico, {{&E::area, "20"}}) << piso20;
        QTest::newRow("20 m², en")
            << "en" << com(metrico, {{&E::area, "20"}})
            << QStringList{"To Buy: 10 Caixa(s)[TIP]Based on the entered yield of 2.50 m² per box.",
                           "Rejunte / Grout: 1.7 kg[TIP]Volumetric calculation: fills the physical gap (joint width x piece thickness) across the installed perimeter.",
                           "Spacers/Clips (Disposable): 256 pcs[TIP]Considers shared edges between pieces (approx. 4 pcs per piece, ignoring outer perimeters).",
                           "Wedges (Reusable): 224 pcs[TIP]Calculated to install approx. 20m² per day. Wedges are removed the next day and reused.",
                           "Processed Area (W/ Loss): 23.0 m²"};
        QTest::newRow("20 m², es")
            << "es" << com(metrico, {{&E::area, "20"}})
            << QStringList{"Comprar: 10 Caixa(s)[TIP]Basado en el rendimiento de 2.50 m² por caja.",
                           "Rejunte / Grout: 1.7 kg[TIP]Cálculo volumétrico: llenado del espacio (ancho de junta x grosor de la pieza) en todo el perímetro.",
                           "Espaciadores/Clips (Desechables): 256 un.[TIP]Considera bordes compartidos entre piezas (aprox. 4 un. por pieza, ignorando perímetros externos).",
                           "Cuñas (Reutilizables): 224 un.[TIP]Calculado para instalar aprox. 20m² por día. Las cuñas se retiran al día siguiente y se reutilizan.",
                           "Área procesada (C/ Pérdida): 23.0 m²"};
        QTest::newRow("room 4 x 5 measured") << "pt" << medindo(com(metrico, {{&E::medida1, "4"}, {&E::medida2, "5"}}))
                                             << piso20;
        // Fewer tiles than a day's work: as many wedges as spacers.
        QTest::newRow("small floor 2 m²") << "pt" << com(metrico, {{&E::area, "2"}})
                                          << QStringList{"Comprar: 1 Caixa(s)" + caixas25, "Rejunte / Grout: 0.2 kg" + rejuntePt,
                                                         "Espaçadores/Clipes (Descartáveis): 28 un." + espacadoresPt,
                                                         "Cunhas (Reutilizáveis): 28 un." + cunhasPt, "Área processada (C/ Perda): 2.3 m²"};
        // The grout ignores the loss; the boxes (8 exactly), spacers, wedges and area do not.
        QTest::newRow("20 m² without loss") << "pt" << semPerda(com(metrico, {{&E::area, "20"}}))
                                            << QStringList{"Comprar: 8 Caixa(s)" + caixas25, "Rejunte / Grout: 1.7 kg" + rejuntePt,
                                                           "Espaçadores/Clipes (Descartáveis): 224 un." + espacadoresPt,
                                                           "Cunhas (Reutilizáveis): 224 un." + cunhasPt, "Área processada (C/ Perda): 20.0 m²"};
        const QStringList piso3060{"Comprar: 10 Caixa(s)" + caixas25, "Rejunte / Grout: 2.5 kg" + rejuntePt,
                                   "Espaçadores/Clipes (Descartáveis): 512 un." + espacadoresPt, "Cunhas (Reutilizáveis): 448 un." + cunhasPt,
                                   "Área processada (C/ Perda): 23.0 m²"};
        // Grout follows the joint length per area, (a + b) / (a x b). For 30 x 60 cm that is 5
        // metres against 3.33 for 60 x 60, so 1.7 kg becomes 2.5. The next row swaps the sides and
        // must give the same list.
        QTest::newRow("tile 30 x 60") << "pt" << com(metrico, {{&E::area, "20"}, {&E::larguraPeca, "30"}}) << piso3060;
        QTest::newRow("tile 60 x 30") << "pt" << com(metrico, {{&E::area, "20"}, {&E::comprimentoPeca, "30"}}) << piso3060;
        // Thickness and joint only feed the grout, so at 0 or empty they bring that line to 0.0 kg
        // and leave the others alone. The tile sides and the area per box are required instead,
        // because the counts divide by them.
        QTest::newRow("thickness 0: no grout") << "pt" << com(metrico, {{&E::area, "20"}, {&E::espessuraPeca, "0"}})
                                               << QStringList{piso20[0], "Rejunte / Grout: 0.0 kg" + rejuntePt, piso20[2], piso20[3], piso20[4]};
        QTest::newRow("joint empty: no grout") << "pt" << com(metrico, {{&E::area, "20"}, {&E::junta, ""}})
                                               << QStringList{piso20[0], "Rejunte / Grout: 0.0 kg" + rejuntePt, piso20[2], piso20[3], piso20[4]};

        // 230 / 20 = 11.5, so 12 boxes. The spacers are for 58 tiles. The wedges still cover 20
        // m², which is 215.3 sq ft or 54 tiles, so the day's work has to be converted before it is
        // compared with the floor.
        QTest::newRow("imperial 200 sq ft, pt")
            << "pt" << com(imperial, {{&E::area, "200"}})
            << QStringList{"Comprar: 12 Caixa(s)[TIP]Baseado no rendimento informado de 20.0 sq ft por caixa.", "Rejunte / Grout: 3.3 lbs" + rejuntePt,
                           "Espaçadores/Clipes (Descartáveis): 232 un." + espacadoresPt, "Cunhas (Reutilizáveis): 216 un." + cunhasPt,
                           "Área processada (C/ Perda): 230.0 sq ft"};
        QTest::newRow("imperial 200 sq ft, en")
            << "en" << com(imperial, {{&E::area, "200"}})
            << QStringList{"To Buy: 12 Caixa(s)[TIP]Based on the entered yield of 20.0 sq ft per box.",
                           "Rejunte / Grout: 3.3 lbs[TIP]Volumetric calculation: fills the physical gap (joint width x piece thickness) across the installed perimeter.",
                           "Spacers/Clips (Disposable): 232 pcs[TIP]Considers shared edges between pieces (approx. 4 pcs per piece, ignoring outer perimeters).",
                           "Wedges (Reusable): 216 pcs[TIP]Calculated to install approx. 20m² per day. Wedges are removed the next day and reused.",
                           "Processed Area (W/ Loss): 230.0 sq ft"};

        QTest::newRow("area empty") << "pt" << metrico << QStringList();
        QTest::newRow("tile width 0") << "pt" << com(metrico, {{&E::area, "20"}, {&E::larguraPeca, "0"}}) << QStringList();
        QTest::newRow("tile length unreadable") << "pt" << com(metrico, {{&E::area, "20"}, {&E::comprimentoPeca, "6.0.0"}}) << QStringList();
        QTest::newRow("area per box empty") << "pt" << com(metrico, {{&E::area, "20"}, {&E::caixa, ""}}) << QStringList();
        // Only medida1 is typed; the second side is empty and makes the area 0.
        QTest::newRow("room length 0") << "pt" << medindo(com(metrico, {{&E::medida1, "4"}})) << QStringList();
    }

    void piso()
    {
        QFETCH(QString, idioma);
        QFETCH(PisoEntrada, entrada);
        QFETCH(QStringList, linhas);
        QVERIFY(mesmasLinhas(calcularPiso(entrada, catalogo(idioma)), linhas));
    }

    // ---- drywall ------------------------------------------------------------------------

    void drywall_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<DrywallEntrada>("entrada");
        QTest::addColumn<QStringList>("linhas");
        using E = DrywallEntrada;
        const E metrico = E::padrao(false);
        const E imperial = E::padrao(true);
        const QString notaPt = QStringLiteral("*Cálculo de estrutura estimado. Consulte o projeto para a paginação exata.");
        // A board covers 1.20 x 2.40 = 2.88 m², and 11 / 2.88 = 3.8, so 4 boards. The bars are
        // rounded up to whole pieces too, and the closing note is part of the compared list.
        const QStringList area10{"Comprar: 4 Chapa(s) ST (1.20x2.40m)", "Montantes (estimativa): 8 barras", "Guias (estimativa): 3 barras",
                                 "Área processada (C/ Perda): 11.0 m²", notaPt};

        QTest::newRow("area 10 m², pt") << "pt" << com(metrico, {{&E::area, "10"}}) << area10;
        QTest::newRow("area 10 m², en") << "en" << com(metrico, {{&E::area, "10"}})
                                        << QStringList{"To Buy: 4 ST Board(s) (1.20x2.40m)", "Studs (estimated): 8 pieces", "Tracks (estimated): 3 pieces",
                                                       "Processed Area (W/ Loss): 11.0 m²",
                                                       "*Estimated structure calculation. Consult the project for exact layout."};
        QTest::newRow("area 10 m², es") << "es" << com(metrico, {{&E::area, "10"}})
                                        << QStringList{"Comprar: 4 Placa(s) ST (1.20x2.40m)", "Montantes (estimación): 8 barras",
                                                       "Canales (estimación): 3 barras", "Área procesada (C/ Pérdida): 11.0 m²",
                                                       "*Cálculo de estructura estimado. Consulte el proyecto para la distribución exacta."};
        // 5 x 2.8 = 14 m², with the loss 15.4, and 15.4 / 2.88 = 5.3, so 6 boards. At 60 cm, 5 m
        // takes 9 spaces and so 10 studs, one more than the spaces because both ends of the wall
        // need one.
        QTest::newRow("wall 5 x 2,8") << "pt" << medindo(com(metrico, {{&E::medida1, "5"}, {&E::medida2, "2,8"}}))
                                      << QStringList{"Comprar: 6 Chapa(s) ST (1.20x2.40m)", "Montantes (estimativa): 11 barras",
                                                     "Guias (estimativa): 4 barras", "Área processada (C/ Perda): 15.4 m²", notaPt};
        // The studs grow with the wall's height in mode 1.
        QTest::newRow("wall 4 x 5") << "pt" << medindo(com(metrico, {{&E::medida1, "4"}, {&E::medida2, "5"}}))
                                    << QStringList{"Comprar: 8 Chapa(s) ST (1.20x2.40m)", "Montantes (estimativa): 15 barras",
                                                   "Guias (estimativa): 3 barras", "Área processada (C/ Perda): 22.0 m²", notaPt};
        // 4.2 / 0.6 is 7.000000000000001 in doubles: 7 spaces, 8 studs of 3 m.
        QTest::newRow("studs through rounding noise") << "pt" << semPerda(medindo(com(metrico, {{&E::medida1, "4.2"}, {&E::medida2, "3"}})))
                                                      << QStringList{"Comprar: 5 Chapa(s) ST (1.20x2.40m)", "Montantes (estimativa): 8 barras",
                                                                     "Guias (estimativa): 3 barras", "Área processada (C/ Perda): 12.6 m²", notaPt};
        // Spacing is optional: cleared or 0, it falls back to the default, so it cannot cause a
        // division by zero. Area and measures have no such fallback and give an empty list.
        QTest::newRow("spacing cleared: default") << "pt" << com(metrico, {{&E::area, "10"}, {&E::espacamento, ""}}) << area10;
        QTest::newRow("spacing 0: default") << "pt" << com(metrico, {{&E::area, "10"}, {&E::espacamento, "0"}}) << area10;
        // Closer studs raise only the stud count, from 8 to 11 bars. Boards, tracks and area do
        // not depend on the spacing.
        QTest::newRow("spacing 40") << "pt" << com(metrico, {{&E::area, "10"}, {&E::espacamento, "40"}})
                                    << QStringList{"Comprar: 4 Chapa(s) ST (1.20x2.40m)", "Montantes (estimativa): 11 barras",
                                                   "Guias (estimativa): 3 barras", "Área processada (C/ Perda): 11.0 m²", notaPt};

        // A 4 x 8 ft board covers 32 sq ft, and 110 / 32 = 3.4, so 4. The imperial board text
        // stays in English inside a Portuguese list, while the stud and track lines are
        // translated.
        QTest::newRow("imperial area 100 sq ft, pt") << "pt" << com(imperial, {{&E::area, "100"}})
                                                     << QStringList{"Comprar: 4 ST Board(s) (4x8 ft)", "Montantes (estimativa): 10 barras",
                                                                    "Guias (estimativa): 3 barras", "Área processada (C/ Perda): 110.0 sq ft", notaPt};
        QTest::newRow("imperial area 100 sq ft, en")
            << "en" << com(imperial, {{&E::area, "100"}})
            << QStringList{"To Buy: 4 ST Board(s) (4x8 ft)", "Studs (estimated): 10 pieces", "Tracks (estimated): 3 pieces",
                           "Processed Area (W/ Loss): 110.0 sq ft", "*Estimated structure calculation. Consult the project for exact layout."};

        QTest::newRow("area empty") << "pt" << metrico << QStringList();
        QTest::newRow("area unreadable 1,2,3") << "pt" << com(metrico, {{&E::area, "1,2,3"}}) << QStringList();
        // A length alone is not enough: with height 0 there is no wall, so no tracks are listed
        // either, although they run along the length.
        QTest::newRow("height 0 with a length") << "pt" << medindo(com(metrico, {{&E::medida1, "5"}, {&E::medida2, "0"}})) << QStringList();
        QTest::newRow("area overflowing") << "pt" << com(metrico, {{&E::area, "1e308"}}) << QStringList();
    }

    void drywall()
    {
        QFETCH(QString, idioma);
        QFETCH(DrywallEntrada, entrada);
        QFETCH(QStringList, linhas);
        QVERIFY(mesmasLinhas(calcularDrywall(entrada, catalogo(idioma)), linhas));
    }
};

// Creates a QCoreApplication and runs the slots, so no window system is needed. The moc output
// included after it has to follow the class, because the class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestCalcFormulas)
#include "tst_calc_formulas.moc"
