/*
 * Turns field values, errors, users and file metadata into CBOR and back. Writing goes through
 * toWire(), which builds a tree that encode() makes into bytes. Reading has three routes to the
 * same kinds of value: fromWire() walks a tree that decode() has parsed, readValue() and readMap()
 * pull items from a QCborStreamReader, and MessageReader takes the bytes apart itself. The first
 * two throw on bad input, whereas MessageReader sets a mark that stays set and leaves unusual
 * forms to the generic reading. Write sentinels travel as a tagged array, and all three routes
 * rebuild them through sentinelOf().
 */
#include "backend/remote/Protocol.h"

#include "backend/docdb/Encoding.h"
#include "backend/docdb/FieldValue.h"
#include "backend/storage/FileStore.h"

#include <QAssociativeIterable>
#include <QCborArray>
#include <QCborStreamReader>
#include <QDateTime>
#include <QFloat16>
#include <QSequentialIterable>
#include <QTimeZone>

#include <bit>
#include <limits>

namespace vindral::remote {

namespace {

// Returns the error instead of throwing it, so call sites read `throw invalid(...)` and the
// compiler can see that the path ends there.
BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

struct SentinelName
{
    docdb::FieldValue::Kind kind;
    const char *name;
};

// Used for writing only. sentinelOf() compares the same names on its own when reading, so a new
// kind has to be added in both places.
constexpr SentinelName kSentinels[] = {
    {docdb::FieldValue::Kind::ServerTimestamp, "serverTimestamp"},
    {docdb::FieldValue::Kind::Increment, "increment"},
    {docdb::FieldValue::Kind::ArrayUnion, "arrayUnion"},
    {docdb::FieldValue::Kind::ArrayRemove, "arrayRemove"},
    {docdb::FieldValue::Kind::Delete, "delete"},
};

// Makes a tagged array of the name and, when there is one, the operand: an increment by 5 becomes
// ["increment", 5], and a delete is just ["delete"].
QCborValue sentinelToWire(const docdb::FieldValue &sentinel)
{
    for (const SentinelName &s : kSentinels) {
        if (s.kind != sentinel.kind())
            continue;
        QCborArray args{QString::fromLatin1(s.name)};
        if (sentinel.operand().isValid())
            args.append(toWire(sentinel.operand()));
        return QCborValue(QCborTag(SentinelTag), args);
    }
    throw invalid(QStringLiteral("Unknown write sentinel"));
}

// The sentinel named `name` with its operand (invalid when it has none), as a value of a write.
QVariant sentinelOf(const QString &name, const QVariant &operand)
{
    if (name == QLatin1String("serverTimestamp"))
        return docdb::FieldValue::serverTimestamp();
    if (name == QLatin1String("increment")) {
        // The operand's type is kept, not only its value: a whole number makes a whole increment
        // and a double makes a fractional one. The readers here produce just these two number
        // types.
        if (operand.typeId() == QMetaType::LongLong)
            return docdb::FieldValue::increment(operand.toLongLong());
        if (operand.typeId() == QMetaType::Double)
            return docdb::FieldValue::increment(operand.toDouble());
        throw invalid(QStringLiteral("An increment needs a number"));
    }
    if (name == QLatin1String("arrayUnion") || name == QLatin1String("arrayRemove")) {
        if (operand.typeId() != QMetaType::QVariantList)
            throw invalid(QStringLiteral("An array sentinel needs a list"));
        return name == QLatin1String("arrayUnion") ? docdb::FieldValue::arrayUnion(operand.toList())
                                                   : docdb::FieldValue::arrayRemove(operand.toList());
    }
    if (name == QLatin1String("delete"))
        return docdb::FieldValue::deleteField();
    throw invalid(QStringLiteral("Unknown write sentinel \"%1\"").arg(name));
}

QVariant sentinelFromWire(const QCborValue &tagged)
{
    // An empty array gives an undefined first item and so an empty name, which sentinelOf()
    // refuses as unknown.
    const QCborArray args = tagged.taggedValue().toArray();
    const QString name = args.at(0).toString();
    const QVariant operand = args.size() > 1 ? fromWire(args.at(1)) : QVariant();
    return sentinelOf(name, operand);
}

} // namespace

QCborValue toWire(const QVariant &value)
{
    // Comes before the switch because a sentinel is a type of its own inside the QVariant and has
    // no case below.
    if (const docdb::FieldValue *sentinel = docdb::FieldValue::from(value))
        return sentinelToWire(*sentinel);
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QCborValue(nullptr);
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QCborValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 n = value.toULongLong();
        // Whole numbers are signed 64-bit on the wire. 9223372036854775807 still passes; one more
        // is refused here, where a plain cast would have turned it into a negative number.
        if (n > quint64(std::numeric_limits<qint64>::max()))
            throw invalid(QStringLiteral("The number %1 is larger than the largest whole number").arg(n));
        return QCborValue(qint64(n));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QCborValue(value.toDouble());
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::QByteArray:
        return QCborValue(value.toByteArray());
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        if (!t.isValid())
            throw invalid(QStringLiteral("An invalid timestamp cannot be stored"));
        // Converted to UTC first, so the text on the wire ends in "Z". That is the form
        // MessageReader::timestamp() reads directly.
        return QCborValue(t.toUTC());
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QCborMap out;
        // The iterable view lets one loop serve both QVariantMap and QVariantHash.
        const QAssociativeIterable map = value.value<QAssociativeIterable>();
        for (auto it = map.begin(); it != map.end(); ++it)
            out.insert(it.key().toString(), toWire(it.value()));
        return out;
    }
    case QMetaType::QStringList: {
        QCborArray out;
        for (const QString &s : value.toStringList())
            out.append(s);
        return out;
    }
    case QMetaType::QVariantList: {
        QCborArray out;
        for (const QVariant &v : value.toList())
            out.append(toWire(v));
        return out;
    }
    default:
        break;
    }
    // Catches other containers that Qt can walk as a sequence, such as a QList<int>, and writes
    // them as ordinary arrays. The reader gets a QVariantList back, not the original type.
    if (QMetaType::canView(value.metaType(), QMetaType::fromType<QSequentialIterable>())) {
        QCborArray out;
        const QSequentialIterable list = value.value<QSequentialIterable>();
        for (const QVariant &v : list)
            out.append(toWire(v));
        return out;
    }
    throw invalid(QStringLiteral("Values of type %1 cannot be stored").arg(QString::fromLatin1(value.metaType().name())));
}

