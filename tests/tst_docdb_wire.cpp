// A commit request read straight from its bytes (wire::commitFromMessage) against the generic
// reading the team server uses for every other message (remote::decode, then
// wire::commitFromWire): for every message the fast reading takes, both give the same id, the
// same batch and the same writes, value for value and type for type; what it does not take
// (malformed, or well-formed in a way it does not expect) it declines, and the generic reading
// decides. Damaged copies of the same messages (cut short, one byte changed) hold to that too.

#include "backend/BackendError.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/FieldValue.h"
#include "backend/docdb/Wire.h"
#include "backend/remote/Protocol.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QDateTime>
#include <QFloat16>
#include <QTest>

#include <cstring>
#include <limits>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// `id` is any CBOR value, so that a row can send one of the wrong type, such as the text "7" or
// the double 7.0. The arguments are put in last. Some rows rely on that when they append bytes to
// the message or patch its last container.
QByteArray request(const QCborMap &args, const QCborValue &id = 7, const QString &op = QStringLiteral("commit"))
{
    return remote::encode(
        {{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), id}, {QStringLiteral("op"), op}, {QStringLiteral("a"), args}});
}

// An array of these elements (a braced QCborArray of one array would copy that array instead).
QCborArray items(std::initializer_list<QCborValue> elements)
{
    QCborArray out;
    for (const QCborValue &e : elements)
        out.append(e);
    return out;
}

QCborMap writes(const QCborArray &w)
{
    return {{QStringLiteral("w"), w}};
}

QByteArray setWith(const QCborMap &data)
{
    return request(writes(items({QCborArray{QStringLiteral("set"), QStringLiteral("obras/o1"), data}})));
}

// A one-write commit whose document holds `raw` (encoded CBOR, written as it is) under "v".
QByteArray setWithRaw(const QByteArray &raw)
{
    // The marker goes in as a byte string, found again by its encoding: 9 bytes long, so head 0x40
    // + 9 = 0x49 and then the text. This holds while the marker is under 24 bytes, where the
    // length still fits in the head. Swapping in `raw` of another length leaves the rest valid,
    // since CBOR arrays and maps count their elements and not their bytes.
    const QByteArray marker = QByteArrayLiteral("@@value@@");
    QByteArray message = setWith({{QStringLiteral("v"), marker}});
    const QByteArray encodedMarker = char(0x40 + marker.size()) + marker;
    const qsizetype at = message.indexOf(encodedMarker);
    Q_ASSERT(at > 0);
    return message.replace(at, encodedMarker.size(), raw);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Two values are the same when they are of the same type and hold the same value (doubles bit
// for bit, timestamps to the millisecond and in the same zone).
bool same(const QVariant &a, const QVariant &b)
{
    // The type is compared first because QVariant's own comparison converts between number types:
    // a whole 3 and a double 3.0 would pass as equal, though they are different values to a
    // document.
    if (a.metaType() != b.metaType())
        return false;
    // A write sentinel (an increment, an array union and so on) is the same when its kind and its
    // operand are. The operand goes through same() again, so increments by 2 and by 2.0 differ.
    if (const FieldValue *x = FieldValue::from(a)) {
        const FieldValue *y = FieldValue::from(b);
        return y && x->kind() == y->kind() && same(x->operand(), y->operand());
    }
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // With equal key lists, the lookup by key below finds a value for each entry. Without this
        // check a missing key would show up as an invalid QVariant, or not at all if `b` had more
        // keys than `a`.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x.at(i), y.at(i)))
                return false;
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Bytes are compared because == is wrong here in both directions: it calls 0.0 and -0.0
        // equal, and a NaN unequal to itself. Both values are in everyType().
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        // QDateTime's == compares instants, so 08:00 UTC and 10:00 at +02:00 would be equal. The
        // time spec and the offset are compared as well, to catch a reading that keeps the instant
        // but changes the zone.
        return x.timeSpec() == y.timeSpec() && x.offsetFromUtc() == y.offsetFromUtc()
               && x.toMSecsSinceEpoch() == y.toMSecsSinceEpoch();
    }
    default:
        return a == b;
    }
}

// The generic reading of a message as the team server does it for a commit: none when the
// message is no commit request, else its id and arguments (or the error they are answered with).
struct Generic
{
    // Once a Generic exists, either `request` or `error` is set, never both: the error is stored
    // where reading the arguments throws, before `request` gets a value.
    qint64 id = 0;
    std::optional<wire::CommitRequest> request;
    std::optional<BackendError> error;
};
std::optional<Generic> readGenerically(const QByteArray &message)
{
    // These conditions decide whether the message is a commit request at all. An id of 7.0 fails
    // here, as isInteger() looks at the type of the value and not at whether it is whole.
    const std::optional<QCborMap> map = remote::decode(message);
    if (!map || map->value(QLatin1String("t")).toString() != QLatin1String("req") || !map->value(QLatin1String("id")).isInteger()
        || map->value(QLatin1String("op")).toString() != QLatin1String("commit"))
        return std::nullopt;
    Generic out;
    out.id = map->value(QLatin1String("id")).toInteger();
    try {
        // toMap() gives an empty map when "a" is absent or of another type, so such messages still
        // reach commitFromWire, which then decides on a map with no "w". A BackendError is kept as
        // the answer; any other exception is left to fail the test.
        out.request = wire::commitFromWire(map->value(QLatin1String("a")).toMap());
    } catch (const BackendError &e) {
        out.error = e;
    }
    return out;
}

