/*
 * Holds the arithmetic and number writing that the calculators share. Counts go through roundUp
 * and then countText, while amounts go through fixed; both rounding steps absorb the noise of
 * doubles with the same relative tolerance. Nothing here keeps state, and infinities or NaN pass
 * through the rounding, so callers test their figures with allFinite before building lines.
 */
#include "screens/calculadoras/widgets/CalcComponents.h"

#include "l10n/AppLocalizations.h"
#include "utils/EntradaDigitada.h"

#include <QLocale>

#include <cmath>

namespace vindral::CalcComponents {

namespace {

// A billionth of the value: the distance under which a figure counts as the whole number or the
// half it stands for.
constexpr double kNoise = 1e-9;

} // namespace

double readNumber(const QString &text, const QString &localeName, double unreadable)
{
    // A typed 0 comes back as 0; only a text without a number gives the fallback.
    return lerNumeroDigitado(text, localeName).value_or(unreadable);
}

double lossFactor(double lossPercent)
{
    return 1 + lossPercent / 100;
}

double roundUp(double value)
{
    const double nearest = std::round(value);
    if (std::abs(value - nearest) <= kNoise * std::abs(value))
        return nearest + 0.0; // never "-0"
    // NaN fails the comparison above and reaches this line unchanged. Adding 0.0 turns the -0 that
    // ceil gives for -0.4 into 0.
    return std::ceil(value) + 0.0;
}

QString countText(double count)
{
    return QString::number(count + 0.0, 'f', 0);
}

QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::abs(value) * scale;
    if (!(scaled < 1e15)) // no fraction left to round (or not a number at all)
        return QString::number(value + 0.0, 'f', decimals);
    double whole = std::floor(scaled);
    // 1.005 with two decimals scales to 100.49999999999999; the tolerance counts that as a half,
    // so it becomes 101 and is written "1.01".
    if (scaled - whole >= 0.5 - kNoise * scaled)
        whole += 1;
    QString digits = QString::number(whole, 'f', 0);
    // Pads small figures so that a digit stands before the point: 5 with two decimals becomes
    // "005", then "0.05".
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    // The sign is dropped when all digits are zero: -0.001 with two decimals is "0.00".
    return value < 0 && whole > 0 ? QLatin1Char('-') + digits : digits;
}

QString withDecimal(double value)
{
    QString s = QString::number(value + 0.0, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s;
}

bool allFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

QString line(const QString &text, const QString &tip)
{
    return tip.isEmpty() ? text : text + tipMarker() + tip;
}

QString aggregatesTip(double litres, bool imperial, const AppLocalizations &t)
{
    // 288 litres make 16 cans and, from 4.8, 5 wheelbarrows.
    const QString cans = countText(roundUp(litres / litresPerCan));
    const QString wheelbarrows = countText(roundUp(litres / litresPerWheelbarrow));
    if (imperial)
        return QStringLiteral("Equivalent to approx:\n👉 ") + cans + QStringLiteral(" 5-gal Bucket(s)\n👉 ") + wheelbarrows
            + QStringLiteral(" Wheelbarrow(s)");
    return t.calcTooltipAggregates(cans, wheelbarrows);
}

QString aggregatesTipFixedMetric(double litres)
{
    return QStringLiteral("Equivale a aproximadamente:\n👉 ") + countText(roundUp(litres / litresPerCan))
        + QStringLiteral(" Lata(s) de 18L\n👉 ") + countText(roundUp(litres / litresPerWheelbarrow))
        + QStringLiteral(" Carrinho(s) de 60L");
}

QString lossLabel(double lossPercent, const AppLocalizations &t)
{
    return t.calcLabelLossMargin() + QStringLiteral(": ") + countText(std::trunc(lossPercent)) + QLatin1Char('%');
}

} // namespace vindral::CalcComponents
