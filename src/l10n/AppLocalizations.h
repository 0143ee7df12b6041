#pragma once
// AppLocalizations: the text catalogue of one locale, with one accessor per key.

#include "AppLocalizationsKeys.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <stdexcept>

namespace vindral {

// Thrown by the lookup for a language the catalogue does not have.
class UnsupportedLocaleError : public std::runtime_error
{
public:
    explicit UnsupportedLocaleError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Every text a user reads, in Portuguese, English and Spanish and their regional variants. The
// keys and texts come from src/l10n/*.json; l10ngen generates one accessor per key (declared in
// one base class per catalogue file):
//   QString loginTitle() const;                              a plain text
//   QString reactivationDaysLeft(qint64 days) const;         a text with parameters
// A regional catalogue answers a key with its own text where it has one, else with its
// language's text. Catalogues are immutable and live for the whole program; callers borrow them.
class AppLocalizations : public l10n::AllTexts
{
public:
    // The eleven catalogues: three languages and the eight regional ones.
    enum class Catalogue : quint8 { Pt, En, Es, PtBr, PtPt, EnUs, EnGb, EnAu, EnCa, EsMx, EsEs };

    // The catalogue for a language and country, compared exactly and case-sensitively: a listed
    // country gives the regional catalogue, any other (or none) the language's own; a language
    // other than "pt", "en" and "es" throws UnsupportedLocaleError.
    static const AppLocalizations &lookup(QStringView language, QStringView country = {});
    // True for the languages "pt", "en" and "es", whatever the country.
    static bool isSupported(QStringView language);
    static bool isSupported(const QLocale &locale);
    static const AppLocalizations &forCatalogue(Catalogue catalogue);

    // The locale the catalogue was made for: "pt_BR", "en_GB", or "pt", "en", "es".
    QString localeName() const;
    Catalogue catalogue() const { return m_catalogue; }
    // "AppLocalizationsPtBr" and so on.
    QString className() const;

    // The keys by position, for QML and for checks over the whole catalogue.
    static int keyCount();
    static int keyIndex(QStringView key); // -1 for an unknown key
    static QString keyName(int index);
    static QStringList keyParams(int index);
    static bool allowsEmpty(int index);
    // The text of a key as written, placeholders included.
    QString keyText(int index) const;
    // The text of a key with its parameters filled in from `args`, in the key's order.
    QString compose(int index, const QVariantList &args) const;

private:
    explicit constexpr AppLocalizations(Catalogue catalogue)
        : m_catalogue(catalogue)
    {
    }
    friend struct CatalogueTable;

    Catalogue m_catalogue;
};

// The catalogue for a locale's language and territory (a locale without a territory takes
// the language's default one, as QLocale does).
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);

} // namespace vindral
