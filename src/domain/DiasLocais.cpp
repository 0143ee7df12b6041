/*
 * Turns calendar days into local moments and tests a moment against a period of them.
 */
#include "domain/DiasLocais.h"

#include <QTime>

namespace vindral::dias {

QDateTime inicio(const QDate &dia)
{
    return QDateTime(dia, QTime(0, 0), Qt::LocalTime);
}

QDateTime depois(const QDate &dia)
{
    // Adds a calendar day, not 24 hours, so days of 23 or 25 hours end correctly.
    return inicio(dia.addDays(1));
}

bool dentro(const QDateTime &momento, const std::optional<QDate> &primeiro, const std::optional<QDate> &ultimo)
{
    // Must precede the validity check: with no bounds even an invalid moment passes.
    if (!primeiro && !ultimo)
        return true;
    if (!momento.isValid())
        return false;
    return (!primeiro || momento >= inicio(*primeiro)) && (!ultimo || momento < depois(*ultimo));
}

} // namespace vindral::dias
