#include "l10n/L10n.h"

#include "l10n/AppLocalizations.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcL10n, "vindral.l10n")

namespace vindral {

namespace {

const AppLocalizations &catalogueFor(const QString &locale)
{
    const qsizetype sep = locale.indexOf(QLatin1Char('_'));
    if (sep < 0)
        return AppLocalizations::lookup(locale);
    return AppLocalizations::lookup(QStringView(locale).left(sep), QStringView(locale).mid(sep + 1));
}

} // namespace

L10n::L10n(QJSEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_locale(QStringLiteral("pt_BR"))
    , m_catalogue(&catalogueFor(m_locale))
{
}

L10n *L10n::create(QQmlEngine *, QJSEngine *engine)
{
    return new L10n(engine);
}

L10n *L10n::of(QQmlEngine *engine)
{
    return engine->singletonInstance<L10n *>(qmlTypeId("Vindral", 1, 0, "L10n"));
}

void L10n::setLocale(const QString &locale)
{
    if (locale == m_locale)
        return;
    try {
        m_catalogue = &catalogueFor(locale);
    } catch (const UnsupportedLocaleError &e) {
        qCWarning(lcL10n).noquote() << e.message();
        return;
    }
    m_locale = locale;
    m_texts = QJSValue();
    Q_EMIT localeChanged();
}

QString L10n::localeName() const
{
    return m_catalogue->localeName();
}

QJSValue L10n::t()
{
    if (!m_texts.isUndefined())
        return m_texts;
    if (m_makeTexts.isUndefined()) {
        // `t` makes a member the first time a screen reads it and keeps it: a screen reads a few
        // dozen of the catalogue's keys, and making all of them up front (their names, texts and
        // functions) would cost every start the whole catalogue in memory. A key with parameters
        // becomes a function that composes its text in C++, so that QML and C++ fill parameters
        // the same way. An unknown key reads as undefined, as a missing member does.
        m_makeTexts = m_engine->evaluate(QStringLiteral(
            "(function (l10n) { return function (catalogue) {"
            " return new Proxy({}, { get: function (made, key) {"
            "  if (typeof key !== 'string') return undefined;"
            "  if (Object.prototype.hasOwnProperty.call(made, key)) return made[key];"
            "  const index = l10n.keyIndex(key);"
            "  if (index < 0) return undefined;"
            "  const member = l10n.hasParameters(index)"
            "   ? function () { return l10n.compose(catalogue, index, Array.prototype.slice.call(arguments)); }"
            "   : l10n.text(catalogue, index);"
            "  made[key] = member;"
            "  return member;"
            " } });"
            " }; })"));
        m_makeTexts = m_makeTexts.call({m_engine->toScriptValue(this)});
    }
    m_texts = m_makeTexts.call({int(m_catalogue->catalogue())});
    return m_texts;
}

int L10n::keyIndex(const QString &key) const
{
    return AppLocalizations::keyIndex(key);
}

bool L10n::hasParameters(int key) const
{
    return key >= 0 && key < AppLocalizations::keyCount() && !AppLocalizations::keyParams(key).isEmpty();
}

QString L10n::text(int catalogue, int key) const
{
    if (catalogue < 0 || catalogue > int(AppLocalizations::Catalogue::EsEs) || key < 0 || key >= AppLocalizations::keyCount())
        return {};
    return AppLocalizations::forCatalogue(AppLocalizations::Catalogue(catalogue)).keyText(key);
}

QString L10n::compose(int catalogue, int key, const QVariantList &args) const
{
    if (catalogue < 0 || catalogue > int(AppLocalizations::Catalogue::EsEs))
        return {};
    return AppLocalizations::forCatalogue(AppLocalizations::Catalogue(catalogue)).compose(key, args);
}

} // namespace vindral

#include "moc_L10n.cpp"