// Empty when the fast reading of `message` (if it took it) agrees with the generic one; else
// what differs.
QString disagreement(const QByteArray &message)
{
    // Declining is never a disagreement, so this check alone would pass a fast reading that
    // declines everything. The `taken` column of commitMessages() is what pins down which messages
    // it has to take.
    const std::optional<wire::CommitMessage> fast = wire::commitFromMessage(message);
    if (!fast)
        return {};
    const std::optional<Generic> generic = readGenerically(message);
    if (!generic)
        return QStringLiteral("taken, but no commit request to the generic reading");
    // The fast reading may not be more lenient: a message it takes has to be one the generic
    // reading accepts too, or a commit would pass on one path and be refused on the other.
    if (generic->error)
        return QStringLiteral("taken, but refused by the generic reading: ") + generic->error->message();
    if (fast->id != generic->id)
        return QStringLiteral("another id");
    if (fast->request.batch != generic->request->batch)
        return QStringLiteral("another batch");
    const std::vector<WriteOp> &a = fast->request.ops, &b = generic->request->ops;
    if (a.size() != b.size())
        return QStringLiteral("another number of writes");
    // The writes are compared by position, because their order in the batch is part of the
    // request. Equal sizes were checked above, so b[i] exists.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].collectionPath != b[i].collectionPath || a[i].id != b[i].id)
            return QStringLiteral("write %1 differs in kind or path").arg(i);
        if (!same(a[i].data.toValue(), b[i].data.toValue()))
            return QStringLiteral("write %1 differs in its data").arg(i);
    }
    return {};
}

QCborMap everyType()
{
    // Values at the edges of each type. 3.0 has to stay a double and not become a whole number;
    // the empty text is used as a key as well as a value; the dates run from year 1 to the last
    // millisecond of 9999. The byte string is given its length, since its first byte is zero and
    // would otherwise end it.
    return {
        {QStringLiteral("texto"), QStringLiteral("Rua das Acácias, nº 12 — 🏗")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("chave ção"), 1},
        {QStringLiteral("zero"), 0},
        {QStringLiteral("pequeno"), 23},
        {QStringLiteral("byte"), 255},
        {QStringLiteral("grande"), qint64(1) << 40},
        {QStringLiteral("maximo"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("negativo"), -1},
        {QStringLiteral("negativo2"), -25},
        {QStringLiteral("minimo"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("fracao"), 1250000.75},
        {QStringLiteral("zeroNegativo"), -0.0},
        {QStringLiteral("inteiroDouble"), 3.0},
        {QStringLiteral("infinito"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN()},
        {QStringLiteral("sim"), true},
        {QStringLiteral("nao"), false},
        {QStringLiteral("nulo"), QCborValue(nullptr)},
        {QStringLiteral("bytes"), QByteArray("\x00\xff\x10", 3)},
        {QStringLiteral("semBytes"), QByteArray()},
        {QStringLiteral("data"), QCborValue(QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC))},
        {QStringLiteral("dataMs"), QCborValue(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC))},
        {QStringLiteral("dataAntiga"), QCborValue(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC))},
        {QStringLiteral("dataFinal"), QCborValue(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC))},
        {QStringLiteral("mapa"), QCborMap{{QStringLiteral("cor"), QStringLiteral("#0056d2")},
                                          {QStringLiteral("dentro"), QCborMap{{QStringLiteral("lista"), QCborArray{1, 2.5, QStringLiteral("x")}}}}}},
        {QStringLiteral("mapaVazio"), QCborMap()},
        {QStringLiteral("lista"), QCborArray{QStringLiteral("a"), 1, QCborValue(nullptr), QCborArray{QCborMap{{QStringLiteral("k"), false}}}}},
        {QStringLiteral("listaVazia"), QCborArray()},
    };
}

// Builds the tagged array a sentinel travels as: sentinel("delete") gives ["delete"] and
// sentinel("increment", 2) gives ["increment", 2]. An undefined operand stands for no operand, so
// a null could still be passed as a real one.
QCborValue sentinel(const char *name, const QCborValue &operand = QCborValue())
{
    QCborArray args{QString::fromLatin1(name)};
    if (!operand.isUndefined())
        args.append(operand);
    return QCborValue(QCborTag(remote::SentinelTag), args);
}

// A message written by hand with QCborStreamWriter.
template<typename Write>
QByteArray written(Write write)
{
    // `write` has to emit one complete item with its containers closed, because the callers place
    // the bytes where a single value is expected.
    QByteArray out;
    QCborStreamWriter w(&out);
    write(w);
    return out;
}

