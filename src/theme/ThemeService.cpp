#include "theme/ThemeService.h"

#include <QGuiApplication>
#include <QPalette>

namespace vindral {

namespace {
const QString kKey = QStringLiteral("theme_mode_v2");
}

ThemeService::ThemeService(Preferences &prefs, QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_mode(fromStored(prefs.getString(kKey)))
{
}

QString ThemeService::storedValue(Mode mode)
{
    switch (mode) {
    case Light:
        return QStringLiteral("light");
    case Dark:
        return QStringLiteral("dark");
    case System:
        break;
    }
    return QStringLiteral("system");
}

ThemeService::Mode ThemeService::fromStored(const QString &value)
{
    if (value == QLatin1String("light"))
        return Light;
    if (value == QLatin1String("dark"))
        return Dark;
    return System;
}

void ThemeService::setThemeMode(Mode mode)
{
    m_mode = mode;
    m_prefs.setValue(kKey, storedValue(mode));
    Q_EMIT modeChanged();
}

bool ThemeService::isDark() const
{
    if (m_mode != System)
        return m_mode == Dark;
    // Qt 6.4 has no colour-scheme hint; a dark system palette is the best signal there is.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().window().color().lightness() < 128;
    return false;
}

} // namespace vindral
