/*
 * Formats a date as a month's sortable key and as its chart label.
 */
#include "domain/bi/MesBi.h"

namespace vindral {

QString MesBi::chaveDoMes(const QDate &dia)
{
    return dia.toString(QStringLiteral("yyyy-MM"));
}

QString MesBi::rotuloDoMes(const QDate &dia)
{
    return dia.toString(QStringLiteral("MM/yyyy"));
}

} // namespace vindral
