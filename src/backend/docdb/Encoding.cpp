/*
 * Turns documents of Qt values into a compact tagged byte form and back, and derives from that
 * form keys whose plain byte order is the order of the values. The encoders append to a
 * std::string: a tag, then the content, with arrays and maps carrying their body length and entry
 * count. The decoders, the recoder and the key builders walk the same bytes with a Reader, which
 * steps into a nested body through a second Reader bounded to it. Keys for values in memory are
 * made by encoding them first, so they match the keys taken from stored documents. Unsupported
 * input throws a BackendError, while damaged stored bytes end in a false, empty or partial result.
 */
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

// ---- writing ---------------------------------------------------------------------------------

qsizetype utf8Length(const QString &s, bool *hasSurrogates)
{
    // Must count exactly what putUtf8() writes, as that function sizes its buffer by this result.
    // The flag is only ever set to true, never cleared, so one variable can gather the answer over
    // many keys.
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
            // A high surrogate followed by a low one is a single character of four bytes, so the
            // second unit is skipped. U+1F600 is D83D DE00 in UTF-16 and F0 9F 98 80 in UTF-8.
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
    // The loop below writes through a bare pointer with no bounds check, so `bytes` must come from
    // utf8Length() of this same string. A smaller number would write past the end, a larger one
    // would leave zero bytes after the text.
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
                // Each half carries ten bits above 0x10000. For D83D DE00 this is 0x10000 + (0x3D
                // << 10) + 0x200 = 0x1F600.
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

// Never returns, which lets encodeValue() end with this call. `where` is the dotted path of the
// field, so the message points at the value that cannot be stored.
[[noreturn]] void unsupported(const QVariant &value, const QString &where)
{
    throw BackendError(QStringLiteral("invalid-argument"),
                       QStringLiteral("Unsupported value of type %1 at \"%2\"").arg(typeName(value), where));
}

void encodeValue(std::string &out, const QVariant &value, const QString &where);

// Writes only the entries. The caller has to write the count before them, which is why encodeMap()
// and encodeDocument() can share this.
template<typename Map>
void encodeMapEntries(std::string &out, const Map &map, const QString &where)
{
    // Entries are kept in UTF-8 byte order of their keys (the database's string order). QMap
    // iterates in UTF-16 order, which only differs when a key holds characters outside the BMP.
    bool surrogates = false;
    // Every key is checked before anything is written, since one key with surrogates changes the
    // order of the whole map. U+FF5E sorts after U+1F600 in UTF-16 (FF5E against D83D) but before
    // it in UTF-8 (EF against F0).
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        utf8Length(it.key(), &surrogates);
    auto childPath = [&](const QString &key) {
        return where.isEmpty() ? key : where + QLatin1Char('.') + key;
    };
    // A hash has no order of its own, so it goes to the sorting below even when its keys are
    // plain.
    if (!surrogates && std::is_same_v<Map, QVariantMap>) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            putSizedUtf8(out, it.key());
            encodeValue(out, it.value(), childPath(it.key()));
        }
        return;
    }
    // Holds converted keys beside pointers to the values, so no value is copied for the sort. The
    // pointers stay good because the map is not changed meanwhile.
    std::vector<std::pair<std::string, const QVariant *>> entries;
    entries.reserve(size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        std::string k;
        putUtf8(k, it.key(), utf8Length(it.key(), nullptr));
        entries.emplace_back(std::move(k), &it.value());
    }
    // std::string compares its chars as unsigned bytes, which gives the UTF-8 byte order wanted
    // here.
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
    // One byte is held for the body length, which is not known until the entries are written;
    // putLengthAt() then fills it in. The count belongs to the body, as the readers take it from
    // the inner Reader.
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

// Elements are written one after another without keys, and an error inside one names the path of
// the list, not an index. An array reached through a map element is accepted; an array directly
// inside an array is refused.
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

// Zigzag folds the sign into the lowest bit, so small negative numbers stay as short as small
// positive ones: -3 becomes 5 and takes one varint byte.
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

