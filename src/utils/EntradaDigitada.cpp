/*
 * Turns typed text into dates and numbers, or into nothing when the text does not fit, and writes
 * a number back the way a field shows it. A date is split at its slashes, each part is checked as
 * plain digits, and the calendar has the last word. A number goes through lerDigitos with the
 * marks of the locale first, then with its single mark taken as the decimal one; valorDe converts
 * the digits that come out. No state is kept between calls, and a refusal is an empty optional.
 */
#include "utils/EntradaDigitada.h"

#include "utils/CurrencyHelper.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace vindral {

namespace {

// ASCII digits alone: QChar::isDigit would also accept digits of other scripts, which the
// subtraction of u'0' in parte cannot turn into their value.
bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A part of `minimo` to `maximo` ASCII digits.
std::optional<int> parte(const QString &texto, int minimo, int maximo)
{
    // The length limit also keeps the sum below from overflowing: callers ask for at most 4
    // digits, so the largest value is 9999.
    if (texto.size() < minimo || texto.size() > maximo)
        return std::nullopt;
    int valor = 0;
    for (const QChar c : texto) {
        if (!digito(c))
            return std::nullopt;
        // "31" gives 0 * 10 + 3 = 3, then 3 * 10 + 1 = 31.
        valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

// The locale whose marks a language's numbers are typed with (the money helpers' mapping).
QLocale localeDosNumeros(const QString &localeName)
{
    return QLocale(CurrencyHelper::localeDe(localeName.isEmpty() ? QStringLiteral("pt_BR") : localeName));
}

// Joins the two parts with a point and reads them in the C locale, so the result does not depend
// on the language. An empty part becomes 0: ",5" arrives as "" and "5" and reads as 0.5.
std::optional<double> valorDe(const DigitosDeNumero &d)
{
    bool ok = false;
    const double v = QLocale::c().toDouble((d.inteiro.isEmpty() ? QStringLiteral("0") : d.inteiro) + QLatin1Char('.')
                                               + (d.decimais.isEmpty() ? QStringLiteral("0") : d.decimais),
                                           &ok);
    // A whole part with too many digits for a double ends as none, not as infinity.
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

OrdemData ordemDoIdioma(const QString &languageCode)
{
    // A case-sensitive prefix test: "en", "en_US" and "en_GB" all give month first.
    return languageCode.startsWith(QLatin1String("en")) ? OrdemData::MesDiaAno : OrdemData::DiaMesAno;
}

std::optional<QDate> lerDataDigitada(const QString &texto, OrdemData ordem)
{
    // Empty parts are kept, so "31//2026" still has three parts and parte refuses the empty one,
    // while "1/2/2026/" has four and stops at the count.
    const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
    if (partes.size() != 3)
        return std::nullopt;
    // For month first, "12/31/2026" takes the day from position 1 (31) and the month from position
    // 0 (12); the year is last in both orders.
    const bool diaPrimeiro = ordem == OrdemData::DiaMesAno;
    const std::optional<int> dia = parte(partes.at(diaPrimeiro ? 0 : 1), 1, 2);
    const std::optional<int> mes = parte(partes.at(diaPrimeiro ? 1 : 0), 1, 2);
    const std::optional<int> ano = parte(partes.at(2), 4, 4);
    // The optionals are tested before they are dereferenced. QDate::isValid then refuses 31/02,
    // and also year 0000, which QDate does not have.
    if (!dia || !mes || !ano || !QDate::isValid(*ano, *mes, *dia))
        return std::nullopt;
    return QDate(*ano, *mes, *dia);
}

// Cuts the text at the decimal mark, then walks the whole part counting the digits since the last
// group mark. "1.250,5" with a comma as decimal mark: 1, the point opens a group, 250 fills it,
// and the result is "1250" and "5".
std::optional<DigitosDeNumero> lerDigitos(const QString &texto, QChar decimal, std::optional<QChar> grupo)
{
    // With a blank as group mark any blank will do, so an ordinary space typed for a no-break one
    // is accepted. Without a group mark nothing groups, not even the point.
    const auto ehGrupo = [&](QChar c) {
        if (!grupo)
            return false;
        if (grupo->isSpace() ? c.isSpace() : c == *grupo)
            return true;
        return decimal == u',' && c == u'.';
    };
    // The first decimal mark cuts the text; a second one falls among the decimals and fails their
    // digit test ("1,2,3").
    const qsizetype posDecimal = texto.indexOf(decimal);
    const QString inteiro = posDecimal < 0 ? texto : texto.left(posDecimal);
    DigitosDeNumero d;
    d.decimais = posDecimal < 0 ? QString() : texto.mid(posDecimal + 1);
    if (posDecimal >= 0 && d.decimais.isEmpty())
        return std::nullopt;
    for (const QChar c : std::as_const(d.decimais))
        if (!digito(c))
            return std::nullopt;

    // The whole part: digits alone, or groups of three after a first group of one to three,
    // all separated by the same mark.
    QChar marca;
    qsizetype grupoAtual = 0;
    bool agrupado = false;
    for (const QChar c : inteiro) {
        if (digito(c)) {
            d.inteiro.append(c);
            ++grupoAtual;
            continue;
        }
        if (c == decimal || !ehGrupo(c))
            return std::nullopt;
        // Blanks of different kinds are folded into one, so that mixing them does not count as a
        // change of mark.
        const QChar tipo = c.isSpace() ? QLatin1Char(' ') : c;
        // Refused here: a mark unlike the earlier ones, a mark with no digit before it, a first
        // group over three digits ("1234.567") and a later group that is not exactly three.
        if ((agrupado && tipo != marca) || grupoAtual == 0 || (!agrupado && grupoAtual > 3) || (agrupado && grupoAtual != 3))
            return std::nullopt;
        // Nobody groups a number that begins with 0 (0.375 is not 375).
        if (!agrupado && d.inteiro.startsWith(u'0'))
            return std::nullopt;
        marca = tipo;
        agrupado = true;
        grupoAtual = 0;
    }
    // The last group has no mark after it, so the loop never checks it: "1.25" with the point as
    // group mark is stopped here with 2 digits.
    if (agrupado && grupoAtual != 3)
        return std::nullopt;
    if (d.inteiro.isEmpty() && d.decimais.isEmpty())
        return std::nullopt;
    return d;
}

std::optional<double> lerNumeroDigitado(const QString &texto, const QString &localeName)
{
    const QLocale locale = localeDosNumeros(localeName);
    // Working copy, so a final mark can be taken off. That needs a digit right before it: "5,"
    // becomes "5", while "," alone and "5,," stay as they are and are refused further down.
    QString t = texto.trimmed();
    // A number still being typed ("5," on the way to "5,5") counts as what it holds so far.
    if (t.size() > 1 && (t.endsWith(u',') || t.endsWith(u'.')) && digito(t.at(t.size() - 2)))
        t.chop(1);
    // lerDigitos takes single characters, so a locale whose marks are longer skips the first
    // attempt.
    const QString decimal = locale.decimalPoint();
    const QString grupo = locale.groupSeparator();
    if (decimal.size() == 1 && grupo.size() == 1) {
        if (const std::optional<DigitosDeNumero> d = lerDigitos(t, decimal.at(0), grupo.at(0)))
            return valorDe(*d);
    }
    // One mark alone, the other one of the two: read as the decimal mark.
    if (t.count(u',') + t.count(u'.') == 1) {
        // Reached only after the locale's reading failed, so the locale wins where both are
        // possible. With a comma as decimal mark and a point as group mark, "1.250" is already
        // 1250, while "2.5" and "0.375" fail as groups and are read here as 2.5 and 0.375.
        const QChar outra = t.contains(u',') ? u',' : u'.';
        if (const std::optional<DigitosDeNumero> d = lerDigitos(t, outra, std::nullopt))
            return valorDe(*d);
    }
    return std::nullopt;
}

QString textoNumeroDigitado(double valor, int casas, const QString &localeName)
{
    // QString::number writes a point and no group marks whatever the locale, so the replacement
    // touches just the decimal mark: 1200.5 with 2 decimals is "1200.50", then "1200,50". With 0
    // decimals there is no point to replace.
    QString texto = QString::number(valor, 'f', casas);
    return texto.replace(u'.', localeDosNumeros(localeName).decimalPoint());
}

} // namespace vindral
