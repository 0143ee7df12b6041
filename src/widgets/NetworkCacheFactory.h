#pragma once
// Network access for QML images with a disk cache: every engine that shows network images
// (ImagemSegura, the language selector's flags) installs this factory, so an image loaded once
// is taken from the cache folder of the data folder on later loads and runs. The engine does not
// own its factory: whoever creates the engine keeps the factory alive until the engine is gone.

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

namespace vindral {

class NetworkCacheFactory final : public QQmlNetworkAccessManagerFactory
{
public:
    explicit NetworkCacheFactory(QString cacheDir);

    // Called by the engine from its loader threads: each call makes its own manager and cache
    // over the same folder, and nothing is shared between them.
    QNetworkAccessManager *create(QObject *parent) override;

    QString cacheDir() const { return m_cacheDir; }

    // The image cache folder of a data folder.
    static QString cacheDirFor(const QString &dataDir);

private:
    const QString m_cacheDir;
};

} // namespace vindral
