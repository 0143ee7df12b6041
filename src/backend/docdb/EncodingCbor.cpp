// The stored form and CBOR (the wire's and the offline copy's), each way, without a value in
// between.

#include "backend/docdb/Encoding.h"
#include "backend/docdb/EncodingParts.h"

#include "backend/BackendError.h"
#include "backend/docdb/FieldValue.h"

#include <QAssociativeIterable>
#include <QCborStreamWriter>
#include <QDateTime>
#include <QSequentialIterable>
#include <QTimeZone>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

namespace vindral::docdb::detail {

using namespace stored;

namespace {

// CBOR written straight into bytes, with the calls and the encoding of QCborStreamWriter (the
// shortest head for each length and whole number, doubles at double precision): the same
// bytes, without a device write for each item.

// The head of a CBOR item (major type and count) written at `p`; its length (9 at most).
int writeCborHead(char *p, unsigned major, quint64 n)
{
    // The major type sits in the top three bits of the first byte, the argument or its size code
    // in the low five. For major 3 and n = 300 the bytes are 0x79 0x01 0x2c and the result is 3.
    const char type = char(major << 5);
    int bytes = 0;
    if (n < 24) {
        p[0] = char(type | char(n));
        return 1;
    }
    if (n <= 0xff) {
        p[0] = char(type | 24);
        bytes = 1;
    } else if (n <= 0xffff) {
        p[0] = char(type | 25);
        bytes = 2;
    } else if (n <= 0xffffffffULL) {
        p[0] = char(type | 26);
        bytes = 4;
    } else {
        p[0] = char(type | 27);
        bytes = 8;
    }
    // The argument goes out most significant byte first, as CBOR requires, whatever the byte order
    // of the machine.
    for (int i = 0; i < bytes; ++i)
        p[1 + i] = char((n >> (8 * (bytes - 1 - i))) & 0xff);
    return 1 + bytes;
}

// Writes into the bytes of `out` past its end: the array grows ahead of the writing (to twice
// its capacity at least) and is cut to what was written when the writer goes, so that a
// document's hundreds of items cost no call into the array each.
struct CborBytes
{
    // Starts at the current size, so what the array already holds is kept and new items follow it.
    explicit CborBytes(QByteArray &bytes)
        : out(bytes)
        , used(bytes.size())
    {
    }
    // Until this runs the array may be longer than what was written, with leftover bytes past
    // `used`, so `out` must not be read while the writer lives.
    ~CborBytes() { out.truncate(used); }
    // A copy would keep its own `used` and `base`, and its destructor would cut the shared array
    // at a stale length.
    CborBytes(const CborBytes &) = delete;
    CborBytes &operator=(const CborBytes &) = delete;

    QByteArray &out;
    qsizetype used;
    // Null until the first room() call. It is valid only as long as nothing else resizes, shares
    // or reassigns `out`.
    char *base = nullptr;

    // Room for `n` more bytes at out[used].
    char *room(qsizetype n)
    {
        // The first call always passes through here, because `base` is unset. With used = 10,
        // capacity 10 and n = 9, it reserves max(19, 84) = 84 bytes. Growing by doubling keeps the
        // number of reallocations small for long documents.
        if (!base || out.size() - used < n) {
            if (used + n > out.capacity())
                out.reserve(std::max(used + n, 2 * out.capacity() + 64));
            // Sizing the array up to its whole capacity makes the spare bytes writable through
            // `base`. The pointer is fetched after the resize, since both steps above may move the
            // data.
            out.resize(out.capacity());
            base = out.data();
        }
        return base + used;
    }
    void put(char c)
    {
        *room(1) = c;
        // `used` moves only after room() has returned, as room() computes its address from it.
        ++used;
    }
    void copy(const char *bytes, qsizetype size)
    {
        // Skips empty text and bytes, for which the pointer need not lead to anything.
        if (size <= 0)
            return;
        std::memcpy(room(size), bytes, size_t(size));
        used += size;
    }