QCborMap toWire(const docdb::Fields &map)
{
    QCborMap out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), toWire(it.value()));
    return out;
}

// The inverse of toWire() for a parsed tree. The result can differ in type from what was written:
// integers come back as qint64, floats as double and times in UTC. Undefined, and kinds with no
// case here, are refused instead of being turned into null.
QVariant fromWire(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::Null:
        return QVariant::fromValue(nullptr);
    case QCborValue::False:
        return QVariant(false);
    case QCborValue::True:
        return QVariant(true);
    case QCborValue::Integer:
        return QVariant(value.toInteger());
    case QCborValue::Double:
        return QVariant(value.toDouble());
    case QCborValue::String:
        return QVariant(value.toString());
    case QCborValue::ByteArray:
        return QVariant(value.toByteArray());
    case QCborValue::DateTime: {
        const QDateTime t = value.toDateTime();
        if (!t.isValid())
            throw invalid(QStringLiteral("Malformed timestamp"));
        return QVariant(t.toUTC());
    }
    case QCborValue::Array: {
        QVariantList out;
        const QCborArray array = value.toArray();
        out.reserve(array.size());
        for (const QCborValue &v : array)
            out.append(fromWire(v));
        return out;
    }
    case QCborValue::Map:
        // Goes through mapFromWire(), so nested maps follow the same rule that keys must be text.
        return mapFromWire(value).toValue();
    case QCborValue::Tag:
        if (value.tag() == QCborTag(SentinelTag) && value.taggedValue().isArray())
            return sentinelFromWire(value);
        break;
    default:
        break;
    }
    throw invalid(QStringLiteral("A value of an unknown type came over the network"));
}

