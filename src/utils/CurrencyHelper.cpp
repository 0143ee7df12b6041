/*
 * Turns amounts into localized money text and typed text back into amounts. Language codes first
 * pass through localeDe(), so display, parsing and field input agree on one locale. FormatoMoeda
 * takes the symbol's place from the locale once, when built, and then joins those affixes to
 * digits it groups itself. The input formatter treats a field's digits as whole cents and renders
 * them through the same class, without a symbol, so lerValor() can parse the result under the same
 * code.
 */
#include "utils/CurrencyHelper.h"

#include "utils/EntradaDigitada.h"

#include <cmath>

namespace vindral {

namespace {

// Groups whole-number digits in threes. Locales such as pt_PT and es_ES leave four-digit numbers
// ungrouped (1234 but 12 345); Qt 6.4 then also forgets the higher groups (1234 567), so the
// grouping is done here and only the symbols come from the locale.
QString agrupar(QString inteiro, const QLocale &locale)
{
    const QString grupo = locale.groupSeparator();
    // The locale's own rendering of 1000 tells whether four-digit numbers are grouped: 4 for pt_BR
    // (1.000), 5 for pt_PT (1000).
    const int minimo = locale.toString(qint64(1000)).contains(grupo) ? 4 : 5;
    if (inteiro.size() >= minimo) {
        // Works from the right so that an insertion does not shift the positions still to come:
        // 1234567 becomes 1234.567 at i = 4, then 1.234.567 at i = 1.
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, grupo);
    }
    return inteiro;
}

} // namespace

FormatoMoeda::FormatoMoeda(QLocale locale, QString simbolo)
    : m_locale(std::move(locale))
    , m_simbolo(std::move(simbolo))
{
    // Where the locale puts the symbol, read from the locale's own rendering of one unit.
    const QString modelo = m_locale.toCurrencyString(1.0, m_simbolo, 2);
    // Must use the same locale and decimals as the model text, or the search below would not find
    // the number in it.
    const QString um = m_locale.toString(1.0, 'f', 2);
    const qsizetype pos = modelo.indexOf(um);
    if (pos >= 0) {
        m_antes = modelo.left(pos);
        m_depois = modelo.mid(pos + um.size());
    } else {
        // With no number found in the model, the symbol goes directly in front and nothing follows
        // the amount.
        m_antes = m_simbolo;
    }
}

QString FormatoMoeda::numero(double valor) const
{
    // QString::number ignores the locale and writes a point, which makes the split below reliable;
    // the locale's marks are put in afterwards.
    const QString numero = QString::number(std::abs(valor), 'f', 2);
    const qsizetype ponto = numero.indexOf(QLatin1Char('.'));
    return agrupar(numero.left(ponto), m_locale) + m_locale.decimalPoint() + numero.mid(ponto + 1);
}

QString FormatoMoeda::numeroDeCentavos(qint64 centavos) const
{
    // Negative input shows as zero. The remainder is padded to two places, so 5 cents give 0,05 in
    // pt_BR.
    centavos = std::max<qint64>(0, centavos);
    return agrupar(QString::number(centavos / 100), m_locale) + m_locale.decimalPoint()
        + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

QString FormatoMoeda::format(double valor) const
{
    // inf and nan have no decimal point for numero() to split at, so the locale renders them.
    if (!std::isfinite(valor))
        return m_locale.toCurrencyString(valor, m_simbolo, 2);
    // Negative amounts take the minus sign in front of the whole amount (-R$ 1,00, -$1.00), as
    // the locales' standard currency patterns write them.
    const QString texto = m_antes + numero(valor) + m_depois;
    // Tested on the rounded text: -0.001 rounds to 0.00 and gets no minus sign.
    const bool zero = QString::number(std::abs(valor), 'f', 2) == QLatin1String("0.00");
    return valor < 0 && !zero ? m_locale.negativeSign() + texto : texto;
}

QString CurrencyHelper::localeDe(const QString &codigo)
{
    if (codigo == QLatin1String("pt") || codigo.isEmpty())
        return QStringLiteral("pt_BR");
    if (codigo == QLatin1String("es"))
        return QStringLiteral("es_MX");
    if (codigo == QLatin1String("en"))
        return QStringLiteral("en_US");
    return codigo;
}

FormatoMoeda CurrencyHelper::formatterDeLocale(const QString &codigo)
{
    const QLocale locale(localeDe(codigo));
    return FormatoMoeda(locale, locale.currencySymbol(QLocale::CurrencySymbol));
}

QString CurrencyHelper::getSymbolDeLocale(const QString &codigo)
{
    return QLocale(localeDe(codigo)).currencySymbol(QLocale::CurrencySymbol);
}

QString CurrencyHelper::formatarComLocale(const QString &codigo, double valor)
{
    return formatterDeLocale(codigo).format(valor);
}

std::optional<double> CurrencyHelper::lerValor(const QString &codigo, const QString &texto)
{
    const QLocale locale(localeDe(codigo));
    const QString decimal = locale.decimalPoint();
    const QString grupo = locale.groupSeparator();
    // lerDigitos() is given each mark as a single character, so a locale with longer or absent
    // marks is refused.
    if (decimal.size() != 1 || grupo.size() != 1)
        return std::nullopt;

    QString t = texto.trimmed();
    const QString simbolo = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!simbolo.isEmpty()) {
        // The symbol is removed from one end only; trimming again drops the space between it and
        // the number.
        if (t.startsWith(simbolo))
            t = t.mid(simbolo.size()).trimmed();
        else if (t.endsWith(simbolo))
            t = t.chopped(simbolo.size()).trimmed();
    }
    const std::optional<DigitosDeNumero> lidos = lerDigitos(t, decimal.at(0), grupo.at(0));
    if (!lidos || lidos->decimais.size() > 2)
        return std::nullopt;
    QString digitos = lidos->inteiro;
    const QString &decimais = lidos->decimais;

    // Leading zeros go before the length check so they do not use up digits; one zero is kept for
    // 0,50.
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    // Decimals are filled to two places, so 12,5 becomes 1250 cents and then 12.50.
    const QString centavos = (digitos.isEmpty() ? QStringLiteral("0") : digitos) + decimais.leftJustified(2, QLatin1Char('0'));
    // Two of the 15 digits are cents, leaving 13 for the whole part. Such a count fits qint64 and
    // is exact as a double before the division.
    if (digitos.size() + 2 > CurrencyInputFormatter::MaxDigitos)
        return std::nullopt;
    return double(centavos.toLongLong()) / 100.0;
}

