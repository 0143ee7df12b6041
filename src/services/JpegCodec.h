#pragma once
// JPEG decoding and encoding straight through libjpeg-turbo. Decoding uses the decoder's own
// scaling (the inverse DCT at n/8 of the stored size), so a picture wanted much smaller than it is
// stored costs a fraction of a full decode, and the pixels land in the image without a copy or a
// per-row conversion. Encoding gives the same coded data as QImageWriter's JPEG plug-in (same
// quality tables, 4:2:0 chroma, accurate DCT) without its per-row conversion to RGB888.
//
// Pictures are decoded through services/PictureDecoder, which reads the file's structure here
// first (inspect) and bounds the work before anything is decoded.
//
// libturbojpeg is loaded at the first call; without it decoding fails and encoding goes through
// QImageWriter. Everything here may run on any thread; each thread keeps its own codec state.

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QList>
#include <QSize>
#include <QString>

namespace vindral::jpeg {

// Whether the bytes begin like a JPEG file.
bool isJpeg(const QByteArray &bytes);

// What a JPEG file holds, read from its markers alone (nothing is decoded).
struct Structure
{
    QSize size;          // stored pixel size, before any EXIF orientation
    int components = 0;  // 1 (grey), 3 (YCbCr, RGB) or 4 (CMYK, YCCK)
    bool progressive = false;
    int scans = 0;       // start-of-scan markers up to the end of the picture
    // Blocks of coefficients per component, as the decoder allocates them (whole MCUs).
    QList<qint64> blocks;
    // The EXIF orientation of the first EXIF block (what QImageReader's automatic transformation
    // applies: mirror or flip first, then a quarter turn).
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    // Empty when the markers are whole and consistent; otherwise what is wrong.
    QString error;
};
// Walks the markers of `bytes` (which begin like a JPEG file): one frame, its size and sampling,
// every scan to the end-of-image marker, the EXIF orientation. Bounded by the size of the bytes.
Structure inspect(const QByteArray &bytes);

// The stored pixel size (before any EXIF orientation); invalid when the header cannot be read.
QSize storedSize(const QByteArray &bytes);

// The size the decoder's own scaling gives for a picture of `stored` pixels wanted at `wanted`
// (both in stored orientation): the smallest n/8 of the stored size that still covers the wanted
// size on both sides; `stored` itself when nothing smaller covers it.
QSize scaledDecodeSize(QSize stored, QSize wanted);

// Decodes at scaledDecodeSize(storedSize(bytes), wanted), or at full size when `wanted` is empty,
// in stored orientation: Format_RGB32, or Format_Grayscale8 for a greyscale JPEG (CMYK converted
// as QImageReader converts it). Any warning of the decoder (data that ends early or has a bad
// stretch, a progression out of order) fails the decode, as does a file of more scans than the
// library's own limit. Null on failure, with the library's message in `error`.
QImage decodeScaled(const QByteArray &bytes, QSize wanted = QSize(), QString *error = nullptr);

// A baseline JPEG of `image` at `quality` (1-100). RGB32 and ARGB32 are read as they are stored
// (alpha ignored), Grayscale8 gives a greyscale JPEG, other formats are converted to RGB32 first.
// Empty on failure.
QByteArray encode(const QImage &image, int quality);

} // namespace vindral::jpeg