docdb::Fields mapFromWire(const QCborValue &value)
{
    if (!value.isMap())
        throw invalid(QStringLiteral("A map was expected"));
    docdb::Fields out;
    const QCborMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.key().isString())
            throw invalid(QStringLiteral("Map keys must be text"));
        out.insert(it.key().toString(), fromWire(it.value()));
    }
    return out;
}

namespace {

// Shared by the stream reader and MessageReader. Both recurse once for each level, so the limit
// bounds the stack that nested input can use. The outermost value has depth 0, so depth 64 is
// still read and depth 65 is refused.
constexpr int kMaxDepth = 64;

QVariant readValueAt(QCborStreamReader &r, int depth);

// Steps past an item of fixed size. Strings and containers are not followed by this call, because
// reading them to their end already moves the reader on.
void advance(QCborStreamReader &r)
{
    if (!r.next())
        throw invalid(QStringLiteral("Malformed CBOR"));
}

docdb::Fields readMapAt(QCborStreamReader &r, int depth)
{
    if (!r.isMap() || depth > kMaxDepth || !r.enterContainer())
        throw invalid(QStringLiteral("A map was expected"));
    docdb::Fields map;
    while (r.hasNext()) {
        if (!r.isString())
            throw invalid(QStringLiteral("Map keys must be text"));
        QString key = readText(r);
        QVariant value = readValueAt(r, depth + 1);
        map.append(std::move(key), std::move(value));
    }
    // hasNext() is also false after an error, so the end of the loop does not prove that the map
    // was complete. Leaving the container puts the reader on the item after the map.
    if (r.lastError() != QCborError::NoError || !r.leaveContainer())
        throw invalid(QStringLiteral("Malformed CBOR map"));
    return map;
}

QVariant readValueAt(QCborStreamReader &r, int depth)
{
    if (depth > kMaxDepth)
        throw invalid(QStringLiteral("Values nest too deep"));
    switch (r.type()) {
    case QCborStreamReader::UnsignedInteger: {
        const quint64 n = r.toUnsignedInteger();
        if (n > quint64(std::numeric_limits<qint64>::max()))
            throw invalid(QStringLiteral("A whole number out of range came over the network"));
        advance(r);
        return QVariant(qint64(n));
    }
    case QCborStreamReader::NegativeInteger: {
        // The reader gives a negative number as its magnitude: -5 comes as 5. CBOR can go down to
        // -2^64, whose magnitude wraps to 0 in 64 bits, hence the separate test for zero.
        const quint64 magnitude = quint64(r.toNegativeInteger());
        if (magnitude == 0 || magnitude > (quint64(1) << 63))
            throw invalid(QStringLiteral("A whole number out of range came over the network"));
        advance(r);
        // Subtracts one before the cast and takes it off again afterwards, since 2^63 does not fit
        // in a qint64. For the lowest value this gives -(2^63 - 1) - 1, without overflow on the
        // way.
        return QVariant(qint64(-qint64(magnitude - 1) - 1));
    }
    case QCborStreamReader::ByteArray: {
        QByteArray bytes;
        // CBOR lets a byte string arrive in several chunks. The loop joins them until the status
        // says end of string; any status but Ok ends it, so an error is told apart afterwards.
        auto chunk = r.readByteArray();
        while (chunk.status == QCborStreamReader::Ok) {
            bytes += chunk.data;
            chunk = r.readByteArray();
        }
        if (chunk.status == QCborStreamReader::Error)
            throw invalid(QStringLiteral("Malformed bytes"));
        return QVariant(bytes);
    }
    case QCborStreamReader::String:
        return QVariant(readText(r));
    case QCborStreamReader::Array: {
        if (!r.enterContainer())
            throw invalid(QStringLiteral("Malformed array"));
        QVariantList list;
        while (r.hasNext())
            list.append(readValueAt(r, depth + 1));
        if (r.lastError() != QCborError::NoError || !r.leaveContainer())
            throw invalid(QStringLiteral("Malformed array"));
        return list;
    }
    case QCborStreamReader::Map:
        return readMapAt(r, depth).toValue();
    case QCborStreamReader::Tag: {
        const QCborTag tag = r.toTag();
        // Moves from the tag to the item it marks; the type tests below are about that item.
        advance(r);
        // Tag 1 is a time in seconds since 1970. A fraction is kept to the nearest millisecond:
        // 1.5 becomes 1500 ms.
        if (tag == QCborTag(1) && (r.isInteger() || r.isDouble())) {
            const qint64 ms = r.isInteger() ? r.toInteger() * 1000 : qRound64(r.toDouble() * 1000.0);
            advance(r);
            return QVariant(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        }
        if (tag == QCborTag(0) && r.isString()) {
            const QDateTime t = QDateTime::fromString(readText(r), Qt::ISODateWithMs);
            if (!t.isValid())
                throw invalid(QStringLiteral("Malformed timestamp"));
            return QVariant(t.toUTC());
        }
        if (tag == QCborTag(SentinelTag) && r.isArray()) {
            // Rare on this path (documents as stored hold no sentinels): read as a tree.
            const QVariant args = readValueAt(r, depth + 1);
            // The arguments were read as plain values, so they are put back into a tree and handed
            // to fromWire(), which keeps the rules for sentinels in one place.
            QCborArray array;
            for (const QVariant &v : args.toList())
                array.append(toWire(v));
            return fromWire(QCborValue(QCborTag(SentinelTag), array));
        }
        throw invalid(QStringLiteral("A value of an unknown type came over the network"));
    }
    case QCborStreamReader::SimpleType: {
        const QCborSimpleType type = r.toSimpleType();
        // CBOR's undefined and the unassigned simple values are refused here; the three that
        // remain map to false, true and null.
        if (type != QCborSimpleType::False && type != QCborSimpleType::True && type != QCborSimpleType::Null)
            throw invalid(QStringLiteral("A value of an unknown type came over the network"));
        advance(r);
        if (type == QCborSimpleType::Null)
            return QVariant::fromValue(nullptr);
        return QVariant(type == QCborSimpleType::True);
    }
    case QCborStreamReader::Float16: {
        // Half, single and double precision all end as double, which holds each narrower value
        // exactly.
        const double d = double(r.toFloat16());
        advance(r);
        return QVariant(d);
    }
    case QCborStreamReader::Float: {
        const double d = double(r.toFloat());
        advance(r);
        return QVariant(d);
    }
    case QCborStreamReader::Double: {
        const double d = r.toDouble();
        advance(r);
        return QVariant(d);
    }
    default:
        break;
    }
    throw invalid(QStringLiteral("Malformed CBOR"));
}

} // namespace

QVariant readValue(QCborStreamReader &reader)
{
    return readValueAt(reader, 0);
}

docdb::Fields readMap(QCborStreamReader &reader)
{
    return readMapAt(reader, 0);
}

// Joins the chunks as the byte string case does. Reading up to the end of the string also moves
// the reader to the next item, so callers must not advance again.
QString readText(QCborStreamReader &r)
{
    if (!r.isString())
        throw invalid(QStringLiteral("Text was expected"));
    QString text;
    auto chunk = r.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        text += chunk.data;
        chunk = r.readString();
    }
    if (chunk.status == QCborStreamReader::Error)
        throw invalid(QStringLiteral("Malformed text"));
    return text;
}

