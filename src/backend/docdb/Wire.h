#pragma once
// The document database's shapes on the team server's wire (internal to the document database):
// queries, writes and documents as CBOR, both ways. Everything read from the wire is checked as
// the public API checks it: a malformed path, operator or value throws "invalid-argument".

#include "backend/docdb/Internal.h"

#include <QCborArray>
#include <QCborMap>

#include <vector>

namespace vindral::docdb::wire {

QCborMap shapeToWire(const QueryShape &shape);
std::shared_ptr<QueryShape> shapeFromWire(const QCborValue &value);

QCborArray opsToWire(const std::vector<WriteOp> &ops);
std::vector<WriteOp> opsFromWire(const QCborValue &value);

// "obras/o1" split into its collection path and id; throws for a path that is not a document's.
std::pair<QString, QString> splitDocumentPath(const QString &path);

// A stored document as a client receives it: [path, data].
QCborArray documentToWire(const QString &path, const QVariantMap &data);

} // namespace vindral::docdb::wire
