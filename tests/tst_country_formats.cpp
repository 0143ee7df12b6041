// Country formats of the sign-up form: phone masks by dialling code, tax documents by country and
// account type, the checks made before an account is created, and what gets stored.

#include "utils/CountryFormats.h"
#include "support/Scene.h"
#include "l10n/AppLocalizations.h"
#include "screens/perfil_gestor/CountrySelectorState.h"
#include "theme/LocaleService.h"

#include <QFile>
#include <QImage>

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced from the program, or the linker may drop it
// and "import Vindral" in qmlFormatterFromQml would not resolve.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

// Qt Test runs the private slots as tests. A slot named X_data fills a table, and X then runs once
// per row, so a new format or rule is usually just a new row. The class has no fields, so no test
// depends on what an earlier one left behind.
class TestCountryFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countryTable()
    {
        QStringList keys;
        for (const CountryEntry &c : CountryFormats::paises())
            keys << c.key;
        // List comparison is order-sensitive: adding, removing or moving a country in the table
        // fails here until the expected list is changed too.
        QCOMPARE(keys, (QStringList{"brasil", "portugal", "angola", "mozambique", "usa", "uk", "spain", "mexico",
                                    "argentina", "colombia", "chile", "other"}));

        QCOMPARE(CountryFormats::diallingCode("angola"), QStringLiteral("+244"));
        // The table key and the flag code are separate values: "uk" is the key, while its flag is
        // filed under "gb".
        QCOMPARE(CountryFormats::getIsoCodeForFlag("uk"), QStringLiteral("gb"));
        QCOMPARE(CountryFormats::diallingCode("chile"), QStringLiteral("+56"));
        // "other" keeps the current dialling code and shows a globe.
        QVERIFY(CountryFormats::diallingCode("other").isEmpty());
        QVERIFY(CountryFormats::getIsoCodeForFlag("other").isEmpty());
        // An unknown key gives an empty code, the same answer as "other", so callers cannot tell
        // the two apart by the flag code.
        QVERIFY(CountryFormats::getIsoCodeForFlag("narnia").isEmpty());

        // The lookup answers "?" for anything but the expected catalogue key, so asking for a
        // wrong key shows up as a wrong name.
        const TextLookup tr = [](const QString &k) { return k == "countryBrazil" ? QStringLiteral("Brasil") : QStringLiteral("?"); };
        QCOMPARE(CountryFormats::traduzirPais("brasil", tr), QStringLiteral("Brasil"));
        // With no lookup given, the catalogue key itself comes back instead of an empty string.
        QCOMPARE(CountryFormats::traduzirPais("other"), QStringLiteral("registerCountryOther"));
        // An unknown country comes back unchanged. Had it gone through the lookup, the result
        // would be "?".
        QCOMPARE(CountryFormats::traduzirPais("narnia", tr), QStringLiteral("narnia"));
    }

    // Here oldText is the field before the edit and typed is the whole field after it, not just
    // the new keystroke. Both are needed because a refused edit falls back to oldText.
    void phoneFormats_data()
    {
        QTest::addColumn<QString>("ddi");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hint");
        const QString br = "(00) 00000-0000";
        // Brazilian numbers have two groupings: eleven digits split 2-5-4 and ten split 2-4-4. The
        // hint shows the longer one in both cases.
        QTest::newRow("br mobile 11") << "+55" << "" << "11987654321" << "(11) 98765-4321" << br;
        QTest::newRow("br landline 10") << "+55" << "" << "1134567890" << "(11) 3456-7890" << br;
        // Until the eleventh digit arrives, the four-digit group is used: 1134567 becomes 11, 3456
        // and 7.
        QTest::newRow("br partial") << "+55" << "" << "1134567" << "(11) 3456-7" << br;
        QTest::newRow("br area only") << "+55" << "" << "1" << "(1" << br;
        // The new text holds the digits 11345678901. That is eleven digits whose third is 3, not
        // 9, so the edit is refused and the old text stays as it was.
        QTest::newRow("br 11 without 9 refused")
            << "+55" << "(11) 3456-7890" << "(11) 3456-78901" << "(11) 3456-7890" << br;
        // Too many digits are cut rather than refused: 119876543210 keeps its first eleven,
        // 11987654321, whose third digit is 9, and loses the final 0.
        QTest::newRow("br pasted with code") << "+55" << "" << "119876543210" << "(11) 98765-4321" << br;
        // A typed separator adds no digit. Both texts reduce to 119876, so the mask is rebuilt
        // without the trailing hyphen.
        QTest::newRow("br mask chars ignored") << "+55" << "(11) 9876" << "(11) 9876-" << "(11) 9876" << br;
        QTest::newRow("us") << "+1" << "" << "2125550123" << "(212) 555-0123" << "(000) 000-0000";
        QTest::newRow("us partial") << "+1" << "" << "2125" << "(212) 5" << "(000) 000-0000";
        // The closing bracket waits for the digit after the area code: 212 gives "(212", and 2125
        // gives "(212) 5".
        QTest::newRow("us first digits") << "+1" << "" << "212" << "(212" << "(000) 000-0000";
        QTest::newRow("ar same as us") << "+54" << "" << "11234567890" << "(112) 345-6789" << "(000) 000-0000";
        QTest::newRow("uk") << "+44" << "" << "7911123456" << "7911 123456" << "0000 000000";
        // Letters, spaces and hyphens are removed before grouping, so "9a1-2 345678" is treated as
        // 912345678.
        QTest::newRow("pt") << "+351" << "" << "9a1-2 345678" << "912 345 678" << "000 000 000";
        QTest::newRow("ao") << "+244" << "" << "923456789" << "923 456 789" << "000 000 000";
        QTest::newRow("mz") << "+258" << "" << "821234567" << "82 123 4567" << "00 000 0000";
        QTest::newRow("es") << "+34" << "" << "6123456789" << "612 345 678" << "000 000 000";
        QTest::newRow("mx") << "+52" << "" << "5512345678" << "55 1234 5678" << "00 0000 0000";
        QTest::newRow("co") << "+57" << "" << "3001234567" << "300 123 4567" << "000 000 0000";
        QTest::newRow("cl") << "+56" << "" << "912345678" << "9 1234 5678" << "0 0000 0000";
        // A code outside the table gets no grouping, although its hint is grouped. The input has
        // 17 digits, and the first 15 are kept.
        QTest::newRow("custom code: 15 digits")
            << "+999" << "" << "12 34-5678901234567" << "123456789012345" << "000 000 0000";
    }

    void phoneFormats()
    {
        QFETCH(QString, ddi);
        QFETCH(QString, oldText);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, hint);
        // The formatter is chosen by dialling code alone, so two countries sharing a code would
        // share a mask.
        QCOMPARE(CountryFormats::getPhoneFormatters(ddi).apply(oldText, typed), shown);
        QCOMPARE(CountryFormats::getPhoneHint(ddi), hint);
    }

    // Documents depend on country and tipo together. The maxInput column counts what the user may
    // enter: where the mask adds the separators they are left out of the count, but in the Spanish
    // and Mexican rows typed hyphens are kept and do count.
    void documentFormats_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("maxInput");
        QTest::addColumn<bool>("textKeyboard");
        QTest::newRow("br cpf") << "brasil" << "fisica" << "529982247250" << "529.982.247-25" << "registerLabelCPF"
                                << "000.000.000-00" << 11 << false;
        // A separator appears once a character follows it, so 5299 becomes "529.9" and a field
        // that stops at a group boundary has no dangling dot.
        QTest::newRow("br cpf partial") << "brasil" << "fisica" << "5299" << "529.9" << "registerLabelCPF"
                                        << "000.000.000-00" << 11 << false;
        QTest::newRow("br cnpj") << "brasil" << "juridica" << "11222333000181" << "11.222.333/0001-81"
                                 << "registerLabelCNPJ" << "00.000.000/0000-00" << 14 << false;
        // The spaces in the hint are not inserted into the text: the value stays a plain run of
        // nine digits.
        QTest::newRow("pt nif") << "portugal" << "fisica" << "1234567890" << "123456789" << "NIF" << "000 000 000" << 9 << false;
        QTest::newRow("pt nipc") << "portugal" << "juridica" << "5 0 1" << "501" << "NIPC" << "000 000 000" << 9 << false;
        // Letters are accepted here, and the limit is 9 digits + 2 letters + 3 digits = 14
        // characters, so the trailing X is cut.
        QTest::newRow("ao") << "angola" << "fisica" << "000000000LA000X" << "000000000LA000" << "registerLabelCPF"
                            << "000000000LA000" << 14 << true;
        QTest::newRow("ao company") << "angola" << "juridica" << "12-3" << "123" << "registerLabelCNPJ"
                                    << "000000000LA000" << 14 << true;
        QTest::newRow("mz") << "mozambique" << "fisica" << "1234567890" << "123456789" << "registerLabelCPF"
                            << "000000000" << 9 << false;
        QTest::newRow("us ssn") << "usa" << "fisica" << "1234567890" << "123-45-6789" << "SSN" << "000-00-0000" << 9 << false;
        // The same country groups nine digits as 3-2-4 or 2-7 depending on tipo.
        QTest::newRow("us ein") << "usa" << "juridica" << "123456789" << "12-3456789" << "EIN" << "00-0000000" << 9 << false;
        // Spaces are removed before the limit applies, which is why the limit is 9 although the
        // hint is 13 characters long.
        QTest::newRow("uk ni") << "uk" << "fisica" << "AB 12 34 56 C" << "AB123456C" << "NI Number" << "AB 12 34 56 C"
                               << 9 << true;
        QTest::newRow("uk company") << "uk" << "juridica" << "12345678X9" << "12345678" << "Company No." << "12345678"
                                    << 8 << true;
        // The hyphen is typed by the user and kept: eight digits, a hyphen and a letter make the
        // 10 allowed characters, and the final 9 is cut.
        QTest::newRow("es dni") << "spain" << "fisica" << "12345678-Z9" << "12345678-Z" << "DNI" << "00000000-X" << 10 << true;
        QTest::newRow("es cif") << "spain" << "juridica" << "B-1234567-A.9" << "B-1234567-A" << "CIF" << "X-00000000-X"
                                << 11 << true;
        QTest::newRow("mx curp") << "mexico" << "fisica" << "GODE561231HDFRRN09XX" << "GODE561231HDFRRN09" << "CURP"
                                 << "AAAA000000HMMXXX00" << 18 << true;
        // Hyphens count here too: 3 + 1 + 6 + 1 + 2 reaches 13, so the text ends after "P7".
        QTest::newRow("mx rfc") << "mexico" << "juridica" << "ABC-680524-P76X" << "ABC-680524-P7" << "RFC"
                                << "AAA-000000-XXX" << 13 << true;
        QTest::newRow("ar dni") << "argentina" << "fisica" << "12345678" << "12.345.678" << "DNI" << "00.000.000" << 8 << false;
        QTest::newRow("ar cuit") << "argentina" << "juridica" << "20123456789" << "20-12345678-9" << "CUIT"
                                 << "00-00000000-0" << 11 << false;
        // Typed dots are removed and not put back, even though the hint shows them. The eleventh
        // digit is then cut.
        QTest::newRow("co cedula") << "colombia" << "fisica" << "1.234.567.8901" << "1234567890" << "Cédula"
                                   << "0.000.000.000" << 10 << false;
        QTest::newRow("co nit") << "colombia" << "juridica" << "9001234567" << "900.123.456-7" << "NIT" << "000.000.000-0"
                                << 10 << false;
        // The ninth position accepts k as well as a digit, and its case is kept, as the K row
        // below shows.
        QTest::newRow("cl rut with k") << "chile" << "fisica" << "12345678k" << "12.345.678-k" << "RUT" << "00.000.000-X"
                                       << 9 << false;
        QTest::newRow("cl rut K company") << "chile" << "juridica" << "12345678K" << "12.345.678-K" << "RUT"
                                          << "00.000.000-X" << 9 << false;
        // A k before the last position is dropped. The remaining 12345678 has eight characters, so
        // the hyphen before the ninth is not added yet.
        QTest::newRow("cl k only at the end") << "chile" << "fisica" << "123k45678" << "12.345.678" << "RUT"
                                              << "00.000.000-X" << 9 << false;
        QTest::newRow("other") << "other" << "fisica" << "1234567890123456789" << "123456789012345" << "registerLabelCPF"
                               << "000 000 000" << 15 << false;
        // An empty or unknown country falls back to up to 15 plain digits, and the label is still
        // chosen by tipo.
        QTest::newRow("no country") << "" << "juridica" << "12a3" << "123" << "registerLabelCNPJ" << "000 000 000" << 15 << false;
        QTest::newRow("unknown country") << "narnia" << "fisica" << "1" << "1" << "registerLabelCPF" << "000 000 000" << 15 << false;
    }

    void documentFormats()
    {
        QFETCH(QString, country);
        QFETCH(QString, tipo);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, label);
        QFETCH(QString, hint);
        QFETCH(int, maxInput);
        QFETCH(bool, textKeyboard);
        const InputFormat format = CountryFormats::getDocumentFormatters(country, tipo);
        // The old text is empty, so these rows cover a whole value entered at once, not an edit of
        // an existing one.
        QCOMPARE(format.apply({}, typed), shown);
        QCOMPARE(format.maxInput(), maxInput);
        QCOMPARE(CountryFormats::getDocumentLabel(country, tipo), label);
        QCOMPARE(CountryFormats::getDocumentHint(country, tipo), hint);
        // The keyboard choice takes the country without tipo, so both account types of a country
        // share it.
        QCOMPARE(CountryFormats::documentUsesTextKeyboard(country), textKeyboard);
    }

    // The error column holds a catalogue key, and an empty string means the document is accepted.
    void signUpChecks_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString cpf = "registerInvalidCPFError";
        const QString cnpj = "registerInvalidCNPJError";
        QTest::newRow("cpf valid masked") << "brasil" << "fisica" << "529.982.247-25" << "";
        QTest::newRow("cpf valid bare") << "brasil" << "fisica" << "11144477735" << "";
        // Each check digit is 11 minus the weighted sum modulo 11, or 0 when the remainder is
        // below 2. With weights 10 down to 2, 100000037 sums to 10 + 9 + 14 = 33, remainder 0. The
        // second pass, with weights 11 down to 2, sums to 44, again remainder 0.
        QTest::newRow("cpf remainder below 2 gives 0") << "brasil" << "fisica" << "100.000.037-00" << "";
        QTest::newRow("cpf wrong first digit") << "brasil" << "fisica" << "529.982.247-35" << cpf;
        QTest::newRow("cpf wrong second digit") << "brasil" << "fisica" << "529.982.247-26" << cpf;
        // Repeated digits satisfy the arithmetic: nine ones sum to 54, remainder 10, which gives
        // 1, and the second digit works out the same way. They are refused by a separate rule, and
        // dropping it would let this row pass.
        QTest::newRow("cpf ones (consistent digits)") << "brasil" << "fisica" << "111.111.111-11" << cpf;
        QTest::newRow("cpf zeros") << "brasil" << "fisica" << "00000000000" << cpf;
        QTest::newRow("cpf nines") << "brasil" << "fisica" << "99999999999" << cpf;
        // This number also satisfies the arithmetic, with sums 210 and 255 giving 0 and 9, and its
        // digits are not repeated. It needs its own exclusion.
        QTest::newRow("cpf 12345678909") << "brasil" << "fisica" << "123.456.789-09" << cpf;
        QTest::newRow("cpf 10 digits") << "brasil" << "fisica" << "5299822472" << cpf;
        QTest::newRow("cpf 12 digits") << "brasil" << "fisica" << "529982247250" << cpf;
        QTest::newRow("cpf empty") << "brasil" << "fisica" << "" << cpf;
        QTest::newRow("cnpj valid masked") << "brasil" << "juridica" << "11.222.333/0001-81" << "";
        QTest::newRow("cnpj valid bare") << "brasil" << "juridica" << "11444777000161" << "";
        // The weights run 5 to 2 and then 9 to 2, giving 5 + 18 = 23, remainder 1, so the digit is
        // 0. The second pass starts at 6 and gives 6 + 27 = 33, remainder 0, so again 0.
        QTest::newRow("cnpj remainder below 2 gives 0") << "brasil" << "juridica" << "10000000000900" << "";
        QTest::newRow("cnpj wrong first digit") << "brasil" << "juridica" << "11222333000191" << cnpj;
        QTest::newRow("cnpj wrong second digit") << "brasil" << "juridica" << "11222333000182" << cnpj;
        // Zeros sum to 0 and would pass the arithmetic, so this row depends on the repeated-digit
        // rule. The sevens below fail the arithmetic as well.
        QTest::newRow("cnpj zeros") << "brasil" << "juridica" << "00.000.000/0000-00" << cnpj;
        QTest::newRow("cnpj sevens") << "brasil" << "juridica" << "77777777777777" << cnpj;
        QTest::newRow("cnpj 13 digits") << "brasil" << "juridica" << "1122233300018" << cnpj;
        // The rule follows tipo, not the length: a valid eleven-digit number is still refused for
        // a company.
        QTest::newRow("cpf given as company") << "brasil" << "juridica" << "52998224725" << cnpj;
        QTest::newRow("pt 8") << "portugal" << "fisica" << "12345678" << cpf;
        QTest::newRow("pt 9") << "portugal" << "fisica" << "123456789" << "";
        // Outside Brazil a refusal returns the CPF key even for a company, so the CNPJ key is
        // specific to Brazilian companies.
        QTest::newRow("pt company 8") << "portugal" << "juridica" << "12345678" << cpf;
        QTest::newRow("mz 8") << "mozambique" << "fisica" << "12345678" << cpf;
        QTest::newRow("mz 9") << "mozambique" << "juridica" << "123456789" << "";
        // Digits are counted, not characters: this text is ten characters long but has eight
        // digits, one short of nine.
        QTest::newRow("us 8 masked") << "usa" << "fisica" << "123-45-678" << cpf;
        QTest::newRow("us 9 masked") << "usa" << "fisica" << "123-45-6789" << "";
        QTest::newRow("us ein") << "usa" << "juridica" << "12-3456789" << "";
        QTest::newRow("uk 7") << "uk" << "fisica" << "AB12345" << cpf;
        QTest::newRow("uk 8") << "uk" << "fisica" << "AB123456" << "";
        QTest::newRow("uk 9") << "uk" << "fisica" << "AB123456C" << "";
        // The text is ten characters long with its spaces and seven without, so it misses the
        // minimum of eight after trimming.
        QTest::newRow("uk trimmed") << "uk" << "juridica" << "  1234567 " << cpf;
        // From here on the countries have no minimum length beyond the one character tested, so
        // even "1" is accepted.
        QTest::newRow("ao short") << "angola" << "fisica" << "1" << "";
        QTest::newRow("es short") << "spain" << "juridica" << "B-1" << "";
        QTest::newRow("mx short") << "mexico" << "fisica" << "G" << "";
        QTest::newRow("ar short") << "argentina" << "fisica" << "1" << "";
        QTest::newRow("co short") << "colombia" << "juridica" << "1" << "";
        QTest::newRow("cl short") << "chile" << "fisica" << "1" << "";
        QTest::newRow("other short") << "other" << "fisica" << "1" << "";
    }

    void signUpChecks()
    {
        QFETCH(QString, country);
        QFETCH(QString, tipo);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(CountryFormats::verificarDocumento(country, tipo, text), error);
    }

    void storedValues()
    {
        QCOMPARE(CountryFormats::documentoArmazenado("529.982.247-25"), QStringLiteral("52998224725"));
        // Storing removes punctuation and spaces but keeps letters in the case they were typed, so
        // "k" and "K" are stored as different values.
        QCOMPARE(CountryFormats::documentoArmazenado("12.345.678-k"), QStringLiteral("12345678k"));
        QCOMPARE(CountryFormats::documentoArmazenado(" B-1234567-A "), QStringLiteral("B1234567A"));
        // The stored number keeps the plus sign and joins the dialling code directly to the digits
        // of the masked text.
        QCOMPARE(CountryFormats::telefoneArmazenado("+55", "(11) 98765-4321"), QStringLiteral("+5511987654321"));
        QCOMPARE(CountryFormats::telefoneArmazenado("+1", "(212) 555-0123"), QStringLiteral("+12125550123"));
    }

    void customDiallingCode()
    {
        // Digits after the plus are limited to five: 12345678 is cut to 12345 once the letter and
        // the space are gone.
        QCOMPARE(CountryFormats::filtrarDdiCustom("+12a34 5678"), QStringLiteral("+12345"));
        QVERIFY(!CountryFormats::ddiCustomValido("+"));
        // Surrounding spaces are ignored, which leaves a lone plus. A valid code needs the plus
        // and at least one digit.
        QVERIFY(!CountryFormats::ddiCustomValido(" + "));
        QVERIFY(!CountryFormats::ddiCustomValido("55"));
        QVERIFY(CountryFormats::ddiCustomValido("+1"));
        QVERIFY(CountryFormats::ddiCustomValido(" +595 "));
        // A code outside the table gets the open phone format.
        QCOMPARE(CountryFormats::getPhoneFormatters("+595").maxInput(), 15);
    }

    void flagAddresses()
    {
        QCOMPARE(CountryFormats::flagUrl("https://flags.example", "br"), QStringLiteral("https://flags.example/w40/br.png"));
        // A trailing slash on the base address is not doubled, and the width selects the folder.
        // The call above omits the width and gets 40.
        QCOMPARE(CountryFormats::flagUrl("https://flags.example/", "gb", 80), QStringLiteral("https://flags.example/w80/gb.png"));
    }

    // Without a flag service every flag a screen lists comes with the application, in both
    // widths, and is a picture of that width.
    void everyListedFlagIsShipped()
    {
        QStringList codes;
        for (const CountryEntry &c : CountryFormats::paises())
            if (!c.flagCode.isEmpty())
                codes << c.flagCode;
        // This selector has its own country list, separate from the form's table, so its flags
        // have to be collected as well.
        for (const Country &c : CountrySelectorState::paises(AppLocalizations::lookup(u"pt", u"BR")))
            codes << c.isoCode;
        for (const LocaleService::LanguageOption &o : LocaleService::languageTable())
            codes << o.flag;
        codes.removeDuplicates();
        // This guards the loop below: if the sources came back empty or short, it would check too
        // little and still pass.
        QVERIFY(codes.size() >= 19);
        for (const QString &code : std::as_const(codes)) {
            for (const int width : {40, 80}) {
                // An empty service address selects the flags embedded in the application instead
                // of a web address.
                const QString url = CountryFormats::flagUrl(QString(), code, width);
                QVERIFY2(!url.isEmpty(), qPrintable(code));
                const QImage flag(url.mid(3)); // "qrc:/..." read as ":/..."
                // An image that is missing or cannot be decoded has width 0 and fails here. The
                // height must exceed half the width, so more than 20 at width 40 and more than 40
                // at width 80.
                QVERIFY2(flag.width() == width && flag.height() > width / 2, qPrintable(url));
            }
        }
    }

    void qmlFormatterUsesTheCatalogueLookup()
    {
        // Locals are destroyed in reverse order, so declaring the engine first keeps it alive for
        // as long as the formatter that receives one of its functions.
        QJSEngine engine;
        CountryFormatter formatter;
        QCOMPARE(formatter.getDocumentLabel("brasil", "fisica"), QStringLiteral("registerLabelCPF"));
        // The prefix marks what went through the lookup, so the checks below can tell translated
        // text from fixed text.
        formatter.setTextLookup(engine.evaluate("(function (key) { return 'T:' + key })"));
        QCOMPARE(formatter.getDocumentLabel("brasil", "fisica"), QStringLiteral("T:registerLabelCPF"));
        // Labels such as "EIN" are fixed text rather than catalogue keys, so they come back
        // without the prefix.
        QCOMPARE(formatter.getDocumentLabel("usa", "juridica"), QStringLiteral("EIN"));
        QCOMPARE(formatter.verificarDocumento("brasil", "juridica", "123"), QStringLiteral("T:registerInvalidCNPJError"));
        // An accepted document must stay empty. Passing the empty result through the lookup would
        // give "T:", which a form would take for an error.
        QVERIFY(formatter.verificarDocumento("brasil", "fisica", "52998224725").isEmpty());
        const QAbstractItemModel &paises = *formatter.paises();
        const QModelIndex first = paises.index(0, 0);
        // The role number is found by its name, the way a QML delegate refers to it, so renaming a
        // role breaks this test. The name is translated, while the dialling code below is not.
        QCOMPARE(first.data(paises.roleNames().key("name")).toString(), QStringLiteral("T:countryBrazil"));
        QCOMPARE(first.data(paises.roleNames().key("diallingCode")).toString(), QStringLiteral("+55"));
        QCOMPARE(formatter.formatPhone("+55", "", "11987654321"), QStringLiteral("(11) 98765-4321"));
        QCOMPARE(formatter.formatDocument("chile", "fisica", "", "12345678k"), QStringLiteral("12.345.678-k"));
    }

    void qmlFormatterFromQml()
    {
        // The bindings call the formatter while the object is being created, so this covers a
        // JavaScript arrow function as the lookup and the methods being callable from QML.
        auto scene = test::Scene::loadQml("import QtQuick\nimport Vindral\nCountryFormatter {\n"
                                          "  textLookup: (key) => key === 'registerLabelCNPJ' ? 'CNPJ' : key\n"
                                          "  property string label: getDocumentLabel('brasil', 'juridica')\n"
                                          "  property string phone: formatPhone('+55', '', '1134567890')\n"
                                          "}");
        QObject *object = scene->root();
        // A failed load leaves no root object. Checking it first reports the load error instead of
        // dereferencing a null pointer below.
        QVERIFY2(object, qPrintable(scene->loadError()));
        // Without the lookup this would be the raw key "registerLabelCNPJ".
        QCOMPARE(object->property("label").toString(), QStringLiteral("CNPJ"));
        QCOMPARE(object->property("phone").toString(), QStringLiteral("(11) 3456-7890"));
    }
};

// The macro supplies main(). Because the Q_OBJECT class is defined in a .cpp file, its generated
// moc code has to be included after it.
QTEST_MAIN(TestCountryFormats)
#include "tst_country_formats.moc"
