#pragma once
// The team server's wire protocol (docs/PROTOCOL.md): one WebSocket per client, binary messages,
// each a CBOR map. This file holds what both ends share: the version, the message keys, and the
// conversions between the backend's values and CBOR that keep every type of a document apart
// (null and a missing key, whole numbers and fractions, bytes, timestamps, nested maps and
// arrays, write sentinels).

#include "backend/BackendError.h"
#include "backend/auth/AuthUser.h"
#include "backend/docdb/Fields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QVariant>

#include <optional>

class QCborStreamReader;

namespace vindral {
struct StorageMetadata;
}

namespace vindral::remote {

// Raised whenever a message changes meaning; a client and a server of different versions refuse
// each other with "protocol-version".
inline constexpr qint64 ProtocolVersion = 2;
// The path of the WebSocket on the server.
inline constexpr const char *SocketPath = "/v1/socket";
// CBOR tag of a write sentinel: ["<kind>", operand?] (the tag of a typed object with
// constructor arguments).
inline constexpr quint64 SentinelTag = 27;

// The WebSocket close code of a server that is stopping (its in-flight requests answered): the
// client opens a connection again at once, to the next of its addresses when it has several.
inline constexpr int ServerStoppingCloseCode = 4001;

// The error code of a client or server of another protocol version.
inline const QString ProtocolVersionError = QStringLiteral("protocol-version");

// A value of a document (or of a function's data) as CBOR. Throws BackendError
// "invalid-argument" for a value the backend cannot hold (a date without time, an invalid
// timestamp, an unsigned number past the largest whole number, an unknown type).
QCborValue toWire(const QVariant &value);
QCborMap toWire(const docdb::Fields &map);
// The same for a map of values a caller still holds as Qt's map.
inline QCborMap toWire(const QVariantMap &map)
{
    return toWire(docdb::Fields(map));
}
// Back from CBOR: whole numbers as qint64, fractions as double, null as QVariant(nullptr),
// timestamps as UTC QDateTime. Throws "invalid-argument" for anything else (undefined, simple
// values, unknown tags, maps with keys that are not text).
QVariant fromWire(const QCborValue &value);
docdb::Fields mapFromWire(const QCborValue &value);

// The same reading, straight from encoded CBOR (the documents of an answer or a push come as an
// embedded item, tag 24, and are read without an intermediate tree). Each reads one item and
// moves past it; throws "invalid-argument" for malformed input.
QVariant readValue(QCborStreamReader &reader);
docdb::Fields readMap(QCborStreamReader &reader);
QString readText(QCborStreamReader &reader);
// The bytes of an embedded CBOR item (tag 24); throws "invalid-argument" for anything else.
QByteArray embeddedBytes(const QCborValue &value);

// Reads a message straight from its bytes, for the requests the server takes most often (a
// commit), without the tree decode() builds. Each read gives what decode() and then fromWire()
// (or QCborValue's own accessors) give for the same item, or fails: it takes only what this
// end's encoder writes (definite lengths, text keys met once, the types toWire() makes,
// timestamps as UTC text with milliseconds) and fails on anything else, well-formed or not. The
// caller then reads the message the generic way, whose result or error stands. Once failed,
// every later read fails too and gives an empty value.
class MessageReader
{
public:
    explicit MessageReader(QByteArrayView bytes);

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_at == m_end; }
    void fail() { m_failed = true; }

    // The number of entries of a map, of elements of an array.
    qsizetype mapLength();
    qsizetype arrayLength();
    // A text string's UTF-8 bytes as they are (for comparing against a known key or value).
    QByteArrayView rawText();
    QString text();
    qint64 integer();
    // A document value as fromWire() makes it, and a map of them as mapFromWire() does.
    QVariant value();
    docdb::Fields map();

private:
    struct Head
    {
        int major = 0;
        int info = 0;
        quint64 argument = 0;
    };
    Head head();
    qsizetype length(const Head &head, int major, qsizetype minimumItemBytes);
    QByteArrayView bytes(const Head &head);
    QString textOf(const Head &head);
    qint64 integerOf(const Head &head);
    QVariant valueAt(int depth);
    docdb::Fields mapAt(int depth);
    docdb::Fields mapBody(const Head &head, int depth);
    QVariant timestamp();
    QVariant sentinel(int depth);

    const char *m_at;
    const char *m_end;
    bool m_failed = false;
};

// Errors: {"code": text, "message": text}.
QCborMap errorToWire(const BackendError &error);
BackendError errorFromWire(const QCborValue &value);

// Accounts and stored objects.
QCborMap userToWire(const AuthUser &user);
AuthUser userFromWire(const QCborValue &value);
QCborMap metadataToWire(const StorageMetadata &metadata);
StorageMetadata metadataFromWire(const QCborValue &value);

// A whole message to send, and one received (none when it is not a CBOR map).
QByteArray encode(const QCborMap &message);
std::optional<QCborMap> decode(const QByteArray &bytes);

// Reading arguments that came over the network: each throws "invalid-argument" naming the key
// when it is missing or of another type.
QString requireText(const QCborMap &map, QLatin1String key);
QString optionalText(const QCborMap &map, QLatin1String key);
qint64 requireInteger(const QCborMap &map, QLatin1String key);
QCborMap requireMap(const QCborMap &map, QLatin1String key);
QCborArray requireArray(const QCborMap &map, QLatin1String key);

} // namespace vindral::remote
