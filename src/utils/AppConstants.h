#pragma once
// Application-wide constants and the small lookups that go with them.

#include <QString>

namespace vindral {

class AppConstants
{
public:
    // The locale code ("pt_BR", "es_MX", ...) of a country key of the sign-up and profile forms,
    // after trimming and lower-casing it; unknown countries give "en_US".
    static QString getLanguageCodeByCountry(const QString &country);
};

} // namespace vindral
