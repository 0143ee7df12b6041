#pragma once
// The conventions every material calculator follows: how a typed number is read, how counts are
// rounded up and amounts written, the unit constants and shared volumes, the format of a result
// line with its tip, the equivalents tip of sand and gravel and the label of the loss slider.

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace vindral {

class AppLocalizations;

namespace CalcComponents {

// Unit conversions, always with these constants.
inline constexpr double sqFtPerM2 = 10.7639;
inline constexpr double cmPerInch = 2.54;
inline constexpr double mmPerInch = 25.4;
inline constexpr double ftPerMetre = 3.28084;
inline constexpr double cubicYardsPerM3 = 1.30795;
inline constexpr double poundsPerKg = 2.20462;

// Shared volumes, in litres: a 50 kg bag of cement, a can, a wheelbarrow.
inline constexpr double litresPerBag = 36;
inline constexpr double litresPerCan = 18;
inline constexpr double litresPerWheelbarrow = 60;

// What separates a line's shown text from its explanation.
inline QString tipMarker()
{
    return QStringLiteral("[TIP]");
}

// The number in a field, read with the marks of the interface language (`localeName`, the
// catalogue's): "1.234,5" in Portuguese and Spanish, "1,234.5" in English, and one mark alone as
// the decimal mark in any language ("2,5" and "2.5" alike). Empty, or a text that does not read
// (the form then says so, CalcFormState::aviso), gives `unreadable`.
double readNumber(const QString &text, const QString &localeName, double unreadable = 0);

// 1 + loss / 100.
double lossFactor(double lossPercent);

// A count rounded up to the next whole number; a value within a billionth (relative) of a whole
// number is that number, so that the noise of decimal arithmetic in doubles (11.000000000000002)
// does not add a piece. Stays a double: a count is never passed through an integer type.
double roundUp(double value);

// A whole number written in digits, without separators.
QString countText(double count);
// An amount with a fixed number of decimals, "." as separator, no thousands separators, a half
// (within the same tolerance) rounded away from zero.
QString fixed(double value, int decimals);
// The shortest decimal writing with at least one decimal: 2 -> "2.0", 0.375 -> "0.375".
QString withDecimal(double value);

// True when every figure is finite: a line is never built from an overflow.
bool allFinite(std::initializer_list<double> values);

// A result line: the shown text, then the marker and the tip when there is one.
QString line(const QString &text, const QString &tip = {});

// How many cans and wheelbarrows a volume of sand or gravel makes: the catalogue's text in the
// metric system, the English one in the imperial system (in every language).
QString aggregatesTip(double litres, bool imperial, const AppLocalizations &t);
// The tip of the masonry's sand in the metric system, in Portuguese in every language.
QString aggregatesTipFixedMetric(double litres);

// The loss slider's label: the value cut (not rounded) to a whole number, "Label: 12%".
QString lossLabel(double lossPercent, const AppLocalizations &t);

} // namespace CalcComponents

} // namespace vindral
