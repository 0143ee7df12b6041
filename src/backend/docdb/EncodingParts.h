#pragma once
// What the sources of the stored form share (not for use outside them): its tags, the varints
// and fixed-width numbers it is written with, and the reader of a stored value.

#include <QtEndian>
#include <QtGlobal>

#include <cstring>
#include <string>

namespace vindral::docdb::detail::stored {

// Tags of the stored form.
enum Tag : unsigned char {
    TagNull = 0x00,
    TagFalse = 0x01,
    TagTrue = 0x02,
    TagInt = 0x03,
    TagDouble = 0x04,
    TagTimestamp = 0x05,
    TagString = 0x06,
    TagBytes = 0x07,
    TagArray = 0x08,
    TagMap = 0x09,
    // Since data layout 3: whole numbers and timestamps as zigzag varints, containers with a
    // varint length. The fixed-width tags above are still read (older files, their backups).
    TagVarInt = 0x0A,
    TagVarTimestamp = 0x0B,
    TagArrayV = 0x0C,
    TagMapV = 0x0D,
};

inline bool isArrayTag(unsigned char t)
{
    return t == TagArray || t == TagArrayV;
}

inline bool isMapTag(unsigned char t)
{
    return t == TagMap || t == TagMapV;
}

inline quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

inline qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

constexpr unsigned char FormatVersion = 0xD1;

inline void putVarint(std::string &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char(v | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

inline void putFixed64(std::string &out, quint64 v)
{
    char buf[8];
    qToLittleEndian(v, buf);
    out.append(buf, 8);
}

// A container's body was written after one byte kept at `pos` for its length: the length goes
// there as a varint, the body moving over when it needs more bytes (only bodies of 128 bytes or
// more).
inline void putLengthAt(std::string &out, size_t pos)
{
    const quint64 len = out.size() - pos - 1;
    if (len < 0x80) {
        out[pos] = char(len);
        return;
    }
    std::string prefix;
    putVarint(prefix, len);
    out[pos] = prefix[0];
    out.insert(pos + 1, prefix, 1, std::string::npos);
}

struct Reader
{
    const unsigned char *p;
    const unsigned char *end;

    bool ok() const { return p <= end; }
    bool atEnd() const { return p >= end; }

    quint64 varint()
    {
        quint64 v = 0;
        int shift = 0;
        while (p < end) {
            const unsigned char b = *p++;
            v |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
            shift += 7;
            if (shift > 63)
                break;
        }
        p = end + 1; // mark as broken
        return 0;
    }
    quint64 fixed64()
    {
        if (end - p < 8) {
            p = end + 1;
            return 0;
        }
        const quint64 v = qFromLittleEndian<quint64>(p);
        p += 8;
        return v;
    }
    quint32 fixed32()
    {
        if (end - p < 4) {
            p = end + 1;
            return 0;
        }
        const quint32 v = qFromLittleEndian<quint32>(p);
        p += 4;
        return v;
    }
    // Reads a length-prefixed container body into `inner` and skips it; false when the input is
    // short.
    // A whole number or a timestamp after its tag `t`, in either width.
    qint64 wholeAfter(unsigned char t) { return t == TagVarInt || t == TagVarTimestamp ? unzigzag(varint()) : qint64(fixed64()); }
    // Called right after a container's tag, which says how its length is written.
    bool body(Reader &inner)
    {
        const quint64 len = (p[-1] == TagArrayV || p[-1] == TagMapV) ? varint() : fixed32();
        const unsigned char *b = take(len);
        if (!b)
            return false;
        inner = Reader{b, b + len};
        return true;
    }
    // Returns a pointer to n bytes and skips them; nullptr when the input is short.
    const unsigned char *take(quint64 n)
    {
        if (quint64(end - p) < n) {
            p = end + 1;
            return nullptr;
        }
        const unsigned char *r = p;
        p += n;
        return r;
    }
    // Skips one value.
    void skipValue()
    {
        if (p >= end) {
            p = end + 1;
            return;
        }
        switch (*p++) {
        case TagNull:
        case TagFalse:
        case TagTrue:
            return;
        case TagInt:
        case TagDouble:
        case TagTimestamp:
            take(8);
            return;
        case TagVarInt:
        case TagVarTimestamp:
            varint();
            return;
        case TagString:
        case TagBytes:
            take(varint());
            return;
        case TagArray:
        case TagMap:
            take(fixed32());
            return;
        case TagArrayV:
        case TagMapV:
            take(varint());
            return;
        default:
            p = end + 1;
        }
    }
};

inline bool openDocument(Reader &r)
{
    if (r.p >= r.end || *r.p != FormatVersion)
        return false;
    ++r.p;
    return true;
}

} // namespace vindral::docdb::detail::stored