// A text under a tag, as a value of a message.
QByteArray tagged(quint64 tag, const char *text)
{
    // The text is written unchecked, which lets a row carry a timestamp that no QDateTime could
    // hold, such as 30 February.
    return written([&](QCborStreamWriter &w) {
        w.append(QCborTag(tag));
        w.append(QLatin1StringView(text));
    });
}

} // namespace

// Qt Test calls each slot once for every row its `_data` slot adds. The table of commit messages
// serves two tests, first whole and then damaged; the other two tests cover documents on their way
// out of the store and back into the stored form.
class TestDocdbWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `taken` tells whether the fast reading must return a request or must decline. A declined
    // message is not necessarily an invalid one: the last group of rows is well-formed.
    void commitMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("taken");

        const QCborMap project{{QStringLiteral("nome"), QStringLiteral("Obra 1")}, {QStringLiteral("progresso"), 40}};
        // Several rows below patch the encoding of `one` by its bytes and expect the array head
        // 0x81, that is, exactly one write. A second write here would make their replace() find
        // nothing and leave the message intact.
        const QCborArray one = items({QCborArray{QStringLiteral("set"), QStringLiteral("obras/o1"), project}});

        // Taken: what clients send.
        QTest::newRow("every type of value") << setWith(everyType()) << true;
        // Paths alternate collection and document, so a document's path has an even number of
        // segments: two for "obras/o1", four for "obras/o1/diarios/d1". The delete has no third
        // element, and the update has a dotted key.
        QTest::newRow("each kind of write")
            << request(writes(items({QCborArray{QStringLiteral("set"), QStringLiteral("obras/o1"), project},
                               QCborArray{QStringLiteral("merge"), QStringLiteral("obras/o1/diarios/d1"), project},
                               QCborArray{QStringLiteral("update"), QStringLiteral("obras/o2"),
                                          QCborMap{{QStringLiteral("config.cor"), QStringLiteral("azul")}}},
                               QCborArray{QStringLiteral("delete"), QStringLiteral("obras/o3")}})))
            << true;
        QTest::newRow("write sentinels")
            << request(writes(items({QCborArray{
                   QStringLiteral("update"), QStringLiteral("obras/o1"),
                   QCborMap{{QStringLiteral("quando"), sentinel("serverTimestamp")},
                            {QStringLiteral("n"), sentinel("increment", 2)},
                            {QStringLiteral("x"), sentinel("increment", 0.5)},
                            {QStringLiteral("membros"), sentinel("arrayUnion", QCborArray{QStringLiteral("a@b.com"), 3})},
                            {QStringLiteral("fora"), sentinel("arrayRemove", QCborArray{})},
                            {QStringLiteral("velho"), sentinel("delete")},
                            {QStringLiteral("dentro"), QCborMap{{QStringLiteral("n"), sentinel("increment", -1)}}}}}})))
            << true;
        // "c" and "m" belong together: rows further down show that either one without the other is
        // declined.
        QTest::newRow("with the client's batch")
            << request({{QStringLiteral("w"), one}, {QStringLiteral("c"), QStringLiteral("copia-1")}, {QStringLiteral("m"), 12}})
            << true;
        // The batch's values are checked after the reading, the same for both.
        QTest::newRow("batch number zero")
            << request({{QStringLiteral("w"), one}, {QStringLiteral("c"), QString()}, {QStringLiteral("m"), 0}}) << true;
        // An empty list of writes is taken, while a message without the "w" key is declined below.
        QTest::newRow("no writes") << request(writes(QCborArray())) << true;
        QTest::newRow("negative id") << request(writes(one), -3) << true;
        // Here the arguments come before the keys that tell what the message is, so the reading
        // cannot count on having seen "t" and "op" when it meets "a".
        QTest::newRow("keys in another order")
            << remote::encode({{QStringLiteral("a"), writes(one)}, {QStringLiteral("op"), QStringLiteral("commit")},
                               {QStringLiteral("id"), 9}, {QStringLiteral("t"), QStringLiteral("req")}})
            << true;
        QTest::newRow("half and single precision")
            << setWithRaw(written([](QCborStreamWriter &w) {
                   // The two narrower widths have to be widened to double the same way by both
                   // readings. The single-precision 0.1f becomes about 0.10000000149, not 0.1, and
                   // same() would notice the difference, as it would a NaN with other bits.
                   w.startArray(3);
                   w.append(qfloat16(1.5f));
                   w.append(0.1f);
                   w.append(std::numeric_limits<float>::quiet_NaN());
                   w.endArray();
               }))
            << true;
        // The number 5 with an eight-byte argument, where the single byte 05 would do. CBOR allows
        // the longer form, so it is taken.
        QTest::newRow("a number in more bytes than it needs") << setWithRaw(hex("1b0000000000000005")) << true;
        QCborArray many;
        for (int i = 0; i < 500; ++i)
            many.append(QCborArray{QStringLiteral("set"), QStringLiteral("obras/o%1").arg(i), project});
        QTest::newRow("500 writes") << request(writes(many)) << true;

        // Declined, for the generic reading to decide: malformed...
        QTest::newRow("empty") << QByteArray() << false;
        // An empty map is the single byte a0; 80 in its place is an empty array.
        QTest::newRow("not a map") << remote::encode(QCborMap()).replace(0, 1, "\x80") << false;
        QTest::newRow("cut short") << request(writes(one)).chopped(1) << false;
        QTest::newRow("cut in the middle") << request(writes(one)).left(20) << false;
        // The added zero byte is itself a valid CBOR item (the number 0), so this fails only if
        // the reading checks that the message ends where its map does.
        QTest::newRow("bytes after the map") << request(writes(one)) + '\0' << false;
        QTest::newRow("another request") << request(writes(one), 7, QStringLiteral("tx.commit")) << false;
        QTest::newRow("another message")
            << remote::encode({{QStringLiteral("t"), QStringLiteral("hello")}, {QStringLiteral("id"), 1},
                               {QStringLiteral("op"), QStringLiteral("commit")}, {QStringLiteral("a"), writes(one)}})
            << false;
        QTest::newRow("id as text") << request(writes(one), QStringLiteral("7")) << false;
        QTest::newRow("id as a fraction") << request(writes(one), 7.0) << false;
        // The id is 1 so that its encoding is known: 62 "id" 01. The 01 is replaced by 1b and
        // eight ff bytes, which is 2^64 - 1 and does not fit in a qint64. The lengths 4 and 12 are
        // given explicitly for the raw bytes.
        QTest::newRow("id past the largest whole number")
            << request(writes(one), 1).replace(QByteArray("\x62id\x01", 4), QByteArray("\x62id\x1b\xff\xff\xff\xff\xff\xff\xff\xff", 12))
            << false;
        QTest::newRow("no arguments")
            << remote::encode({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 1}, {QStringLiteral("op"), QStringLiteral("commit")}})
            << false;
        QTest::newRow("arguments not a map")
            << remote::encode({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 1},
                               {QStringLiteral("op"), QStringLiteral("commit")}, {QStringLiteral("a"), one}})
            << false;
        QTest::newRow("no writes key") << request({{QStringLiteral("c"), QStringLiteral("x")}, {QStringLiteral("m"), 1}}) << false;
        QTest::newRow("writes not an array") << request({{QStringLiteral("w"), project}}) << false;
        QTest::newRow("a write not an array") << request(writes(items({QStringLiteral("set")}))) << false;
        QTest::newRow("unknown kind of write")
            << request(writes(items({QCborArray{QStringLiteral("upsert"), QStringLiteral("obras/o1"), project}}))) << false;
        QTest::newRow("path not text") << request(writes(items({QCborArray{QStringLiteral("set"), 5, project}}))) << false;
        QTest::newRow("path of a collection")
            << request(writes(items({QCborArray{QStringLiteral("set"), QStringLiteral("obras"), project}}))) << false;
        // This path splits into four segments ("obras", "", "o1", "x"), so the even count of a
        // document path is met and the empty segment alone is what rules it out.
        QTest::newRow("path with an empty segment")
            << request(writes(items({QCborArray{QStringLiteral("set"), QStringLiteral("obras//o1/x"), project}}))) << false;
        QTest::newRow("set without data") << request(writes(items({QCborArray{QStringLiteral("set"), QStringLiteral("obras/o1")}}))) << false;
        QTest::newRow("data not a map")
            << request(writes(items({QCborArray{QStringLiteral("set"), QStringLiteral("obras/o1"), QCborArray{}}}))) << false;
        QTest::newRow("delete with data")
            << request(writes(items({QCborArray{QStringLiteral("delete"), QStringLiteral("obras/o1"), project}}))) << false;
        QTest::newRow("set with more")
            << request(writes(items({QCborArray{QStringLiteral("set"), QStringLiteral("obras/o1"), project, 1}}))) << false;
        QTest::newRow("client without batch number") << request({{QStringLiteral("w"), one}, {QStringLiteral("c"), QStringLiteral("x")}}) << false;
        QTest::newRow("batch number without client") << request({{QStringLiteral("w"), one}, {QStringLiteral("m"), 1}}) << false;
        QTest::newRow("client as a number")
            << request({{QStringLiteral("w"), one}, {QStringLiteral("c"), 1}, {QStringLiteral("m"), 1}}) << false;
        QTest::newRow("batch number as text")
            << request({{QStringLiteral("w"), one}, {QStringLiteral("c"), QStringLiteral("x")}, {QStringLiteral("m"), QStringLiteral("1")}})
            << false;
        QTest::newRow("undefined") << setWithRaw(hex("f7")) << false;
        QTest::newRow("another simple value") << setWithRaw(hex("f0")) << false;
        // f8 14 names simple value 20, which is false, in the two-byte form. CBOR reserves that
        // form for values from 32 up, so this must not be read as a false.
        QTest::newRow("a simple value in two bytes") << setWithRaw(hex("f814")) << false;
        QTest::newRow("a key that is no text")
            << setWithRaw(written([](QCborStreamWriter &w) {
                   w.startMap(1);
                   w.append(qint64(1));
                   w.append(qint64(2));
                   w.endMap();
               }))
            << false;
        // The bytes are {"a": 1, "a": 2}. Taking it would mean choosing one of the two values, and
        // the choice could differ from the generic reading's.
        QTest::newRow("a key twice in a document") << setWithRaw(hex("a2616101616102")) << false;
        // The message is a map of four entries, head a4. Making it a5 and appending 61 74 07 adds
        // a fifth entry, "t": 7, after the real "t".
        QTest::newRow("a key twice in the message")
            << request(writes(one)).replace(0, 1, "\xa5").append(hex("617407")) << false;
        QTest::newRow("a whole number past the largest") << setWithRaw(hex("1bffffffffffffffff")) << false;
        // A negative number is stored as -1 minus its argument, so this is -1 - (2^64 - 1) =
        // -2^64, far below the smallest qint64, -2^63. Converting the argument without a range
        // check would wrap round to an ordinary number.
        QTest::newRow("a negative number past the smallest") << setWithRaw(hex("3bffffffffffffffff")) << false;
        QTest::newRow("reserved length") << setWithRaw(hex("1c")) << false;
        // The next rows are each a different way to break UTF-8: c3 wants a continuation byte and
        // 28 is none; c0 af is "/" in two bytes instead of one; ed a0 80 would be U+D800; f4 90 80
        // 80 would be U+110000.
        QTest::newRow("invalid UTF-8") << setWithRaw(hex("62c328")) << false;
        QTest::newRow("overlong UTF-8") << setWithRaw(hex("62c0af")) << false;
        QTest::newRow("a surrogate in UTF-8") << setWithRaw(hex("63eda080")) << false;
        QTest::newRow("past U+10FFFF") << setWithRaw(hex("64f4908080")) << false;
        QTest::newRow("a key in invalid UTF-8") << setWithRaw(hex("a162c32801")) << false;
        // The head announces 2^64 - 1 elements and none follow. A count has to be checked against
        // the bytes that are left before any room is reserved for it; the same goes for the map,
        // the string and the list of writes in the next rows.
        QTest::newRow("more elements than bytes") << setWithRaw(hex("9bffffffffffffffff")) << false;
        QTest::newRow("more entries than bytes") << setWithRaw(hex("bb00000000ffffffff")) << false;
        QTest::newRow("a string longer than the message") << setWithRaw(hex("7a7fffffff61")) << false;
        // The head 81 (one write) becomes 9a 7f ff ff ff, a count of 2147483647 in four bytes, in
        // front of the same single write.
        QTest::newRow("more writes than bytes")
            << request(writes(one)).replace(QByteArray("\x61w\x81", 3), QByteArray("\x61w\x9a\x7f\xff\xff\xff", 7)) << false;
        QTest::newRow("unknown sentinel") << setWith({{QStringLiteral("v"), sentinel("multiply", 2)}}) << false;
        QTest::newRow("increment of text") << setWith({{QStringLiteral("v"), sentinel("increment", QStringLiteral("1"))}}) << false;
        QTest::newRow("array union of a number") << setWith({{QStringLiteral("v"), sentinel("arrayUnion", 1)}}) << false;
        QTest::newRow("sentinel without a name") << setWith({{QStringLiteral("v"), QCborValue(QCborTag(remote::SentinelTag), QCborArray{})}}) << false;
        QTest::newRow("sentinel not an array")
            << setWith({{QStringLiteral("v"), QCborValue(QCborTag(remote::SentinelTag), QStringLiteral("delete"))}}) << false;
        // This timestamp and the two after it have the exact length and punctuation of the usual
        // form, so nothing but a check of the values themselves can turn them down.
        QTest::newRow("a timestamp of no day") << setWithRaw(tagged(0, "2025-02-30T08:00:00.000Z")) << false;
        QTest::newRow("a timestamp at 24:00") << setWithRaw(tagged(0, "2025-02-03T24:00:00.000Z")) << false;
        QTest::newRow("a timestamp of year 0") << setWithRaw(tagged(0, "0000-01-01T00:00:00.000Z")) << false;
        QTest::newRow("a timestamp that is not text") << setWithRaw(hex("c001")) << false;
        // A hundred arrays of one element, each inside the one before, around the number 1.
        // Declining keeps the depth of the reading bounded whatever the message holds.
        QTest::newRow("nested too deep") << setWithRaw(QByteArray(100, '\x81') + '\x01') << false;

        // ... or well-formed in a way this end's encoder does not write.
        QTest::newRow("unknown argument")
            << request({{QStringLiteral("w"), one}, {QStringLiteral("x"), 1}}) << false;
        QTest::newRow("unknown key of the message")
            << remote::encode({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 1}, {QStringLiteral("op"), QStringLiteral("commit")},
                               {QStringLiteral("a"), writes(one)}, {QStringLiteral("v"), 2}})
            << false;
        // 9f opens an array without a count and ff closes it, so this is [1, 2]. The next row is a
        // text sent the same way, in the pieces "a", "b" and "b".
        QTest::newRow("an array of no length") << setWithRaw(hex("9f0102ff")) << false;
        QTest::newRow("a string in pieces") << setWithRaw(hex("7f616161626162ff")) << false;
        // The head 81 becomes 9f, and the closing ff can simply be appended because the list of
        // writes is the last thing in the message.
        QTest::newRow("writes of no length")
            << request(writes(one)).replace(QByteArray("\x61w\x81", 3), QByteArray("\x61w\x9f", 3)).append('\xff') << false;
        QTest::newRow("a timestamp with an offset") << setWithRaw(tagged(0, "2025-03-01T08:00:00.000+02:00")) << false;
        QTest::newRow("a timestamp without milliseconds") << setWithRaw(tagged(0, "2025-03-01T08:00:00Z")) << false;
        // Tag 1 over 1740817280 seconds since 1970, which is 2025-03-01 08:21:20 UTC: a valid
        // time, but not in the text form that the rows above take.
        QTest::newRow("a timestamp in seconds") << setWithRaw(hex("c11a67c2c380")) << false;
        QTest::newRow("a web address") << setWithRaw(tagged(32, "https://obra.com")) << false;
        // ef bf be is U+FFFE, which is correctly encoded UTF-8 but a code point set aside as a
        // noncharacter.
        QTest::newRow("a noncharacter") << setWithRaw(hex("63efbfbe")) << false;
        QTest::newRow("sentinel with more") << setWithRaw(written([](QCborStreamWriter &w) {
            w.append(QCborTag(remote::SentinelTag));
            w.startArray(3);
            w.append(QLatin1StringView("increment"));
            w.append(qint64(1));
            w.append(qint64(2));
            w.endArray();
        })) << false;
    }

    void commitMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, taken);
        QCOMPARE(wire::commitFromMessage(message).has_value(), taken);
        // This check has force for the rows that are taken; for a declined message disagreement()
        // returns at once.
        const QString differs = disagreement(message);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Every copy of the messages cut short, and every copy with one byte changed: whatever the
    // fast reading takes, it reads as the generic reading does.
    void damagedCommitMessages_data() { commitMessages_data(); }
    // `taken` is not fetched, because a changed byte can leave a message valid, for instance when
    // it falls inside a text. What has to hold is agreement, whichever way the fast reading
    // decides.
    void damagedCommitMessages()
    {
        QFETCH(QByteArray, message);
        // A message of n bytes gives n shortened copies and 7n changed ones, each read from its
        // start, so the work grows with the square of the size. QSKIP leaves out this row and not
        // the ones after it.
        if (message.size() > 4096)
            QSKIP("the large messages are covered whole");
        for (qsizetype cut = 0; cut < message.size(); ++cut) {
            const QString differs = disagreement(message.left(cut));
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(differs)));
        }
        for (qsizetype at = 0; at < message.size(); ++at) {
            // In a CBOR head the top three bits are the type and the low five the length or value.
            // 0x20, 0x40 and 0x80 thus change the type (61, a one-byte text, becomes 41, a
            // one-byte byte string), 0x01, 0x02 and 0x10 change the length, and 0xff flips
            // everything.
            for (const uchar change : {0x01, 0x02, 0x10, 0x20, 0x40, 0x80, 0xff}) {
                QByteArray damaged = message;
                damaged[at] = char(uchar(damaged[at]) ^ change);
                const QString differs = disagreement(damaged);
                QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("byte %1 ^ %2: %3").arg(at).arg(change).arg(differs)));
            }
        }
    }

    // Stored documents go out in the bytes QCborStreamWriter gives them, whatever they hold: every
    // kind of value, and lengths and numbers on each side of every size of head.
    void storedDocumentsGoOutAsTheStreamWriterWritesThem_data()
    {
        QTest::addColumn<QVariantMap>("document");
        QVariantMap numbers;
        // A head grows after 23, 255, 65535 and 4294967295, so the numbers come in pairs around
        // these. Negative ones are stored as -1 - n, which moves their edges by one: -24 is stored
        // as 23 and still fits in one byte, -25 as 24 and does not.
        const QList<qint64> wholes{0, 23, 24, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, -1, -24, -25, -256, -257,
                                   -65537, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        for (qsizetype i = 0; i < wholes.size(); ++i)
            numbers.insert(QStringLiteral("n%1").arg(i), wholes.at(i));
        numbers.insert(QStringLiteral("d1"), 1.5);
        numbers.insert(QStringLiteral("d2"), 0.1);
        numbers.insert(QStringLiteral("d3"), -1e300);
        QTest::newRow("numbers") << numbers;
        QVariantMap texts;
        for (int n : {0, 23, 24, 255, 256, 65535, 65536})
            texts.insert(QStringLiteral("t%1").arg(n), QString(n, QLatin1Char('a')));
        texts.insert(QStringLiteral("acentos"), QStringLiteral("Acácias, ação, 😀"));
        texts.insert(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3));
        QTest::newRow("texts and bytes") << texts;
        QVariantList many;
        // 300 elements put the array's count past 255, so its head needs a two-byte length.
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("membro%1@obra.com").arg(i);
        QTest::newRow("nested, with times and a long list")
            << QVariantMap{{QStringLiteral("data"), QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC)},
                           {QStringLiteral("quando"), QDateTime(QDate(2025, 3, 1), QTime(8, 0, 0, 250), Qt::UTC)},
                           {QStringLiteral("nulo"), QVariant::fromValue(nullptr)},
                           {QStringLiteral("sim"), true},
                           {QStringLiteral("nao"), false},
                           {QStringLiteral("config"), QVariantMap{{QStringLiteral("cor"), QStringLiteral("#0056d2")},
                                                                  {QStringLiteral("vazio"), QVariantMap()}}},
                           {QStringLiteral("membros_emails"), many}};
    }

    void storedDocumentsGoOutAsTheStreamWriterWritesThem()
    {
        QFETCH(QVariantMap, document);
        // The same stored bytes are turned into CBOR twice, once through the stream writer as the
        // reference and once by appending bytes directly. Comparing them as hex makes a failure
        // readable.
        const QByteArray stored = detail::encodeDocument(document);
        QByteArray streamed;
        {
            QCborStreamWriter w(&streamed);
            detail::writeStoredAsCbor(w, stored);
        }
        QByteArray direct;
        detail::appendStoredAsCbor(direct, stored.constData(), stored.size());
        QCOMPARE(direct.toHex(), streamed.toHex());
        // Tag 24 marks a byte string that itself holds encoded CBOR. Wrapping the reference bytes
        // in it by hand has to read back to the same fields as what storedToWire() made.
        QCOMPARE(wire::storedFromWire(wire::storedToWire(stored)), wire::storedFromWire(QCborValue(QCborTag(24), streamed)));

        // In a list of documents, the same document twice (the second one encoded once before).
        wire::DocumentsWriter docs;
        docs.add(QStringLiteral("obras/a"), stored);
        docs.addUnchanged(QStringLiteral("obras/b"));
        docs.add(QStringLiteral("obras/c"), stored);
        docs.addMissing(QStringLiteral("obras/d"));
        docs.addHidden(QStringLiteral("obras/e"));
        const std::vector<wire::WireDocument> read = wire::documentsFromWire(docs.finish());
        QCOMPARE(read.size(), size_t(5));
        QCOMPARE(read[0].path, QStringLiteral("obras/a"));
        // The document is checked through its fields here; `read[2]` below is the repeated one and
        // must equal the first, though another document entry lies between them.
        QCOMPARE(read[0].data, wire::storedFromWire(QCborValue(QCborTag(24), streamed)));
        QCOMPARE(read[1].state, wire::WireDocument::State::Unchanged);
        QCOMPARE(read[2].data, read[0].data);
        QCOMPARE(read[3].state, wire::WireDocument::State::Missing);
        QCOMPARE(read[4].state, wire::WireDocument::State::Hidden);

        // Read back in the stored form, straight from the CBOR: the bytes it was sent from.
        QByteArray transcoded;
        // The return value is the number of bytes read, so comparing it with the full size also
        // shows that nothing was left over.
        QCOMPARE(detail::storedFromCbor(streamed.constData(), streamed.size(), transcoded), streamed.size());
        QCOMPARE(transcoded.toHex(), stored.toHex());
        // finish() is called a second time on the same writer, so it has to give the whole list
        // again. In this mode an entry carries `stored` and leaves `data` empty.
        const std::vector<wire::WireDocument> asStored = wire::documentsFromWire(docs.finish(), wire::WireData::Stored);
        QCOMPARE(asStored.size(), size_t(5));
        QCOMPARE(asStored[0].stored, std::optional<QByteArray>(stored));
        QCOMPARE(asStored[2].stored, std::optional<QByteArray>(stored));
        QVERIFY(!asStored[0].data);
        QCOMPARE(asStored[1].state, wire::WireDocument::State::Unchanged);
        QCOMPARE(asStored[3].state, wire::WireDocument::State::Missing);
        QCOMPARE(asStored[4].state, wire::WireDocument::State::Hidden);
    }

    // A document sent in a form the direct reading into the stored form does not take (or any
    // form that is refused) gets what reading its fields and encoding them gives: the same bytes,
    // or the same refusal.
    void documentsReadIntoTheStoredFormAsTheirFieldsWouldBe_data()
    {
        // `direct` and `refused` are never both true. With both false, the direct reading declines
        // but the document is still accepted by way of its fields.
        QTest::addColumn<QByteArray>("map");   // the document's CBOR, in hex
        QTest::addColumn<bool>("direct");      // read straight into the stored form
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QByteArray("a2616101616202") << true << false;
        // Key "a" has its length in an extra byte (78 01), 99 is written as 18 63, and 255 takes
        // two bytes (19 00 ff). The stored form must come out as if the short heads had been used.
        QTest::newRow("longer heads than needed") << QByteArray("a2780161186361621900ff") << true << false;
        QTest::newRow("whole numbers at the edges")
            << QByteArray("a261611b7fffffffffffffff61623b7fffffffffffffff") << true << false;
        QTest::newRow("whole number out of range") << QByteArray("a161611b8000000000000000") << false << true;
        // The bytes are {"b": 2, "a": 1}. Going through the fields sorts the keys, as they land in
        // a QVariantMap; copying them straight across would keep the wrong order, so the direct
        // reading steps aside. A repeated key, in the next row, likewise ends up as one entry that
        // way.
        QTest::newRow("keys out of order") << QByteArray("a2616202616101") << false << false;
        QTest::newRow("a key twice") << QByteArray("a2616101616102") << false << false;
        QTest::newRow("a key that is not text") << QByteArray("a10101") << false << true;
        QTest::newRow("indefinite map") << QByteArray("bf616101ff") << false << false;
        QTest::newRow("indefinite text") << QByteArray("a16161 7f626162ff").replace(" ", "") << false << false;
        QTest::newRow("half-precision fraction") << QByteArray("a16161f93e00") << false << false;
        QTest::newRow("timestamp as text")
            << QByteArray("a16174c0781832303235 2d30332d30315430383a30303a30302e3235305a").replace(" ", "") << false << false;
        // Under "z" are 1740816128 whole seconds, and under "{" the double 1740816128.25, so the
        // second time is 250 ms later and its milliseconds must survive. "{" is the byte after
        // "z", which keeps the keys in order.
        QTest::newRow("timestamps in seconds and with a fraction")
            << QByteArray("a2617ac11a67c2bf00617bc1fb41d9f0afc0100000") << true << false;
        QTest::newRow("text that is not UTF-8") << QByteArray("a1616162c328") << false << true;
        QTest::newRow("a noncharacter") << QByteArray("a1616163efbfbf") << false << false;
        // The bytes are {"a": [[1]]}. An array directly inside another is refused for these
        // documents, while the commit rows take one in everyType(). An array of maps, in the next
        // row, is accepted.
        QTest::newRow("an array straight inside an array") << QByteArray("a161618181 01").replace(" ", "") << false << true;
        QTest::newRow("maps in an array") << QByteArray("a1616182a1617801a0") << true << false;
        QTest::newRow("undefined") << QByteArray("a16161f7") << false << true;
        QTest::newRow("cut short") << QByteArray("a26161016162") << false << true;
        // Forty maps, each under the key "a" of the one around it, with 1 at the centre. This is
        // deeper than the direct reading goes, yet the document is accepted through its fields.
        QByteArray deep;
        for (int i = 0; i < 40; ++i)
            deep += "a16161";
        deep += "01";
        QTest::newRow("nested 40 deep") << deep << false << false;
    }

    void documentsReadIntoTheStoredFormAsTheirFieldsWouldBe()
    {
        QFETCH(QByteArray, map);
        QFETCH(bool, direct);
        QFETCH(bool, refused);
        const QByteArray cbor = QByteArray::fromHex(map);
        QByteArray transcoded;
        // A result above zero means the direct reading took the document; it is compared with the
        // column so that a silent fall back to the slower way shows up as a failure.
        QCOMPARE(detail::storedFromCbor(cbor.constData(), cbor.size(), transcoded) > 0, direct);
        // One document, "obras/a", in a list.
        QByteArray list = QByteArray::fromHex("8182676f627261732f61");
        // The prefix opens a list of one (81) holding a pair (82) whose first half is the
        // seven-byte text "obras/a" (67 and its bytes). The document's own CBOR completes the
        // pair, and stays unaltered even when it is malformed.
        list += cbor;
        const QCborValue docs(QCborTag(24), list);
        std::optional<QByteArray> generic;
        // This is the reference: read the fields, then encode them. Either step may refuse, and
        // both count as a refusal, so `generic` stays empty in that case. The error code has to be
        // the same one the stored reading gives below.
        try {
            const std::vector<wire::WireDocument> read = wire::documentsFromWire(docs);
            QVERIFY(read.size() == 1 && read[0].data);
            generic = detail::encodeDocument(*read[0].data);
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
        }
        QCOMPARE(!generic, refused);
        try {
            const std::vector<wire::WireDocument> read = wire::documentsFromWire(docs, wire::WireData::Stored);
            // Getting here means that the stored reading did not throw, which is right just for
            // the rows that are not refused. It also guards the use of `generic` below, which has
            // a value in exactly those rows.
            QVERIFY(!refused);
            QCOMPARE(read.size(), size_t(1));
            QCOMPARE(read[0].stored->toHex(), generic->toHex());
            // For the rows read directly, the bytes made by the call at the top are compared too,
            // so the direct reading is held to the reference on its own and not just through
            // documentsFromWire().
            if (direct)
                QCOMPARE(transcoded.toHex(), generic->toHex());
        } catch (const BackendError &e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
        }
    }
};

// Runs the tests under a QCoreApplication, so they need no display. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDocdbWire)
#include "tst_docdb_wire.moc"
