/*
 * Formats, checks and translates the country-dependent parts of a form: the country list, phone
 * numbers and identity documents. Static tables keyed by country or dialling code hold the rules,
 * with a general rule for keys outside them. The InputFormat of a rule turns each edit into the
 * text to show, first filtering the characters, then applying a mask or cutting to length. Checks
 * return the key of an error message, empty when the text is accepted. CountryFormatter puts the
 * same functions behind an object that holds a text lookup and refills its country model when that
 * lookup changes.
 */
#include "utils/CountryFormats.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"

#include <QHash>

#include <algorithm>

namespace vindral {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// QChar::isDigit would also accept digits of other scripts, and those would then pass into masks
// and stored values.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool accepts(InputFormat::Filter filter, QChar c)
{
    switch (filter) {
    case InputFormat::Digits:
        return isAsciiDigit(c);
    case InputFormat::LettersDigits:
        return isAsciiDigit(c) || isAsciiLetter(c);
    case InputFormat::LettersDigitsDash:
        return isAsciiDigit(c) || isAsciiLetter(c) || c == u'-';
    case InputFormat::RutChars:
        return isAsciiDigit(c) || c == u'k' || c == u'K';
    }
    return false;
}

QString keepOnly(const QString &text, InputFormat::Filter filter)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (accepts(filter, c))
            out.append(c);
    }
    return out;
}

QString digitsOf(const QString &text)
{
    return keepOnly(text, InputFormat::Digits);
}

// A mask can't show a literal # or A, since both stand for an input character: # for a digit, A
// for a digit, k or K.
bool isPlaceholder(QChar m)
{
    return m == u'#' || m == u'A';
}

bool fitsPlaceholder(QChar m, QChar c)
{
    return m == u'#' ? isAsciiDigit(c) : accepts(InputFormat::RutChars, c);
}

// Shows a partial number as well. Eleven digits put five before the dash, fewer put four:
// 11912345678 becomes (11) 91234-5678 and 1134567890 becomes (11) 3456-7890, so the dash moves
// when the eleventh digit is typed.
QString formatBrazilianPhone(const QString &digits)
{
    if (digits.isEmpty())
        return {};
    QString out = u'(' + digits.left(2);
    // The bracket stays open until a third digit comes. Closed at two digits, it would be put back
    // each time the user deleted it, and the area code could not be erased.
    if (digits.size() <= 2)
        return out;
    out += QStringLiteral(") ");
    const QString local = digits.mid(2);
    const int beforeDash = digits.size() == 11 ? 5 : 4;
    if (local.size() > beforeDash)
        out += local.left(beforeDash) + u'-' + local.mid(beforeDash);
    else
        out += local;
    return out;
}

// Needs at least one digit, as front() has no meaning on an empty string; the callers test the
// length first.
bool allSameDigit(const QString &digits)
{
    return digits.count(digits.front()) == digits.size();
}

