#pragma once
// The application's name and version, as the version gate and the about screen show them.

#include <QString>

namespace vindral {

struct AppInfo
{
    QString appName = QStringLiteral("Vindral");
    QString packageName = QStringLiteral("app.vindral");
    QString version = QStringLiteral(VINDRAL_VERSION);
    QString buildNumber = QStringLiteral("1");
};

} // namespace vindral
