#include "widgets/NetworkCacheFactory.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>

namespace vindral {

namespace {

// Keeps every picture the server delivered, also one whose answer says nothing about how long it
// stays valid (file stores rarely do): such a picture is kept for kKeepDays. An error answer is
// never kept, so a picture missing today can appear tomorrow.
class ImageDiskCache final : public QNetworkDiskCache
{
public:
    static constexpr int kKeepDays = 30;

    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override
    {
        if (metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return nullptr;
        QNetworkCacheMetaData kept(metaData);
        kept.setSaveToDisk(true);
        if (!kept.expirationDate().isValid())
            kept.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(kKeepDays));
        return QNetworkDiskCache::prepare(kept);
    }
};

} // namespace

NetworkCacheFactory::NetworkCacheFactory(QString cacheDir)
    : m_cacheDir(std::move(cacheDir))
{
}

QNetworkAccessManager *NetworkCacheFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    auto *cache = new ImageDiskCache(manager);
    cache->setCacheDirectory(m_cacheDir);
    manager->setCache(cache);
    return manager;
}

QString NetworkCacheFactory::cacheDirFor(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("cache/images"));
}

} // namespace vindral
