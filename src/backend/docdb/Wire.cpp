/*
 * Translates queries, filters, cursors, writes and document lists between the engine's own types
 * and the CBOR sent over the wire. Each writer has a reader that takes the same short keys and
 * array layouts, so the two sides of a pair change together. Readers check shape as they go and
 * throw "invalid-argument" on malformed input. Documents travel as CBOR bytes embedded in the
 * message, converted straight from and to their stored form where possible. A commit can also be
 * read directly from the message's bytes; that route gives up without an error on anything out of
 * the ordinary, leaving it to the generic readers.
 */
#include "backend/docdb/Wire.h"

#include "backend/docdb/Encoding.h"
#include "backend/remote/Protocol.h"

#include <QCborStreamReader>
#include <QHash>

namespace vindral::docdb::wire {

namespace {

// Builds the error without throwing it, so call sites write "throw invalid(...)" and the compiler
// sees that the path ends there.
BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

struct OpName
{
    Op op;
    const char *name;
};

// Used in both directions: filterToWire looks up the name by operator, filterFromWire the operator
// by name. An operator left out of this table makes both throw, and changing a name breaks the
// exchange with a peer that still uses the old one.
constexpr OpName kOps[] = {
    {Op::Equal, "=="},
    {Op::NotEqual, "!="},
    {Op::Less, "<"},
    {Op::LessOrEqual, "<="},
    {Op::Greater, ">"},
    {Op::GreaterOrEqual, ">="},
    {Op::ArrayContains, "array-contains"},
    {Op::ArrayContainsAny, "array-contains-any"},
    {Op::In, "in"},
    {Op::NotIn, "not-in"},
};

struct KindName
{
    WriteOp::Kind kind;
    const char *name;
};

// Shared by opsToWire, opsFromWire and readOps, so the generic and the direct reading of a commit
// accept the same names.
constexpr KindName kKinds[] = {
    {WriteOp::Kind::Set, "set"},
    {WriteOp::Kind::Merge, "merge"},
    {WriteOp::Kind::Update, "update"},
    {WriteOp::Kind::Delete, "delete"},
};

// Filters nest at most this deep over the wire.
constexpr int kMaxFilterDepth = 16;

// A field filter becomes ["f", field, operator, value], a group ["and", [children]] or ["or",
// [children]]. For instance, a test that "age" is at least some value goes out as ["f", "age",
// ">=", value]. Depth is not checked here: a tree nested beyond kMaxFilterDepth is written, then
// refused by filterFromWire.
QCborValue filterToWire(const FilterNode &node)
{
    switch (node.kind) {
    case FilterNode::Kind::Field:
        for (const OpName &o : kOps)
            if (o.op == node.op)
                return QCborArray{QStringLiteral("f"), node.field, QString::fromLatin1(o.name), remote::toWire(node.value)};
        // Reached only when the operator is not in kOps; it falls to the throw below.
        break;
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or: {
        QCborArray children;
        for (const auto &child : node.children)
            children.append(filterToWire(*child));
        return QCborArray{node.kind == FilterNode::Kind::And ? QStringLiteral("and") : QStringLiteral("or"), children};
    }
    }
    throw invalid(QStringLiteral("Unknown filter"));
}

// The outermost filter has depth 0 and each group adds one, so a field filter inside 16 nested
// groups is still read and one inside 17 is refused. The check comes before any child is visited,
// which bounds the recursion whatever the input holds.
std::shared_ptr<const FilterNode> filterFromWire(const QCborValue &value, int depth)
{
    if (depth > kMaxFilterDepth)
        throw invalid(QStringLiteral("Filters nest too deep"));
    // A value that is not an array reads as an empty one and a missing element as undefined, so
    // wrong types match neither form below and end in "Malformed filter".
    const QCborArray a = value.toArray();
    const QString kind = a.at(0).toString();
    auto node = std::make_shared<FilterNode>();
    if (kind == QLatin1String("f") && a.size() == 4 && a.at(1).isString() && a.at(2).isString()) {
        node->kind = FilterNode::Kind::Field;
        node->field = a.at(1).toString();
        const QString op = a.at(2).toString();
        bool known = false;
        for (const OpName &o : kOps)
            if (op == QLatin1String(o.name)) {
                node->op = o.op;
                known = true;
            }
        if (!known)
            throw invalid(QStringLiteral("Unknown operator \"%1\"").arg(op));
        node->value = remote::fromWire(a.at(3));
        return node;
    }
    if ((kind == QLatin1String("and") || kind == QLatin1String("or")) && a.size() == 2 && a.at(1).isArray()) {
        node->kind = kind == QLatin1String("and") ? FilterNode::Kind::And : FilterNode::Kind::Or;
        for (const QCborValue &child : a.at(1).toArray())
            node->children.push_back(filterFromWire(child, depth + 1));
        return node;
    }
    throw invalid(QStringLiteral("Malformed filter"));
}

QCborMap cursorToWire(const Cursor &cursor)
{
    QCborMap out{{QStringLiteral("i"), cursor.inclusive}};
    if (cursor.document) {
        // The cursor carries the document's fields as well as its path, so the receiver can
        // position the query by the values the sender saw, without looking the document up.
        const DocumentSnapshot &doc = *cursor.document;
        if (!doc.exists())
            throw invalid(QStringLiteral("A cursor document must exist"));
        out.insert(QStringLiteral("d"), documentToWire(doc.reference().path(), doc.data()));
    } else {
        QCborArray values;
        for (const QVariant &v : cursor.values)
            values.append(remote::toWire(v));
        out.insert(QStringLiteral("v"), values);
    }
    return out;
}

// The reverse of cursorToWire. A "d" array decides for a document cursor, and "v" is then not
// looked at. With neither key the cursor has no values.
Cursor cursorFromWire(const QCborValue &value)
{
    if (!value.isMap())
        throw invalid(QStringLiteral("Malformed cursor"));
    Cursor cursor;
    cursor.inclusive = value[QLatin1String("i")].toBool();
    const QCborValue doc = value[QLatin1String("d")];
    if (doc.isArray()) {
        const QCborArray d = doc.toArray();
        const auto [collectionPath, id] = splitDocumentPath(d.at(0).toString());
        auto data = std::make_shared<DocumentSnapshot::Data>();
        data->collectionPath = collectionPath;
        data->id = id;
        data->exists = true;
        // A snapshot holds its fields as a stored blob, so the fields read from the wire are
        // encoded again to build one.
        data->blob = detail::encodeDocument(remote::mapFromWire(d.at(1)));
        cursor.document = Access::snapshot(std::move(data));
    } else {
        for (const QCborValue &v : value[QLatin1String("v")].toArray())
            cursor.values.append(remote::fromWire(v));
    }
    return cursor;
}

} // namespace

// Documents sit at an even number of segments: "obras/o1/diarios/d1" has four and gives
// {"obras/o1/diarios", "d1"}, while "obras/o1/diarios" has three, names a collection and throws.
std::pair<QString, QString> splitDocumentPath(const QString &documentPath)
{
    const QStringList segments = path::split(documentPath);
    if (segments.size() % 2 != 0)
        throw invalid(QStringLiteral("\"%1\" is not a document path").arg(documentPath));
    return {segments.mid(0, segments.size() - 1).join(QLatin1Char('/')), segments.last()};
}

QCborArray documentToWire(const QString &documentPath, const Fields &data)
{
    return QCborArray{documentPath, remote::toWire(data)};
}

namespace {

void appendText(QByteArray &out, const QString &text)
{
    // The CBOR length counts UTF-8 bytes, not QString's UTF-16 units: "é" is one unit but two
    // bytes. Major type 3 is a text string.
    const QByteArray utf8 = text.toUtf8();
    detail::appendCborHead(out, 3, quint64(utf8.size()));
    out.append(utf8);
}

// A stored document of this size or more is encoded once for every connection that gets it: the
// same stored bytes give the same CBOR, and a change seen by many connections is sent to each.
constexpr qsizetype SharedEncodingFrom = 1024;
// Counts the stored bytes and their CBOR together, separately for each thread.
constexpr qsizetype SharedEncodingBytes = 2 * 1024 * 1024;

// The document's CBOR appended to `out`; one this thread encoded lately is taken as it was.
void appendDocument(QByteArray &out, const QByteArray &stored)
{
    if (stored.size() < SharedEncodingFrom) {
        detail::appendStoredAsCbor(out, stored.constData(), stored.size());
        return;
    }
    struct Encoded
    {
        QHash<QByteArray, QByteArray> byStored;
        qsizetype bytes = 0;
    };
    // One cache per thread, so no lock is needed.
    static thread_local Encoded encoded;
    // The key is the stored content itself, not a path or a version. A changed document has other
    // bytes and misses, so entries never need to be invalidated.
    const auto known = encoded.byStored.constFind(stored);
    if (known != encoded.byStored.constEnd()) {
        out.append(known.value());
        return;
    }
    QByteArray cbor;
    cbor.reserve(stored.size() + stored.size() / 4 + 16);
    detail::appendStoredAsCbor(cbor, stored.constData(), stored.size());
    out.append(cbor);
    // Going over the bound empties the whole cache before the new entry goes in. The entry is
    // added even if it exceeds the bound alone: 1.5 MiB stored with 1.5 MiB of CBOR leaves 3 MiB
    // held, until the next new entry clears it.
    if (encoded.bytes + stored.size() + cbor.size() > SharedEncodingBytes) {
        encoded.byStored.clear();
        encoded.bytes = 0;
    }
    // The sizes are added before the insertion below, which moves cbor away.
    encoded.bytes += stored.size() + cbor.size();
    encoded.byStored.insert(stored, std::move(cbor));
}

} // namespace

// With a count of zero or more, the array's head is written at once and cannot be corrected later,
// so exactly that many add calls of any kind must follow. A negative count means the number is not
// known yet.
DocumentsWriter::DocumentsWriter(qsizetype count)
{
    if (count < 0) {
        // An array of indefinite length, closed by finish().
        m_bytes.append(char(0x9f));
        m_indefinite = true;
    } else {
        detail::appendCborHead(m_bytes, 4, quint64(count));
    }
}

void DocumentsWriter::add(const QString &path, const QByteArray &stored)
{
    // 0x82 is the head of a CBOR array of two items: the path, then the data.
    m_bytes.append(char(0x82));
    appendText(m_bytes, path);
    appendDocument(m_bytes, stored);
}

// Writes the bare path instead of a pair; documentsFromWire recognizes an unchanged document by
// that alone.
void DocumentsWriter::addUnchanged(const QString &path)
{
    appendText(m_bytes, path);
}

void DocumentsWriter::addMissing(const QString &path)
{
    m_bytes.append(char(0x82));
    appendText(m_bytes, path);
    // 0xf6 is CBOR null, in the place of the data.
    m_bytes.append(char(0xf6));
}

void DocumentsWriter::addHidden(const QString &path)
{
    m_bytes.append(char(0x82));
    appendText(m_bytes, path);
    // 0xf4 is CBOR false, which keeps a hidden document distinct from a missing one.
    m_bytes.append(char(0xf4));
}

// Call it once, after the last document: with an indefinite length it appends the closing break
// byte (0xff), and anything added later would fall outside the array. Tag 24 marks a byte string
// that itself holds CBOR, so the list travels as one opaque value in the message around it.
QCborValue DocumentsWriter::finish()
{
    if (m_indefinite)
        m_bytes.append(char(0xff));
    return QCborValue(QCborTag(24), m_bytes);
}

// For the stored form, a converter first tries the whole list in one go. If it declines, its
// partial items are dropped and the stream reader starts again from the first byte, handling each
// document by itself and throwing on what is malformed. The Fields form takes the stream reader
// directly. Both routes must map the four kinds of item to the same states.
std::vector<WireDocument> documentsFromWire(const QCborValue &value, WireData as)
{
    const QByteArray bytes = remote::embeddedBytes(value);
    if (as == WireData::Stored) {
        std::vector<detail::StoredListItem> items;
        if (detail::storedDocumentsFromCbor(bytes.constData(), bytes.size(), items)) {
            std::vector<WireDocument> docs;
            docs.reserve(items.size());
            for (detail::StoredListItem &item : items) {
                WireDocument doc;
                doc.path = std::move(item.path);
                switch (item.kind) {
                case detail::StoredListItem::Data:
                    doc.stored = std::move(item.stored);
                    break;
                case detail::StoredListItem::Unchanged:
                    doc.state = WireDocument::State::Unchanged;
                    break;
                case detail::StoredListItem::Missing:
                    doc.state = WireDocument::State::Missing;
                    break;
                case detail::StoredListItem::Hidden:
                    doc.state = WireDocument::State::Hidden;
                    break;
                }
                docs.push_back(std::move(doc));
            }
            return docs;
        }
    }
    QCborStreamReader r(bytes);
    if (!r.isArray() || !r.enterContainer())
        throw invalid(QStringLiteral("Malformed documents"));
    std::vector<WireDocument> docs;
    while (r.hasNext()) {
        // Text where a pair could stand is the path of an unchanged document, as addUnchanged
        // writes it.
        if (r.isString()) {
            docs.push_back(WireDocument{remote::readText(r), std::nullopt, std::nullopt, WireDocument::State::Unchanged});
            continue;
        }
        if (!r.isArray() || !r.enterContainer())
            throw invalid(QStringLiteral("Malformed document"));
        WireDocument doc;
        doc.path = remote::readText(r);
        if (r.isNull()) {
            doc.state = WireDocument::State::Missing;
            // The marker has to be stepped over before the pair can be left; the same holds for
            // false below.
            r.next();
        } else if (r.isFalse()) {
            doc.state = WireDocument::State::Hidden;
            r.next();
        } else if (as == WireData::Fields) {
            doc.data = remote::readMap(r);
        } else {
            // Straight into the stored form when the map allows it, else through its fields
            // (whose reading refuses what is malformed).
            QByteArray stored;
            // The converter works on the raw bytes, so it needs the offset at which the reader
            // stands, on the pair's second item.
            const qsizetype at = qsizetype(r.currentOffset());
            if (r.isMap() && at >= 0 && at < bytes.size()
                && detail::storedFromCbor(bytes.constData() + at, bytes.size() - at, stored) > 0) {
                // The converter did not move the reader, so the map it has already converted is
                // skipped here as a whole.
                if (!r.next())
                    throw invalid(QStringLiteral("Malformed document"));
                doc.stored = std::move(stored);
            } else {
                doc.stored = detail::encodeDocument(remote::readMap(r));
            }
        }
        if (!r.leaveContainer())
            throw invalid(QStringLiteral("Malformed document"));
        docs.push_back(std::move(doc));
    }
    // The loop can also end because the reader met an error, so a list cut short is told from a
    // complete one here.
    if (r.lastError() != QCborError::NoError)
        throw invalid(QStringLiteral("Malformed documents"));
    return docs;
}

QCborValue storedToWire(const QByteArray &stored)
{
    QByteArray bytes;
    detail::appendStoredAsCbor(bytes, stored.constData(), stored.size());
    return QCborValue(QCborTag(24), bytes);
}

Fields storedFromWire(const QCborValue &value)
{
    QCborStreamReader r(remote::embeddedBytes(value));
    return remote::readMap(r);
}

// Only what the query sets is written, and shapeFromWire takes an absent key as its default. "g"
// names a collection group and "c" a collection path; "f" holds the filters, "o" the orders, "l"
// the limit, "ll" that it counts from the end, "s" and "e" the cursors.
QCborMap shapeToWire(const QueryShape &shape)
{
    QCborMap out;
    if (shape.group)
        out.insert(QStringLiteral("g"), shape.collectionId);
    else
        out.insert(QStringLiteral("c"), shape.collectionPath);
    if (!shape.filters.empty()) {
        QCborArray filters;
        for (const auto &f : shape.filters)
            filters.append(filterToWire(*f));
        out.insert(QStringLiteral("f"), filters);
    }
    if (!shape.orders.empty()) {
        QCborArray orders;
        for (const OrderField &o : shape.orders)
            orders.append(QCborArray{o.field, o.descending});
        out.insert(QStringLiteral("o"), orders);
    }
    // A negative limit means none and is left out; zero is a real limit and is sent.
    if (shape.limit >= 0) {
        out.insert(QStringLiteral("l"), shape.limit);
        if (shape.limitToLast)
            out.insert(QStringLiteral("ll"), true);
    }
    if (shape.start)
        out.insert(QStringLiteral("s"), cursorToWire(*shape.start));
    if (shape.end)
        out.insert(QStringLiteral("e"), cursorToWire(*shape.end));
    return out;
}

// Rebuilds the query and checks it on the way. A text under "g" takes precedence, and "c" is then
// ignored.
std::shared_ptr<QueryShape> shapeFromWire(const QCborValue &value)
{
    if (!value.isMap())
        throw invalid(QStringLiteral("Malformed query"));
    auto shape = std::make_shared<QueryShape>();
    const QCborValue group = value[QLatin1String("g")];
    if (group.isString()) {
        if (path::split(group.toString()).size() != 1)
            throw invalid(QStringLiteral("A collection group is named by a collection id, not a path"));
        shape->group = true;
        shape->collectionId = group.toString();
    } else {
        const QStringList segments = path::split(value[QLatin1String("c")].toString());
        // Collections sit at an odd number of segments: "obras/o1/diarios" passes and gives the
        // collection id "diarios", while "obras/o1" names a document and is refused.
        if (segments.size() % 2 == 0)
            throw invalid(QStringLiteral("Not a collection path"));
        shape->collectionPath = segments.join(QLatin1Char('/'));
        shape->collectionId = segments.last();
    }
    // An absent key reads as an empty array, so a query without filters or orders passes through
    // both loops untouched.
    for (const QCborValue &f : value[QLatin1String("f")].toArray())
        shape->filters.push_back(filterFromWire(f, 0));
    for (const QCborValue &o : value[QLatin1String("o")].toArray()) {
        const QCborArray order = o.toArray();
        if (!order.at(0).isString())
            throw invalid(QStringLiteral("Malformed order"));
        // A missing direction reads as false, which is ascending.
        shape->orders.push_back(OrderField{order.at(0).toString(), order.at(1).toBool()});
    }
    const QCborValue limit = value[QLatin1String("l")];
    if (limit.isInteger()) {
        // Inside a QueryShape a negative limit stands for no limit, so letting one in would turn a
        // bad request into an unlimited query.
        if (limit.toInteger() < 0)
            throw invalid(QStringLiteral("A limit cannot be negative"));
        shape->limit = limit.toInteger();
        shape->limitToLast = value[QLatin1String("ll")].toBool();
    } else if (!limit.isUndefined()) {
        throw invalid(QStringLiteral("Malformed limit"));
    }
    if (value[QLatin1String("s")].isMap())
        shape->start = cursorFromWire(value[QLatin1String("s")]);
    if (value[QLatin1String("e")].isMap())
        shape->end = cursorFromWire(value[QLatin1String("e")]);
    return shape;
}

// Each write becomes [kind, path, data], or [kind, path] for a deletion, in the order given:
// deleting "o1" of "obras" is ["delete", "obras/o1"].
QCborArray opsToWire(const std::vector<WriteOp> &ops)
{
    QCborArray out;
    for (const WriteOp &op : ops) {
        for (const KindName &k : kKinds) {
            if (k.kind != op.kind)
                continue;
            QCborArray item{QString::fromLatin1(k.name), op.collectionPath + QLatin1Char('/') + op.id};
            if (op.kind != WriteOp::Kind::Delete)
                item.append(remote::toWire(op.data));
            out.append(item);
        }
    }
    return out;
}

// One malformed write throws and refuses the whole list, so a batch is never read in part.
std::vector<WriteOp> opsFromWire(const QCborValue &value)
{
    if (!value.isArray())
        throw invalid(QStringLiteral("Malformed writes"));
    std::vector<WriteOp> ops;
    for (const QCborValue &v : value.toArray()) {
        const QCborArray item = v.toArray();
        WriteOp op;
        bool known = false;
        for (const KindName &k : kKinds)
            if (item.at(0).toString() == QLatin1String(k.name)) {
                op.kind = k.kind;
                known = true;
            }
        if (!known || !item.at(1).isString())
            throw invalid(QStringLiteral("Malformed write"));
        std::tie(op.collectionPath, op.id) = splitDocumentPath(item.at(1).toString());
        if (op.kind != WriteOp::Kind::Delete)
            op.data = remote::mapFromWire(item.at(2));
        ops.push_back(std::move(op));
    }
    return ops;
}

CommitRequest commitFromWire(const QCborMap &args)
{
    CommitRequest request;
    request.ops = opsFromWire(args.value(QLatin1String("w")));
    // The client's id ("c") and the batch's number ("m") only mean something together, so either
    // one being present asks for both. With neither, the request carries no batch identity.
    if (args.contains(QLatin1String("c")) || args.contains(QLatin1String("m"))) {
        const qint64 number = remote::requireInteger(args, QLatin1String("m"));
        request.batch = std::pair(remote::requireText(args, QLatin1String("c")), number);
    }
    return request;
}

namespace {

// The direct counterpart of opsFromWire. False means only that this route gives up, possibly with
// some writes already in `ops`, so the caller must discard them.
bool readOps(remote::MessageReader &r, std::vector<WriteOp> &ops)
{
    const qsizetype count = r.arrayLength();
    ops.reserve(size_t(count));
    for (qsizetype i = 0; i < count && !r.failed(); ++i) {
        const qsizetype parts = r.arrayLength();
        const QByteArrayView kind = r.rawText();
        WriteOp op;
        bool known = false;
        for (const KindName &k : kKinds)
            if (kind == QByteArrayView(k.name)) {
                op.kind = k.kind;
                known = true;
            }
        // A delete is [kind, path], the others [kind, path, data]: anything more is left to the
        // generic reading.
        if (!known || parts != (op.kind == WriteOp::Kind::Delete ? 2 : 3))
            return false;
        const QString path = r.text();
        if (r.failed())
            return false;
        // A bad path is not reported from here: the exception becomes false, and the generic
        // reading is the one that throws it to the caller.
        try {
            std::tie(op.collectionPath, op.id) = splitDocumentPath(path);
        } catch (const BackendError &) {
            return false;
        }
        if (op.kind != WriteOp::Kind::Delete)
            op.data = r.map();
        ops.push_back(std::move(op));
    }
    return !r.failed();
}

// Takes "w", "c" and "m" in any order, each at most once. A repeated or unknown key fails its
// branch's test and ends in the final else, which gives up.
bool readCommitArgs(remote::MessageReader &r, CommitRequest &request)
{
    const qsizetype count = r.mapLength();
    bool writes = false, clientId = false, number = false;
    QString client;
    qint64 batch = 0;
    for (qsizetype i = 0; i < count && !r.failed(); ++i) {
        const QByteArrayView key = r.rawText();
        if (key == QByteArrayView("w") && !writes) {
            writes = true;
            if (!readOps(r, request.ops))
                return false;
        } else if (key == QByteArrayView("c") && !clientId) {
            clientId = true;
            client = r.text();
        } else if (key == QByteArrayView("m") && !number) {
            number = true;
            batch = r.integer();
        } else {
            return false;
        }
    }
    // The writes are required; the client's id and the batch's number must be both there or both
    // absent, the same pairing commitFromWire demands.
    if (r.failed() || !writes || clientId != number)
        return false;
    if (clientId)
        request.batch = std::pair(std::move(client), batch);
    return true;
}

} // namespace

// Reads a commit request in one pass over its bytes, without building a tree of CBOR values first.
// No result means that the message is another request or is written in a way this route does not
// take, not that it is invalid.
std::optional<CommitMessage> commitFromMessage(QByteArrayView message)
{
    remote::MessageReader r(message);
    if (r.mapLength() != 4)
        return std::nullopt;
    CommitMessage commit;
    bool type = false, id = false, op = false, args = false;
    for (int i = 0; i < 4; ++i) {
        const QByteArrayView key = r.rawText();
        bool ok = false;
        if (key == QByteArrayView("t") && !type) {
            // The flag is set only if the value matches too. Another type of message leaves `ok`
            // false and ends the reading, as does a key seen twice, since its branch is then
            // closed.
            ok = type = r.rawText() == QByteArrayView("req");
        } else if (key == QByteArrayView("id") && !id) {
            commit.id = r.integer();
            ok = id = !r.failed();
        } else if (key == QByteArrayView("op") && !op) {
            ok = op = r.rawText() == QByteArrayView("commit");
        } else if (key == QByteArrayView("a") && !args) {
            ok = args = readCommitArgs(r, commit.request);
        }
        if (!ok || r.failed())
            return std::nullopt;
    }
    // Bytes left after the map also make it give up, so a commit is returned only when the message
    // holds nothing else.
    if (r.failed() || !r.atEnd() || !type || !id || !op || !args)
        return std::nullopt;
    return commit;
}

} // namespace vindral::docdb::wire
