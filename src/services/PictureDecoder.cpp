/*
 * Turns JPEG or PNG bytes into an upright QImage, under limits shared by the whole process. A call
 * recognises the format by content, then follows that format's path in a fixed order: read the
 * header, check the pixel count, settle the output size, take memory from the budget, decode,
 * scale, and for a JPEG turn. The checks come first so that a refusal costs no decode. The budget
 * is the state that concurrent decodes share: a mutex guards it, and a decode that does not fit
 * yet sleeps until others give memory back.
 */
#include "services/PictureDecoder.h"

#include "services/JpegCodec.h"
#include "services/PngCodec.h"

#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QTransform>
#include <QWaitCondition>

#include <algorithm>

namespace vindral {

namespace {

using Failure = PictureDecoder::Failure;
using Result = PictureDecoder::Result;

// The memory all decodes of the process hold at once, within the limit of the moment.
class Budget
{
public:
    PictureDecoder::Limits limits()
    {
        QMutexLocker lock(&m_mutex);
        return m_limits;
    }
    void setLimits(const PictureDecoder::Limits &limits)
    {
        QMutexLocker lock(&m_mutex);
        m_limits = limits;
        // A raised limit can make room without any decode ending, so the waiters have to test
        // again.
        m_freed.wakeAll();
    }
    // Takes `bytes`, waiting while other decodes hold too much; false when they could never fit.
    bool take(qint64 bytes)
    {
        QMutexLocker lock(&m_mutex);
        // Tested before the wait: a request above the whole limit would not fit even with nothing
        // in use, and would sleep for good. One exactly at the limit is accepted and runs alone.
        if (bytes > m_limits.memoryBytes)
            return false;
        // Tested again after each wake-up, since another waiter may have taken the freed memory
        // first. The wait releases the mutex, which lets give() in. With a limit of 256 MiB and
        // 200 in use, a request for 100 sleeps until at most 156 are in use.
        while (m_used + bytes > m_limits.memoryBytes)
            m_freed.wait(&m_mutex);
        m_used += bytes;
        return true;
    }
    void give(qint64 bytes)
    {
        QMutexLocker lock(&m_mutex);
        m_used -= bytes;
        // Wakes all the waiters, not one: they need different amounts, and the one woken might
        // still not fit while another would.
        m_freed.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_freed;
    PictureDecoder::Limits m_limits;
    qint64 m_used = 0;
};

Budget &budget()
{
    // Built on first use; the language makes that initialisation safe between threads.
    static Budget b;
    return b;
}

// A share of the budget for the length of one decode.
class Lease
{
public:
    // May block until the memory is there. -1 marks a refusal, because 0 is a valid share.
    explicit Lease(qint64 bytes)
        : m_bytes(budget().take(bytes) ? bytes : -1)
    {
    }
    ~Lease()
    {
        // A refused lease took nothing; giving back here would lower the count of what other
        // decodes hold.
        if (m_bytes >= 0)
            budget().give(m_bytes);
    }
    // A copy would give the same bytes back twice.
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    bool granted() const { return m_bytes >= 0; }

private:
    qint64 m_bytes;
};

Result failed(Failure failure, QString error, QSize fullSize = {})
{
    Result r;
    r.failure = failure;
    r.error = std::move(error);
    r.fullSize = fullSize;
    return r;
}

QString megapixels(qint64 pixels)
{
    return QString::number(double(pixels) / 1e6, 'f', 1);
}

// The refusal of a picture of `stored` pixels, when it has more than the limit.
std::optional<Result> tooManyPixels(QSize stored, const PictureDecoder::Limits &limits)
{
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int holds.
    const qint64 pixels = qint64(stored.width()) * stored.height();
    if (pixels <= limits.maxPixels)
        return std::nullopt;
    return failed(Failure::TooLarge,
                  QStringLiteral("imagem de %1 x %2 pixels (%3 megapixels; o limite é %4)")
                      .arg(stored.width())
                      .arg(stored.height())
                      .arg(megapixels(pixels), megapixels(limits.maxPixels)));
}

qint64 bytesOf(QSize size, int bytesPerPixel)
{
    // A default QSize is -1 x -1, whose product is a positive 1, so "no size asked" has to be
    // turned into 0 explicitly.
    return size.isValid() ? qint64(size.width()) * size.height() * bytesPerPixel : 0;
}

// The picture turned as an EXIF orientation says: mirrored or flipped first, then a quarter turn.
QImage upright(QImage image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationNone)
        return image;
    // This value is the mirror, flip and quarter-turn bits together, so the steps below would give
    // the same picture with one more copy.
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = std::move(image).mirrored(turn & QImageIOHandler::TransformationMirror, turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// The size asked for a picture of `full` upright pixels, checked; invalid for the whole picture.
std::optional<QSize> askedSize(const PictureDecoder::Target &target, QSize full, const PictureDecoder::Limits &limits)
{
    // Three answers are possible: nullopt refuses the request, an invalid size means no scaling,
    // and a valid size is what to scale to. An empty target counts as no request.
    const QSize asked = target ? target(full) : QSize();
    if (!asked.isValid() || asked.isEmpty() || asked == full)
        return QSize();
    // A target may ask for more than the picture has, so its answer is held to the pixel limit
    // too.
    if (qint64(asked.width()) * asked.height() > limits.maxPixels)
        return std::nullopt;
    return asked;
}

Result decodeJpeg(const QByteArray &bytes, const PictureDecoder::Target &target, const PictureDecoder::Limits &limits)
{
    const jpeg::Structure s = jpeg::inspect(bytes);
    if (!s.error.isEmpty())
        return failed(Failure::Corrupt, QStringLiteral("JPEG ilegível: ") + s.error);
    if (std::optional<Result> refused = tooManyPixels(s.size, limits))
        return *refused;
    if (s.scans > limits.maxScans)
        return failed(Failure::TooComplex, QStringLiteral("JPEG de %1 varreduras (o limite é %2)").arg(s.scans).arg(limits.maxScans));
    // The quarter-turn bit is also set in the 270 degree value. For a stored 4000 x 3000 with that
    // bit, the target sees 3000 x 4000; if it answers 750 x 1000, the decoder is asked for 1000 x
    // 750.
    const bool turned = s.orientation & QImageIOHandler::TransformationRotate90;
    const QSize full = turned ? s.size.transposed() : s.size;
    const std::optional<QSize> asked = askedSize(target, full, limits);
    if (!asked)
        return failed(Failure::TooLarge, QStringLiteral("tamanho pedido grande demais"), full);
    // In stored orientation, as the decoder works.
    const QSize wanted = turned ? asked->transposed() : *asked;
    const QSize decoded = jpeg::scaledDecodeSize(s.size, wanted);
    // What the decode holds at its peak: a progressive (or multi-scan) picture keeps every
    // coefficient of the whole picture until its last scan, then the pixels at the decoded size,
    // the rows the decoder works on, and the scaled and turned copies.
    qint64 coefficients = 0;
    // A block is 64 coefficients of 2 bytes, so 10,000 blocks add 1,280,000 bytes whatever size
    // was asked.
    if (s.progressive || s.scans > 1) {
        for (qint64 blocks : s.blocks)
            coefficients += blocks * 64 * 2;
    }
    const qint64 need = coefficients + bytesOf(decoded, s.components == 1 ? 1 : 4)
                      + qint64(s.size.width()) * 64 * s.components + 2 * bytesOf(*asked, 4) + 64 * 1024;
    // Named so that it lasts until the function returns and covers the decode, the scale and the
    // turn; an unnamed one would give the memory back at once.
    const Lease lease(need);
    if (!lease.granted())
        return failed(Failure::TooLarge, QStringLiteral("o JPEG pede %1 MiB para ser lido (o limite é %2 MiB)")
                                             .arg(need >> 20)
                                             .arg(limits.memoryBytes >> 20),
                      full);
    QString error;
    QImage image = jpeg::decodeScaled(bytes, wanted, &error);
    if (image.isNull())
        return failed(Failure::Corrupt, QStringLiteral("JPEG ilegível: ") + error, full);
    // The decoder's own scaling need not land on the exact size. This runs before the turn, so
    // both sizes are in stored orientation.
    if (wanted.isValid() && image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Result r;
    r.image = upright(std::move(image), s.orientation);
    r.fullSize = full;
    return r;
}

Result decodePng(const QByteArray &bytes, const PictureDecoder::Target &target, const PictureDecoder::Limits &limits)
{
    const png::Structure s = png::inspect(bytes);
    if (!s.error.isEmpty())
        return failed(Failure::Corrupt, QStringLiteral("PNG ilegível: ") + s.error);
    if (std::optional<Result> refused = tooManyPixels(s.size, limits))
        return *refused;
    const std::optional<QSize> asked = askedSize(target, s.size, limits);
    if (!asked)
        return failed(Failure::TooLarge, QStringLiteral("tamanho pedido grande demais"), s.size);
    // The whole picture, its row pointers and libpng's rows, then the scaled copy.
    const qint64 need = bytesOf(s.size, 4) + qint64(s.size.height()) * 8 + qint64(s.size.width()) * 16
                      + bytesOf(*asked, 4) + 512 * 1024;
    // Counted at 4 bytes a pixel even for grey pictures, which take 1. A 1000 x 1000 picture kept
    // whole needs 4,000,000 + 8,000 + 16,000 + 0 + 524,288 = 4,548,288 bytes.
    const Lease lease(need);
    if (!lease.granted())
        return failed(Failure::TooLarge, QStringLiteral("o PNG pede %1 MiB para ser lido (o limite é %2 MiB)")
                                             .arg(need >> 20)
                                             .arg(limits.memoryBytes >> 20),
                      s.size);
    QString error;
    QImage image = png::decode(bytes, &error);
    if (image.isNull())
        return failed(Failure::Corrupt, QStringLiteral("PNG ilegível: ") + error, s.size);
    if (asked->isValid())
        image = image.scaled(*asked, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Result r;
    r.image = std::move(image);
    r.fullSize = s.size;
    return r;
}

} // namespace

PictureDecoder::Result PictureDecoder::decode(const QByteArray &bytes, QSize fitIn)
{
    if (fitIn.isEmpty())
        return decode(bytes, Target());
    // Inside 800 x 800, a 4000 x 3000 picture becomes 800 x 600. A very thin one, 10000 x 10
    // inside 100 x 100, would scale to a height of 0, which askedSize() takes as "keep it whole";
    // the expansion makes it 100 x 1.
    return decode(bytes, [fitIn](QSize full) -> QSize {
        if (full.width() <= fitIn.width() && full.height() <= fitIn.height())
            return {};
        return full.scaled(fitIn, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    });
}

PictureDecoder::Result PictureDecoder::decode(const QByteArray &bytes, const Target &target)
{
    // One copy serves the whole call, so its checks agree even if setLimits() runs meanwhile. The
    // budget compares with its own current limit.
    const Limits bounds = limits();
    switch (formatOf(bytes)) {
    case Format::Jpeg:
        return decodeJpeg(bytes, target, bounds);
    case Format::Png:
        return decodePng(bytes, target, bounds);
    case Format::None:
        break;
    }
    return failed(Failure::NotAPicture, QStringLiteral("o arquivo não é uma imagem JPEG ou PNG"));
}

PictureDecoder::Result PictureDecoder::decodeFile(const QString &path, QSize fitIn, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Failure::Corrupt, file.errorString());
    if (file.size() > maxBytes)
        return failed(Failure::TooLarge, QStringLiteral("arquivo de %1 MiB (o limite é %2 MiB)").arg(file.size() >> 20).arg(maxBytes >> 20));
    // One byte past the maximum is enough to notice a file that grew after the size check above.
    const QByteArray bytes = readUpTo(file, maxBytes + 1);
    if (bytes.size() > maxBytes)
        return failed(Failure::TooLarge, QStringLiteral("arquivo maior que %1 MiB").arg(maxBytes >> 20));
    return decode(bytes, fitIn);
}

QByteArray PictureDecoder::readUpTo(QFile &file, qint64 limit)
{
    // A sequential file has no meaningful size, so it is read straight up to the limit.
    const qint64 size = file.isSequential() ? -1 : file.size() - file.pos();
    if (size < 0)
        return file.read(limit);
    // The extra byte shows whether the file holds more than it reported. With a size of 1000 and a
    // limit of 5000, 1001 bytes are requested: getting 1000 ends it, getting 1001 leads to a
    // second read of up to 3999.
    QByteArray bytes = file.read(std::min(size + 1, limit));
    // A file that grew since its size was read: the rest, up to the limit.
    if (bytes.size() > size && bytes.size() < limit)
        bytes += file.read(limit - bytes.size());
    return bytes;
}

QSize PictureDecoder::uprightSize(const QByteArray &bytes)
{
    switch (formatOf(bytes)) {
    case Format::Jpeg: {
        const jpeg::Structure s = jpeg::inspect(bytes);
        if (!s.error.isEmpty())
            return {};
        // Swaps the sides on the same bit as decodeJpeg(), so the two agree on the size. No limit
        // is checked here.
        return s.orientation & QImageIOHandler::TransformationRotate90 ? s.size.transposed() : s.size;
    }
    case Format::Png: {
        const png::Structure s = png::inspect(bytes);
        return s.error.isEmpty() ? s.size : QSize();
    }
    case Format::None:
        break;
    }
    return {};
}

PictureDecoder::Format PictureDecoder::formatOf(const QByteArray &bytes)
{
    if (jpeg::isJpeg(bytes))
        return Format::Jpeg;
    if (png::isPng(bytes))
        return Format::Png;
    return Format::None;
}

PictureDecoder::Format PictureDecoder::formatOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Format::None;
    // Eight bytes cover the whole PNG signature; a shorter file gives a shorter array, which
    // isPng() turns down.
    return formatOf(file.read(8));
}

QString PictureDecoder::extensionOf(Format format)
{
    switch (format) {
    case Format::Jpeg:
        return QStringLiteral("jpg");
    case Format::Png:
        return QStringLiteral("png");
    case Format::None:
        break;
    }
    return {};
}

void PictureDecoder::setLimits(const Limits &limits)
{
    budget().setLimits(limits);
    // What Qt itself still decodes (the pictures of the desktop's QML views) gets the same bound.
    QImageReader::setAllocationLimit(int(std::clamp<qint64>(limits.memoryBytes >> 20, 1, std::numeric_limits<int>::max())));
}

PictureDecoder::Limits PictureDecoder::limits()
{
    return budget().limits();
}

} // namespace vindral
