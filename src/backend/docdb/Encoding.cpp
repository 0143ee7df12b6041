#include "backend/docdb/Encoding.h"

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

namespace {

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

bool isArrayTag(unsigned char t)
{
    return t == TagArray || t == TagArrayV;
}

bool isMapTag(unsigned char t)
{
    return t == TagMap || t == TagMapV;
}

quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

constexpr unsigned char FormatVersion = 0xD1;

// ---- writing ---------------------------------------------------------------------------------

void putVarint(std::string &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char(v | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

void putFixed64(std::string &out, quint64 v)
{
    char buf[8];
    qToLittleEndian(v, buf);
    out.append(buf, 8);
}

// A container's body was written after one byte kept at `pos` for its length: the length goes
// there as a varint, the body moving over when it needs more bytes (only bodies of 128 bytes or
// more).
void putLengthAt(std::string &out, size_t pos)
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

qsizetype utf8Length(const QString &s, bool *hasSurrogates)
{
    qsizetype n = 0;
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype len = s.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t c = p[i];
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (c >= 0xD800 && c < 0xDC00 && i + 1 < len && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
            n += 4;
            ++i;
            if (hasSurrogates)
                *hasSurrogates = true;
        } else {
            n += 3; // lone surrogates become U+FFFD, also three bytes
            if (hasSurrogates && c >= 0xD800 && c < 0xE000)
                *hasSurrogates = true;
        }
    }
    return n;
}

// Writes `s` as UTF-8 (lone surrogates as U+FFFD) after the bytes `out` holds; `bytes` is its
// length in UTF-8 (utf8Length()). The bytes are placed in one step rather than appended one by
// one: most text is ASCII, one store per character.
void putUtf8(std::string &out, const QString &s, qsizetype bytes)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype len = s.size();
    const size_t start = out.size();
    out.resize(start + size_t(bytes));
    char *d = out.data() + start;
    for (qsizetype i = 0; i < len; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            *d++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            if (c < 0xDC00 && i + 1 < len && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        } else {
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    Q_ASSERT(d == out.data() + out.size());
}

// `s` as UTF-8 after its length as a varint.
void putSizedUtf8(std::string &out, const QString &s)
{
    const qsizetype bytes = utf8Length(s, nullptr);
    putVarint(out, quint64(bytes));
    putUtf8(out, s, bytes);
}

[[noreturn]] void unsupported(const QVariant &value, const QString &where)
{
    throw BackendError(QStringLiteral("invalid-argument"),
                       QStringLiteral("Unsupported value of type %1 at \"%2\"").arg(typeName(value), where));
}

void encodeValue(std::string &out, const QVariant &value, const QString &where);

template<typename Map>
void encodeMapEntries(std::string &out, const Map &map, const QString &where)
{
    // Entries are kept in UTF-8 byte order of their keys (the database's string order). QMap
    // iterates in UTF-16 order, which only differs when a key holds characters outside the BMP.
    bool surrogates = false;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        utf8Length(it.key(), &surrogates);
    auto childPath = [&](const QString &key) {
        return where.isEmpty() ? key : where + QLatin1Char('.') + key;
    };
    if (!surrogates && std::is_same_v<Map, QVariantMap>) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            putSizedUtf8(out, it.key());
            encodeValue(out, it.value(), childPath(it.key()));
        }
        return;
    }
    std::vector<std::pair<std::string, const QVariant *>> entries;
    entries.reserve(size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        std::string k;
        putUtf8(k, it.key(), utf8Length(it.key(), nullptr));
        entries.emplace_back(std::move(k), &it.value());
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[k, v] : entries) {
        putVarint(out, k.size());
        out.append(k);
        encodeValue(out, *v, childPath(QString::fromStdString(k)));
    }
}

template<typename Map>
void encodeMap(std::string &out, const Map &map, const QString &where)
{
    out.push_back(char(TagMapV));
    const size_t lenPos = out.size();
    out.push_back('\0');
    putVarint(out, quint64(map.size()));
    encodeMapEntries(out, map, where);
    putLengthAt(out, lenPos);
}

void encodeString(std::string &out, unsigned char tag, const QString &s)
{
    out.push_back(char(tag));
    putSizedUtf8(out, s);
}

void encodeList(std::string &out, const QVariantList &list, const QString &where)
{
    out.push_back(char(TagArrayV));
    const size_t lenPos = out.size();
    out.push_back('\0');
    putVarint(out, quint64(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariant &v = list.at(i);
        if (FieldValue::from(v))
            throw BackendError(QStringLiteral("invalid-argument"),
                               QStringLiteral("FieldValue sentinels cannot be used inside arrays (\"%1\")").arg(where));
        if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList)
            throw BackendError(QStringLiteral("invalid-argument"),
                               QStringLiteral("Arrays cannot directly contain arrays (\"%1\")").arg(where));
        encodeValue(out, v, where);
    }
    putLengthAt(out, lenPos);
}

void encodeInt(std::string &out, qint64 v)
{
    out.push_back(char(TagVarInt));
    putVarint(out, zigzag(v));
}

void encodeDouble(std::string &out, double d)
{
    out.push_back(char(TagDouble));
    putFixed64(out, std::bit_cast<quint64>(d));
}

void encodeValue(std::string &out, const QVariant &value, const QString &where)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out.push_back(char(TagNull));
        return;
    case QMetaType::Bool:
        out.push_back(char(value.toBool() ? TagTrue : TagFalse));
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        encodeInt(out, value.toLongLong());
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            throw BackendError(QStringLiteral("invalid-argument"),
                               QStringLiteral("Whole number out of the 64-bit range at \"%1\"").arg(where));
        encodeInt(out, qint64(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        encodeDouble(out, value.toDouble());
        return;
    case QMetaType::QString:
        encodeString(out, TagString, *static_cast<const QString *>(value.constData()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(value.constData());
        out.push_back(char(TagBytes));
        putVarint(out, quint64(b.size()));
        out.append(b.constData(), size_t(b.size()));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime &dt = *static_cast<const QDateTime *>(value.constData());
        if (!dt.isValid())
            throw BackendError(QStringLiteral("invalid-argument"),
                               QStringLiteral("Invalid timestamp at \"%1\"").arg(where));
        out.push_back(char(TagVarTimestamp));
        putVarint(out, zigzag(dt.toMSecsSinceEpoch()));
        return;
    }
    case QMetaType::QVariantList:
        encodeList(out, *static_cast<const QVariantList *>(value.constData()), where);
        return;
    case QMetaType::QStringList: {
        const QStringList &l = *static_cast<const QStringList *>(value.constData());
        out.push_back(char(TagArrayV));
        const size_t lenPos = out.size();
        out.push_back('\0');
        putVarint(out, quint64(l.size()));
        for (const QString &s : l)
            encodeString(out, TagString, s);
        putLengthAt(out, lenPos);
        return;
    }
    case QMetaType::QVariantMap:
        encodeMap(out, *static_cast<const QVariantMap *>(value.constData()), where);
        return;
    case QMetaType::QVariantHash:
        encodeMap(out, *static_cast<const QVariantHash *>(value.constData()), where);
        return;
    default:
        break;
    }
    if (FieldValue::from(value))
        throw BackendError(QStringLiteral("invalid-argument"),
                           QStringLiteral("FieldValue sentinel not allowed here (\"%1\")").arg(where));
    // Other sequences (QList<QVariantMap>, QList<qint64>...) and maps are stored as arrays / maps.
    if (value.canConvert<QVariantList>() && value.metaType().flags().testFlag(QMetaType::IsPointer) == false
        && QMetaType::canView(value.metaType(), QMetaType::fromType<QSequentialIterable>())) {
        encodeList(out, value.value<QVariantList>(), where);
        return;
    }
    if (QMetaType::canView(value.metaType(), QMetaType::fromType<QAssociativeIterable>())
        && value.canConvert<QVariantMap>()) {
        encodeMap(out, value.value<QVariantMap>(), where);
        return;
    }
    unsupported(value, where);
}

// ---- reading ---------------------------------------------------------------------------------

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

// Key names repeat from document to document; converting each one once saves most of the cost
// of decoding a result page.
struct KeyHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

QString internKey(const unsigned char *data, quint64 size)
{
    // The documents of one collection repeat the same few names: a small table by length and
    // first and last byte answers those with one comparison, before the hash of every name met.
    struct Recent
    {
        std::string name;
        QString key;
    };
    thread_local std::array<Recent, 256> recent;
    Recent *slot = nullptr;
    if (size > 0 && size <= 64) {
        slot = &recent[(size * 7 + data[0] * 31 + data[size - 1]) & 0xff];
        if (slot->name.size() == size && std::memcmp(slot->name.data(), data, size) == 0)
            return slot->key;
    }
    thread_local std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> cache;
    const std::string_view view(reinterpret_cast<const char *>(data), size);
    auto it = cache.find(view);
    QString s = it != cache.end() ? it->second : QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (it == cache.end() && cache.size() < 8192 && size <= 64)
        cache.emplace(std::string(view), s);
    if (slot) {
        slot->name.assign(view);
        slot->key = s;
    }
    return s;
}

QVariant decodeValue(Reader &r);

Fields decodeMapBody(Reader &r)
{
    // Built as the standard map that Qt's map wraps, each key and value moved in after the last
    // (the stored keys come in order, so each goes in without a search), and handed over whole:
    // no copy of a key or a value and no check for sharing per field. A key out of order still
    // lands in its place, and a key met again replaces its value.
    std::map<QString, QVariant> map;
    const quint64 count = r.varint();
    for (quint64 i = 0; i < count && r.ok() && !r.atEnd(); ++i) {
        const quint64 klen = r.varint();
        const unsigned char *k = r.take(klen);
        if (!k)
            break;
        QString key = internKey(k, klen);
        QVariant v = decodeValue(r);
        if (!r.ok())
            break;
        map.insert_or_assign(map.cend(), std::move(key), std::move(v));
    }
    return Fields(QVariantMap(std::move(map)));
}

QVariant decodeValue(Reader &r)
{
    if (r.p >= r.end) {
        r.p = r.end + 1;
        return {};
    }
    switch (*r.p++) {
    case TagNull:
        return QVariant::fromValue(nullptr);
    case TagFalse:
        return QVariant(false);
    case TagTrue:
        return QVariant(true);
    case TagInt:
    case TagVarInt:
        return QVariant(r.wholeAfter(r.p[-1]));
    case TagDouble:
        return QVariant(std::bit_cast<double>(r.fixed64()));
    case TagTimestamp:
    case TagVarTimestamp:
        return QVariant(QDateTime::fromMSecsSinceEpoch(r.wholeAfter(r.p[-1]), Qt::UTC));
    case TagString: {
        const quint64 n = r.varint();
        const unsigned char *s = r.take(n);
        return s ? QVariant(QString::fromUtf8(reinterpret_cast<const char *>(s), qsizetype(n))) : QVariant();
    }
    case TagBytes: {
        const quint64 n = r.varint();
        const unsigned char *s = r.take(n);
        return s ? QVariant(QByteArray(reinterpret_cast<const char *>(s), qsizetype(n))) : QVariant();
    }
    case TagArray:
    case TagArrayV: {
        Reader inner{nullptr, nullptr};
        if (!r.body(inner))
            return {};
        const quint64 count = inner.varint();
        QVariantList list;
        list.reserve(qsizetype(std::min<quint64>(count, quint64(inner.end - inner.p))));
        for (quint64 i = 0; i < count && inner.ok() && !inner.atEnd(); ++i)
            list.append(decodeValue(inner));
        return list;
    }
    case TagMap:
    case TagMapV: {
        Reader inner{nullptr, nullptr};
        if (!r.body(inner))
            return {};
        return decodeMapBody(inner).toValue();
    }
    default:
        r.p = r.end + 1;
        return {};
    }
}

// ---- sort keys -------------------------------------------------------------------------------

void putBigEndian64(std::string &out, quint64 v)
{
    char buf[8];
    qToBigEndian(v, buf);
    out.append(buf, 8);
}

void putSortableDouble(std::string &out, double d)
{
    if (std::isnan(d)) {
        // NaN sorts before every other number.
        out.append(8, '\0');
        return;
    }
    if (d == 0)
        d = 0.0; // -0 equals 0
    quint64 bits = std::bit_cast<quint64>(d);
    bits = (bits >> 63) ? ~bits : (bits ^ (quint64(1) << 63));
    putBigEndian64(out, bits);
}

void putNumberKey(std::string &out, double d)
{
    out.push_back(char(KeyNumber));
    putSortableDouble(out, d);
    out.push_back('\x01');
}

void putNumberKey(std::string &out, qint64 i)
{
    // The nearest double orders the number among all numbers; a whole number that a double cannot
    // hold exactly is placed after or before that double by its (small) remainder.
    const double d = double(i);
    out.push_back(char(KeyNumber));
    putSortableDouble(out, d);
    const __int128 rest = __int128(i) - __int128(d);
    if (rest == 0) {
        out.push_back('\x01');
        return;
    }
    out.push_back(rest < 0 ? '\x00' : '\x02');
    putBigEndian64(out, quint64(qint64(rest)) ^ (quint64(1) << 63));
}

// Strings and bytes inside arrays and maps: 0x00 escaped as 00 FF and ended by 00 01, so that a
// shorter string still sorts first and the next element cannot be mistaken for its continuation.
void putEscaped(std::string &out, const unsigned char *s, quint64 n)
{
    for (quint64 i = 0; i < n; ++i) {
        out.push_back(char(s[i]));
        if (s[i] == 0)
            out.push_back('\xFF');
    }
    out.push_back('\0');
    out.push_back('\x01');
}

bool keyFromStored(Reader &r, std::string &out, bool nested)
{
    if (r.p >= r.end)
        return false;
    switch (*r.p++) {
    case TagNull:
        out.push_back(char(KeyNull));
        return true;
    case TagFalse:
        out.push_back(char(KeyBool));
        out.push_back('\0');
        return true;
    case TagTrue:
        out.push_back(char(KeyBool));
        out.push_back('\x01');
        return true;
    case TagInt:
    case TagVarInt:
        putNumberKey(out, r.wholeAfter(r.p[-1]));
        return r.ok();
    case TagDouble:
        putNumberKey(out, std::bit_cast<double>(r.fixed64()));
        return r.ok();
    case TagTimestamp:
    case TagVarTimestamp:
        out.push_back(char(KeyTimestamp));
        putBigEndian64(out, quint64(r.wholeAfter(r.p[-1])) ^ (quint64(1) << 63));
        return r.ok();
    case TagString:
    case TagBytes: {
        const bool isString = r.p[-1] == TagString;
        const quint64 n = r.varint();
        const unsigned char *s = r.take(n);
        if (!s)
            return false;
        out.push_back(char(isString ? KeyString : KeyBytes));
        if (nested)
            putEscaped(out, s, n);
        else
            out.append(reinterpret_cast<const char *>(s), n);
        return true;
    }
    case TagArray:
    case TagArrayV: {
        Reader inner{nullptr, nullptr};
        if (!r.body(inner))
            return false;
        const quint64 count = inner.varint();
        out.push_back(char(KeyArray));
        for (quint64 i = 0; i < count; ++i)
            if (!keyFromStored(inner, out, true))
                return false;
        out.push_back('\0');
        return true;
    }
    case TagMap:
    case TagMapV: {
        Reader inner{nullptr, nullptr};
        if (!r.body(inner))
            return false;
        const quint64 count = inner.varint();
        out.push_back(char(KeyMap));
        for (quint64 i = 0; i < count; ++i) {
            const quint64 klen = inner.varint();
            const unsigned char *k = inner.take(klen);
            if (!k)
                return false;
            out.push_back('\x01');
            putEscaped(out, k, klen);
            if (!keyFromStored(inner, out, true))
                return false;
        }
        out.push_back('\0');
        return true;
    }
    default:
        return false;
    }
}

// Positions a reader on the value at a dotted path inside a map body; false when missing.
bool seekPath(Reader &r, std::string_view path)
{
    for (;;) {
        const size_t dot = path.find('.');
        const std::string_view segment = path.substr(0, dot);
        const quint64 count = r.varint();
        bool found = false;
        for (quint64 i = 0; i < count && r.ok(); ++i) {
            const quint64 klen = r.varint();
            const unsigned char *k = r.take(klen);
            if (!k)
                return false;
            if (klen == segment.size() && std::memcmp(k, segment.data(), klen) == 0) {
                found = true;
                break;
            }
            r.skipValue();
        }
        if (!found || !r.ok())
            return false;
        if (dot == std::string_view::npos)
            return true;
        if (r.p >= r.end || !isMapTag(*r.p))
            return false;
        ++r.p;
        Reader inner{nullptr, nullptr};
        if (!r.body(inner))
            return false;
        r = inner;
        path = path.substr(dot + 1);
    }
}

bool openDocument(Reader &r)
{
    if (r.p >= r.end || *r.p != FormatVersion)
        return false;
    ++r.p;
    return true;
}

} // namespace

void encodeDocument(std::string &out, const Fields &doc)
{
    out.push_back(char(FormatVersion));
    putVarint(out, quint64(doc.size()));
    encodeMapEntries(out, doc.asMap(), QString());
}

QByteArray encodeDocument(const Fields &doc)
{
    std::string out;
    encodeDocument(out, doc);
    return QByteArray(out.data(), qsizetype(out.size()));
}

namespace {

bool mapHoldsSentinel(const QVariantMap &map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int type = it.value().metaType().id();
        if (type == QMetaType::QVariantMap) {
            if (mapHoldsSentinel(*static_cast<const QVariantMap *>(it.value().constData())))
                return true;
        } else if (type == QMetaType::QVariantList) {
            for (const QVariant &v : *static_cast<const QVariantList *>(it.value().constData()))
                if (FieldValue::from(v))
                    return true;
        } else if (type >= QMetaType::User && FieldValue::from(it.value())) {
            return true;
        }
    }
    return false;
}

} // namespace

