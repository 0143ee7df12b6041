#pragma once
// Shapes shared by the sources of the document database (not for use outside backend/docdb).

#include "backend/docdb/Database.h"

#include <QByteArray>
#include <QPointer>

#include <optional>
#include <vector>

namespace vindral::docdb {

class EngineApi;
class ServerDatabase;

struct ClientState
{
    std::shared_ptr<EngineApi> engine;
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
    Fields data;
};

struct DocumentSnapshot::Data
{
    std::shared_ptr<const ClientState> client;
    QString collectionPath;
    QString id;
    bool exists = false;
    QByteArray blob;
    SnapshotMetadata metadata;
    // The store's version when the document was read (with the change feed; else 0).
    qint64 version = 0;
    mutable std::optional<Fields> decoded;

    const Fields &map() const;
};

// A document read by a transaction, as it was read (no value: it did not exist): its stored
// form, or (for a read made over the network) its revision.
struct TransactionRead
{
    QString collectionPath;
    QString id;
    std::optional<QByteArray> blob;
    bool isRevision = false;
};

// A short digest of a stored document that changes whenever the document does: what a client
// of the team server holds of what its transaction read.
QByteArray revisionOf(const QByteArray &blob);

// What a Database client's operations run on: the embedded engine (which answers without
// suspending), or the team server over the network (which always suspends). Errors are thrown as
// BackendError; a transaction whose reads went stale throws TransactionConflict.
class EngineApi
{
public:
    virtual ~EngineApi() = default;

    virtual QCoro::Task<DocumentSnapshot> get(std::shared_ptr<const ClientState> client, QString collectionPath,
                                              QString id, Source source) = 0;
    virtual QCoro::Task<QuerySnapshot> query(std::shared_ptr<const ClientState> client,
                                             std::shared_ptr<const QueryShape> shape, Source source) = 0;
    virtual QCoro::Task<qint64> countQuery(std::shared_ptr<const ClientState> client,
                                           std::shared_ptr<const QueryShape> shape) = 0;
    virtual QCoro::Task<> write(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops) = 0;
    // A transaction's read: the document, and what its commit checks it against.
    virtual QCoro::Task<std::pair<DocumentSnapshot, TransactionRead>>
    transactionGet(std::shared_ptr<const ClientState> client, QString collectionPath, QString id) = 0;
    virtual QCoro::Task<> transactionCommit(std::shared_ptr<const ClientState> client, std::vector<WriteOp> ops,
                                            std::vector<TransactionRead> reads) = 0;

    virtual ListenerRegistration listen(std::shared_ptr<ListenerState> state) = 0;
    virtual void removeListener(ListenerState *state) = 0;
};

// Reaches the internals of the public classes for the engines and the team server's side of the
// document database.
struct Access
{
    static Query query(std::shared_ptr<const ClientState> client, std::shared_ptr<const QueryShape> shape)
    {
        return Query(std::move(client), std::move(shape));
    }
    static const std::shared_ptr<const QueryShape> &shape(const Query &q) { return q.m_shape; }
    static const std::shared_ptr<const ClientState> &client(const Database &db) { return db.m_client; }
    static Database database(std::shared_ptr<const ClientState> client) { return Database(std::move(client)); }
    static DocumentSnapshot snapshot(std::shared_ptr<DocumentSnapshot::Data> d) { return DocumentSnapshot(std::move(d)); }
    static const std::shared_ptr<DocumentSnapshot::Data> &data(const DocumentSnapshot &s) { return s.d; }
    static QuerySnapshot querySnapshot(QList<DocumentSnapshot> docs, SnapshotMetadata metadata)
    {
        QuerySnapshot q;
        q.m_docs = std::move(docs);
        q.m_metadata = metadata;
        return q;
    }
    static qint64 version(const QuerySnapshot &q) { return q.m_version; }
    static ListenerRegistration registration(std::shared_ptr<ListenerState> state)
    {
        return ListenerRegistration(std::move(state));
    }
    static const std::shared_ptr<Engine> &engine(const DocumentStore &store) { return store.m_engine; }
    // See openStoreOn() (ServerDatabase.h).
    static std::unique_ptr<DocumentStore> storeOn(std::unique_ptr<ServerDatabase> server, Clock &clock,
                                                  Connectivity &connectivity);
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