// Tag 24 marks a byte string that itself contains encoded CBOR. The inner bytes are returned as
// they are, not parsed.
QByteArray embeddedBytes(const QCborValue &value)
{
    if (!value.isTag() || value.tag() != QCborTag(24) || !value.taggedValue().isByteArray())
        throw invalid(QStringLiteral("An embedded CBOR item was expected"));
    return value.taggedValue().toByteArray();
}

namespace {

// Whether `text` is UTF-8 that decode() takes as text, with no noncharacter in it (those, valid
// or not, are left to the generic reading).
bool plainUtf8(QByteArrayView text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    return docdb::detail::plainUtf8(p, p + text.size());
}

// Accepts ASCII digits only, with no sign or space: "07" gives 7, while "-7" and "7 " give -1. As
// no valid result is negative, callers can test for less than zero.
int digits(const char *text, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

} // namespace

// Keeps only pointers into the caller's buffer, which must outlive the reader and the views that
// rawText() returns.
MessageReader::MessageReader(QByteArrayView bytes)
    : m_at(bytes.data())
    , m_end(bytes.data() + bytes.size())
{
}

// Reads an item's first byte and the argument after it. The top three bits are the major type and
// the low five are either the argument or its size: 0x65 is text of length 5, and 0x19 0x01 0x00
// is the number 256. For floats the argument holds the raw bits. Once the reader has failed, each
// call gives major -1, which matches no type, so callers may read on and test the mark later.
MessageReader::Head MessageReader::head()
{
    Head h;
    if (m_failed || m_at == m_end) {
        m_failed = true;
        h.major = -1;
        return h;
    }
    const uchar first = uchar(*m_at++);
    h.major = first >> 5;
    h.info = first & 0x1F;
    if (h.info < 24) {
        h.argument = quint64(h.info);
        return h;
    }
    // 28 to 30 are reserved; 31 is an indefinite length (this end's encoder writes none).
    const int size = h.info == 24 ? 1 : h.info == 25 ? 2 : h.info == 26 ? 4 : h.info == 27 ? 8 : 0;
    if (size == 0 || m_end - m_at < size) {
        m_failed = true;
        h.major = -1;
        return h;
    }
    for (int i = 0; i < size; ++i)
        h.argument = (h.argument << 8) | uchar(m_at[i]);
    m_at += size;
    return h;
}

// Checks the type and the count together. Dividing the bytes left by the smallest possible item
// avoids multiplying a count from the input, which could overflow.
qsizetype MessageReader::length(const Head &h, int major, qsizetype minimumItemBytes)
{
    // A count the bytes left cannot hold fails here, before anything is reserved for it.
    if (m_failed || h.major != major || h.argument > quint64((m_end - m_at) / minimumItemBytes)) {
        m_failed = true;
        return 0;
    }
    return qsizetype(h.argument);
}

// Returns a view into the message without copying it, and moves past it. The length is compared
// with the bytes left before the pointer moves.
QByteArrayView MessageReader::bytes(const Head &h)
{
    if (m_failed || h.argument > quint64(m_end - m_at)) {
        m_failed = true;
        return {};
    }
    const QByteArrayView out(m_at, qsizetype(h.argument));
    m_at += h.argument;
    return out;
}

qsizetype MessageReader::mapLength()
{
    // An entry takes at least two bytes, one for the key and one for the value, so with 10 bytes
    // left a count above 5 fails.
    return length(head(), 5, 2);
}

qsizetype MessageReader::arrayLength()
{
    return length(head(), 4, 1);
}

// Skips both the UTF-8 check and the copy that text() makes, so the caller gets the bytes just as
// they came.
QByteArrayView MessageReader::rawText()
{
    const Head h = head();
    if (h.major != 3) {
        m_failed = true;
        return {};
    }
    return bytes(h);
}

// Takes a head that was already read, so valueAt() can look at the type first and then pass the
// same head on. integerOf() and mapBody() are split off for the same reason.
QString MessageReader::textOf(const Head &h)
{
    const QByteArrayView raw = h.major == 3 ? bytes(h) : QByteArrayView();
    if (h.major != 3 || m_failed || !plainUtf8(raw)) {
        m_failed = true;
        return {};
    }
    return QString::fromUtf8(raw);
}

QString MessageReader::text()
{
    return textOf(head());
}

qint64 MessageReader::integerOf(const Head &h)
{
    // Past the range of qint64 decode() makes a fraction of a whole number.
    if ((h.major != 0 && h.major != 1) || h.argument > quint64(std::numeric_limits<qint64>::max())) {
        m_failed = true;
        return 0;
    }
    // Major type 1 stores n for the value -1 - n: an argument of 0 is -1 and 9 is -10. The largest
    // argument allowed above gives exactly the lowest qint64.
    return h.major == 0 ? qint64(h.argument) : -qint64(h.argument) - 1;
}

qint64 MessageReader::integer()
{
    return integerOf(head());
}

QVariant MessageReader::value()
{
    return valueAt(0);
}

docdb::Fields MessageReader::map()
{
    return mapAt(0);
}

// Checks the depth itself because the outermost map does not pass through valueAt(), which makes
// the same check for nested ones.
docdb::Fields MessageReader::mapAt(int depth)
{
    if (depth > kMaxDepth) {
        fail();
        return {};
    }
    return mapBody(head(), depth);
}

docdb::Fields MessageReader::mapBody(const Head &h, int depth)
{
    const qsizetype count = length(h, 5, 2);
    docdb::Fields map;
    for (qsizetype i = 0; i < count && !m_failed; ++i) {
        QString key = text();
        QVariant item = valueAt(depth + 1);
        if (m_failed)
            break;
        const qsizetype before = map.size();
        map.append(std::move(key), std::move(item));
        // A key met twice: left to the generic reading.
        if (map.size() == before)
            fail();
    }
    // A failure drops the entries read so far. An empty result can therefore mean either an empty
    // map or a failure, and only the mark tells which.
    return m_failed ? docdb::Fields() : map;
}

// An invalid QVariant stands for failure here, while CBOR's null comes back as a QVariant holding
// nullptr. Inner failures need no handling of their own, since the mark stays set and stops the
// loops around them.
QVariant MessageReader::valueAt(int depth)
{
    if (depth > kMaxDepth) {
        fail();
        return {};
    }
    const Head h = head();
    if (m_failed)
        return {};
    switch (h.major) {
    case 0:
    case 1: {
        const qint64 n = integerOf(h);
        return m_failed ? QVariant() : QVariant(n);
    }
    case 2: {
        const QByteArrayView b = bytes(h);
        return m_failed ? QVariant() : QVariant(b.toByteArray());
    }
    case 3: {
        QString t = textOf(h);
        return m_failed ? QVariant() : QVariant(std::move(t));
    }
    case 4: {
        const qsizetype count = length(h, 4, 1);
        QVariantList list;
        // The count is already limited by the bytes left, so a false length in the message cannot
        // ask for a huge list.
        list.reserve(count);
        for (qsizetype i = 0; i < count && !m_failed; ++i)
            list.append(valueAt(depth + 1));
        return m_failed ? QVariant() : QVariant(list);
    }
    case 5: {
        const docdb::Fields m = mapBody(h, depth);
        return m_failed ? QVariant() : m.toValue();
    }
    // Only the tags that toWire() writes are read here. A time given as seconds under tag 1 fails
    // and is left to the generic reading.
    case 6:
        if (h.argument == 0)
            return timestamp();
        if (h.argument == SentinelTag)
            return sentinel(depth);
        break;
    case 7:
        switch (h.info) {
        case 20:
            return QVariant(false);
        case 21:
            return QVariant(true);
        case 22:
            return QVariant::fromValue(nullptr);
        case 25: {
            // The argument's low 16 bits are the half float itself: 0x3C00 is 1.0. The two wider
            // cases do the same with 32 and 64 bits.
            const auto half = std::bit_cast<qfloat16>(quint16(h.argument));
            return QVariant(double(float(half)));
        }
        case 26:
            return QVariant(double(std::bit_cast<float>(quint32(h.argument))));
        case 27:
            return QVariant(std::bit_cast<double>(h.argument));
        default:
            break;
        }
        break;
    default:
        break;
    }
    fail();
    return {};
}

// A timestamp as toWire() writes it: "YYYY-MM-DDTHH:MM:SS.mmmZ". decode() reads it into the
// same instant in UTC; any other form is left to it.
QVariant MessageReader::timestamp()
{
    const Head h = head();
    // The length test comes first because the checks below index the text up to position 23.
    if (h.major != 3 || h.argument != 24) {
        fail();
        return {};
    }
    // No UTF-8 check is needed: the seven separators and the 17 digits tested below account for
    // all 24 bytes, and all of them are ASCII.
    const QByteArrayView t = bytes(h);
    if (m_failed)
        return {};
    const char *c = t.data();
    if (c[4] != '-' || c[7] != '-' || c[10] != 'T' || c[13] != ':' || c[16] != ':' || c[19] != '.' || c[23] != 'Z') {
        fail();
        return {};
    }
    const int year = digits(c, 4), month = digits(c + 5, 2), day = digits(c + 8, 2);
    const int hour = digits(c + 11, 2), minute = digits(c + 14, 2), second = digits(c + 17, 2);
    const int ms = digits(c + 20, 3);
    // Digits alone are not enough: "2023-02-30" passes digits() but is no date, and QTime refuses
    // hour 24. The test for a year below 1 covers both a failed parse and year 0000.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0
        || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, ms)) {
        fail();
        return {};
    }
    return QVariant(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC));
}

