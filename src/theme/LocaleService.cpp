/*
 * Holds the current locale, restores it at construction and carries each change outwards: first to
 * memory and listeners, then to the preferences, last to the user's profile when an update
 * function is set. A selector key enters through selectLanguage and is split and normalised before
 * it is compared with the current locale. A failed profile update leaves the local choice in
 * place.
 */
#include "theme/LocaleService.h"

#include "models/RecordListModel.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLocale, "vindral.locale")

namespace vindral {

namespace {
const QString kLanguageKey = QStringLiteral("language_code");
const QString kCountryKey = QStringLiteral("country_code");
} // namespace

LocaleService::Locale LocaleService::Locale::fromKey(const QString &key)
{
    const qsizetype cut = key.indexOf(u'_');
    if (cut < 0)
        return {key, {}};
    return {key.left(cut), key.mid(cut + 1)};
}

LocaleService::Locale LocaleService::Locale::canonical() const
{
    return {language.trimmed().toLower(), country.trimmed().toUpper()};
}

LocaleService::LocaleService(Preferences &prefs, QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
{
    RecordListModel *languages = RecordListModel::of<LanguageOption>(this);
    languages->setRecords(languageTable());
    m_languages = languages;
    // Read synchronously, so the first frame already speaks the saved language.
    const QString language = prefs.getString(kLanguageKey);
    // Without a saved language the pt_BR default stays, and a saved country alone is ignored.
    if (!language.isEmpty())
        m_locale = {language, prefs.getString(kCountryKey)};
}

const QList<LocaleService::LanguageOption> &LocaleService::languageTable()
{
    static const QList<LanguageOption> table{
        {QStringLiteral("pt_BR"), QStringLiteral("Português (BR)"), QStringLiteral("PT-BR"), QStringLiteral("br")},
        {QStringLiteral("pt_PT"), QStringLiteral("Português (PT)"), QStringLiteral("PT-PT"), QStringLiteral("pt")},
        {QStringLiteral("en_US"), QStringLiteral("English (US)"), QStringLiteral("EN-US"), QStringLiteral("us")},
        {QStringLiteral("en_GB"), QStringLiteral("English (UK)"), QStringLiteral("EN-UK"), QStringLiteral("gb")},
        {QStringLiteral("en_AU"), QStringLiteral("English (AU)"), QStringLiteral("EN-AU"), QStringLiteral("au")},
        {QStringLiteral("en_CA"), QStringLiteral("English (CA)"), QStringLiteral("EN-CA"), QStringLiteral("ca")},
        {QStringLiteral("es_ES"), QStringLiteral("Español (ES)"), QStringLiteral("ES-ES"), QStringLiteral("es")},
        {QStringLiteral("es_MX"), QStringLiteral("Español (LATAM)"), QStringLiteral("ES-LA"), QStringLiteral("mx")},
    };
    return table;
}

QString LocaleService::selectorKeyFor(const Locale &locale)
{
    const QString key = locale.name();
    for (const LanguageOption &option : languageTable()) {
        if (option.key == key)
            return key;
    }
    // Reached when no entry matches exactly: en_NZ shows as en_US, es_AR as es_ES, and a bare pt
    // or an unlisted language as pt_BR.
    if (locale.language == QLatin1String("en"))
        return QStringLiteral("en_US");
    if (locale.language == QLatin1String("es"))
        return QStringLiteral("es_ES");
    return QStringLiteral("pt_BR");
}

QAbstractItemModel *LocaleService::languages() const
{
    return m_languages;
}

QCoro::Task<> LocaleService::setLocale(Locale locale)
{
    // Normalised before the comparison, so pt_br counts as the current pt_BR and causes no signal
    // or write.
    locale = locale.canonical();
    if (locale == m_locale || locale.language.isEmpty())
        co_return;
    m_locale = locale;
    Q_EMIT localeChanged();

    m_prefs.setValue(kLanguageKey, locale.language);
    // A country left over from the last choice would otherwise join the new language at the next
    // start: es_MX followed by pt would load as pt_MX.
    if (locale.country.isEmpty())
        m_prefs.remove(kCountryKey);
    else
        m_prefs.setValue(kCountryKey, locale.country);

    if (!m_updateUser)
        co_return;
    const QString value = locale.name();
    try {
        if (co_await m_updateUser(PerfilPatch::idiomaEscolhido(value)))
            qCInfo(lcLocale).noquote() << QStringLiteral("🌐 Idioma de preferência (") + value + QStringLiteral(") salvo no servidor.");
    } catch (...) {
        qCInfo(lcLocale).noquote() << QStringLiteral("🌐 Idioma salvo localmente. Perfil ainda não criado no servidor.");
    }
}

void LocaleService::selectLanguage(const QString &key)
{
    // The task is dropped: a QCoro task starts at once, so memory and preferences are updated
    // before this returns, and setLocale catches what the profile update throws.
    setLocale(Locale::fromKey(key));
}

} // namespace vindral

#include "moc_LocaleService.cpp"
