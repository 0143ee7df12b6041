#pragma once
// The eight locales the application is shown in, and the one any other locale is shown in.

#include <QString>
#include <QStringList>

namespace vindral {

class AppLocalizations;

class SupportedLocales
{
public:
    // pt_BR, pt_PT, en_US, en_GB, en_AU, en_CA, es_MX, es_ES, in this order.
    static QStringList list();
    // The supported locale a requested one ("pt_BR", "en", "fr_CA") is shown in: the same
    // locale, else the first supported one of its language, else the first of its country, else
    // the first supported locale.
    static QString resolve(const QString &requested);
    // The text catalogue of the supported locale a requested one resolves to.
    static const AppLocalizations &catalogueFor(const QString &requested);
};

} // namespace vindral