// A write sentinel: ["<kind>", operand?].
QVariant MessageReader::sentinel(int depth)
{
    const qsizetype count = arrayLength();
    if (count < 1 || count > 2)
        fail();
    // Needs no check of its own after a wrong count, since a failed reader gives back empty text
    // without reading on.
    const QString name = text();
    const QVariant operand = count == 2 ? valueAt(depth + 1) : QVariant();
    if (m_failed)
        return {};
    // sentinelOf() throws on an unknown name or a wrong operand, while MessageReader reports
    // through its mark, so the exception is turned into a failure here.
    try {
        return sentinelOf(name, operand);
    } catch (const BackendError &) {
        fail();
        return {};
    }
}

QCborMap errorToWire(const BackendError &error)
{
    return QCborMap{{QStringLiteral("code"), error.code()}, {QStringLiteral("message"), error.message()}};
}

// Missing or non-text fields read as empty text, so a malformed error still becomes a
// BackendError, with the code "internal".
BackendError errorFromWire(const QCborValue &value)
{
    const QString code = value[QLatin1String("code")].toString();
    return BackendError(code.isEmpty() ? QStringLiteral("internal") : code, value[QLatin1String("message")].toString());
}

// Times go as plain integers of milliseconds since 1970, not as CBOR timestamps; userFromWire()
// relies on that.
QCborMap userToWire(const AuthUser &u)
{
    QCborArray providers;
    for (const QString &p : u.providers)
        providers.append(p);
    return QCborMap{{QStringLiteral("uid"), u.uid},
                    {QStringLiteral("email"), u.email},
                    {QStringLiteral("emailVerified"), u.emailVerified},
                    {QStringLiteral("displayName"), u.displayName},
                    {QStringLiteral("photoURL"), u.photoURL},
                    {QStringLiteral("providers"), providers},
                    {QStringLiteral("creationTime"), u.creationTime.toMSecsSinceEpoch()},
                    {QStringLiteral("lastSignInTime"), u.lastSignInTime.toMSecsSinceEpoch()},
                    {QStringLiteral("superAdmin"), u.superAdmin}};
}