// 11 minus the weighted sum modulo 11, or 0 when the remainder is below 2.
int checkDigit(const QString &digits, const QList<int> &weights)
{
    // The weights set how many leading digits count, so the text must be at least that long and
    // hold digits only. For 111444777 with weights 10 to 2 the sum is 162, the remainder 8 and the
    // digit 3.
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += digits.at(i).digitValue() * weights.at(i);
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

// A label is either a catalogue key or a fixed text that is the same in every language.
struct Label
{
    QString key;
    QString text;
    QString resolve(const TextLookup &tr) const
    {
        // An empty key marks a fixed text. Without a lookup the key itself stands in for the
        // translation.
        if (key.isEmpty())
            return text;
        return tr ? tr(key) : key;
    }
};

Label catalogue(const char *key)
{
    return {QString::fromLatin1(key), {}};
}

Label fixed(const QString &text)
{
    return {{}, text};
}

// What one document field needs. Hint and format are written separately, so a change to the
// grouping in one has to be repeated in the other.
struct DocumentRule
{
    Label label;
    QString hint;
    InputFormat format;
    CountryFormats::Check check;
};

struct CountryDocuments
{
    DocumentRule person;
    DocumentRule company;
    // Holds for both documents of the country: the uk company number is digits only, yet shares
    // the text keyboard with the personal number, which takes letters.
    bool textKeyboard = false;
};

const QHash<QString, CountryDocuments> &documentTable()
{
    using F = InputFormat;
    using C = CountryFormats;
    static const QHash<QString, CountryDocuments> table = [] {
        QHash<QString, CountryDocuments> t;
        t.insert(QStringLiteral("brasil"),
                 {{catalogue("registerLabelCPF"), QStringLiteral("000.000.000-00"), F::masked(QStringLiteral("###.###.###-##")), C::Cpf},
                  {catalogue("registerLabelCNPJ"), QStringLiteral("00.000.000/0000-00"), F::masked(QStringLiteral("##.###.###/####-##")), C::Cnpj},
                  false});
        t.insert(QStringLiteral("portugal"),
                 {{fixed(QStringLiteral("NIF")), QStringLiteral("000 000 000"), F::digits(9), C::AtLeastNine},
                  {fixed(QStringLiteral("NIPC")), QStringLiteral("000 000 000"), F::digits(9), C::AtLeastNine},
                  false});
        t.insert(QStringLiteral("angola"),
                 {{catalogue("registerLabelCPF"), QStringLiteral("000000000LA000"), F::plain(F::LettersDigits, 14), C::NoCheck},
                  {catalogue("registerLabelCNPJ"), QStringLiteral("000000000LA000"), F::plain(F::LettersDigits, 14), C::NoCheck},
                  true});
        t.insert(QStringLiteral("mozambique"),
                 {{catalogue("registerLabelCPF"), QStringLiteral("000000000"), F::digits(9), C::AtLeastNine},
                  {catalogue("registerLabelCNPJ"), QStringLiteral("000000000"), F::digits(9), C::AtLeastNine},
                  false});
        t.insert(QStringLiteral("usa"),
                 {{fixed(QStringLiteral("SSN")), QStringLiteral("000-00-0000"), F::masked(QStringLiteral("###-##-####")), C::AtLeastNine},
                  {fixed(QStringLiteral("EIN")), QStringLiteral("00-0000000"), F::masked(QStringLiteral("##-#######")), C::AtLeastNine},
                  false});
        t.insert(QStringLiteral("uk"),
                 {{fixed(QStringLiteral("NI Number")), QStringLiteral("AB 12 34 56 C"), F::plain(F::LettersDigits, 9), C::TrimmedAtLeastEight},
                  {fixed(QStringLiteral("Company No.")), QStringLiteral("12345678"), F::digits(8), C::TrimmedAtLeastEight},
                  true});
        t.insert(QStringLiteral("spain"),
                 {{fixed(QStringLiteral("DNI")), QStringLiteral("00000000-X"), F::plain(F::LettersDigitsDash, 10), C::NoCheck},
                  {fixed(QStringLiteral("CIF")), QStringLiteral("X-00000000-X"), F::plain(F::LettersDigitsDash, 11), C::NoCheck},
                  true});
        t.insert(QStringLiteral("mexico"),
                 {{fixed(QStringLiteral("CURP")), QStringLiteral("AAAA000000HMMXXX00"), F::plain(F::LettersDigitsDash, 18), C::NoCheck},
                  {fixed(QStringLiteral("RFC")), QStringLiteral("AAA-000000-XXX"), F::plain(F::LettersDigitsDash, 13), C::NoCheck},
                  true});
        t.insert(QStringLiteral("argentina"),
                 {{fixed(QStringLiteral("DNI")), QStringLiteral("00.000.000"), F::masked(QStringLiteral("##.###.###")), C::NoCheck},
                  {fixed(QStringLiteral("CUIT")), QStringLiteral("00-00000000-0"), F::masked(QStringLiteral("##-########-#")), C::NoCheck},
                  false});
        t.insert(QStringLiteral("colombia"),
                 {{fixed(QStringLiteral("Cédula")), QStringLiteral("0.000.000.000"), F::digits(10), C::NoCheck},
                  {fixed(QStringLiteral("NIT")), QStringLiteral("000.000.000-0"), F::masked(QStringLiteral("###.###.###-#")), C::NoCheck},
                  false});
        // Persons and companies share this rule. The RutChars filter must go with the A in the
        // mask, or a typed K would be dropped before it reached the mask: 12345678K becomes
        // 12.345.678-K.
        const DocumentRule rut{fixed(QStringLiteral("RUT")), QStringLiteral("00.000.000-X"),
                               F::masked(QStringLiteral("##.###.###-A"), F::RutChars), C::NoCheck};
        t.insert(QStringLiteral("chile"), {rut, rut, false});
        return t;
    }();
    return table;
}

// "other", no country and any key outside the table.
const CountryDocuments &otherDocuments()
{
    static const CountryDocuments other{
        {catalogue("registerLabelCPF"), QStringLiteral("000 000 000"), InputFormat::digits(15), CountryFormats::NoCheck},
        {catalogue("registerLabelCNPJ"), QStringLiteral("000 000 000"), InputFormat::digits(15), CountryFormats::NoCheck},
        false};
    return other;
}

// Country keys are compared as given, without trimming or lower-casing. Any account type but
// juridica, an empty one included, gets the personal document.
const DocumentRule &documentRule(const QString &countryKey, const QString &tipoConta)
{
    const auto &table = documentTable();
    const auto it = table.constFind(countryKey);
    const CountryDocuments &docs = it == table.cend() ? otherDocuments() : *it;
    return tipoConta == QLatin1String("juridica") ? docs.company : docs.person;
}

struct PhoneRule
{
    InputFormat format;
    QString hint;
};

const QHash<QString, PhoneRule> &phoneTable()
{
    using F = InputFormat;
    // Brazil has no mask because its dash moves with the number of digits; the true flag sends it
    // to formatBrazilianPhone instead. The other codes have a fixed grouping.
    static const QHash<QString, PhoneRule> table{
        {QStringLiteral("+55"), {{F::Digits, {}, 11, true}, QStringLiteral("(00) 00000-0000")}},
        {QStringLiteral("+1"), {F::masked(QStringLiteral("(###) ###-####")), QStringLiteral("(000) 000-0000")}},
        {QStringLiteral("+44"), {F::masked(QStringLiteral("#### ######")), QStringLiteral("0000 000000")}},
        {QStringLiteral("+351"), {F::masked(QStringLiteral("### ### ###")), QStringLiteral("000 000 000")}},
        {QStringLiteral("+244"), {F::masked(QStringLiteral("### ### ###")), QStringLiteral("000 000 000")}},
        {QStringLiteral("+258"), {F::masked(QStringLiteral("## ### ####")), QStringLiteral("00 000 0000")}},
        {QStringLiteral("+34"), {F::masked(QStringLiteral("### ### ###")), QStringLiteral("000 000 000")}},
        {QStringLiteral("+52"), {F::masked(QStringLiteral("## #### ####")), QStringLiteral("00 0000 0000")}},
        {QStringLiteral("+54"), {F::masked(QStringLiteral("(###) ###-####")), QStringLiteral("(000) 000-0000")}},
        {QStringLiteral("+57"), {F::masked(QStringLiteral("### ### ####")), QStringLiteral("000 000 0000")}},
        {QStringLiteral("+56"), {F::masked(QStringLiteral("# #### ####")), QStringLiteral("0 0000 0000")}},
    };
    return table;
}

PhoneRule phoneRule(const QString &diallingCode)
{
    return phoneTable().value(diallingCode, PhoneRule{InputFormat::digits(15), QStringLiteral("000 000 0000")});
}

} // namespace

