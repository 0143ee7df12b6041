#pragma once
// Byte encodings of document values (internal to the document database).
//
// Stored form: a compact tagged encoding that keeps every type apart (whole number vs fraction,
// timestamp, bytes, null) and lets a field be found without decoding the whole document.
//
// Sort key: a byte string whose plain byte order is the database's value order (null < booleans <
// numbers < timestamps < strings < bytes < references < arrays < maps; whole and fractional
// numbers compared as numbers; strings by UTF-8 bytes). Two values are equal for queries exactly
// when their keys are equal, so SQLite compares and indexes keys as blobs.

#include "backend/docdb/Fields.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class QCborStreamWriter;

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vindral::docdb::detail {

// Whether [p, end) is UTF-8 that reads back as the same bytes once decoded and written again: no
// overlong form, no surrogate, nothing past U+10FFFF, no noncharacter.
bool plainUtf8(const unsigned char *p, const unsigned char *end);

// First byte of a sort key, one per type class, in type order.
enum KeyClass : unsigned char {
    KeyNull = 0x10,
    KeyBool = 0x20,
    KeyNumber = 0x30,
    KeyTimestamp = 0x40,
    KeyString = 0x50,
    KeyBytes = 0x60,
    KeyReference = 0x70,
    KeyArray = 0x80,
    KeyMap = 0x90,
};

// Appends the stored form of a document. Values are normalised on the way (int -> qint64,
// float -> double, local times -> UTC, string lists -> arrays). Throws BackendError
// "invalid-argument" for a value the database cannot hold (a sentinel included).
void encodeDocument(std::string &out, const Fields &doc);
QByteArray encodeDocument(const Fields &doc);

// True when the fields hold a FieldValue sentinel at any depth (arrays included).
bool containsSentinel(const Fields &fields);

// Decodes a stored document. Malformed input gives what could be read.
Fields decodeDocument(const char *data, qsizetype size);
inline Fields decodeDocument(const QByteArray &blob)
{
    return decodeDocument(blob.constData(), blob.size());
}

// Writes a stored document again in today's stored form (a document of an older layout gets the
// same values in fewer bytes). False, with `out` unusable, when the input is malformed.
bool recodeStored(const char *data, qsizetype size, std::string &out);

// The stored form of the CBOR map at `data` (a document as the team server sends it), the same
// bytes as reading it into fields and encoding those, without the fields: the length of the map
// read, or 0 when it holds anything that reading would take otherwise or refuse (an indefinite
// length, keys out of the stored order or twice, text that is not plain UTF-8, a type the
// server does not send, nesting past 32 levels), which is then read the generic way.
qsizetype storedFromCbor(const char *data, qsizetype size, QByteArray &stored);

// A list of documents as the team server sends it (see wire::DocumentsWriter), read with each
// document in the stored form: false, with `items` unusable, when any of it is in a form
// storedFromCbor() does not take (or its paths are not plain UTF-8), which is then read the
// generic way.
struct StoredListItem
{
    enum Kind { Data, Unchanged, Missing, Hidden };
    QString path;
    Kind kind = Data;
    QByteArray stored; // with Data
};
bool storedDocumentsFromCbor(const char *data, qsizetype size, std::vector<StoredListItem> &items);

// Writes a stored document as a CBOR map straight from its stored form, with the wire's types
// (see remote/Protocol.h): what the team server sends, without decoding the document first.
void writeStoredAsCbor(QCborStreamWriter &out, const char *data, qsizetype size);
inline void writeStoredAsCbor(QCborStreamWriter &out, const QByteArray &blob)
{
    writeStoredAsCbor(out, blob.constData(), blob.size());
}
// The same bytes appended to `out` directly (faster: no device write for each item).
void appendStoredAsCbor(QByteArray &out, const char *data, qsizetype size);
// The head of a CBOR item of major type `major` (0 to 7) and argument `n`, in its shortest form.
void appendCborHead(QByteArray &out, unsigned major, quint64 n);

// The sort key of the value at a dotted field path of a stored document; false when the path
// does not lead to a value.
bool storedFieldKey(const char *data, qsizetype size, std::string_view path, std::string &out);

// The bytes of the value at a dotted field path of a stored document, as stored (equal bytes:
// equal values); none when the path does not lead to a value.
std::optional<std::string_view> storedFieldBytes(const char *data, qsizetype size, std::string_view path);

// The sort keys of the elements of the array at a field path, in byte order, without repetition
// (`out` as a whole); false when the field is missing or not an array.
bool storedArrayKeys(const char *data, qsizetype size, std::string_view path, std::vector<std::string> &out);

// The sort key of a value given by the caller (normalised as for storage).
std::string valueKey(const QVariant &value);

// The type class of a value as it will be stored (a KeyClass).
unsigned char valueClass(const QVariant &value);

// Normalises a value the way storage does (used by the write path before handing data to rules).
QVariant normalized(const QVariant &value);

// The type name of a QVariant for error messages.
QString typeName(const QVariant &value);

} // namespace vindral::docdb::detail