// Tolerant of missing fields: text becomes empty, flags false and times the start of 1970. Only
// the uid is required, because a user without one cannot be told from an empty answer.
AuthUser userFromWire(const QCborValue &v)
{
    AuthUser u;
    u.uid = v[QLatin1String("uid")].toString();
    u.email = v[QLatin1String("email")].toString();
    u.emailVerified = v[QLatin1String("emailVerified")].toBool();
    u.displayName = v[QLatin1String("displayName")].toString();
    u.photoURL = v[QLatin1String("photoURL")].toString();
    for (const QCborValue &p : v[QLatin1String("providers")].toArray())
        u.providers.append(p.toString());
    u.creationTime = QDateTime::fromMSecsSinceEpoch(v[QLatin1String("creationTime")].toInteger(), Qt::UTC);
    u.lastSignInTime = QDateTime::fromMSecsSinceEpoch(v[QLatin1String("lastSignInTime")].toInteger(), Qt::UTC);
    u.superAdmin = v[QLatin1String("superAdmin")].toBool();
    if (u.uid.isEmpty())
        throw BackendError(QStringLiteral("internal"), QStringLiteral("The server answered without a user"));
    return u;
}

QCborMap metadataToWire(const StorageMetadata &m)
{
    QCborArray tokens;
    for (const QString &t : m.downloadTokens)
        tokens.append(t);
    return QCborMap{{QStringLiteral("bucket"), m.bucket},
                    {QStringLiteral("fullPath"), m.fullPath},
                    {QStringLiteral("contentType"), m.contentType},
                    {QStringLiteral("size"), m.size},
                    {QStringLiteral("md5Hash"), m.md5Hash},
                    {QStringLiteral("timeCreated"), m.timeCreated.toMSecsSinceEpoch()},
                    {QStringLiteral("updated"), m.updated.toMSecsSinceEpoch()},
                    {QStringLiteral("downloadTokens"), tokens},
                    {QStringLiteral("customMetadata"), toWire(m.customMetadata)}};
}

