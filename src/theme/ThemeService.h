#pragma once
// The user's theme mode (system, light or dark), kept in the preference "theme_mode_v2", and the
// theme values that follow from it.

#include "device/Preferences.h"
#include "theme/AppTheme.h"

#include <QObject>

namespace vindral {

class ThemeService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode WRITE setThemeMode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY modeChanged)
    // The light or the dark theme, whichever applies now.
    Q_PROPERTY(vindral::ThemeData colors READ colors NOTIFY modeChanged)

public:
    enum Mode { System, Light, Dark };
    Q_ENUM(Mode)

    // Restores the saved mode; an unreadable preference leaves the system mode.
    explicit ThemeService(Preferences &prefs, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Keeps the mode in memory, saves it and notifies; a failed save is only logged.
    Q_INVOKABLE void setThemeMode(vindral::ThemeService::Mode mode);
    // Dark when chosen, or when following a system that prefers dark.
    bool isDark() const;
    ThemeData colors() const { return AppTheme::forDark(isDark()); }

    static QString storedValue(Mode mode);
    static Mode fromStored(const QString &value);

Q_SIGNALS:
    void modeChanged();

private:
    Preferences &m_prefs;
    Mode m_mode = System;
};

} // namespace vindral
