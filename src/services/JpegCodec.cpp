/*
 * Checks, measures, decodes and encodes JPEG data. inspect walks the marker structure by itself
 * and needs no library, whereas the size, decode and encode functions use libturbojpeg through a
 * table of function pointers filled once per process and handles kept per thread. A decode reads
 * the header, picks a reduced size with scaledDecodeSize and has the library write straight into a
 * QImage of that size. Without the library, encode falls back to Qt's writer, while decodeScaled
 * reports an error and storedSize gives an invalid size.
 */
#include "services/JpegCodec.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLibrary>
#include <QLoggingCategory>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vindral::jpeg {

Q_LOGGING_CATEGORY(lcJpeg, "vindral.jpeg")

namespace {

// libturbojpeg is loaded when the first picture is coded, not with the application (most runs
// never compress a photo). Without it every call answers "could not", and the callers fall back
// to Qt's image plug-ins.
struct TurboJpeg
{
    // decltype takes the signatures from the header without using the functions, so the pointers
    // are type-checked while no link-time dependency on the library arises.
    decltype(&::tjInitCompress) initCompress = nullptr;
    decltype(&::tjInitDecompress) initDecompress = nullptr;
    decltype(&::tjDestroy) destroy = nullptr;
    decltype(&::tjDecompressHeader3) decompressHeader = nullptr;
    decltype(&::tjDecompress2) decompress = nullptr;
    decltype(&::tjCompress2) compress = nullptr;
    decltype(&::tjFree) free = nullptr;
    decltype(&::tjGetErrorCode) errorCode = nullptr;
    decltype(&::tjGetErrorStr2) errorText = nullptr;