// Missing fields take default values as in userFromWire(), but nothing is required here.
StorageMetadata metadataFromWire(const QCborValue &v)
{
    StorageMetadata m;
    m.bucket = v[QLatin1String("bucket")].toString();
    m.fullPath = v[QLatin1String("fullPath")].toString();
    m.contentType = v[QLatin1String("contentType")].toString();
    m.size = v[QLatin1String("size")].toInteger();
    m.md5Hash = v[QLatin1String("md5Hash")].toString();
    m.timeCreated = QDateTime::fromMSecsSinceEpoch(v[QLatin1String("timeCreated")].toInteger(), Qt::UTC);
    m.updated = QDateTime::fromMSecsSinceEpoch(v[QLatin1String("updated")].toInteger(), Qt::UTC);
    for (const QCborValue &t : v[QLatin1String("downloadTokens")].toArray())
        m.downloadTokens.append(t.toString());
    // mapFromWire() throws on anything but a map, so absent custom metadata is skipped and leaves
    // the field as it was created.
    if (v[QLatin1String("customMetadata")].isMap())
        m.customMetadata = mapFromWire(v[QLatin1String("customMetadata")]);
    return m;
}

QByteArray encode(const QCborMap &message)
{
    return message.toCborValue().toCbor();
}

// Bad bytes and a top-level item that is not a map both give nullopt instead of an exception, so
// the caller must test the result before using it.
std::optional<QCborMap> decode(const QByteArray &bytes)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    return value.toMap();
}

