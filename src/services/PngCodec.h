#pragma once
// PNG decoding straight through libpng, for services/PictureDecoder: the header read by hand
// first (the size is bounded before libpng allocates anything), then a decode in which every
// warning and every "benign" error of libpng is a failure, text, colour-profile and unknown
// chunks are skipped unread, and no chunk may ask for more than a few megabytes.
//
// Everything here may run on any thread.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vindral::png {

// Whether the bytes begin with the PNG signature.
bool isPng(const QByteArray &bytes);

// What the header chunk says.
struct Structure
{
    QSize size;
    QString error; // empty when the header is whole
};
Structure inspect(const QByteArray &bytes);

// The whole picture: Format_Grayscale8 for greyscale without transparency, Format_ARGB32 with
// transparency, Format_RGB32 otherwise (16-bit samples reduced to 8, palettes expanded). Null on
// failure, with libpng's message in `error`.
QImage decode(const QByteArray &bytes, QString *error = nullptr);

} // namespace vindral::png
