#pragma once
// The root application's fixed settings that QML binds to: the window title and the eight
// supported locales with the resolution of any other locale to one of them.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppLocalizations;

class MyApp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList supportedLocales READ supportedLocales CONSTANT)
    Q_PROPERTY(int themeAnimationMs READ themeAnimationMs CONSTANT)

public:
    using QObject::QObject;

    static QString title() { return QStringLiteral("Vindral - Gestão Inteligente"); }
    static int themeAnimationMs() { return 200; }
    // pt_BR, pt_PT, en_US, en_GB, en_AU, en_CA, es_MX, es_ES, in this order.
    static QStringList supportedLocales();
    // The supported locale a requested one ("pt_BR", "en", "fr_CA") is shown in: the same
    // locale, else the first supported one of its language, else the first of its country, else
    // the first supported locale.
    Q_INVOKABLE static QString resolveLocale(const QString &requested);
    // The text catalogue of the supported locale a requested one resolves to.
    static const AppLocalizations &catalogueFor(const QString &requested);
};

} // namespace vindral
