#pragma once
// L10n: the text catalogue for QML, following the locale the root sets.

#include <QJSValue>
#include <QObject>
#include <QVariantList>

class QQmlEngine;

namespace vindral {

class AppLocalizations;

// Screens read texts through `L10n.t`, an object with one member per key: plain texts are
// strings, texts with parameters are functions of them, in the key's order:
//     text: L10n.t.loginTitle
//     text: L10n.t.reactivationDaysLeft(days)
// `t` is replaced when the locale changes, so every binding that reads it re-renders. Always
// write `L10n.t.<key>` in full: the QML check of the keys looks for that form.
// Each QML engine has its own instance; the root keeps its `locale` in step with the locale
// service. The locale is "pt_BR" until it is set.
class L10n : public QObject
{
    Q_OBJECT
    // The locale as set: a language code, an underscore and a country code, or a language alone.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // The canonical name of the catalogue in use ("pt_BR", or "pt" for pt_AO).
    Q_PROPERTY(QString localeName READ localeName NOTIFY localeChanged)
    Q_PROPERTY(QJSValue t READ t NOTIFY localeChanged)

public:
    explicit L10n(QJSEngine *engine, QObject *parent = nullptr);

    static L10n *create(QQmlEngine *, QJSEngine *engine);
    // The instance of an engine.
    static L10n *of(QQmlEngine *engine);

    QString locale() const { return m_locale; }
    // Keeps the current catalogue, with a warning, for a language the catalogue does not have.
    void setLocale(const QString &locale);
    QString localeName() const;
    const AppLocalizations &catalogue() const { return *m_catalogue; }
    QJSValue t();

    // Used by `t` and its functions; not meant for screens.
    Q_INVOKABLE int keyIndex(const QString &key) const;
    Q_INVOKABLE bool hasParameters(int key) const;
    Q_INVOKABLE QString text(int catalogue, int key) const;
    Q_INVOKABLE QString compose(int catalogue, int key, const QVariantList &args) const;

Q_SIGNALS:
    void localeChanged();

private:
    QJSEngine *m_engine;
    QString m_locale;
    const AppLocalizations *m_catalogue;
    QJSValue m_texts;
    QJSValue m_makeTexts;
};

} // namespace vindral
