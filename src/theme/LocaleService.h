#pragma once
// The user's language and country: pt_BR until a choice is made, kept in the preferences
// "language_code" and "country_code", and mirrored to the signed-in user's document through an
// injected update. Also the table of the language selector.

#include "device/Preferences.h"
#include "domain/conta/PerfilUsuario.h"

#include <QLocale>
#include <QObject>
#include <QAbstractItemModel>

#include <QCoro/QCoroTask>

#include <functional>

namespace vindral {

// An entry of the language selector.
struct LanguageOption
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString shortLabel MEMBER shortLabel CONSTANT)
    Q_PROPERTY(QString flag MEMBER flag CONSTANT)

public:
    QString key; // "pt_BR"
    QString name; // "Português (BR)"
    QString shortLabel; // "PT-BR"
    QString flag; // flag code, "br"
};

class LocaleService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY localeChanged)
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY localeChanged)
    // "pt_BR", or the language alone ("pt") when the locale has no country.
    Q_PROPERTY(QString name READ name NOTIFY localeChanged)
    // The selector's entry for the current locale (a bare language shows its default country).
    Q_PROPERTY(QString selectorKey READ selectorKey NOTIFY localeChanged)
    // The selector's entries (LanguageOption: key, name, shortLabel, flag) in its order.
    Q_PROPERTY(QAbstractItemModel *languages READ languages CONSTANT)

public:
    struct Locale
    {
        QString language; // lower case, "pt"
        QString country; // upper case, "BR"; empty when the locale has none
        QString name() const { return country.isEmpty() ? language : language + u'_' + country; }
        // "es_MX" -> es + MX; "pt" -> pt alone.
        static Locale fromKey(const QString &key);
        Locale canonical() const;
        bool operator==(const Locale &) const = default;
    };

    using LanguageOption = vindral::LanguageOption;

    // Writes the patch into the signed-in user's profile (an update: it fails when the profile
    // does not exist). Completes with false when nobody is signed in; throws when the update fails.
    using UserDocumentUpdate = std::function<QCoro::Task<bool>(PerfilPatch mudanca)>;

    explicit LocaleService(Preferences &prefs, QObject *parent = nullptr);

    void setUserDocumentUpdate(UserDocumentUpdate update) { m_updateUser = std::move(update); }

    Locale locale() const { return m_locale; }
    QString languageCode() const { return m_locale.language; }
    QString countryCode() const { return m_locale.country; }
    QString name() const { return m_locale.name(); }
    QLocale qlocale() const { return QLocale(name()); }
    QString selectorKey() const { return selectorKeyFor(m_locale); }
    QAbstractItemModel *languages() const;

    // Changes, saves and mirrors the locale; choosing the current locale does nothing.
    QCoro::Task<> setLocale(Locale locale);
    // A choice of the language selector: its key split at "_" into language and country.
    Q_INVOKABLE void selectLanguage(const QString &key);

    static const QList<LanguageOption> &languageTable();
    static QString selectorKeyFor(const Locale &locale);

Q_SIGNALS:
    void localeChanged();

private:
    Preferences &m_prefs;
    Locale m_locale{QStringLiteral("pt"), QStringLiteral("BR")};
    UserDocumentUpdate m_updateUser;
    QAbstractItemModel *m_languages;
};

} // namespace vindral
