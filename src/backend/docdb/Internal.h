#pragma once
// Shapes shared by the sources of the document database (not for use outside backend/docdb).

#include "backend/docdb/Database.h"

#include <QByteArray>
#include <QPointer>

#include <optional>
#include <vector>

namespace vindral::docdb {

struct ClientState
{
    std::shared_ptr<Engine> engine;
    std::function<Identity()> identity;
    bool admin = false;

    Identity caller() const
    {
        if (admin)
            return Identity::admin();
        return identity ? identity() : Identity();
    }
};

struct FilterNode
{
    enum class Kind { Field, And, Or };
    Kind kind = Kind::Field;
    QString field;
    Op op = Op::Equal;
    QVariant value;
    std::vector<std::shared_ptr<const FilterNode>> children;
};

struct OrderField
{
    QString field;
    bool descending = false;
};

struct Cursor
{
    bool inclusive = true;
    QVariantList values;
    std::optional<DocumentSnapshot> document;
};

struct QueryShape
{
    QString collectionPath; // "obras/x/diarios"; empty for a collection group
    QString collectionId;
    bool group = false;
    std::vector<std::shared_ptr<const FilterNode>> filters; // all must hold
    std::vector<OrderField> orders;
    qint64 limit = -1;
    bool limitToLast = false;
    std::optional<Cursor> start;
    std::optional<Cursor> end;
};

struct WriteOp
{
    enum class Kind { Set, Merge, Update, Delete };
    Kind kind = Kind::Set;
    QString collectionPath;
    QString id;
    QVariantMap data;
};

struct DocumentSnapshot::Data
{
    std::shared_ptr<const ClientState> client;
    QString collectionPath;
    QString id;
    bool exists = false;
    QByteArray blob;
    SnapshotMetadata metadata;
    mutable std::optional<QVariantMap> decoded;

    const QVariantMap &map() const;
};

// A document read by a transaction, as it was read (no value: it did not exist).
struct TransactionRead
{
    QString collectionPath;
    QString id;
    std::optional<QByteArray> blob;
};

struct TransactionState
{
    std::shared_ptr<const ClientState> client;
    std::vector<TransactionRead> reads;
    std::vector<WriteOp> writes;
};

namespace path {

// Splits a slash path into segments; throws "invalid-argument" for an empty path or segment.
QStringList split(const QString &path);
// The stored form of a collection path: segments joined by \x01, which sorts below every
// character an id uses, so that comparing stored paths compares segment by segment.
QString key(const QString &collectionPath);
QString fromKey(const QString &key);
QString lastSegment(const QString &path);

} // namespace path

} // namespace vindral::docdb
