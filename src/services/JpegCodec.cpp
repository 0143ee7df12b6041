#include "services/JpegCodec.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLibrary>
#include <QLoggingCategory>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>

namespace vindral::jpeg {

Q_LOGGING_CATEGORY(lcJpeg, "vindral.jpeg")

namespace {

// libturbojpeg is loaded when the first picture is coded, not with the application (most runs
// never compress a photo). Without it every call answers "could not", and the callers fall back
// to Qt's image plug-ins.
struct TurboJpeg
{
    decltype(&::tjInitCompress) initCompress = nullptr;
    decltype(&::tjInitDecompress) initDecompress = nullptr;
    decltype(&::tjDestroy) destroy = nullptr;
    decltype(&::tjDecompressHeader3) decompressHeader = nullptr;
    decltype(&::tjDecompress2) decompress = nullptr;
    decltype(&::tjCompress2) compress = nullptr;
    decltype(&::tjFree) free = nullptr;
    decltype(&::tjGetErrorCode) errorCode = nullptr;

    static const TurboJpeg *get()
    {
        static const TurboJpeg loaded = load();
        return loaded.initCompress ? &loaded : nullptr;
    }

private:
    static TurboJpeg load()
    {
        TurboJpeg t;
        QLibrary library(QStringLiteral("turbojpeg"), TURBOJPEG_SOVERSION);
        if (!library.load()) {
            qCInfo(lcJpeg) << "libturbojpeg not loaded:" << library.errorString();
            return t;
        }
        bool complete = true;
        const auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            complete = complete && function;
        };
        resolve(t.initCompress, "tjInitCompress");
        resolve(t.initDecompress, "tjInitDecompress");
        resolve(t.destroy, "tjDestroy");
        resolve(t.decompressHeader, "tjDecompressHeader3");
        resolve(t.decompress, "tjDecompress2");
        resolve(t.compress, "tjCompress2");
        resolve(t.free, "tjFree");
        resolve(t.errorCode, "tjGetErrorCode");
        if (!complete) {
            qCInfo(lcJpeg) << "libturbojpeg lacks a function:" << library.fileName();
            return TurboJpeg();
        }
        return t;
    }
};

// One compressor and one decompressor per thread, made when first used.
class Handle
{
public:
    explicit Handle(bool compress)
    {
        if (const TurboJpeg *tj = TurboJpeg::get())
            m_h = compress ? tj->initCompress() : tj->initDecompress();
    }
    ~Handle()
    {
        if (m_h)
            TurboJpeg::get()->destroy(m_h);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    tjhandle get() const { return m_h; }

private:
    tjhandle m_h = nullptr;
};

tjhandle decompressor()
{
    thread_local const Handle h(false);
    return h.get();
}

tjhandle compressor()
{
    thread_local const Handle h(true);
    return h.get();
}

// QImage's 32-bit formats hold one native-endian 0xAARRGGBB word per pixel.
constexpr int PixelFormat32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;

struct Header
{
    QSize size;
    int colorspace = -1;
};

Header readHeader(tjhandle h, const QByteArray &bytes)
{
    int w = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!h)
        return {};
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (TurboJpeg::get()->decompressHeader(h, data, static_cast<unsigned long>(bytes.size()), &w, &height, &subsampling,
                                           &colorspace)
        != 0)
        return {};
    return {QSize(w, height), colorspace};
}

// Qt's own plug-in, when libturbojpeg is not there: the same coded data.
QByteArray viaQt(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return out;
}

} // namespace

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

QSize storedSize(const QByteArray &bytes)
{
    if (!isJpeg(bytes))
        return {};
    return readHeader(decompressor(), bytes).size;
}

QSize scaledDecodeSize(QSize stored, QSize wanted)
{
    if (!stored.isValid() || stored.isEmpty() || wanted.isEmpty())
        return stored;
    // The factor by which the picture is larger than wanted, on its tighter side; the decoder
    // scales by n/8, so n is the smallest that keeps both sides at least as large as wanted.
    const double f = std::min(double(stored.width()) / wanted.width(), double(stored.height()) / wanted.height());
    const int n = std::clamp(int(std::ceil(8.0 / f)), 1, 8);
    return {(stored.width() * n + 7) / 8, (stored.height() * n + 7) / 8};
}

QImage decodeScaled(const QByteArray &bytes, QSize wanted)
{
    if (!isJpeg(bytes))
        return {};
    const tjhandle h = decompressor();
    const Header header = readHeader(h, bytes);
    if (!header.size.isValid() || header.size.isEmpty())
        return {};
    const bool gray = header.colorspace == TJCS_GRAY;
    if (!gray && header.colorspace != TJCS_YCbCr && header.colorspace != TJCS_RGB)
        return {}; // CMYK and YCCK: QImageReader converts those.
    const QSize size = scaledDecodeSize(header.size, wanted);
    QImage image(size, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // The scaling factor chosen is the largest whose result fits in width x height: exactly
    // the n/8 that gave `size`.
    const TurboJpeg *tj = TurboJpeg::get();
    const int rc = tj->decompress(h, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                 static_cast<unsigned long>(bytes.size()), image.bits(), size.width(),
                                 int(image.bytesPerLine()), size.height(), gray ? TJPF_GRAY : PixelFormat32, 0);
    // A warning (data that ends early or has a bad stretch) still gives the picture as far as it
    // could be read.
    if (rc != 0 && tj->errorCode(h) != TJERR_WARNING)
        return {};
    return image;
}

QByteArray encode(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    QImage source = image;
    int pixelFormat = PixelFormat32;
    int subsampling = TJSAMP_420;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    case QImage::Format_Grayscale8:
        pixelFormat = TJPF_GRAY;
        subsampling = TJSAMP_GRAY;
        break;
    default:
        source = image.convertToFormat(QImage::Format_RGB32);
        if (source.isNull())
            return {};
    }
    const tjhandle h = compressor();
    if (!h)
        return viaQt(source, quality);
    const TurboJpeg *tj = TurboJpeg::get();
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const int rc = tj->compress(h, source.constBits(), source.width(), int(source.bytesPerLine()), source.height(),
                               pixelFormat, &buffer, &size, subsampling, std::clamp(quality, 1, 100),
                               TJFLAG_ACCURATEDCT);
    QByteArray out;
    if (rc == 0)
        out = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    tj->free(buffer);
    return out;
}

} // namespace vindral::jpeg
