#include "core/ModuleFiles.h"

#include <QResource>

namespace vindral {

QUrl moduleUrl(QStringView path)
{
    return QUrl(QStringLiteral("qrc:/Vindral/") + path.toString());
}

QString moduleFilePath(QStringView path)
{
    return QStringLiteral(":/Vindral/") + path.toString();
}

namespace {

// A folder of the resources: the names of its entries come from the resource tree, without
// touching the data of any file.
class ResourceFolder : public QResource
{
public:
    using QResource::QResource;
    using QResource::children;
};

} // namespace

bool resourceFileExists(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (!path.startsWith(u':') || slash < 0 || slash == path.size() - 1)
        return false;
    return ResourceFolder(path.left(slash)).children().contains(path.mid(slash + 1));
}

bool moduleFileExists(QStringView path)
{
    return resourceFileExists(moduleFilePath(path));
}

} // namespace vindral