bool containsSentinel(const Fields &fields)
{
    return mapHoldsSentinel(fields.asMap());
}

namespace {

// CBOR written straight into bytes, with the calls and the encoding of QCborStreamWriter (the
// shortest head for each length and whole number, doubles at double precision): the same
// bytes, without a device write for each item.

// The head of a CBOR item (major type and count) written at `p`; its length (9 at most).
int writeCborHead(char *p, unsigned major, quint64 n)
{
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
    for (int i = 0; i < bytes; ++i)
        p[1 + i] = char((n >> (8 * (bytes - 1 - i))) & 0xff);
    return 1 + bytes;
}

// Writes into the bytes of `out` past its end: the array grows ahead of the writing (to twice
// its capacity at least) and is cut to what was written when the writer goes, so that a
// document's hundreds of items cost no call into the array each.
struct CborBytes
{
    explicit CborBytes(QByteArray &bytes)
        : out(bytes)
        , used(bytes.size())
    {
    }
    ~CborBytes() { out.truncate(used); }
    CborBytes(const CborBytes &) = delete;
    CborBytes &operator=(const CborBytes &) = delete;

    QByteArray &out;
    qsizetype used;
    char *base = nullptr;

    // Room for `n` more bytes at out[used].
    char *room(qsizetype n)
    {
        if (!base || out.size() - used < n) {
            if (used + n > out.capacity())
                out.reserve(std::max(used + n, 2 * out.capacity() + 64));
            out.resize(out.capacity());
            base = out.data();
        }
        return base + used;
    }
    void put(char c)
    {
        *room(1) = c;
        ++used;
    }
    void copy(const char *bytes, qsizetype size)
    {
        if (size <= 0)
            return;
        std::memcpy(room(size), bytes, size_t(size));
        used += size;
    }