    // Asks for the longest head, 9 bytes, before the real length is known; `used` then advances
    // only by what was written.
    void head(unsigned major, quint64 n) { used += writeCborHead(room(9), major, n); }
    void startMap(quint64 count) { head(5, count); }
    // Nothing closes a map or an array here, since the count in the head settles where it ends.
    // The empty calls let writeCborMapBody() and writeCborValue() serve this type and
    // QCborStreamWriter alike.
    void endMap() {}
    void startArray(quint64 count) { head(4, count); }
    void endArray() {}
    void appendTextString(const char *text, qsizetype size)
    {
        head(3, quint64(size));
        copy(text, size);
    }
    void appendByteString(const char *bytes, qsizetype size)
    {
        head(2, quint64(size));
        copy(bytes, size);
    }
    void append(bool b) { put(char(b ? 0xf5 : 0xf4)); }
    void append(qint64 v)
    {
        // CBOR holds a negative v as the unsigned value -1 - v, so -500 is written as 499. Written
        // this way, the smallest qint64 does not overflow.
        if (v >= 0)
            head(0, quint64(v));
        else
            head(1, quint64(-1 - v));
    }
    void append(double d)
    {
        // Always 9 bytes: the head for a double, then its bits, most significant first. The value
        // is not shortened to a smaller float even when that would be exact.
        char *p = room(9);
        p[0] = char(0xfb);
        const quint64 bits = std::bit_cast<quint64>(d);
        for (int i = 0; i < 8; ++i)
            p[1 + i] = char((bits >> (8 * (7 - i))) & 0xff);
        used += 9;
    }
    void append(QCborTag tag) { head(6, quint64(tag)); }
    void appendNull() { put(char(0xf6)); }
};

// Declared ahead because maps hold values and values may be maps, so the two templates call each
// other.
template<typename Writer>
void writeCborValue(Writer &w, Reader &r);

template<typename Writer>
void writeCborMapBody(Writer &w, Reader &r)
{
    const quint64 count = r.varint();
    // The count is announced before the entries are read, so the loop must write exactly that many
    // pairs, even when the input runs out.
    w.startMap(count);
    for (quint64 i = 0; i < count; ++i) {
        const quint64 klen = r.varint();
        const unsigned char *k = r.take(klen);
        // An entry whose key cannot be read becomes an empty key with a null, which keeps the
        // output well formed.
        if (!k || !r.ok()) {
            w.appendTextString("", 0);
            w.appendNull();
            continue;
        }
        w.appendTextString(reinterpret_cast<const char *>(k), qsizetype(klen));
        writeCborValue(w, r);
    }
    w.endMap();
}

template<typename Writer>
void writeCborValue(Writer &w, Reader &r)
{
    // No tag is left to read. The position is set past the end, which tells a failed read from one
    // that stopped exactly at the end, and a null fills the place the enclosing container has
    // promised.
    if (r.p >= r.end) {
        r.p = r.end + 1;
        w.appendNull();
        return;
    }
    switch (*r.p++) {
    case TagFalse:
        w.append(false);
        return;
    case TagTrue:
        w.append(true);
        return;
    case TagInt:
    case TagVarInt:
        // The tag has just been stepped over, so p[-1] is that tag; it tells wholeAfter() which of
        // the two whole number layouts follows.
        w.append(r.wholeAfter(r.p[-1]));
        return;
    case TagDouble:
        w.append(std::bit_cast<double>(r.fixed64()));
        return;
    case TagTimestamp:
    case TagVarTimestamp: {
        // Tag 1: seconds since the epoch, with the milliseconds as a fraction when there are some.
        const qint64 ms = r.wholeAfter(r.p[-1]);
        // The tag must come directly before the number it applies to. 2000 ms gives tag 1 and the
        // integer 2; 1500 ms gives tag 1 and the double 1.5; -1500 ms gives -1.5, since the
        // remainder is nonzero for negative times too.
        w.append(QCborTag(1));
        if (ms % 1000 == 0)
            w.append(qint64(ms / 1000));
        else
            w.append(double(ms) / 1000.0);
        return;
    }
    case TagString: {
        const quint64 n = r.varint();
        const unsigned char *t = r.take(n);
        // A string whose bytes cannot be taken is written as an empty one, so it still counts as
        // one item.
        w.appendTextString(t ? reinterpret_cast<const char *>(t) : "", t ? qsizetype(n) : 0);
        return;
    }
    case TagBytes: {
        const quint64 n = r.varint();
        const unsigned char *b = r.take(n);
        w.appendByteString(b ? reinterpret_cast<const char *>(b) : "", b ? qsizetype(n) : 0);
        return;
    }
    case TagArray:
    case TagArrayV: {
        // The elements are read through `inner`, which covers this array's body, while `r` stays
        // with the enclosing value.
        Reader inner{nullptr, nullptr};
        if (!r.body(inner)) {
            w.appendNull();
            return;
        }
        const quint64 count = inner.varint();
        w.startArray(count);
        for (quint64 i = 0; i < count; ++i)
            writeCborValue(w, inner);
        w.endArray();
        return;
    }
    case TagMap:
    case TagMapV: {
        Reader inner{nullptr, nullptr};
        if (!r.body(inner)) {
            w.appendNull();
            return;
        }
        writeCborMapBody(w, inner);
        return;
    }
    // A tag not known here also becomes null; only its own byte has been consumed.
    case TagNull:
    default:
        w.appendNull();
        return;
    }
}

template<typename Writer>
void writeStored(Writer &out, const char *data, qsizetype size)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    // When the document cannot be opened, an empty map is written, so the caller always gets one
    // complete CBOR item.
    if (!openDocument(r)) {
        out.startMap(0);
        out.endMap();
        return;
    }
    writeCborMapBody(out, r);
}

} // namespace