// Appends one value as its tag and content. The switch is on the exact metatype, which is what
// makes the direct casts of constData() below valid and spares a conversion or copy of the common
// types. When it throws, the bytes already appended stay in `out`.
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
        // Whole numbers are stored signed, so an unsigned one above 9223372036854775807 would come
        // back negative if it were let through.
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
        // Only the instant is kept, in milliseconds since the epoch. The time zone is not stored,
        // and decodeValue() returns the time in UTC.
        out.push_back(char(TagVarTimestamp));
        putVarint(out, zigzag(dt.toMSecsSinceEpoch()));
        return;
    }
    case QMetaType::QVariantList:
        encodeList(out, *static_cast<const QVariantList *>(value.constData()), where);
        return;
    case QMetaType::QStringList: {
        const QStringList &l = *static_cast<const QStringList *>(value.constData());
        // Same layout as encodeList(), without its checks: a string can be neither a sentinel nor
        // an array. It is read back as a QVariantList.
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
        // Converted first and then passed through encodeList(), so the rules on sentinels and
        // nested arrays hold for these types too.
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

// Key names repeat from document to document; converting each one once saves most of the cost
// of decoding a result page.
struct KeyHash
{
    using is_transparent = void;
    // With is_transparent here and in std::equal_to<>, the cache can be searched by a string_view
    // over the stored bytes, without building a std::string for each lookup.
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
    // Each thread has its own tables, so no lock is needed and the strings handed out share the
    // text held here.
    thread_local std::array<Recent, 256> recent;
    Recent *slot = nullptr;
    // An empty name has no first byte to index by. As the size is above zero, a slot not yet
    // filled, whose name is empty, cannot match either.
    if (size > 0 && size <= 64) {
        // For "uid" this is (3 * 7 + 117 * 31 + 100) & 0xff = 3748 & 0xff = 164. Names that fall
        // on the same slot replace each other, which costs a lookup in the larger cache but never
        // a wrong answer, because the full name is compared.
        slot = &recent[(size * 7 + data[0] * 31 + data[size - 1]) & 0xff];
        if (slot->name.size() == size && std::memcmp(slot->name.data(), data, size) == 0)
            return slot->key;
    }
    thread_local std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> cache;
    const std::string_view view(reinterpret_cast<const char *>(data), size);
    auto it = cache.find(view);
    QString s = it != cache.end() ? it->second : QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Nothing is ever removed, so the limits bound the memory: past 8192 names, or for names over
    // 64 bytes, a key is converted without being kept in the cache.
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
    // The count comes from the stored bytes and is not relied on alone: the loop also ends at a
    // read failure or at the end of the body. The entries decoded before that point are still
    // returned.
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
        // A position past the end marks the reader as failed, so the loops that check ok() after
        // this call stop. An unknown tag is reported in the same way below.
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
        // The tag just passed is handed on because both whole number forms share this case, and
        // the tag tells which of them follows.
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
        // Each element takes at least its tag byte, so the bytes left bound the number of
        // elements. A damaged count of a million with ten bytes left reserves room for at most
        // ten.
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
    // With the highest byte first, comparing the bytes from left to right gives the same answer as
    // comparing the unsigned numbers.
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
    // Positive numbers get the sign bit set, and negative ones are inverted so that a larger
    // magnitude sorts earlier. 1.0 goes from 3FF0000000000000 to BFF0000000000000, and -1.0 from
    // BFF0000000000000 to 400FFFFFFFFFFFFF, which is below it. Even minus infinity stays above the
    // eight zero bytes of NaN.
    bits = (bits >> 63) ? ~bits : (bits ^ (quint64(1) << 63));
    putBigEndian64(out, bits);
}

void putNumberKey(std::string &out, double d)
{
    out.push_back(char(KeyNumber));
    putSortableDouble(out, d);
    // The same marker that a whole number gets when a double holds it exactly, so 3 and 3.0 have
    // one key and compare as equal.
    out.push_back('\x01');
}

void putNumberKey(std::string &out, qint64 i)
{
    // The nearest double orders the number among all numbers; a whole number that a double cannot
    // hold exactly is placed after or before that double by its (small) remainder.
    const double d = double(i);
    out.push_back(char(KeyNumber));
    putSortableDouble(out, d);
    // Done in 128 bits because the nearest double of the largest qint64 is 2^63, which no qint64
    // can hold. For 9007199254740993 the double is 9007199254740992 and the rest is 1, so the
    // marker is 02 and the number sorts just after that double's own 01.
    const __int128 rest = __int128(i) - __int128(d);
    if (rest == 0) {
        out.push_back('\x01');
        return;
    }
    out.push_back(rest < 0 ? '\x00' : '\x02');
    // Several whole numbers can share one nearest double, so the rest itself orders them; flipping
    // its sign bit puts negative rests before positive ones.
    putBigEndian64(out, quint64(qint64(rest)) ^ (quint64(1) << 63));
}

// Strings and bytes inside arrays and maps: 0x00 escaped as 00 FF and ended by 00 01, so that a
// shorter string still sorts first and the next element cannot be mistaken for its continuation.
void putEscaped(std::string &out, const unsigned char *s, quint64 n)
{
    // "a" gives 61 00 01, "a" with a zero byte after it gives 61 00 FF 00 01, and "ab" starts with
    // 61 62, so they sort in that order.
    for (quint64 i = 0; i < n; ++i) {
        out.push_back(char(s[i]));
        if (s[i] == 0)
            out.push_back('\xFF');
    }
    out.push_back('\0');
    out.push_back('\x01');
}

// Appends the key of the value at the reader and moves past it. The first byte is the kind of
// value, so kinds sort as groups before their contents count. `nested` is for anything that more
// key bytes may follow. On false, `out` may already hold part of a key.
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
        // Flipping the sign bit puts times before the epoch first: -1 becomes 7FFFFFFFFFFFFFFF and
        // 0 becomes 8000000000000000.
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
        // A string that is the whole key ends where the key ends, so it needs no escape and no
        // terminator.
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
            // Each entry starts with 01 and the map ends with 00, so a map sorts before one that
            // has the same entries and then more.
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
    // Each round looks for one segment among the entries of the current map. For "a.b" it finds
    // "a", steps into that map and then finds "b". The path is split at every dot, so a key that
    // itself contains a dot cannot be reached. On success the reader stands on the tag of the
    // value, not past it.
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
        // Something other than a map in the middle of the path counts as a missing field.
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

} // namespace