    // The static is initialised once, even with several threads arriving together, and a failed
    // load is remembered rather than retried. Testing one pointer is enough because load() returns
    // either a complete table or an empty one.
    static const TurboJpeg *get()
    {
        static const TurboJpeg loaded = load();
        return loaded.initCompress ? &loaded : nullptr;
    }

private:
    static TurboJpeg load()
    {
        TurboJpeg t;
        // The QLibrary object goes away at the end of load(), but its destructor does not unload
        // the library, so the resolved pointers stay valid.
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
        resolve(t.errorText, "tjGetErrorStr2");
        // A partly filled table is dropped as a whole; otherwise get() could hand out a table with
        // null functions in it.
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
        // No null check on get() is needed: a non-null handle can only have come from a loaded
        // table.
        if (m_h)
            TurboJpeg::get()->destroy(m_h);
    }
    // A copy would destroy the same handle twice.
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    tjhandle get() const { return m_h; }

private:
    tjhandle m_h = nullptr;
};

tjhandle decompressor()
{
    // A handle carries working state and its last error, so threads must not share one. Being
    // thread-local, it needs no lock and is freed when its thread ends.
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

// A default QSize is invalid, which is how readHeader signals failure.
struct Header
{
    QSize size;
    int colorspace = -1;
};

Header readHeader(tjhandle h, const QByteArray &bytes)
{
    int w = 0, height = 0, subsampling = 0, colorspace = 0;
    // Has to come before TurboJpeg::get() is dereferenced: without the library the handle is null,
    // and so is the table.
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

// The orientation tag of an EXIF block (the TIFF structure after "Exif\0\0"), read as Qt's own
// JPEG reader reads it: IFD0's tag 0x0112, a SHORT of count 1, 1 to 8.
QImageIOHandler::Transformations exifOrientation(const uchar *t, qsizetype n)
{
    if (n < 8)
        return QImageIOHandler::TransformationNone;
    const bool intel = t[0] == 'I' && t[1] == 'I';
    if (!intel && !(t[0] == 'M' && t[1] == 'M'))
        return QImageIOHandler::TransformationNone;
    // These readers do no bounds checks; each use below must first make sure that the bytes lie
    // within n.
    const auto u16 = [&](qsizetype at) -> quint32 {
        return intel ? quint32(t[at]) | quint32(t[at + 1]) << 8 : quint32(t[at]) << 8 | quint32(t[at + 1]);
    };
    const auto u32 = [&](qsizetype at) -> quint32 { return intel ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    if (u16(2) != 42)
        return QImageIOHandler::TransformationNone;
    // The offset counts from the start of the TIFF block, whose own header takes 8 bytes; the two
    // bytes of the entry count must fit as well.
    const qsizetype ifd = u32(4);
    if (ifd < 8 || ifd + 2 > n)
        return QImageIOHandler::TransformationNone;
    const quint32 entries = u16(ifd);
    for (quint32 k = 0; k < entries; ++k) {
        // An entry is 12 bytes: tag 2, type 2, count 4, value 4. With the directory at 8, entry 2
        // starts at 8 + 2 + 24 = 34. A directory cut short ends the search.
        const qsizetype e = ifd + 2 + qsizetype(k) * 12;
        if (e + 12 > n)
            break;
        if (u16(e) != 0x0112)
            continue;
        if (u16(e + 2) != 3 || u32(e + 4) != 1)
            break;
        // A single SHORT fills the first two of the four value bytes in either byte order. The
        // values 1 and anything above 8 mean no transformation, and later duplicates of the tag
        // are not looked at.
        switch (u16(e + 8)) {
        case 2:
            return QImageIOHandler::TransformationMirror;
        case 3:
            return QImageIOHandler::TransformationRotate180;
        case 4:
            return QImageIOHandler::TransformationFlip;
        case 5:
            return QImageIOHandler::TransformationFlipAndRotate90;
        case 6:
            return QImageIOHandler::TransformationRotate90;
        case 7:
            return QImageIOHandler::TransformationMirrorAndRotate90;
        case 8:
            return QImageIOHandler::TransformationRotate270;
        default:
            break;
        }
        break;
    }
    return QImageIOHandler::TransformationNone;
}

} // namespace

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

// Walks the segments from the start to the end-of-image marker and stops at the first
// irregularity. A failed result still holds the fields read up to that point, so `error` has to be
// checked before they are used.
Structure inspect(const QByteArray &bytes)
{
    Structure s;
    const auto failed = [&s](const char *why) {
        s.error = QString::fromUtf8(why);
        return s;
    };
    if (!isJpeg(bytes))
        return failed("não começa como um JPEG");
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    struct Sampling
    {
        int h = 1;
        int v = 1;
    };
    QList<Sampling> sampling;
    bool exifRead = false;
    // Skips the start-of-image marker. At the top of each round, `i` is where the next marker must
    // begin.
    qsizetype i = 2;
    for (;;) {
        // A marker: 0xFF, any fill bytes 0xFF, its code. Anything else between segments is data
        // the decoder would skip with a warning.
        if (i >= n)
            return failed("o arquivo termina antes do fim da imagem");
        if (d[i] != 0xFF)
            return failed("bytes soltos entre os segmentos");
        while (i < n && d[i] == 0xFF)
            ++i;
        if (i >= n)
            return failed("o arquivo termina antes do fim da imagem");
        const uchar marker = d[i++];
        if (marker == 0xD9)
            break; // end of image
        if (marker == 0xD8 || marker == 0x00)
            return failed("marcador fora de lugar");
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // stand-alone markers
        if (i + 2 > n)
            return failed("o arquivo termina dentro de um segmento");
        // The big-endian length includes its own two bytes: 17 leaves 15 bytes of content, exactly
        // a frame header with three components (6 + 3 * 3). A value below 2 would make `size`
        // negative.
        const qsizetype length = qsizetype(d[i]) << 8 | d[i + 1];
        if (length < 2 || i + length > n)
            return failed("segmento maior que o arquivo");
        const uchar *segment = d + i + 2;
        const qsizetype size = length - 2;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (s.size.isValid())
                return failed("mais de um quadro");
            if (size < 6)
                return failed("cabeçalho de quadro curto");
            const int height = segment[1] << 8 | segment[2];
            const int width = segment[3] << 8 | segment[4];
            const int components = segment[5];
            if (width == 0 || height == 0)
                return failed("quadro sem tamanho");
            if (components < 1 || components > 4 || size < 6 + 3 * components)
                return failed("componentes inválidos");
            for (int c = 0; c < components; ++c) {
                // One byte holds both factors, horizontal in the high half: 0x22 means 2 by 2.
                // Refusing zero here also protects the divisions in the block count at the end.
                const Sampling f{segment[6 + 3 * c + 1] >> 4, segment[6 + 3 * c + 1] & 15};
                if (f.h < 1 || f.h > 4 || f.v < 1 || f.v > 4)
                    return failed("amostragem inválida");
                sampling.append(f);
            }
            s.size = QSize(width, height);
            s.components = components;
            s.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        } else if (marker == 0xDA) {
            if (!s.size.isValid())
                return failed("varredura antes do quadro");
            ++s.scans;
            // The scan's coded data runs to the next marker: 0xFF followed by neither a stuffed
            // zero, a restart marker nor another fill byte.
            i += length;
            // Leaves `i` on the 0xFF of the next marker, where the outer loop expects it. The
            // `continue` after this loop skips the common `i += length`, which has already been
            // applied for the scan header.
            for (;;) {
                const void *ff = std::memchr(d + i, 0xFF, size_t(n - i));
                if (!ff)
                    return failed("o arquivo termina dentro de uma varredura");
                i = static_cast<const uchar *>(ff) - d;
                if (i + 1 >= n)
                    return failed("o arquivo termina dentro de uma varredura");
                const uchar next = d[i + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    i += 2;
                    continue;
                }
                if (next == 0xFF) {
                    ++i;
                    continue;
                }
                break;
            }
            continue;
        } else if (marker == 0xDC) {
            // This marker sets the picture height after the first scan, so the size taken from the
            // frame header could not be relied on.
            return failed("altura definida depois da varredura");
        } else if (marker == 0xE1 && !exifRead && size >= 6 && std::memcmp(segment, "Exif\0\0", 6) == 0) {
            exifRead = true;
            s.orientation = exifOrientation(segment + 6, size - 6);
        }
        i += length;
    }
    if (!s.size.isValid() || s.scans == 0)
        return failed("imagem sem quadro ou sem varredura");
    int hmax = 1, vmax = 1;
    for (const Sampling &f : std::as_const(sampling)) {
        hmax = std::max(hmax, f.h);
        vmax = std::max(vmax, f.v);
    }
    // Coded 8x8 blocks per component, rounded up to whole sampling units. For 100x50 with luma 2x2
    // and chroma 1x1: luma is 13 by 7 blocks, padded to 14 by 8 = 112; each chroma component is 7
    // by 4 = 28.
    for (const Sampling &f : std::as_const(sampling)) {
        const qint64 across = (qint64(s.size.width()) * f.h + 8 * hmax - 1) / (8 * hmax);
        const qint64 down = (qint64(s.size.height()) * f.v + 8 * vmax - 1) / (8 * vmax);
        s.blocks.append(((across + f.h - 1) / f.h * f.h) * ((down + f.v - 1) / f.v * f.v));
    }
    return s;
}

// The size as coded, before any EXIF rotation; invalid if the bytes are no JPEG or the header
// cannot be read.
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
    // For 4000x3000 and a wanted 1000x1000, f is 3, 8/3 rounds up to n = 3, and the result is
    // 1500x1125. A wanted size larger than the picture clamps n to 8, so nothing is enlarged. The
    // division below rounds up, as the library does for its scaled sizes.
    const int n = std::clamp(int(std::ceil(8.0 / f)), 1, 8);
    return {(stored.width() * n + 7) / 8, (stored.height() * n + 7) / 8};
}

QImage decodeScaled(const QByteArray &bytes, QSize wanted, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    if (!isJpeg(bytes))
        return failed(QStringLiteral("não é um JPEG"));
    const tjhandle h = decompressor();
    if (!h)
        return failed(QStringLiteral("libturbojpeg indisponível"));
    const TurboJpeg *tj = TurboJpeg::get();
    const Header header = readHeader(h, bytes);
    if (!header.size.isValid() || header.size.isEmpty())
        return failed(QString::fromUtf8(tj->errorText(h)));
    // Grey pictures stay at one byte per pixel. CMYK takes four bytes per pixel, just like RGB32,
    // so it can be decoded into the same image and converted there.
    const bool gray = header.colorspace == TJCS_GRAY;
    const bool cmyk = header.colorspace == TJCS_CMYK || header.colorspace == TJCS_YCCK;
    const QSize size = scaledDecodeSize(header.size, wanted);
    QImage image(size, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return failed(QStringLiteral("sem memória para a imagem"));
    // The scaling factor chosen is the largest whose result fits in width x height: exactly
    // the n/8 that gave `size`. A warning stops the decode: a picture that does not read cleanly
    // is refused rather than shown as far as it went.
    const int format = gray ? TJPF_GRAY : cmyk ? TJPF_CMYK : PixelFormat32;
    const int rc = tj->decompress(h, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                 static_cast<unsigned long>(bytes.size()), image.bits(), size.width(),
                                 int(image.bytesPerLine()), size.height(), format,
                                 TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS);
    if (rc != 0)
        return failed(QString::fromUtf8(tj->errorText(h)));
    if (cmyk) {
        // Inverted CMYK, as Adobe writes it and QImageReader reads it, turned to RGB in place.
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            const uchar *in = image.scanLine(y);
            for (int x = 0; x < size.width(); ++x, in += 4) {
                const int k = in[3];
                // `line` and `in` point at the same memory; this works because the four bytes of a
                // pixel are read before its RGB value overwrites them. With k = 255 a component
                // passes unchanged, with k = 0 the pixel is black.
                line[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
            }
        }
    }
    return image;
}

// Returns empty bytes on failure. Colour is written with 4:2:0 chroma subsampling, grey as a
// single component.
QByteArray encode(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    QImage source = image;
    int pixelFormat = PixelFormat32;
    int subsampling = TJSAMP_420;
    switch (image.format()) {
    // The pixel format ignores the fourth byte, so alpha is dropped without blending, and
    // premultiplied colours are coded as stored.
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
    // A null buffer makes the library allocate the output itself, so it has to be released with
    // the library's own free, after the copy and on failure as well.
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