void appendCborHead(QByteArray &out, unsigned major, quint64 n)
{
    char head[9];
    out.append(head, writeCborHead(head, major, n));
}

void writeStoredAsCbor(QCborStreamWriter &out, const char *data, qsizetype size)
{
    writeStored(out, data, size);
}

void appendStoredAsCbor(QByteArray &out, const char *data, qsizetype size)
{
    // The destructor of `bytes` trims `out` on return, so the result is complete only once this
    // function has ended.
    CborBytes bytes(out);
    writeStored(bytes, data, size);
}

bool plainUtf8(const unsigned char *p, const unsigned char *end)
{
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        // The narrowed ranges below do most of the checking: after E0 a byte under A0 would be
        // overlong, after ED one above 9F a surrogate, after F0 one under 90 overlong, and after
        // F4 one above 8F past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // C0 and C1 are left out because they could only begin an overlong form of an ASCII
        // character.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The sequence takes extra + 1 bytes, so this refuses one cut off by the end before any of
        // its later bytes are read.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            const unsigned char d = p[i];
            if (d < (i == 1 ? low : 0x80) || d > (i == 1 ? high : 0xBF))
                return false;
            // Each later byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
            code = (code << 6) | (d & 0x3F);
        }
        // Refuses the noncharacters: U+FDD0 to U+FDEF and the last two codes of each plane. The
        // mask drops the plane number and the lowest bit, so U+1FFFE and U+1FFFF both give 0xFFFE.
        if ((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return false;
        p += extra + 1;
    }
    return true;
}

namespace {

// CBOR read for the stored form: only what the team server writes (definite lengths, the
// shortest heads need not be), anything else declined.
struct CborIn
{
    const unsigned char *p;
    const unsigned char *end;

