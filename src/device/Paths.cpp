/*
 * Settles a profile's data, documents and temporary folders as absolute paths and derives the
 * names of its files from the data folder. Constructing a Paths creates the data folder, but the
 * accessors only build names.
 */
#include "device/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace vindral {

Paths::Paths(QString dataDir, QString documentsDir, QString tempDir)
    : m_data(QDir(dataDir).absolutePath())
    , m_documents(QDir(documentsDir).absolutePath())
    , m_temp(QDir(tempDir).absolutePath())
{
    // The data folder holds the backend's secrets (hashes, tokens, links): the owner's alone.
    QDir().mkpath(m_data);
    // Follows mkpath() because the folder must exist, and also narrows one that was already there.
    // The execute bit lets the owner enter it.
    QFile::setPermissions(m_data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Paths Paths::desktop(const QString &dataDir)
{
    // An empty path must be replaced here, as QDir would take it for the current directory.
    return Paths(dataDir.isEmpty() ? defaultDataDir() : dataDir,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                 QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

Paths Paths::under(const QString &root)
{
    QDir r(root);
    // The constructor creates only the data folder, so these two are made here.
    r.mkpath(QStringLiteral("documents"));
    r.mkpath(QStringLiteral("tmp"));
    return Paths(r.filePath(QStringLiteral("data")), r.filePath(QStringLiteral("documents")),
                 r.filePath(QStringLiteral("tmp")));
}

QString Paths::defaultDataDir()
{
    // Qt builds this location from the application and organization names, so those must be set
    // before the call.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString Paths::databaseFile() const
{
    return QDir(m_data).filePath(QStringLiteral("vindral.db"));
}

QString Paths::preferencesFile() const
{
    return QDir(m_data).filePath(QStringLiteral("preferences.json"));
}

QString Paths::settingsFile() const
{
    return QDir(m_data).filePath(QStringLiteral("settings.json"));
}

QString Paths::filesDir() const
{
    return QDir(m_data).filePath(QStringLiteral("files"));
}

QString Paths::outboxDir() const
{
    return QDir(m_data).filePath(QStringLiteral("outbox"));
}

} // namespace vindral
