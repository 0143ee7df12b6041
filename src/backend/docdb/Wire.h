#pragma once
// The document database's shapes on the team server's wire (internal to the document database):
// queries, writes and documents as CBOR, both ways. Everything read from the wire is checked as
// the public API checks it: a malformed path, operator or value throws "invalid-argument".

#include "backend/docdb/Internal.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>

#include <optional>
#include <vector>

namespace vindral::docdb::wire {

QCborMap shapeToWire(const QueryShape &shape);
std::shared_ptr<QueryShape> shapeFromWire(const QCborValue &value);

QCborArray opsToWire(const std::vector<WriteOp> &ops);
std::vector<WriteOp> opsFromWire(const QCborValue &value);

// The arguments of a "commit": its writes ("w") and, when the client numbers its batches, its
// copy's id ("c") and the batch's number ("m"), which come together.
struct CommitRequest
{
    std::vector<WriteOp> ops;
    std::optional<std::pair<QString, qint64>> batch;
};
// From the arguments of a decoded request; throws "invalid-argument" (as opsFromWire() does, and
// for a "c" or "m" missing beside the other or of another type).
CommitRequest commitFromWire(const QCborMap &args);

// A whole commit request, {"t": "req", "id": n, "op": "commit", "a": {"w", "c"?, "m"?}}, read
// straight from the message's bytes (remote::MessageReader): the same id and arguments as
// decoding the message and commitFromWire() give. None for any other message, and for one that
// holds anything the reader does not take (an unknown key, another type, a tag it does not
// know, a malformed write, bytes after the map...): the generic reading decides those.
struct CommitMessage
{
    qint64 id = 0;
    CommitRequest request;
};
std::optional<CommitMessage> commitFromMessage(QByteArrayView message);

// "obras/o1" split into its collection path and id; throws for a path that is not a document's.
std::pair<QString, QString> splitDocumentPath(const QString &path);

// A stored document as a client receives it: [path, data].
QCborArray documentToWire(const QString &path, const Fields &data);

// Documents of an answer or a push: an embedded CBOR item (tag 24) holding an array whose
// elements are [path, document], the path alone for a document the client holds unchanged,
// [path, null] for a document that does not exist and [path, false] for one the caller may not
// read. Written straight from the stored form, read straight into maps.
class DocumentsWriter
{
public:
    // count: the number of elements, when known (else -1).
    explicit DocumentsWriter(qsizetype count = -1);
    void add(const QString &path, const QByteArray &stored);
    void addUnchanged(const QString &path);
    void addMissing(const QString &path);
    void addHidden(const QString &path);
    QCborValue finish();

private:
    // The CBOR array, written straight into bytes.
    QByteArray m_bytes;
    bool m_indefinite = false;
};

struct WireDocument
{
    enum class State { Data, Unchanged, Missing, Hidden };
    QString path;
    std::optional<Fields> data; // with State::Data, read as fields
    std::optional<QByteArray> stored; // with State::Data, read in the stored form
    State state = State::Data;
};
// How a document's data is read: as fields, or in the stored form (what a local copy keeps,
// made straight from the CBOR when it can be).
enum class WireData { Fields, Stored };
std::vector<WireDocument> documentsFromWire(const QCborValue &value, WireData as = WireData::Fields);

// One stored document as an embedded CBOR map, and back.
QCborValue storedToWire(const QByteArray &stored);
Fields storedFromWire(const QCborValue &value);

} // namespace vindral::docdb::wire