    // The head of the next item: its major type and argument, or false for an indefinite
    // length, a reserved form or the end of the bytes.
    bool head(unsigned &major, unsigned &info, quint64 &n)
    {
        if (p >= end)
            return false;
        major = *p >> 5;
        // Handed back beside the argument because major type 7 needs it: there it tells a double
        // (27) from false, true and null.
        info = *p & 0x1f;
        ++p;
        int bytes = 0;
        if (info < 24) {
            n = info;
            return true;
        }
        if (info == 24)
            bytes = 1;
        else if (info == 25)
            bytes = 2;
        else if (info == 26)
            bytes = 4;
        else if (info == 27)
            bytes = 8;
        else
            return false;
        if (end - p < bytes)
            return false;
        n = 0;
        for (int i = 0; i < bytes; ++i)
            n = (n << 8) | p[i];
        p += bytes;
        return true;
    }
    const unsigned char *take(quint64 n)
    {
        // Compares lengths rather than pointers, as `n` comes from the input and p + n could
        // overflow.
        if (quint64(end - p) < n)
            return nullptr;
        const unsigned char *at = p;
        p += n;
        return at;
    }
};

// The deepest nesting taken here; deeper documents are left to the generic reading.
constexpr int MaxTranscodedDepth = 32;

// Seconds of a timestamp taken here (about 285,000 years either way of 1970).
constexpr qint64 MaxTranscodedSeconds = 9'000'000'000'000LL;

bool cborValueToStored(CborIn &in, std::string &out, int depth, bool inArray);

bool cborMapBodyToStored(CborIn &in, std::string &out, quint64 count, int depth)
{
    // Each entry needs at least one byte, so a larger count cannot be true. This also bounds the
    // loop before anything is written.
    if (count > quint64(in.end - in.p))
        return false;
    putVarint(out, count);
    std::string_view previous;
    for (quint64 i = 0; i < count; ++i) {
        unsigned major = 0, info = 0;
        quint64 n = 0;
        if (!in.head(major, info, n) || major != 3)
            return false;
        const unsigned char *k = in.take(n);
        if (!k || !plainUtf8(k, k + n))
            return false;
        // Keys in the stored order (their UTF-8 bytes, each once), as the stored form keeps them.
        const std::string_view key(reinterpret_cast<const char *>(k), size_t(n));
        // Strictly rising order refuses both a repeated key and one out of place. `previous`
        // points into the input, so growth of `out` does not disturb it.
        if (i > 0 && !(previous < key))
            return false;
        previous = key;
        putVarint(out, n);
        out.append(key);
        if (!cborValueToStored(in, out, depth + 1, false))
            return false;
    }
    return true;
}

bool cborValueToStored(CborIn &in, std::string &out, int depth, bool inArray)
{
    // A document's own fields are at depth 1, and each array or map adds one: a value at depth 32
    // is taken, one at 33 is declined.
    if (depth > MaxTranscodedDepth)
        return false;
    unsigned major = 0, info = 0;
    quint64 n = 0;
    if (!in.head(major, info, n))
        return false;
    switch (major) {
    case 0:
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return false;
        out.push_back(char(TagVarInt));
        putVarint(out, zigzag(qint64(n)));
        return true;
    case 1:
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return false;
        out.push_back(char(TagVarInt));
        // The argument 499 stands for -500. Negating before subtracting keeps the largest accepted
        // argument in range, where it gives the smallest qint64.
        putVarint(out, zigzag(-qint64(n) - 1));
        return true;
    case 2: {
        const unsigned char *b = in.take(n);
        if (!b)
            return false;
        out.push_back(char(TagBytes));
        putVarint(out, n);
        out.append(reinterpret_cast<const char *>(b), size_t(n));
        return true;
    }
    case 3: {
        const unsigned char *t = in.take(n);
        if (!t || !plainUtf8(t, t + n))
            return false;
        out.push_back(char(TagString));
        putVarint(out, n);
        out.append(reinterpret_cast<const char *>(t), size_t(n));
        return true;
    }
    case 4: {
        // An array straight inside an array is refused by the generic reading.
        if (inArray || n > quint64(in.end - in.p))
            return false;
        out.push_back(char(TagArrayV));
        // The body's length is unknown until its elements are written, so one byte holds its place
        // and putLengthAt() is given the position afterwards. Nested containers are finished
        // first, so the outer length is taken over their final bytes.
        const size_t lenPos = out.size();
        out.push_back('\0');
        putVarint(out, n);
        for (quint64 i = 0; i < n; ++i)
            if (!cborValueToStored(in, out, depth + 1, true))
                return false;
        putLengthAt(out, lenPos);
        return true;
    }
    case 5: {
        out.push_back(char(TagMapV));
        const size_t lenPos = out.size();
        out.push_back('\0');
        // Passes the same depth on, since the map body adds one for its values. An array inside
        // this map is allowed even when the map itself is in an array.
        if (!cborMapBodyToStored(in, out, n, depth))
            return false;
        putLengthAt(out, lenPos);
        return true;
    }
    case 6: {
        // A timestamp: seconds since the epoch, whole or with a fraction.
        if (n != 1)
            return false;
        unsigned innerMajor = 0, innerInfo = 0;
        quint64 v = 0;
        if (!in.head(innerMajor, innerInfo, v))
            return false;
        qint64 ms = 0;
        if (innerMajor == 0 || innerMajor == 1) {
            // Within this bound, seconds * 1000 is at most about 9e15, which fits a qint64 and is
            // still exact as a double.
            if (v > quint64(MaxTranscodedSeconds))
                return false;
            const qint64 seconds = innerMajor == 0 ? qint64(v) : -qint64(v) - 1;
            ms = seconds * 1000;
        } else if (innerMajor == 7 && innerInfo == 27) {
            // For this head the argument is the raw bits of the double, not a number to convert.
            const double seconds = std::bit_cast<double>(v);
            if (!std::isfinite(seconds) || std::abs(seconds) > double(MaxTranscodedSeconds))
                return false;
            // Rounds because a product such as 1.001 * 1000 may land just below 1001, and cutting
            // it off would lose a millisecond.
            ms = qRound64(seconds * 1000.0);
        } else {
            return false;
        }
        out.push_back(char(TagVarTimestamp));
        putVarint(out, zigzag(ms));
        return true;
    }
    case 7:
        if (info == 20) {
            out.push_back(char(TagFalse));
            return true;
        }
        if (info == 21) {
            out.push_back(char(TagTrue));
            return true;
        }
        if (info == 22) {
            out.push_back(char(TagNull));
            return true;
        }
        // Only double precision is taken; half and single floats (25 and 26) fall through to the
        // refusal. The bits are passed on without any arithmetic.
        if (info == 27) {
            out.push_back(char(TagDouble));
            putFixed64(out, n);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

qsizetype storedFromCbor(const char *data, qsizetype size, QByteArray &stored)
{
    CborIn in{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    unsigned major = 0, info = 0;
    quint64 count = 0;
    if (!in.head(major, info, count) || major != 5)
        return 0;
    std::string out;
    out.reserve(size_t(size));
    // The outermost map gets the version byte where a nested map has a tag and a length, so its
    // body is written directly by cborMapBodyToStored().
    out.push_back(char(FormatVersion));
    if (!cborMapBodyToStored(in, out, count, 0))
        return 0;
    stored = QByteArray(out.data(), qsizetype(out.size()));
    // Bytes after the map are not an error here; the length read lets a caller carry on behind it,
    // as storedDocumentsFromCbor() does.
    return qsizetype(in.p - reinterpret_cast<const unsigned char *>(data));
}

bool storedDocumentsFromCbor(const char *data, qsizetype size, std::vector<StoredListItem> &items)
{
    CborIn in{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    if (in.p >= in.end)
        return false;
    // The list: of a known length, or open and closed by a break.
    const bool open = *in.p == 0x9f;
    quint64 count = 0;
    if (open) {
        ++in.p;
    } else {
        unsigned major = 0, info = 0;
        // Each item takes at least one byte, so checking the count first keeps the reserve below
        // in proportion to the input.
        if (!in.head(major, info, count) || major != 4 || count > quint64(in.end - in.p))
            return false;
        items.reserve(size_t(count));
    }
    auto readPath = [&in](QString &path) {
        unsigned major = 0, info = 0;
        quint64 n = 0;
        if (!in.head(major, info, n) || major != 3)
            return false;
        const unsigned char *t = in.take(n);
        if (!t || !plainUtf8(t, t + n))
            return false;
        path = QString::fromUtf8(reinterpret_cast<const char *>(t), qsizetype(n));
        return true;
    };
    // An open list has no count and ends only at its break byte; running out of input before that
    // is a failure.
    for (quint64 i = 0; open || i < count; ++i) {
        if (in.p >= in.end)
            return false;
        if (open && *in.p == 0xff) {
            ++in.p;
            break;
        }
        StoredListItem item;
        if ((*in.p >> 5) == 3) {
            // The path alone: a document the client holds unchanged.
            if (!readPath(item.path))
                return false;
            item.kind = StoredListItem::Unchanged;
            items.push_back(std::move(item));
            continue;
        }
        // Any other entry must be an array of exactly two items, path then content, and 0x82 is
        // the short head for that.
        if (*in.p != 0x82)
            return false;
        ++in.p;
        if (!readPath(item.path) || in.p >= in.end)
            return false;
        // The second item decides the kind: null means missing, false means hidden, and anything
        // else must be a document map.
        if (*in.p == 0xf6) {
            ++in.p;
            item.kind = StoredListItem::Missing;
        } else if (*in.p == 0xf4) {
            ++in.p;
            item.kind = StoredListItem::Hidden;
        } else {
            const qsizetype read = storedFromCbor(reinterpret_cast<const char *>(in.p), qsizetype(in.end - in.p), item.stored);
            if (read <= 0)
                return false;
            in.p += read;
            item.kind = StoredListItem::Data;
        }
        items.push_back(std::move(item));
    }
    // Bytes left over after the list make the whole read fail, even though `items` is already
    // filled.
    return in.p == in.end;
}

} // namespace vindral::docdb::detail
