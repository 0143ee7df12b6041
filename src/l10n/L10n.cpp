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
    if (m_makeFunction.isUndefined()) {
        // A key with parameters becomes a function that composes its text in C++, so that QML
        // and C++ fill parameters the same way.
        m_makeFunction = m_engine->evaluate(QStringLiteral(
            "(function (l10n) { return function (catalogue, key) {"
            " return function () { return l10n.compose(catalogue, key, Array.prototype.slice.call(arguments)); };"
            " }; })"));
        m_makeFunction = m_makeFunction.call({m_engine->toScriptValue(this)});
    }
    QJSValue texts = m_engine->newObject();
    const int catalogue = int(m_catalogue->catalogue());
    for (int key = 0; key < AppLocalizations::keyCount(); ++key) {
        const QString name = AppLocalizations::keyName(key);
        if (AppLocalizations::keyParams(key).isEmpty())
            texts.setProperty(name, m_catalogue->keyText(key));
        else
            texts.setProperty(name, m_makeFunction.call({catalogue, key}));
    }
    m_texts = texts;
    return m_texts;
}

QString L10n::compose(int catalogue, int key, const QVariantList &args) const
{
    if (catalogue < 0 || catalogue > int(AppLocalizations::Catalogue::EsEs))
        return {};
    return AppLocalizations::forCatalogue(AppLocalizations::Catalogue(catalogue)).compose(key, args);
}

} // namespace vindral

#include "moc_L10n.cpp"
