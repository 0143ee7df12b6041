// Money formats per language, the cents input of money fields, and the project status rules,
// in C++ and as QML sees them.

#include "utils/CurrencyHelper.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObraStatusManager.h"
#include "theme/CoresDeEstado.h"
#include "support/Scene.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Checks money text in both directions and the status rules of a project, first through the C++
// functions and then through a small QML scene. Tables give a locale code, an input and the exact
// expected text or value; slots with a _data partner run once per row. Formatting, cents typing
// and reading are tested apart, then joined by a round trip in which written amounts must read
// back. Status tests cover the automatic change, the status derived for display, and labels,
// colours and icons. The plugin import links the statically built QML module, without which the
// scene could not resolve its types.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {
// No-break space, which looks like an ordinary blank in failure output but does not compare equal
// to one.
const QString nbsp(QChar(0x00A0));
}

class TestMoneyStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Bare language codes stand for one country each: pt for Brazil, en for the United States, es
    // for Mexico. Other countries need the full code.
    void formatarComLocale_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("simbolo");

        // The plus signs bind tighter than the stream operator, so the joined pieces fill a single
        // column.
        QTest::newRow("pt is pt_BR") << "pt" << 1234.5 << "R$" + nbsp + "1.234,50" << "R$";
        // The minus goes in front of the symbol, not between symbol and digits.
        QTest::newRow("pt_BR negative") << "pt_BR" << -1234.5 << "-R$" + nbsp + "1.234,50" << "R$";
        QTest::newRow("en is en_US") << "en" << 1234.56 << "$1,234.56" << "$";
        QTest::newRow("en negative: minus, no brackets") << "en" << -0.5 << "-$0.50" << "$";
        // -0.001 rounds to zero cents, and the sign must vanish along with the amount.
        QTest::newRow("rounds to cents, no negative zero") << "en" << -0.001 << "$0.00" << "$";
        QTest::newRow("es is es_MX") << "es" << 1234567.891 << "$1,234,567.89" << "$";
        // Four whole digits stay ungrouped in this locale, unlike pt_BR, and the symbol follows
        // the amount.
        QTest::newRow("pt_PT keeps the euro") << "pt_PT" << 1234.5 << "1234,50" + nbsp + "€" << "€";
        // Groups are separated by no-break spaces here, where es_ES below uses points.
        QTest::newRow("pt_PT millions grouped") << "pt_PT" << 1234567.5 << "1" + nbsp + "234" + nbsp + "567,50" + nbsp + "€" << "€";
        QTest::newRow("es_ES millions grouped") << "es_ES" << 1234567.5 << "1.234.567,50" + nbsp + "€" << "€";
        // Five whole digits are enough for grouping; centsInput_data() shows that four are not.
        QTest::newRow("es_ES ten thousands") << "es_ES" << 12345.0 << "12.345,00" + nbsp + "€" << "€";
        QTest::newRow("en_GB pound") << "en_GB" << 0.0 << "£0.00" << "£";
        QTest::newRow("en_CA dollar") << "en_CA" << 99.9 << "$99.90" << "$";
    }

    // The direct call and the formatter object must agree, so both are held against the same
    // expected text.
    void formatarComLocale()
    {
        QFETCH(QString, codigo);
        QFETCH(double, valor);
        QFETCH(QString, esperado);
        QFETCH(QString, simbolo);
        QCOMPARE(CurrencyHelper::formatarComLocale(codigo, valor), esperado);
        QCOMPARE(CurrencyHelper::formatterDeLocale(codigo).format(valor), esperado);
        QCOMPARE(CurrencyHelper::getSymbolDeLocale(codigo), simbolo);
    }

    void catalogueLocale()
    {
        // No catalogue yet counts as pt_BR; a catalogue's base "pt" is pt_BR too.
        QCOMPARE(CurrencyHelper::getSymbol(QString()), QStringLiteral("R$"));
        // The amount is a whole number, yet two decimals are shown.
        QCOMPARE(CurrencyHelper::formatar(QString(), 10), "R$" + nbsp + "10,00");
        QCOMPARE(CurrencyHelper::formatar(QStringLiteral("pt"), 10), "R$" + nbsp + "10,00");
        // A full code in the catalogue is kept and does not fall back to the Brazilian format.
        QCOMPARE(CurrencyHelper::formatar(QStringLiteral("pt_PT"), 10), "10,00" + nbsp + "€");
        QCOMPARE(CurrencyHelper::getSymbol(QStringLiteral("es_ES")), QStringLiteral("€"));
    }

    void centsInput_data()
    {
        // Each step types one more key at the end of what the field shows.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("teclas");
        // Needs one entry for each key, since centsInput() looks up the text by key position.
        QTest::addColumn<QStringList>("mostrado");

        // Digits fill up from the right as cents: after "1,23" the key 4 gives the digits 1234,
        // shown as "12,34".
        QTest::newRow("pt") << "pt" << "123456"
                            << QStringList{"0,01", "0,12", "1,23", "12,34", "123,45", "1.234,56"};
        // The sixth key gives "1234,56" without a group mark; the seventh brings five whole digits
        // and with them the first mark.
        QTest::newRow("pt_PT") << "pt_PT" << "1234567"
                               << QStringList{"0,01", "0,12", "1,23", "12,34", "123,45", "1234,56", "12\u00a0345,67"};
        QTest::newRow("es_ES") << "es_ES" << "1234567"
                               << QStringList{"0,01", "0,12", "1,23", "12,34", "123,45", "1234,56", "12.345,67"};
        QTest::newRow("en") << "en" << "123456" << QStringList{"0.01", "0.12", "1.23", "12.34", "123.45", "1,234.56"};
        QTest::newRow("es is es_MX") << "es" << "123456"
                                           << QStringList{"0.01", "0.12", "1.23", "12.34", "123.45", "1,234.56"};
        // Leading zeros do not pile up: 0 and 00 both show "0,00", and 007 is seven cents.
        QTest::newRow("zeros first") << "pt" << "007" << QStringList{"0,00", "0,00", "0,07"};
        // Past 15 digits the amount would no longer be exact: further digits are ignored.
        QTest::newRow("capped at 15 digits") << "pt" << "12345678901234567"
                                             << QStringList{"0,01", "0,12", "1,23", "12,34", "123,45", "1.234,56",
                                                            "12.345,67", "123.456,78", "1.234.567,89", "12.345.678,90",
                                                            "123.456.789,01", "1.234.567.890,12", "12.345.678.901,23",
                                                            "123.456.789.012,34", "1.234.567.890.123,45",
                                                            "1.234.567.890.123,45", "1.234.567.890.123,45"};
    }

    // Feeds each result back as the next old value, so one wrong step spoils all later ones, as in
    // a real field.
    void centsInput()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, teclas);
        QFETCH(QStringList, mostrado);
        const CurrencyInputFormatter formatter(idioma);
        CurrencyInputFormatter::TextEditingValue campo;
        for (qsizetype i = 0; i < teclas.size(); ++i) {
            // The new text is not yet formatted: "1,23" and the key 4 make "1,234", from which the
            // formatter must derive "12,34".
            const QString novo = campo.text + teclas.at(i);
            campo = formatter.formatEditUpdate(campo, {novo, int(novo.size()), int(novo.size())});
            QCOMPARE(campo.text, mostrado.at(i));
            // The caret stays collapsed behind the last character. If it stayed at its old place
            // after a group mark was added, the next digit would land inside the number.
            QCOMPARE(campo.selectionStart, int(campo.text.size()));
            QCOMPARE(campo.selectionEnd, int(campo.text.size()));
        }
    }

    void centsInputEdits_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("texto");
        // Caret position in the text handed over, not in the result.
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("esperado");

        // All but the digits is dropped, so 9990 is read as cents. The caret is at 8, the length
        // of the text.
        QTest::newRow("paste with symbol") << "pt" << "R$ 99,90" << 8 << "99,90";
        // An emptied field stays empty and does not turn into a zero amount.
        QTest::newRow("emptied field passes") << "pt" << "" << 0 << "";
        // With the caret at 0 the text is handed back as it is, even though it begins with a group
        // mark.
        QTest::newRow("cursor at start passes") << "en" << ",234.56" << 0 << ",234.56";
        // Text without digits counts as zero, unlike an empty field.
        QTest::newRow("no digits") << "en" << "abc" << 3 << "0.00";
        // Deleting the 6 of "1.234,56" leaves the digits 12345, so the amount shrinks to "123,45"
        // and loses its group mark.
        QTest::newRow("backspace") << "pt" << "1.234,5" << 7 << "123,45";
        // The first 15 digits are 987654321098765; the last two of them become the cents.
        QTest::newRow("pasted 30 digits keep the first 15") << "en" << "987654321098765432109876543210" << 30
                                                            << "9,876,543,210,987.65";
    }

    void centsInputEdits()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, texto);
        QFETCH(int, cursor);
        QFETCH(QString, esperado);
        const CurrencyInputFormatter formatter(idioma);
        // The old value is empty, so each row depends on the new text and caret alone.
        const auto resultado = formatter.formatEditUpdate({}, {texto, cursor, cursor});
        QCOMPARE(resultado.text, esperado);
    }

    // A typed amount read in the window's locale: what reads exactly is the amount, anything
    // else is refused (no value), never a different number.
    void lerValor_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor"); // invalid: refused

        // An invalid QVariant marks a refusal, which keeps it apart from an amount of 0.
        const QVariant nao;
        // One text with its reading in three locales. "1.500" is 1500 where the point groups, but
        // refused in English, where it would be a decimal mark with three digits after it. "1,005"
        // is the mirror case: 1005 in English and refused in the other two.
        const struct
        {
            const char *texto;
            QVariant pt, es, en;
        } casos[] = {
            {"1.500", 1500.0, 1500.0, nao},
            {"1.500,50", 1500.5, 1500.5, nao},
            {"1,500.50", nao, nao, 1500.5},
            {"150,5", 150.5, 150.5, nao},
            {"1500", 1500.0, 1500.0, 1500.0},
            {"1500,5", 1500.5, 1500.5, nao},
            {"1500.5", nao, nao, 1500.5},
            {"abc", nao, nao, nao},
            {"-5", nao, nao, nao},
            {"1e3", nao, nao, nao},
            {"", nao, nao, nao},
            {"1.5", nao, nao, 1.5},
            {"1,5", 1.5, 1.5, nao},
            {"12.34.567", nao, nao, nao},
            {"1.234.567,89", 1234567.89, 1234567.89, nao},
            {"1,234,567.89", nao, nao, 1234567.89},
            {"1,005", nao, nao, 1005.0},
            {"0,07", 0.07, 0.07, nao},
            {"150,", nao, nao, nao},
            {" 85.000,00 ", 85000.0, 85000.0, nao},
        };
        // The text is part of each row name, so a failing row tells both locale and input.
        for (const auto &c : casos) {
            QTest::addRow("pt_BR %s", c.texto) << "pt" << c.texto << c.pt;
            QTest::addRow("es_ES %s", c.texto) << "es_ES" << c.texto << c.es;
            QTest::addRow("en_US %s", c.texto) << "en" << c.texto << c.en;
        }
        // The locale's own symbol, where its format puts it, and its own blank.
        QTest::newRow("pt_BR with R$") << "pt" << "R$ 1.500,50" << QVariant(1500.5);
        QTest::newRow("es_ES with the euro") << "es_ES" << "1.500,50 €" << QVariant(1500.5);
        QTest::newRow("en_US with $") << "en" << "$1,500.50" << QVariant(1500.5);
        // A foreign symbol is refused rather than skipped, since the amount would be in another
        // currency.
        QTest::newRow("another locale's symbol") << "en" << "R$ 15" << nao;
        QTest::newRow("pt_PT groups with blanks") << "pt_PT" << "1 500,50" << QVariant(1500.5);
        // Accepted although this locale's own format groups with blanks.
        QTest::newRow("pt_PT groups with points") << "pt_PT" << "1.500,50" << QVariant(1500.5);
        // One number may use either kind of group mark, not both.
        QTest::newRow("mixed marks") << "pt_PT" << "1.500 000" << nao;
        // The same text reads as 1500 in es_ES; the bare code follows Mexico.
        QTest::newRow("es is es_MX: a point is decimal") << "es" << "1.500" << nao;
        QTest::newRow("es_MX grouping") << "es_MX" << "1,500.50" << QVariant(1500.5);
        QTest::newRow("no catalogue is pt_BR") << "" << "1.500" << QVariant(1500.0);
        // Thirteen whole digits and two decimals, the same limit of 15 as in the cents input; one
        // more digit is refused.
        QTest::newRow("15 digits") << "pt" << "9.999.999.999.999,99" << QVariant(9999999999999.99);
        QTest::newRow("16 digits") << "pt" << "99.999.999.999.999,99" << nao;
        // Digits outside 0 to 9 are refused, even though Unicode counts them as digits.
        QTest::newRow("digits of another script") << "en" << "١٢" << nao;
    }

    void lerValor()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        const std::optional<double> lido = CurrencyHelper::lerValor(locale, texto);
        // Compared first, so that a wrongly refused or wrongly accepted text fails here and the
        // value is read only when there is one.
        QCOMPARE(lido.has_value(), valor.isValid());
        if (lido)
            QCOMPARE(*lido, valor.toDouble());
    }

    // What a money field shows reads back as the same amount in every supported locale.
    void textoValorReadsBack_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *l : {"pt", "pt_BR", "pt_PT", "en", "en_US", "en_GB", "en_AU", "en_CA", "es", "es_MX", "es_ES"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }

    void textoValorReadsBack()
    {
        QFETCH(QString, locale);
        // The amounts cover zero, a missing whole part, four digits, where locales differ in
        // grouping, and a number with two groups.
        for (const double v : {0.0, 0.5, 15.0, 1500.5, 85000.0, 1234567.89}) {
            const QString texto = CurrencyHelper::textoValor(locale, v);
            // An empty result differs from any amount, so a refusal fails as well. The next line
            // repeats the trip with the currency symbol in the text.
            QCOMPARE(CurrencyHelper::lerValor(locale, texto), std::optional<double>(v));
            QCOMPARE(CurrencyHelper::lerValor(locale, CurrencyHelper::formatarComLocale(locale, v)), std::optional<double>(v));
        }
    }

    void statusAutomatico_data()
    {
        QTest::addColumn<QString>("atual");
        QTest::addColumn<double>("progresso");
        QTest::addColumn<QString>("esperado");

        // A paused project is not set going again by progress; completion is what moves it on, as
        // the next row shows.
        QTest::newRow("paralisada half way stays") << "paralisada" << 0.5 << "paralisada";
        QTest::newRow("paralisada complete") << "paralisada" << 1.0 << "concluida";
        // Completion is not final: once progress falls below the threshold, the project is under
        // way again.
        QTest::newRow("concluida at 95 %") << "concluida" << 0.95 << "em_andamento";
        QTest::newRow("a_iniciar at 5 %") << "a_iniciar" << 0.05 << "em_andamento";
        QTest::newRow("a_iniciar at 0") << "a_iniciar" << 0.0 << "a_iniciar";
        // Work has to be above 0.1 % to count as started; exactly 0.001 is not enough.
        QTest::newRow("a_iniciar at exactly 0.1 %") << "a_iniciar" << 0.001 << "a_iniciar";
        // 50 is read as 50 %, not as fifty times the whole. Fractions such as 0.05 and percentages
        // both occur as input.
        QTest::newRow("percent already: 50") << "a_iniciar" << 50.0 << "em_andamento";
        QTest::newRow("percent 50 keeps em_andamento") << "em_andamento" << 50.0 << "em_andamento";
        // The threshold itself counts as complete, while 0.9989 in the next row does not.
        QTest::newRow("0.999 is complete") << "em_andamento" << 0.999 << "concluida";
        QTest::newRow("0.9989 is not") << "em_andamento" << 0.9989 << "em_andamento";
        // Binary fractions do not add up exactly, so this sum may miss 0.999 by a hair and must
        // still count as complete.
        QTest::newRow("0.999 from a sum is complete") << "em_andamento" << 0.7 + 0.2 + 0.099 << "concluida";
        QTest::newRow("99.9 percent") << "a_iniciar" << 99.9 << "concluida";
        QTest::newRow("concluida stays") << "concluida" << 100.0 << "concluida";
        // An unknown status is replaced on completion but otherwise handed back untouched.
        QTest::newRow("unknown status completes") << "pausada" << 1.0 << "concluida";
        QTest::newRow("unknown status stays") << "pausada" << 0.5 << "pausada";
    }

    void statusAutomatico()
    {
        QFETCH(QString, atual);
        QFETCH(double, progresso);
        QFETCH(QString, esperado);
        QCOMPARE(ObraStatusManager::calcularStatusAutomatico(atual, progresso), esperado);
    }

    void statusDaObra_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        // The caller chooses from which progress on a project without a stored status shows as
        // completed.
        QTest::addColumn<double>("limiar");
        QTest::addColumn<QString>("esperado");

        const double hub = ObraStatusManager::LimiarConcluidaHub;
        // The stricter threshold: 0.9995 is still in progress for it, though it passes the 0.999
        // of the other one.
        const double cartao = ObraStatusManager::LimiarConcluidaCartao;
        // A stored status is taken as it is, even with progress at 1.
        QTest::newRow("stored wins") << QVariantMap{{"status", "paralisada"}, {"progresso", 1.0}} << hub << "paralisada";
        QTest::newRow("hub: 0.999 completed") << QVariantMap{{"progresso", 0.999}} << hub << "concluida";
        QTest::newRow("hub: 0.9989 in progress") << QVariantMap{{"progresso", 0.9989}} << hub << "em_andamento";
        QTest::newRow("card: 0.9995 in progress") << QVariantMap{{"progresso", 0.9995}} << cartao << "em_andamento";
        // Documents may hold a whole number where a fraction is usual, and it must be read as 1.0.
        QTest::newRow("card: whole 1 completed") << QVariantMap{{"progresso", qint64(1)}} << cartao << "concluida";
        // Without status and progress the project counts as in progress, not as waiting to start.
        QTest::newRow("no progress") << QVariantMap{} << hub << "em_andamento";
        // A null status is treated like a missing one, so the progress decides.
        QTest::newRow("null status") << QVariantMap{{"status", QVariant()}, {"progresso", 1.0}} << hub << "concluida";
    }

    void statusDaObra()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(double, limiar);
        QFETCH(QString, esperado);
        QCOMPARE(ObraStatusManager::statusDaObra(Obra::fromDocument("o1", obra), limiar), esperado);
    }

    void statusDisplay_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QRgb>("claro");
        QTest::addColumn<QRgb>("escuro");
        QTest::addColumn<QString>("icone");

        // The one row whose colours differ by theme. The dark one is white with alpha 0x8A, 138 of
        // 255, so it is partly transparent.
        QTest::newRow("a_iniciar") << "a_iniciar" << "A Iniciar" << QRgb(0xFF9E9E9E) << QRgb(0x8AFFFFFF) << "hourglass_empty";
        QTest::newRow("em_andamento") << "em_andamento" << "Em Andamento" << QRgb(0xFF0056D2) << QRgb(0xFF0056D2) << "construction";
        QTest::newRow("paralisada") << "paralisada" << "Paralisada" << QRgb(0xFFFFAB00) << QRgb(0xFFFFAB00) << "pause_circle_outline";
        QTest::newRow("concluida") << "concluida" << "Concluída" << QRgb(0xFF00C853) << QRgb(0xFF00C853) << "check_circle_outline";
        // Unknown and empty statuses share one label and one grey, and have no icon.
        QTest::newRow("other") << "cancelada" << "Desconhecido" << QRgb(0xFF9E9E9E) << QRgb(0xFF9E9E9E) << "";
        QTest::newRow("empty") << "" << "Desconhecido" << QRgb(0xFF9E9E9E) << QRgb(0xFF9E9E9E) << "";
    }

    void statusDisplay()
    {
        QFETCH(QString, status);
        QFETCH(QString, rotulo);
        QFETCH(QRgb, claro);
        QFETCH(QRgb, escuro);
        QFETCH(QString, icone);
        // A stand-in for the pt_BR text catalogue.
        const QHash<QString, QString> catalogue{{"statusAIniciar", "A Iniciar"},
                                              {"statusEmAndamento", "Em Andamento"},
                                              {"statusParalisada", "Paralisada"},
                                              {"statusConcluida", "Concluída"},
                                              {"statusDesconhecido", "Desconhecido"}};
        // getLabel() asks for a text by key. A key not in this table yields an empty text, so a
        // misspelt one fails the comparison.
        QCOMPARE(ObraStatusManager::getLabel(status, [&](const QString &chave) { return catalogue.value(chave); }), rotulo);
        // rgba() keeps the alpha byte, which rgb() would replace by full opacity and so hide an
        // error in the transparent colour.
        QCOMPARE(cores::statusObra(status, false).rgba(), claro);
        QCOMPARE(cores::statusObra(status, true).rgba(), escuro);
        QCOMPARE(ObraStatusManager::icone(status), icone);
    }

    // The same functions through the QML types: argument conversion, enum-like constants and value
    // types are what can go wrong here, so one sample of each is enough.
    void fromQml()
    {
        auto scene = test::Scene::loadQml(R"(
            import QtQuick
            import Vindral
            QtObject {
                property CurrencyInputFormatter campo: CurrencyInputFormatter { languageCode: "en" }
                property textEditingValue digitado: campo.formatEdit("12345", 5)
                property string digitadoTexto: digitado.text
                property int digitadoCursor: digitado.cursorPosition
                property string dinheiro: CurrencyHelper.formatarComLocale("pt", 1234.5)
                property string simbolo: CurrencyHelper.getSymbolDeLocale("es_ES")
                property string status: ObraStatusManager.calcularStatusAutomatico("a_iniciar", 0.05)
                property string cartao: ObraStatusManager.statusDaObra("", 0.9995, ObraStatusManager.limiarConcluidaCartao)
                property string chave: ObraStatusManager.chaveRotulo("paralisada")
                property color cor: ObraStatusManager.cor("concluida", false)
                property int opcoes: ObraStatusManager.valores.length
            })");
        // Without a root object the reads below would use a null pointer, so loading is checked
        // first and its error is shown.
        QObject *o = scene->root();
        QVERIFY2(o, qPrintable(scene->loadError()));
        QCOMPARE(o->property("digitadoTexto").toString(), QStringLiteral("123.45"));
        // Five digits went in, but the formatted "123.45" has six characters, and the caret moves
        // behind the last.
        QCOMPARE(o->property("digitadoCursor").toInt(), 6);
        QCOMPARE(o->property("dinheiro").toString(), "R$" + nbsp + "1.234,50");
        QCOMPARE(o->property("simbolo").toString(), QStringLiteral("€"));
        QCOMPARE(o->property("status").toString(), QStringLiteral("em_andamento"));
        // The sample lies between the two thresholds, so passing the wrong constant would give
        // "concluida".
        QCOMPARE(o->property("cartao").toString(), QStringLiteral("em_andamento"));
        QCOMPARE(o->property("chave").toString(), QStringLiteral("statusParalisada"));
        QCOMPARE(o->property("cor").value<QColor>().rgba(), QRgb(0xFF00C853));
        // One entry for each known status; the fallback for unknown ones is not on offer.
        QCOMPARE(o->property("opcoes").toInt(), 4);
        VERIFY_SCENE_QUIET(*scene);
    }
};

// The scene imports QtQuick and needs a GUI application, unlike a test of plain functions.
QTEST_MAIN(TestMoneyStatus)
#include "tst_money_status.moc"
