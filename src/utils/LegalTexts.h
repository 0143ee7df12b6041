#pragma once
// The two legal documents (terms of use, privacy policy) in five regional variants each, and the
// choice of variant from a locale. A document is a record of "title", "header", "intro",
// "last_update" (privacy only) and "sections", each section a record of "title" and "text".

#include <QObject>
#include <QVariantMap>

namespace vindral {

class LegalTexts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The variant of a language and country: "pt" (Portugal), "br" (Brazil, also any other
    // language), "gb" (en with GB, AU or CA), "us" (any other English) or "es" (any Spanish).
    static QString variante(const QString &language, const QString &country);

    // For a locale name such as "pt_PT", "en_AU" or "es".
    Q_INVOKABLE static QVariantMap getTermosUso(const QString &locale);
    Q_INVOKABLE static QVariantMap getPoliticaPrivacidade(const QString &locale);
};

} // namespace vindral
