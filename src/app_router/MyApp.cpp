/*
 * Forwards each locale question to SupportedLocales, so the list, the resolved locale and the text
 * catalogue all come from one place.
 */
#include "app_router/MyApp.h"

#include "l10n/SupportedLocales.h"

namespace vindral {

QStringList MyApp::supportedLocales()
{
    return SupportedLocales::list();
}

QString MyApp::resolveLocale(const QString &requested)
{
    return SupportedLocales::resolve(requested);
}

const AppLocalizations &MyApp::catalogueFor(const QString &requested)
{
    return SupportedLocales::catalogueFor(requested);
}

} // namespace vindral

#include "moc_MyApp.cpp"
