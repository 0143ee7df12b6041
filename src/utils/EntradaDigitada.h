#pragma once
// What a user types in a field and the application reads as a value: dates typed as day, month
// and year, and numbers written with the marks of the interface language. Every field where a
// date or a quantity is typed reads it here, so that what cannot be read is refused alike
// everywhere, never moved to another day or taken as 0.

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

namespace vindral {

enum class OrdemData {
    DiaMesAno, // 31/12/2026
    MesDiaAno, // 12/31/2026
};

// The order of a field that follows the interface language: month first in English, day first
// otherwise.
OrdemData ordemDoIdioma(const QString &languageCode);

// The date the text names: three whole numbers separated by "/" (blanks at either end
// ignored), a day and a month of one or two digits and a year of four, that together name a
// day of the calendar. None for anything else: a month above 12, a day its month does not
// have (31/02, 29/02 outside a leap year), a part missing or extra. Nothing carries over.
std::optional<QDate> lerDataDigitada(const QString &texto, OrdemData ordem = OrdemData::DiaMesAno);

// The digits of a number written with `decimal` as its decimal mark and its whole part either
// not grouped or grouped in threes after a first group of one to three that does not begin
// with 0, every group mark the
// same: `grupo` (any blank when it is a blank; none: no grouping), or a point where the decimal
// mark is a comma. The whole digits and the decimal digits, as typed; none when the text is not
// written so (a sign, letters, a group of the wrong size, a decimal mark with no digit after
// it, nothing at all).
struct DigitosDeNumero
{
    QString inteiro;
    QString decimais;
};
std::optional<DigitosDeNumero> lerDigitos(const QString &texto, QChar decimal, std::optional<QChar> grupo);

// A quantity typed in the language of `localeName` (a catalogue's locale name, "pt_BR",
// "en_US", "es_ES"; none counts as pt_BR): its decimal mark, and its thousands mark or none (a
// point also groups where the decimal mark is a comma): 1.250,5 in Portuguese and Spanish,
// 1,250.5 in English. A text with one mark alone that does not read so takes it as the decimal
// mark, as people type either (2.5 in Portuguese, 2,5 in English); a mark at the end, after a
// digit, is a number still being typed (5, is 5). None for what does not read (empty
// included): the caller refuses it with numberTypedUnreadable.
std::optional<double> lerNumeroDigitado(const QString &texto, const QString &localeName);

// A quantity as such a field is filled: `casas` decimals after the language's decimal mark, no
// thousands mark ("1200,50" in Portuguese, "1200.50" in English). lerNumeroDigitado reads it back.
QString textoNumeroDigitado(double valor, int casas, const QString &localeName);

} // namespace vindral