    void head(unsigned major, quint64 n) { used += writeCborHead(room(9), major, n); }
    void startMap(quint64 count) { head(5, count); }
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
        if (v >= 0)
            head(0, quint64(v));
        else
            head(1, quint64(-1 - v));
    }
    void append(double d)
    {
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

template<typename Writer>
void writeCborValue(Writer &w, Reader &r);

template<typename Writer>
void writeCborMapBody(Writer &w, Reader &r)
{
    const quint64 count = r.varint();
    w.startMap(count);
    for (quint64 i = 0; i < count; ++i) {
        const quint64 klen = r.varint();
        const unsigned char *k = r.take(klen);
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
        w.append(r.wholeAfter(r.p[-1]));
        return;
    case TagDouble:
        w.append(std::bit_cast<double>(r.fixed64()));
        return;
    case TagTimestamp:
    case TagVarTimestamp: {
        // Tag 1: seconds since the epoch, with the milliseconds as a fraction when there are some.
        const qint64 ms = r.wholeAfter(r.p[-1]);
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
    CborBytes bytes(out);
    writeStored(bytes, data, size);
}

Fields decodeDocument(const char *data, qsizetype size)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    if (!openDocument(r))
        return {};
    return decodeMapBody(r);
}

namespace {

bool recodeValue(Reader &r, std::string &out)
{
    if (r.p >= r.end)
        return false;
    const unsigned char t = *r.p++;
    switch (t) {
    case TagNull:
    case TagFalse:
    case TagTrue:
        out.push_back(char(t));
        return true;
    case TagInt:
    case TagVarInt:
        out.push_back(char(TagVarInt));
        putVarint(out, zigzag(r.wholeAfter(t)));
        return r.ok();
    case TagTimestamp:
    case TagVarTimestamp:
        out.push_back(char(TagVarTimestamp));
        putVarint(out, zigzag(r.wholeAfter(t)));
        return r.ok();
    case TagDouble: {
        const unsigned char *d = r.take(8);
        if (!d)
            return false;
        out.push_back(char(t));
        out.append(reinterpret_cast<const char *>(d), 8);
        return true;
    }
    case TagString:
    case TagBytes: {
        const quint64 n = r.varint();
        const unsigned char *b = r.take(n);
        if (!b)
            return false;
        out.push_back(char(t));
        putVarint(out, n);
        out.append(reinterpret_cast<const char *>(b), n);
        return true;
    }
    case TagArray:
    case TagArrayV:
    case TagMap:
    case TagMapV: {
        const bool map = isMapTag(t);
        Reader inner{nullptr, nullptr};
        if (!r.body(inner))
            return false;
        const quint64 count = inner.varint();
        out.push_back(char(map ? TagMapV : TagArrayV));
        const size_t lenPos = out.size();
        out.push_back('\0');
        putVarint(out, count);
        for (quint64 i = 0; i < count; ++i) {
            if (map) {
                const quint64 klen = inner.varint();
                const unsigned char *k = inner.take(klen);
                if (!k)
                    return false;
                putVarint(out, klen);
                out.append(reinterpret_cast<const char *>(k), klen);
            }
            if (!recodeValue(inner, out))
                return false;
        }
        putLengthAt(out, lenPos);
        return inner.ok();
    }
    default:
        return false;
    }
}

} // namespace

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
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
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
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            const unsigned char d = p[i];
            if (d < (i == 1 ? low : 0x80) || d > (i == 1 ? high : 0xBF))
                return false;
            code = (code << 6) | (d & 0x3F);
        }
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
            if (v > quint64(MaxTranscodedSeconds))
                return false;
            const qint64 seconds = innerMajor == 0 ? qint64(v) : -qint64(v) - 1;
            ms = seconds * 1000;
        } else if (innerMajor == 7 && innerInfo == 27) {
            const double seconds = std::bit_cast<double>(v);
            if (!std::isfinite(seconds) || std::abs(seconds) > double(MaxTranscodedSeconds))
                return false;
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
    out.push_back(char(FormatVersion));
    if (!cborMapBodyToStored(in, out, count, 0))
        return 0;
    stored = QByteArray(out.data(), qsizetype(out.size()));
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
        if (*in.p != 0x82)
            return false;
        ++in.p;
        if (!readPath(item.path) || in.p >= in.end)
            return false;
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
    return in.p == in.end;
}

bool recodeStored(const char *data, qsizetype size, std::string &out)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    if (!openDocument(r))
        return false;
    out.push_back(char(FormatVersion));
    const quint64 count = r.varint();
    putVarint(out, count);
    for (quint64 i = 0; i < count; ++i) {
        const quint64 klen = r.varint();
        const unsigned char *k = r.take(klen);
        if (!k)
            return false;
        putVarint(out, klen);
        out.append(reinterpret_cast<const char *>(k), klen);
        if (!recodeValue(r, out))
            return false;
    }
    return r.ok() && r.atEnd();
}

