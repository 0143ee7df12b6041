#pragma once
// The one way stored or picked bytes become a picture, in the application and on the team
// server alike. Every stored file is someone's upload, so the bytes are treated as hostile:
//
// - Only JPEG and PNG are decoded, recognised by their content (never by a name or a type the
//   uploader chose), each by its own library; no Qt image plug-in is involved, so no other format
//   (SVG with its references to other files, GIF, ...) is ever read.
// - The header is read first: a picture of more pixels than the limit is refused before anything
//   is allocated, and so is a JPEG of more scans than the limit (each scan is a pass over the
//   whole picture) or one whose markers do not hold together.
// - A warning of the decoder (data that ends early, a bad checksum) fails the decode.
// - What a decode may hold (its pixels, a progressive JPEG's coefficients) is estimated from the
//   header and taken from one budget of the process: a decode larger than the budget is refused,
//   one that does not fit while others run waits for them.
//
// A picture comes out upright (a JPEG's EXIF orientation applied) and, when a size is asked,
// reduced to it with a smooth scale; a JPEG is decoded straight at about that size by the
// decoder's own scaling. Everything here may run on any thread.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QFile;

namespace vindral {

class PictureDecoder
{
public:
    enum class Format { None, Jpeg, Png };

    // Why a decode failed.
    enum class Failure {
        None,
        NotAPicture, // neither JPEG nor PNG
        TooLarge,    // more pixels than the limit, or more memory than the budget
        TooComplex,  // a JPEG of more scans than the limit
        Corrupt,     // the decoder could not read it cleanly
    };

    // The bounds of every decode in this process.
    struct Limits
    {
        qint64 maxPixels = 100'000'000;
        int maxScans = 100;
        qint64 memoryBytes = 256LL * 1024 * 1024;
    };

    struct Result
    {
        QImage image;    // null on failure
        QSize fullSize;  // the whole picture's upright size, once its header was read
        Failure failure = Failure::None;
        QString error;   // what failed, for the log
        explicit operator bool() const { return failure == Failure::None; }
    };

    // The size a picture of `upright` pixels is wanted at; an invalid size: as it is.
    using Target = std::function<QSize(QSize upright)>;

    // The bytes as a picture reduced to fit inside `fitIn` keeping its aspect ratio (never
    // enlarged); whole when `fitIn` is empty.
    static Result decode(const QByteArray &bytes, QSize fitIn = {});
    // The bytes as a picture at the size `target` gives for its upright size.
    static Result decode(const QByteArray &bytes, const Target &target);
    // The file's bytes, read whole (it may be as large as `maxBytes`), decoded as above.
    static Result decodeFile(const QString &path, QSize fitIn = {}, qint64 maxBytes = 64LL * 1024 * 1024);

    // Up to `limit` bytes of an open file, read into a buffer the size of what the file holds: one
    // the size of the limit would be mapped afresh, and faulted in page by page, for every file.
    static QByteArray readUpTo(QFile &file, qint64 limit);

    // The upright size of the picture from its header alone (nothing is decoded); invalid for
    // anything but a readable JPEG or PNG header.
    static QSize uprightSize(const QByteArray &bytes);

    // The format by the first bytes (the first 8 are enough).
    static Format formatOf(const QByteArray &bytes);
    // The format of a file by its first bytes; None when it cannot be read.
    static Format formatOfFile(const QString &path);
    // Whether a file is a JPEG or a PNG by its first bytes (a picked file a picture may be made of).
    static bool isPictureFile(const QString &path) { return formatOfFile(path) != Format::None; }
    // The file's extension for a format ("jpg", "png"; empty for None).
    static QString extensionOf(Format format);

    // The limits, set once at start from the settings (image_max_pixels, image_max_scans,
    // image_decode_memory_mb).
    static void setLimits(const Limits &limits);
    static Limits limits();
};

} // namespace vindral
