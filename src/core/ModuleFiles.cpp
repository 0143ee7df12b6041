#include "core/ModuleFiles.h"

#include <QFile>

namespace vindral {

QUrl moduleUrl(QStringView path)
{
    return QUrl(QStringLiteral("qrc:/Vindral/") + path.toString());
}

QString moduleFilePath(QStringView path)
{
    return QStringLiteral(":/Vindral/") + path.toString();
}

bool moduleFileExists(QStringView path)
{
    return QFile::exists(moduleFilePath(path));
}

} // namespace vindral