// Walks the mask and the input side by side. Literals are copied from the mask, placeholders take
// the next input character that fits and skip those that don't, and input beyond the last
// placeholder is dropped. With ###.###.###-## the input 1234 gives 123.4, while 123 stays 123
// because the input ends before the dot.
QString applyMask(const QString &mask, const QString &input)
{
    QString out;
    int in = 0;
    for (QChar m : mask) {
        if (in >= input.size())
            break;
        if (!isPlaceholder(m)) {
            out.append(m);
            continue;
        }
        while (in < input.size() && !fitsPlaceholder(m, input.at(in)))
            ++in;
        if (in >= input.size())
            break;
        // Each mask position passed adds exactly one character, so out and mask share their
        // indices. The trimming below relies on it: with ##.###.###-A the input 12K reaches "12."
        // before K is skipped, and the dot is cut again.
        out.append(input.at(in++));
    }
    // A literal is only written before a character that follows it.
    while (!out.isEmpty() && !mask.isEmpty() && !isPlaceholder(mask.at(out.size() - 1)))
        out.chop(1);
    return out;
}

QString InputFormat::apply(const QString &oldText, const QString &newText) const
{
    const QString kept = keepOnly(newText, filter);
    if (brazilianPhone) {
        const QString digits = kept.left(maxLength);
        // An eleven-digit number needs a 9 after the area code. Without it the edit is refused and
        // the field keeps its old text: 1181234567 is accepted, but one more digit is not.
        if (digits.size() == 11 && digits.at(2) != u'9')
            return oldText;
        return formatBrazilianPhone(digits);
    }
    if (!mask.isEmpty())
        return applyMask(mask, kept);
    return kept.left(maxLength);
}

