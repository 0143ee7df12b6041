#include "services/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace vindral::png {

namespace {

constexpr uchar Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The bytes being read and what went wrong; owned by decode(), which outlives every jump.
struct Reader
{
    const uchar *data = nullptr;
    size_t size = 0;
    size_t at = 0;
    bool warned = false;
    char message[200] = {};
};

Reader *readerOf(png_structp png)
{
    return static_cast<Reader *>(png_get_io_ptr(png));
}

void keep(Reader *r, png_const_charp text)
{
    if (r->message[0] == 0)
        std::strncpy(r->message, text ? text : "erro do libpng", sizeof r->message - 1);
}

// libpng's errors end the decode; nothing with a destructor lives in the frames a jump crosses.
[[noreturn]] void onError(png_structp png, png_const_charp text)
{
    keep(static_cast<Reader *>(png_get_error_ptr(png)), text);
    png_longjmp(png, 1);
}

// A warning (a bad checksum of an ancillary chunk, a chunk out of order...) is remembered and
// fails the decode once libpng returns.
void onWarning(png_structp png, png_const_charp text)
{
    Reader *r = static_cast<Reader *>(png_get_error_ptr(png));
    r->warned = true;
    keep(r, text);
}

void onRead(png_structp png, png_bytep out, size_t length)
{
    Reader *r = readerOf(png);
    if (length > r->size - r->at)
        png_error(png, "o arquivo termina antes do fim da imagem");
    std::memcpy(out, r->data + r->at, length);
    r->at += length;
}

// Chunks nothing here uses: texts (compressed ones could inflate to anything), colour profiles,
// suggested palettes and EXIF blocks are skipped without being inflated or kept.
constexpr png_byte Ignored[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
constexpr int IgnoredCount = 6;

// The decode proper. `image` and `rows` belong to the caller, so a jump back here leaves nothing
// of this frame to destroy.
bool read(png_structp png, png_infop info, Reader *r, QImage *image, std::vector<png_bytep> *rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, r, onRead);
    png_set_benign_errors(png, 0);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, Ignored, IgnoredCount);
    png_read_info(png, info);
    if (r->warned)
        return false;
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparent)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    const bool grey = (type == PNG_COLOR_TYPE_GRAY && !transparent);
    const bool alpha = transparent || (type & PNG_COLOR_MASK_ALPHA);
    if (!grey) {
        if (!(type & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        // QImage's 32-bit pixels are native-endian 0xAARRGGBB words.
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            png_set_bgr(png);
            if (!alpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        } else {
            if (alpha)
                png_set_swap_alpha(png);
            else
                png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *image = QImage(int(width), int(height), grey ? QImage::Format_Grayscale8 : alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image->isNull())
        png_error(png, "sem memória para a imagem");
    if (png_get_rowbytes(png, info) != size_t(grey ? width : width * 4))
        png_error(png, "formato de linha inesperado");
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = image->scanLine(int(y));
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return !r->warned;
}

} // namespace

bool isPng(const QByteArray &bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.constData(), Signature, 8) == 0;
}

Structure inspect(const QByteArray &bytes)
{
    Structure s;
    // The signature, then the header chunk: length 13, "IHDR", width, height, depth, type...
    if (!isPng(bytes) || bytes.size() < 8 + 8 + 13 || std::memcmp(bytes.constData() + 12, "IHDR", 4) != 0) {
        s.error = QStringLiteral("cabeçalho PNG ausente");
        return s;
    }
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData()) + 16;
    const auto u32 = [d](int at) { return quint32(d[at]) << 24 | quint32(d[at + 1]) << 16 | quint32(d[at + 2]) << 8 | d[at + 3]; };
    const quint32 width = u32(0), height = u32(4);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        s.error = QStringLiteral("tamanho PNG inválido");
        return s;
    }
    s.size = QSize(int(width), int(height));
    return s;
}

QImage decode(const QByteArray &bytes, QString *error)
{
    Reader r;
    r.data = reinterpret_cast<const uchar *>(bytes.constData());
    r.size = size_t(bytes.size());
    QImage image;
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = png && info && read(png, info, &r, &image, &rows);
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    if (ok)
        return image;
    if (error)
        *error = r.message[0] ? QString::fromUtf8(r.message) : QStringLiteral("PNG ilegível");
    return {};
}

} // namespace vindral::png
