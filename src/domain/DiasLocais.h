#pragma once
// Days of the local calendar as moments. A day runs from its first instant up to the first
// instant of the next day, which it leaves out: a period's last day is whole (a moment at
// 23:59:59.600 is in it), and a day on which the clock changes is as long as it really is.
// Every filter of a period of days compares with these bounds.

#include <QDate>
#include <QDateTime>

#include <optional>

namespace vindral::dias {

// The first moment of the day in local time (its first local time when a clock change skips
// midnight).
QDateTime inicio(const QDate &dia);
// The first moment of the next day: the bound a period ending on `dia` stays before.
QDateTime depois(const QDate &dia);
// Whether `momento` falls on a day from `primeiro` to `ultimo`, both included; either end open
// when none. An invalid moment is never within a bound.
bool dentro(const QDateTime &momento, const std::optional<QDate> &primeiro, const std::optional<QDate> &ultimo);

} // namespace vindral::dias