int InputFormat::maxInput() const
{
    // With a mask the literals don't count: ###.###.###-## takes 11 characters of input though it
    // shows 14.
    if (mask.isEmpty())
        return maxLength;
    return int(std::count_if(mask.cbegin(), mask.cend(), isPlaceholder));
}

const QList<CountryEntry> &CountryFormats::paises()
{
    // The order here is the order of opcoesDePais. The last entry has no dialling code and no
    // flag, so those lookups give an empty string for it, just as for an unknown key.
    static const QList<CountryEntry> list{
        {QStringLiteral("brasil"), QStringLiteral("countryBrazil"), QStringLiteral("+55"), QStringLiteral("br")},
        {QStringLiteral("portugal"), QStringLiteral("countryPortugal"), QStringLiteral("+351"), QStringLiteral("pt")},
        {QStringLiteral("angola"), QStringLiteral("countryAngola"), QStringLiteral("+244"), QStringLiteral("ao")},
        {QStringLiteral("mozambique"), QStringLiteral("countryMozambique"), QStringLiteral("+258"), QStringLiteral("mz")},
        {QStringLiteral("usa"), QStringLiteral("countryUSA"), QStringLiteral("+1"), QStringLiteral("us")},
        {QStringLiteral("uk"), QStringLiteral("countryUK"), QStringLiteral("+44"), QStringLiteral("gb")},
        {QStringLiteral("spain"), QStringLiteral("countrySpain"), QStringLiteral("+34"), QStringLiteral("es")},
        {QStringLiteral("mexico"), QStringLiteral("countryMexico"), QStringLiteral("+52"), QStringLiteral("mx")},
        {QStringLiteral("argentina"), QStringLiteral("countryArgentina"), QStringLiteral("+54"), QStringLiteral("ar")},
        {QStringLiteral("colombia"), QStringLiteral("countryColombia"), QStringLiteral("+57"), QStringLiteral("co")},
        {QStringLiteral("chile"), QStringLiteral("countryChile"), QStringLiteral("+56"), QStringLiteral("cl")},
        {QStringLiteral("other"), QStringLiteral("registerCountryOther"), {}, {}},
    };
    return list;
}

const CountryEntry *CountryFormats::find(const QString &key)
{
    for (const CountryEntry &c : paises()) {
        if (c.key == key)
            return &c;
    }
    return nullptr;
}

QString CountryFormats::traduzirPais(const QString &key, const TextLookup &tr)
{
    const CountryEntry *c = find(key);
    if (!c)
        return key;
    return tr ? tr(c->nameKey) : c->nameKey;
}

QString CountryFormats::traduzirPais(const QString &key, const AppLocalizations &l)
{
    return traduzirPais(key, textosDe(l));
}

TextLookup CountryFormats::textosDe(const AppLocalizations &l)
{
    // Keeps the address of l, not a copy, so the AppLocalizations object must outlive the lookup.
    // A key outside the catalogue comes back unchanged.
    return [l = &l](const QString &key) {
        const int index = AppLocalizations::keyIndex(key);
        return index < 0 ? key : l->keyText(index);
    };
}

QList<CountryOption> CountryFormats::opcoesDePais(const TextLookup &tr)
{
    QList<CountryOption> out;
    for (const CountryEntry &c : paises())
        out.append({c.key, tr ? tr(c.nameKey) : c.nameKey, c.diallingCode, c.flagCode});
    return out;
}

QString CountryFormats::getIsoCodeForFlag(const QString &key)
{
    const CountryEntry *c = find(key);
    return c ? c->flagCode : QString();
}

QString CountryFormats::diallingCode(const QString &key)
{
    const CountryEntry *c = find(key);
    return c ? c->diallingCode : QString();
}

InputFormat CountryFormats::getPhoneFormatters(const QString &diallingCode)
{
    return phoneRule(diallingCode).format;
}

