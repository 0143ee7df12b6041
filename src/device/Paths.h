#pragma once
// The folders the application writes to. Everything of a profile lives under its data folder.

#include <QString>

namespace vindral {

class Paths
{
public:
    Paths(QString dataDir, QString documentsDir, QString tempDir);
    // The desktop layout: documents and temporary folders of the system, data as given.
    static Paths desktop(const QString &dataDir);
    // Everything below one root folder (tests, side-by-side profiles).
    static Paths under(const QString &root);
    static QString defaultDataDir();

    QString dataDir() const { return m_data; }
    QString documentsDir() const { return m_documents; }
    QString tempDir() const { return m_temp; }
    QString databaseFile() const;
    QString preferencesFile() const;
    QString settingsFile() const;
    QString filesDir() const;
    QString outboxDir() const;

private:
    QString m_data;
    QString m_documents;
    QString m_temp;
};

} // namespace vindral
