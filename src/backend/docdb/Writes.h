#pragma once
// How a write changes a document (internal to the document database): replacement, deep merge,
// update of dotted field paths, and the resolution of FieldValue sentinels against the stored
// values. Works on decoded fields; the engine encodes the result.

#include <QDateTime>
#include "backend/docdb/Fields.h"

namespace vindral::docdb::detail {

// The document written by a plain set: sentinels resolved as if no document existed.
Fields resolveSet(const Fields &data, const QDateTime &now);
// set(data, Merge): nested maps merged key by key, other values replaced, deleteField removes.
void applyMerge(Fields &doc, const Fields &data, const QDateTime &now);
// update(fields): each key is a dotted field path whose value replaces the stored one.
void applyUpdate(Fields &doc, const Fields &fields, const QDateTime &now);

} // namespace vindral::docdb::detail