QString CountryFormats::getPhoneHint(const QString &diallingCode)
{
    return phoneRule(diallingCode).hint;
}

InputFormat CountryFormats::getDocumentFormatters(const QString &countryKey, const QString &tipoConta)
{
    return documentRule(countryKey, tipoConta).format;
}

QString CountryFormats::getDocumentHint(const QString &countryKey, const QString &tipoConta)
{
    return documentRule(countryKey, tipoConta).hint;
}

QString CountryFormats::getDocumentLabel(const QString &countryKey, const QString &tipoConta, const TextLookup &tr)
{
    return documentRule(countryKey, tipoConta).label.resolve(tr);
}

bool CountryFormats::documentUsesTextKeyboard(const QString &countryKey)
{
    const auto &table = documentTable();
    const auto it = table.constFind(countryKey);
    return it != table.cend() && it->textKeyboard;
}

CountryFormats::Check CountryFormats::documentCheck(const QString &countryKey, const QString &tipoConta)
{
    return documentRule(countryKey, tipoConta).check;
}

// Returns a catalogue key, not a text, and an empty string when nothing is wrong. Countries with
// NoCheck accept even an empty field, while the other checks report one.
QString CountryFormats::verificarDocumento(const QString &countryKey, const QString &tipoConta, const QString &text)
{
    const QString cpfError = QStringLiteral("registerInvalidCPFError");
    switch (documentCheck(countryKey, tipoConta)) {
    case NoCheck:
        return {};
    case Cpf:
        return validarCpf(documentoArmazenado(text)) ? QString() : cpfError;
    case Cnpj:
        return validarCnpj(documentoArmazenado(text)) ? QString() : QStringLiteral("registerInvalidCNPJError");
    case AtLeastNine:
        // Separators don't count: 123-45-6789 has nine characters left and passes.
        return documentoArmazenado(text).size() < 9 ? cpfError : QString();
    case TrimmedAtLeastEight:
        // Only the outer spaces are removed here, so spaces inside the text count towards the
        // eight.
        return text.trimmed().size() < 8 ? cpfError : QString();
    }
    return {};
}

QString CountryFormats::documentoArmazenado(const QString &text)
{
    return keepOnly(text, InputFormat::LettersDigits);
}

QString CountryFormats::telefoneArmazenado(const QString &diallingCode, const QString &text)
{
    // Only the number is stripped; the dialling code keeps its plus sign, which ddiDoTelefone
    // needs to find it again: +55 and (11) 91234-5678 give +5511912345678.
    return diallingCode + keepOnly(text, InputFormat::LettersDigits);
}

QString CountryFormats::ddiDoTelefone(const QString &telefone)
{
    // The table's codes are a prefix code (none begins another), so one at most matches.
    const QString t = telefone.trimmed();
    // The empty code of the last entry is skipped, as every string starts with an empty one. A
    // number saved without its plus sign matches nothing.
    for (const CountryEntry &c : paises())
        if (!c.diallingCode.isEmpty() && t.startsWith(c.diallingCode))
            return c.diallingCode;
    return {};
}

bool CountryFormats::validarCpf(const QString &text)
{
    const QString d = digitsOf(text);
    // The length comes first because allSameDigit needs a digit and checkDigit reads by position.
    // Repeated digits and 12345678909 satisfy the check digits, so arithmetic alone would accept
    // them.
    if (d.size() != 11 || allSameDigit(d) || d == QLatin1String("12345678909"))
        return false;
    const int first = checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    // The second digit covers the first ten, the typed first check digit included: 111444777
    // followed by 3 sums to 204, remainder 6, digit 5, so 11144477735 is valid.
    const int second = checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(9).digitValue() == first && d.at(10).digitValue() == second;
}

bool CountryFormats::validarCnpj(const QString &text)
{
    const QString d = digitsOf(text);
    // Fourteen zeros would otherwise pass, since both sums are 0 and give the digit 0.
    if (d.size() != 14 || allSameDigit(d))
        return false;
    // Weights 2..9 repeating from the rightmost digit leftwards.
    const int first = checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    // For 112223330001 the first sum is 102, remainder 3, digit 8; with that 8 added the second is
    // 120, remainder 10, digit 1, so the number ends in 81.
    const int second = checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(12).digitValue() == first && d.at(13).digitValue() == second;
}

