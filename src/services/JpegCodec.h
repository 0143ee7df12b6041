#pragma once
// JPEG decoding and encoding straight through libjpeg-turbo. Decoding uses the decoder's own
// scaling (the inverse DCT at n/8 of the stored size), so a picture wanted much smaller than it is
// stored costs a fraction of a full decode, and the pixels land in the image without a copy or a
// per-row conversion. Encoding gives the same coded data as QImageWriter's JPEG plug-in (same
// quality tables, 4:2:0 chroma, accurate DCT) without its per-row conversion to RGB888.
//
// libturbojpeg is loaded at the first call; without it decoding answers null (the caller falls
// back to QImageReader) and encoding goes through QImageWriter. Everything here may run on any
// thread; each thread keeps its own codec state.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vindral::jpeg {

// Whether the bytes begin like a JPEG file.
bool isJpeg(const QByteArray &bytes);

// The stored pixel size (before any EXIF orientation); invalid when the header cannot be read.
QSize storedSize(const QByteArray &bytes);

// The size the decoder's own scaling gives for a picture of `stored` pixels wanted at `wanted`
// (both in stored orientation): the smallest n/8 of the stored size that still covers the wanted
// size on both sides; `stored` itself when nothing smaller covers it.
QSize scaledDecodeSize(QSize stored, QSize wanted);

// Decodes at scaledDecodeSize(storedSize(bytes), wanted), or at full size when `wanted` is empty,
// in stored orientation: Format_RGB32, or Format_Grayscale8 for a greyscale JPEG. Null when the
// library cannot decode the bytes (not a JPEG, corrupt, CMYK): the caller then falls back to
// QImageReader. A file that ends early decodes as far as it goes, as QImageReader does.
QImage decodeScaled(const QByteArray &bytes, QSize wanted = QSize());

// A baseline JPEG of `image` at `quality` (1-100). RGB32 and ARGB32 are read as they are stored
// (alpha ignored), Grayscale8 gives a greyscale JPEG, other formats are converted to RGB32 first.
// Empty on failure.
QByteArray encode(const QImage &image, int quality);

} // namespace vindral::jpeg
