/*
 * Turns a country key into a locale code through a hash built on the first call; each code is also
 * a key of LocaleService::languageTable().
 */
#include "utils/AppConstants.h"

#include <QHash>

namespace vindral {

QString AppConstants::getLanguageCodeByCountry(const QString &country)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("brasil"), QStringLiteral("pt_BR")},
        {QStringLiteral("portugal"), QStringLiteral("pt_PT")},
        {QStringLiteral("angola"), QStringLiteral("pt_PT")},
        {QStringLiteral("mozambique"), QStringLiteral("pt_PT")},
        {QStringLiteral("spain"), QStringLiteral("es_ES")},
        {QStringLiteral("argentina"), QStringLiteral("es_MX")},
        {QStringLiteral("mexico"), QStringLiteral("es_MX")},
        {QStringLiteral("colombia"), QStringLiteral("es_MX")},
        {QStringLiteral("chile"), QStringLiteral("es_MX")},
        {QStringLiteral("usa"), QStringLiteral("en_US")},
        {QStringLiteral("uk"), QStringLiteral("en_GB")},
        {QStringLiteral("australia"), QStringLiteral("en_AU")},
        {QStringLiteral("canada"), QStringLiteral("en_CA")},
        {QStringLiteral("other"), QStringLiteral("en_US")},
    };
    // Only the argument is normalised, so the table's keys must stay in lower case without outer
    // spaces: " USA " finds usa and gives en_US.
    return table.value(country.trimmed().toLower(), QStringLiteral("en_US"));
}

} // namespace vindral