QString CountryFormats::filtrarDdiCustom(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (isAsciiDigit(c) || c == u'+')
            out.append(c);
    }
    // The limit of six includes the plus sign: +1 268 555 becomes +12685.
    return out.left(6);
}

bool CountryFormats::ddiCustomValido(const QString &text)
{
    const QString t = text.trimmed();
    // A plus sign alone is refused. What follows it is not looked at, so the text should have gone
    // through filtrarDdiCustom first.
    return t.size() > 1 && t.startsWith(u'+');
}

QString CountryFormats::flagUrl(const QString &serviceBase, const QString &flagCode, int width)
{
    const QString code = flagCode.trimmed().toLower();
    if (code.isEmpty())
        return {};
    // A service base takes precedence over the shipped flags and gets the exact width asked for.
    // Its trailing slashes go first, because the pattern below adds its own.
    QString base = serviceBase.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (!base.isEmpty())
        return QStringLiteral("%1/w%2/%3.png").arg(base).arg(width).arg(code);
    // The shipped flags (public-domain drawings) come in two widths; a code is only ever a
    // file name here, never a path.
    if (code.contains(u'/') || code.contains(u'.'))
        return {};
    const QString shipped = QStringLiteral("/Vindral/assets/flags/w%1/%2.png").arg(width > 40 ? 80 : 40).arg(code);
    // One file under two names: the ":" prefix serves the existence test, "qrc:" makes the URL. A
    // flag that isn't shipped gives an empty string instead of the address of a missing image.
    return resourceFileExists(u':' + shipped) ? QStringLiteral("qrc:") + shipped : QString();
}

CountryFormatter::CountryFormatter(QObject *parent)
    : QObject(parent)
{
    // The names follow the text lookup.
    RecordListModel *paises = RecordListModel::of<CountryOption>(this);
    // Run once now and again at each textLookupChanged. Until a lookup is set, tr returns its
    // argument and the names in the list are catalogue keys.
    const auto nomear = [this, paises] { paises->setRecords(CountryFormats::opcoesDePais([this](const QString &k) { return tr(k); })); };
    nomear();
    connect(this, &CountryFormatter::textLookupChanged, paises, nomear);
    m_paises = paises;
}

void CountryFormatter::setTextLookup(const QJSValue &lookup)
{
    // Stored before the signal, because the model is refilled from it during the emission. While a
    // C++ lookup is set, that one still wins.
    m_lookup = lookup;
    Q_EMIT textLookupChanged();
}

void CountryFormatter::setTextLookup(TextLookup lookup)
{
    m_cppLookup = std::move(lookup);
    Q_EMIT textLookupChanged();
}

// Hides QObject::tr inside this class, so tr here means the injected lookup.
QString CountryFormatter::tr(const QString &key) const
{
    if (m_cppLookup)
        return m_cppLookup(key);
    if (m_lookup.isCallable()) {
        const QJSValue text = m_lookup.call({QJSValue(key)});
        // A call that throws returns an error object, not a string, and falls through to the key.
        if (text.isString())
            return text.toString();
    }
    return key;
}

QString CountryFormatter::traduzirPais(const QString &key) const
{
    return CountryFormats::traduzirPais(key, [this](const QString &k) { return tr(k); });
}

QString CountryFormatter::formatPhone(const QString &ddi, const QString &oldText, const QString &newText) const
{
    return CountryFormats::getPhoneFormatters(ddi).apply(oldText, newText);
}

QString CountryFormatter::getDocumentLabel(const QString &country, const QString &tipoConta) const
{
    return CountryFormats::getDocumentLabel(country, tipoConta, [this](const QString &k) { return tr(k); });
}

QString CountryFormatter::formatDocument(const QString &country, const QString &tipoConta, const QString &oldText,
                                         const QString &newText) const
{
    return CountryFormats::getDocumentFormatters(country, tipoConta).apply(oldText, newText);
}

QString CountryFormatter::verificarDocumento(const QString &country, const QString &tipoConta, const QString &text) const
{
    const QString key = CountryFormats::verificarDocumento(country, tipoConta, text);
    // An empty key means the text is accepted and must not go through the lookup, whose answer
    // might not be empty.
    return key.isEmpty() ? key : tr(key);
}

} // namespace vindral

#include "moc_CountryFormats.cpp"
