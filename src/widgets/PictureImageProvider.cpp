#include "widgets/PictureImageProvider.h"

#include "core/ModuleFiles.h"
#include "services/PictureDecoder.h"

#include <QFile>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>

namespace vindral {

namespace {

// A picture larger than this is not fetched or read.
constexpr qint64 MaxBytes = 64 * 1024 * 1024;

// The size a picture of `full` pixels is shown at for an Image's sourceSize: a width or a height
// alone keeps the aspect ratio, both fit the picture inside; never larger than the picture.
QSize shownSize(QSize full, QSize asked)
{
    const int w = asked.width() > 0 ? asked.width() : 0;
    const int h = asked.height() > 0 ? asked.height() : 0;
    if ((w == 0 && h == 0) || ((w == 0 || full.width() <= w) && (h == 0 || full.height() <= h)))
        return {};
    const QSize box(w > 0 ? w : std::numeric_limits<int>::max(), h > 0 ? h : std::numeric_limits<int>::max());
    return full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The network access of the thread that loads the engine's pictures, made by the engine's factory
// (its disk cache) the first time.
QNetworkAccessManager &networkOfThisThread(QQmlNetworkAccessManagerFactory *factory)
{
    thread_local std::unique_ptr<QNetworkAccessManager> network;
    if (!network)
        network.reset(factory ? factory->create(nullptr) : new QNetworkAccessManager);
    return *network;
}

class PictureResponse final : public QQuickImageResponse
{
public:
    PictureResponse(const QUrl &address, QSize asked, QQmlNetworkAccessManagerFactory *factory)
        : m_asked(asked)
    {
        if (address.isLocalFile() || address.scheme() == QLatin1String("qrc")) {
            const QString path = address.isLocalFile() ? address.toLocalFile() : QLatin1Char(':') + address.path();
            decode([path]() -> Bytes {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    return {{}, file.errorString()};
                QByteArray bytes = PictureDecoder::readUpTo(file, MaxBytes + 1);
                if (bytes.size() > MaxBytes)
                    return {{}, QStringLiteral("arquivo grande demais")};
                return {bytes, {}};
            });
        } else if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https")) {
            m_reply = networkOfThisThread(factory).get(QNetworkRequest(address));
            m_reply->setParent(this);
            connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
                if (received > MaxBytes)
                    m_reply->abort();
            });
            connect(m_reply, &QNetworkReply::finished, this, [this] {
                if (m_reply->error() != QNetworkReply::NoError) {
                    fail(m_reply->errorString());
                    return;
                }
                decode([bytes = m_reply->readAll()]() -> Bytes { return {bytes, {}}; });
            });
        } else {
            fail(QStringLiteral("endereço de imagem não aceito: ") + address.scheme());
        }
    }

    QQuickTextureFactory *textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }
    QString errorString() const override { return m_error; }
    void cancel() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    // The bytes of the picture, or why they could not be had.
    using Bytes = std::pair<QByteArray, QString>;

    // Reads (a local file) and decodes on a worker, then tells the engine.
    void decode(std::function<Bytes()> read)
    {
        auto *decoding = new QFutureWatcher<PictureDecoder::Result>(this);
        connect(decoding, &QFutureWatcherBase::finished, this, [this, decoding] {
            const PictureDecoder::Result r = decoding->result();
            if (!r) {
                fail(r.error);
                return;
            }
            m_image = r.image;
            Q_EMIT finished();
        });
        decoding->setFuture(QtConcurrent::run([read = std::move(read), asked = m_asked] {
            const Bytes bytes = read();
            if (!bytes.second.isEmpty()) {
                PictureDecoder::Result r;
                r.failure = PictureDecoder::Failure::Corrupt;
                r.error = bytes.second;
                return r;
            }
            return PictureDecoder::decode(bytes.first, [asked](QSize full) { return shownSize(full, asked); });
        }));
    }

    // Emitted from the event loop: the engine connects to the response after it is made.
    void fail(const QString &error)
    {
        m_error = error.isEmpty() ? QStringLiteral("imagem ilegível") : error;
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }

    QSize m_asked;
    QPointer<QNetworkReply> m_reply;
    QImage m_image;
    QString m_error;
};

// The pictures that ship with the application ("image://assets/<path in the module>", made by
// ScreenState::assetUrl), decoded by the picture decoder on the thread that asks: the GUI thread
// for an Image that is not asynchronous. Qt's own reading of a file named .png would load every
// image plug-in of the system to ask each whether it reads the file (the SVG one maps QtSvg
// along), for the life of the process; a decode on a worker would keep its freed memory in that
// thread's heap.
class AssetImageProvider final : public QQuickImageProvider
{
public:
    AssetImageProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        // A file of the module only: no way out of its folder.
        if (id.isEmpty() || id.startsWith(u'/') || id.split(u'/').contains(QStringLiteral("..")))
            return {};
        QFile file(moduleFilePath(id));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const PictureDecoder::Result r = PictureDecoder::decode(PictureDecoder::readUpTo(file, MaxBytes), [requestedSize](QSize full) {
            return shownSize(full, requestedSize);
        });
        if (!r)
            return {};
        if (size)
            *size = r.image.size();
        return r.image;
    }
};

} // namespace

void PictureImageProvider::installOn(QQmlEngine &engine)
{
    engine.addImageProvider(QLatin1String(Id), new PictureImageProvider(engine.networkAccessManagerFactory()));
    engine.addImageProvider(QStringLiteral("assets"), new AssetImageProvider);
}

PictureImageProvider::PictureImageProvider(QQmlNetworkAccessManagerFactory *network)
    : m_network(network)
{
}

QQuickImageResponse *PictureImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const QUrl address(QString::fromUtf8(QByteArray::fromBase64(id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
    return new PictureResponse(address, requestedSize, m_network);
}

} // namespace vindral
