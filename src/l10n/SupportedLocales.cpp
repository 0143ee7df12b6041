/*
 * Maps any requested locale to one of a fixed list, so a caller gets a usable locale and catalogue
 * whatever it asks for. The list's order settles ties: resolve() returns the first match of each
 * fallback, and catalogueFor() looks up that result.
 */
#include "l10n/SupportedLocales.h"

#include "l10n/AppLocalizations.h"

namespace vindral {

QStringList SupportedLocales::list()
{
    return {QStringLiteral("pt_BR"), QStringLiteral("pt_PT"), QStringLiteral("en_US"), QStringLiteral("en_GB"),
            QStringLiteral("en_AU"), QStringLiteral("en_CA"), QStringLiteral("es_MX"), QStringLiteral("es_ES")};
}

QString SupportedLocales::resolve(const QString &requested)
{
    const QStringList supported = list();
    const QString normalised = QString(requested).replace(u'-', u'_');
    const QString language = normalised.section(u'_', 0, 0).toLower();
    const QString country = normalised.section(u'_', 1, 1).toUpper();
    const QString exact = country.isEmpty() ? language : language + u'_' + country;
    if (supported.contains(exact))
        return exact;
    for (const QString &locale : supported) {
        // The underscore keeps the match to whole language codes. "pt" gives pt_BR, the first of
        // its language; "fr_CA" matches no language here and ends as en_CA by its country.
        if (locale.startsWith(language + u'_'))
            return locale;
    }
    if (!country.isEmpty()) {
        for (const QString &locale : supported) {
            if (locale.endsWith(u'_' + country))
                return locale;
        }
    }
    return supported.first();
}

const AppLocalizations &SupportedLocales::catalogueFor(const QString &requested)
{
    const QString locale = resolve(requested);
    return AppLocalizations::lookup(locale.section(u'_', 0, 0), locale.section(u'_', 1, 1));
}

} // namespace vindral