// An absent key yields an undefined value, which fails the type test too, so a missing field and
// one of the wrong type get the same error.
QString requireText(const QCborMap &map, QLatin1String key)
{
    const QCborValue v = map.value(key);
    if (!v.isString())
        throw invalid(QStringLiteral("\"%1\" must be text").arg(key));
    return v.toString();
}

QString optionalText(const QCborMap &map, QLatin1String key)
{
    const QCborValue v = map.value(key);
    // Absent and null both count as not given and return an empty string. A value of another type
    // is still an error, so a number is not silently ignored.
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw invalid(QStringLiteral("\"%1\" must be text").arg(key));
    return v.toString();
}

qint64 requireInteger(const QCborMap &map, QLatin1String key)
{
    const QCborValue v = map.value(key);
    // A double is refused even when it has no fraction: 5 passes, 5.0 sent as a float does not.
    if (!v.isInteger())
        throw invalid(QStringLiteral("\"%1\" must be a whole number").arg(key));
    return v.toInteger();
}

// Checks only the outer type; the entries inside are left for the caller to check, as with
// requireArray().
QCborMap requireMap(const QCborMap &map, QLatin1String key)
{
    const QCborValue v = map.value(key);
    if (!v.isMap())
        throw invalid(QStringLiteral("\"%1\" must be a map").arg(key));
    return v.toMap();
}

QCborArray requireArray(const QCborMap &map, QLatin1String key)
{
    const QCborValue v = map.value(key);
    if (!v.isArray())
        throw invalid(QStringLiteral("\"%1\" must be an array").arg(key));
    return v.toArray();
}

} // namespace vindral::remote
