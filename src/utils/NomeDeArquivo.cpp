/*
 * Joins prefix, local time to the minute and extension; equal prefixes within one minute give
 * equal names.
 */
#include "utils/NomeDeArquivo.h"

namespace vindral {

QString nomeComData(const QString &prefixo, const QDateTime &quando, const QString &extensao)
{
    return prefixo + quando.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmm")) + extensao;
}

} // namespace vindral