bool storedFieldKey(const char *data, qsizetype size, std::string_view path, std::string &out)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    if (!openDocument(r) || !seekPath(r, path))
        return false;
    return keyFromStored(r, out, false);
}

bool storedArrayKeys(const char *data, qsizetype size, std::string_view path, std::vector<std::string> &out)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    if (!openDocument(r) || !seekPath(r, path) || r.p >= r.end || !isArrayTag(*r.p))
        return false;
    ++r.p;
    Reader inner{nullptr, nullptr};
    if (!r.body(inner))
        return false;
    const quint64 count = inner.varint();
    for (quint64 i = 0; i < count; ++i) {
        std::string key;
        if (!keyFromStored(inner, key, false))
            return false;
        out.push_back(std::move(key));
    }
    // Sorted, so that repetitions go in one pass and the arrays of two versions of a document
    // compare in one pass too (an array of hundreds of elements is written often).
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

std::string valueKey(const QVariant &value)
{
    std::string stored;
    encodeValue(stored, value, QStringLiteral("value"));
    Reader r{reinterpret_cast<const unsigned char *>(stored.data()),
             reinterpret_cast<const unsigned char *>(stored.data()) + stored.size()};
    std::string key;
    keyFromStored(r, key, false);
    return key;
}

unsigned char valueClass(const QVariant &value)
{
    const std::string key = valueKey(value);
    return key.empty() ? static_cast<unsigned char>(KeyNull) : static_cast<unsigned char>(key[0]);
}

QVariant normalized(const QVariant &value)
{
    std::string stored;
    encodeValue(stored, value, QStringLiteral("value"));
    Reader r{reinterpret_cast<const unsigned char *>(stored.data()),
             reinterpret_cast<const unsigned char *>(stored.data()) + stored.size()};
    return decodeValue(r);
}

QString typeName(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("invalid");
    return QString::fromLatin1(value.metaType().name());
}

} // namespace vindral::docdb::detail
