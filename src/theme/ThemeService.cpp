/*
 * Holds the chosen theme mode, loads and saves it as a word in the preferences, and works out
 * whether the dark theme applies. Storage errors are caught and logged here, so the mode in memory
 * decides what is shown.
 */
#include "theme/ThemeService.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPalette>

Q_LOGGING_CATEGORY(lcTheme, "vindral.theme")

namespace vindral {

namespace {
const QString kKey = QStringLiteral("theme_mode_v2");
}

ThemeService::ThemeService(Preferences &prefs, QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
{
    // Preferences are read synchronously here, so the first frame already has the saved mode.
    try {
        m_mode = fromStored(prefs.getString(kKey));
    } catch (const std::exception &e) {
        qCWarning(lcTheme).noquote() << QStringLiteral("⚠️ Erro ao carregar tema (SharedPreferences): ") + QString::fromUtf8(e.what());
        m_mode = System;
    }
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
    try {
        m_prefs.setValue(kKey, storedValue(mode));
    } catch (const std::exception &e) {
        qCWarning(lcTheme).noquote() << QStringLiteral("⚠️ Erro ao salvar tema: ") + QString::fromUtf8(e.what());
    }
    // Sent even when the save failed or the mode is unchanged, since the mode in memory is already
    // in force.
    Q_EMIT modeChanged();
}

bool ThemeService::isDark() const
{
    // System mode is judged by the window colour's lightness, 0 to 255: #202020 gives 32 and
    // counts as dark, #EFEFEF gives 239 and counts as light. Without a GUI application the answer
    // is light.
    if (m_mode != System)
        return m_mode == Dark;
    // Qt 6.4 has no colour-scheme hint; a dark system palette is the best signal there is.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().window().color().lightness() < 128;
    return false;
}

} // namespace vindral

#include "moc_ThemeService.cpp"