QString CurrencyHelper::textoValor(const QString &codigo, double valor)
{
    return formatterDeLocale(codigo).numero(valor);
}

QString CurrencyHelper::getSymbol(const QString &localeDoCatalogo)
{
    return getSymbolDeLocale(localeDoCatalogo.isEmpty() ? QStringLiteral("pt_BR") : localeDoCatalogo);
}

QString CurrencyHelper::formatar(const QString &localeDoCatalogo, double valor)
{
    return formatarComLocale(localeDoCatalogo.isEmpty() ? QStringLiteral("pt_BR") : localeDoCatalogo, valor);
}

// Unlike FormatoMoeda::numero(), this keeps the sign and leaves grouping to QLocale.
QString CurrencyHelper::numero(const QString &codigo, double valor, int casas)
{
    return QLocale(localeDe(codigo)).toString(valor, 'f', casas);
}

CurrencyInputFormatter::CurrencyInputFormatter(QString languageCode, QObject *parent)
    : QObject(parent)
    , m_languageCode(std::move(languageCode))
{
}

void CurrencyInputFormatter::setLanguageCode(const QString &code)
{
    if (code == m_languageCode)
        return;
    // Stored before the signal, so that a slot reading the property sees the new code.
    m_languageCode = code;
    Q_EMIT languageCodeChanged();
}

CurrencyInputFormatter::TextEditingValue
CurrencyInputFormatter::formatEditUpdate(const TextEditingValue &, const TextEditingValue &newValue) const
{
    // A change that leaves the cursor at the start (the field was emptied) passes unchanged.
    if (newValue.selectionStart == 0)
        return newValue;

    // Rebuilds the amount from all the digits in the text, ignoring marks and signs. Typing 2
    // after 0,01 gives 0,012, hence 12 cents and 0,12; deleting the last digit of 0,12 gives 0,01.
    QString digitos;
    for (const QChar c : newValue.text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (digitos.isEmpty() && c == QLatin1Char('0'))
                continue; // leading zeros carry no value and do not count towards the cap
            // The first 15 digits win, so a digit inserted in the middle of a full field pushes
            // out the last one. The cap also keeps toLongLong() from overflowing.
            if (digitos.size() < MaxDigitos)
                digitos.append(c);
        }
    }
    const qint64 centavos = digitos.isEmpty() ? 0 : digitos.toLongLong();
    const QString texto = CurrencyHelper::formatterDeLocale(m_languageCode).numeroDeCentavos(centavos);
    // The cursor collapses to the end, where the next digit becomes the lowest cent.
    return {texto, int(texto.size()), int(texto.size())};
}

TextEditingValue CurrencyInputFormatter::formatEdit(const QString &text, int cursorPosition) const
{
    return formatEditUpdate({}, {text, cursorPosition, cursorPosition});
}

} // namespace vindral

#include "moc_CurrencyHelper.cpp"