// The top level has no map tag and no body length: a version byte, the count and the entries run
// to the end of the buffer. The bytes are appended, so `out` may already hold others, and a throw
// leaves a partly written document behind them.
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
    // Nested QVariantMap values are searched to any depth, lists only through their direct
    // elements. Built-in types are passed over by their id, as custom types start at
    // QMetaType::User, which keeps FieldValue::from() away from most plain fields.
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

Fields decodeDocument(const char *data, qsizetype size)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    // Bytes that openDocument() refuses give empty Fields, which the result alone cannot tell from
    // a document without fields.
    if (!openDocument(r))
        return {};
    return decodeMapBody(r);
}

namespace {

// Copies one value into the form the encoders write: whole numbers, times, arrays and maps get
// their Var or V tags, while strings, bytes and doubles keep their bytes. Nothing is turned into a
// QVariant, and map entries keep their stored order.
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
        // The length is measured again rather than copied, because values inside may take a
        // different number of bytes once recoded.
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

// `data` must not point into `out`, whose buffer may move as it grows. When this returns false,
// `out` holds an unfinished document that the caller has to discard.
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
    // Bytes left after the last field also count as a failure, so true means that the whole input
    // was understood.
    return r.ok() && r.atEnd();
}

bool storedFieldKey(const char *data, qsizetype size, std::string_view path, std::string &out)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    if (!openDocument(r) || !seekPath(r, path))
        return false;
    // Built as a top-level key, the same way as valueKey(), so the two can be compared byte for
    // byte.
    return keyFromStored(r, out, false);
}

std::optional<std::string_view> storedFieldBytes(const char *data, qsizetype size, std::string_view path)
{
    Reader r{reinterpret_cast<const unsigned char *>(data), reinterpret_cast<const unsigned char *>(data) + size};
    if (!openDocument(r) || !seekPath(r, path))
        return std::nullopt;
    // The reader stands on the tag, so the view covers the tag and the content. It points into
    // `data` and is valid only as long as that buffer is.
    const unsigned char *from = r.p;
    r.skipValue();
    if (!r.ok())
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char *>(from), size_t(r.p - from));
}

// False means that the field is missing, is not an array or cannot be read; an empty array gives
// true and adds no keys. Keys added before a failure stay in `out`.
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
        // Elements are keyed as top-level values, not as parts of an array key, so each can be
        // matched against valueKey() of a value searched for.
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
    // Going through the stored form keeps one definition of the order, in keyFromStored(). A value
    // that cannot be stored throws here, with "value" as its path.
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
    // The first byte of a key is its kind, so whole numbers and doubles share one class.
    return key.empty() ? static_cast<unsigned char>(KeyNull) : static_cast<unsigned char>(key[0]);
}

// Gives the value as it would come back from a stored document: an int becomes a 64-bit number, a
// float a double, a string list a QVariantList, a hash a map and a time UTC in milliseconds. An
// invalid variant comes back as a valid one that holds nullptr.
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
    // An invalid variant has no metatype name, so the error message gets a word of its own for it.
    if (!value.isValid())
        return QStringLiteral("invalid");
    return QString::fromLatin1(value.metaType().name());
}

} // namespace vindral::docdb::detail
