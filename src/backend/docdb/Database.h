#pragma once
// The document database: collections of documents (nested key-value maps) addressed by paths such
// as "obras/{id}/diarios/{id}", with queries, live snapshots, batched writes and transactions.
//
// A DocumentStore owns one database file (SQLite in WAL mode, one writing connection). Code talks
// to it through a Database client, which binds every operation to the caller's identity for the
// access rules: the application's client follows the signed-in user, backend code uses admin().
//
// Every read and write is a QCoro::Task and fails by throwing vindral::BackendError. Values are
// QVariants: null (QVariant::fromValue(nullptr); an invalid QVariant is written as null), bool,
// qint64 (every whole number), double, QString, QByteArray, QDateTime in UTC (the timestamp
// type), QVariantList and nested fields (a QVariantMap inside a value); a document's fields are
// docdb::Fields (Fields.h); a round trip keeps each type. FieldValue sentinels
// resolve at commit time.
//
// The store is used from the thread that made it. Its tasks finish without suspending (the
// embedded engine answers at once), but a client of the team server (SyncEngine) speaks to the
// same API over the network: callers never count on a task finishing before they await it. Live
// snapshots arrive through the event loop. A malformed
// path throws "invalid-argument" when the reference is built; a query's conditions are checked
// when it runs.

#include "backend/BackendError.h"
#include "backend/Identity.h"
#include "backend/docdb/FieldValue.h"
#include "backend/docdb/Fields.h"
#include "backend/docdb/Rules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace vindral {
class Clock;
class Connectivity;
} // namespace vindral

namespace vindral::docdb {

class Engine;
struct Access;
struct ClientState;
struct QueryShape;
struct FilterNode;
struct ListenerState;
struct WriteOp;
struct TransactionState;
class CollectionReference;
class Database;
class DocumentSnapshot;
class ListenerRegistration;

// Where a read is answered from. In the embedded mode the local file is both server and cache:
// Server fails with "unavailable" while the connectivity service reports offline, Cache and
// Default always answer (Default reports isFromCache while offline).
enum class Source { Default, Server, Cache };

struct SetOptions
{
    bool merge = false;
};
// set(data, Merge): deep merge of nested maps into the stored document.
inline constexpr SetOptions Merge{true};

enum class Op {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    ArrayContains,
    ArrayContainsAny,
    In,
    NotIn
};

enum class Direction { Ascending, Descending };

// A query condition on a dotted field path, or an AND / OR of conditions.
class Filter
{
public:
    Filter(const QString &field, Op op, const QVariant &value);
    static Filter or_(const QList<Filter> &filters);
    static Filter and_(const QList<Filter> &filters);

private:
    explicit Filter(std::shared_ptr<const FilterNode> node);
    friend class Query;
    std::shared_ptr<const FilterNode> m_node;
};

struct SnapshotMetadata
{
    bool isFromCache = false;
    // The snapshot holds local writes that the server has not confirmed yet (a client of the
    // team server); always false in the embedded mode.
    bool hasPendingWrites = false;
};

// A reference to one document. Cheap to copy; creating one touches nothing.
class DocumentReference
{
public:
    DocumentReference() = default;

    QString id() const { return m_id; }
    // "obras/abc/diarios/xyz"
    QString path() const;
    CollectionReference parent() const;
    CollectionReference collection(const QString &path) const;
    bool isValid() const { return m_client != nullptr; }

    QCoro::Task<DocumentSnapshot> get(Source source = Source::Default) const;
    // Replaces the document (or merges into it with Merge).
    QCoro::Task<> set(const Fields &data, SetOptions options = {}) const;
    // Changes the given dotted field paths; fails with "not-found" when the document is missing.
    QCoro::Task<> update(const Fields &fields) const;
    QCoro::Task<> remove() const;

    // Calls onNext with the document now (from the event loop) and after each committed change
    // of it, in this process or another. Calls stop when the context object (required) is
    // destroyed or the registration is removed. onError receives a refusal ("permission-denied",
    // checked again at every change) or a failure; the listener is then over.
    ListenerRegistration addSnapshotListener(
        QObject *context, std::function<void(const DocumentSnapshot &)> onNext,
        std::function<void(const BackendError &)> onError = {}) const;

    bool operator==(const DocumentReference &other) const
    {
        return m_collectionPath == other.m_collectionPath && m_id == other.m_id;
    }

private:
    friend class CollectionReference;
    friend class Database;
    friend class DocumentSnapshot;
    friend class Query;
    friend class WriteBatch;
    friend class Transaction;
    friend struct Access;
    friend class Engine;
    DocumentReference(std::shared_ptr<const ClientState> client, QString collectionPath, QString id);
    std::shared_ptr<const ClientState> m_client;
    QString m_collectionPath;
    QString m_id;
};

// What a document looked like when read.
class DocumentSnapshot
{
public:
    DocumentSnapshot();

    QString id() const;
    DocumentReference reference() const;
    bool exists() const;
    // The document's fields; empty when it does not exist.
    Fields data() const;
    // The value at a dotted field path; an invalid QVariant when missing.
    QVariant get(const QString &fieldPath) const;
    bool contains(const QString &fieldPath) const;
    SnapshotMetadata metadata() const;

    struct Data;

private:
    friend struct Access;
    friend class Engine;
    friend class Query;
    friend class Transaction;
    explicit DocumentSnapshot(std::shared_ptr<Data> d);
    std::shared_ptr<Data> d;
};

class QuerySnapshot
{
public:
    // By value (shared, not copied), so that a loop over the docs of a temporary snapshot is safe.
    QList<DocumentSnapshot> docs() const { return m_docs; }
    qsizetype size() const { return m_docs.size(); }
    bool isEmpty() const { return m_docs.isEmpty(); }
    SnapshotMetadata metadata() const { return m_metadata; }

private:
    friend struct Access;
    friend class Engine;
    friend class Query;
    QList<DocumentSnapshot> m_docs;
    SnapshotMetadata m_metadata;
    // The store's version when the snapshot was taken (with the change feed; else 0).
    qint64 m_version = 0;
};

// Handle of a live listener. remove() stops it at once (also from inside its own callback);
// dropping the handle does not.
class ListenerRegistration
{
public:
    ListenerRegistration() = default;
    void remove();
    bool isActive() const;

private:
    friend struct Access;
    friend class Engine;
    explicit ListenerRegistration(std::shared_ptr<ListenerState> state);
    std::shared_ptr<ListenerState> m_state;
};

// A query over a collection (or a collection group). Builders return a new query.
// Filters on a field leave out documents without that field (also for NotEqual and NotIn);
// orderBy likewise. Results are ordered by the orderBy fields, then by document path in the
// direction of the last orderBy (by document path alone without orderBy). An inequality filter
// without orderBy orders by its field.
class Query
{
public:
    Query where(const QString &field, Op op, const QVariant &value) const;
    Query where(const Filter &filter) const;
    Query orderBy(const QString &field, Direction direction = Direction::Ascending) const;
    Query limit(int count) const;
    // The last `count` results of the ordered query (still returned in query order).
    Query limitToLast(int count) const;
    // Cursors: values for the order fields in order, or a document whose order fields (and path)
    // are used.
    Query startAt(const QVariantList &values) const;
    Query startAt(const DocumentSnapshot &document) const;
    Query startAfter(const QVariantList &values) const;
    Query startAfter(const DocumentSnapshot &document) const;
    Query endAt(const QVariantList &values) const;
    Query endAt(const DocumentSnapshot &document) const;
    Query endBefore(const QVariantList &values) const;
    Query endBefore(const DocumentSnapshot &document) const;

    QCoro::Task<QuerySnapshot> get(Source source = Source::Default) const;
    // Count aggregation of the query (its limit included). Answered by the server only: fails
    // with "unavailable" while offline.
    QCoro::Task<qint64> count() const;

    ListenerRegistration addSnapshotListener(QObject *context,
                                             std::function<void(const QuerySnapshot &)> onNext,
                                             std::function<void(const BackendError &)> onError = {}) const;

protected:
    friend struct Access;
    friend class Database;
    friend class Engine;
    Query(std::shared_ptr<const ClientState> client, std::shared_ptr<const QueryShape> shape);
    Query withCursor(bool start, bool inclusive, const QVariantList &values,
                     const DocumentSnapshot *document) const;
    std::shared_ptr<const ClientState> m_client;
    std::shared_ptr<const QueryShape> m_shape;
};

class CollectionReference : public Query
{
public:
    QString id() const;
    // "obras/abc/diarios"
    QString path() const;
    // The document that holds this sub-collection; none for a top-level collection.
    std::optional<DocumentReference> parent() const;
    // A reference with a new automatic id (20 letters and digits).
    DocumentReference doc() const;
    // A document by id, or by a relative path "id/sub/id".
    DocumentReference doc(const QString &path) const;
    // Writes a new document with an automatic id.
    QCoro::Task<DocumentReference> add(const Fields &data) const;

private:
    friend class Database;
    friend class DocumentReference;
    CollectionReference(std::shared_ptr<const ClientState> client, const QString &path);
    QString m_path;
};

// Up to 500 writes committed together: all of them or none.
class WriteBatch
{
public:
    WriteBatch &set(const DocumentReference &ref, const Fields &data, SetOptions options = {});
    WriteBatch &update(const DocumentReference &ref, const Fields &fields);
    WriteBatch &remove(const DocumentReference &ref);
    int size() const;
    // A batch commits once.
    QCoro::Task<> commit();

    static constexpr int MaxWrites = 500;

private:
    friend class Database;
    explicit WriteBatch(std::shared_ptr<const ClientState> client);
    std::shared_ptr<const ClientState> m_client;
    std::shared_ptr<std::vector<WriteOp>> m_ops;
    bool m_committed = false;
};

// Reads then writes, applied atomically if nothing it read changed meanwhile (else re-run).
class Transaction
{
public:
    QCoro::Task<DocumentSnapshot> get(const DocumentReference &ref);
    Transaction &set(const DocumentReference &ref, const Fields &data, SetOptions options = {});
    Transaction &update(const DocumentReference &ref, const Fields &fields);
    Transaction &remove(const DocumentReference &ref);

private:
    friend class Database;
    explicit Transaction(std::shared_ptr<TransactionState> state);
    std::shared_ptr<TransactionState> m_state;
};

// A client of the document database bound to a caller identity.
class Database
{
public:
    Database() = default;

    CollectionReference collection(const QString &path) const;
    DocumentReference doc(const QString &path) const;
    // Every collection with this id, wherever it sits ("membros" of every project).
    Query collectionGroup(const QString &collectionId) const;
    WriteBatch batch() const;

    // Runs fn (reads first, then writes) and commits its writes atomically; re-runs it when a
    // document it read was changed by another writer before the commit (at most MaxAttempts
    // runs, then "aborted"). An exception thrown by fn aborts and is passed on. Transactions
    // need the server: "unavailable" while offline.
    template<typename Fn>
        requires std::is_void_v<typename std::invoke_result_t<Fn, Transaction &>::value_type>
    QCoro::Task<> runTransaction(Fn fn) const
    {
        co_await runTransactionImpl([fn = std::move(fn)](Transaction &tx) -> QCoro::Task<> { co_await fn(tx); });
    }

    template<typename Fn, typename T = typename std::invoke_result_t<Fn, Transaction &>::value_type>
        requires(!std::is_void_v<T>)
    QCoro::Task<T> runTransaction(Fn fn) const
    {
        // Kept at function scope: g++ 12 destroys block-scoped coroutine locals before it has
        // taken a co_return operand that refers to them.
        std::optional<T> result;
        co_await runTransactionImpl([fn = std::move(fn), &result](Transaction &tx) -> QCoro::Task<> {
            result.emplace(co_await fn(tx));
        });
        co_return std::move(*result);
    }

    static constexpr int MaxTransactionAttempts = 5;

    // The identity operations are made with (now).
    Identity identity() const;
    bool isValid() const { return m_client != nullptr; }

private:
    friend class DocumentStore;
    friend struct Access;
    explicit Database(std::shared_ptr<const ClientState> client);
    QCoro::Task<> runTransactionImpl(std::function<QCoro::Task<>(Transaction &)> body) const;
    std::shared_ptr<const ClientState> m_client;
};

// One database file. Create one per file and process; it must outlive the work on its clients
// (after it is gone their operations fail with "unavailable").
class DocumentStore
{
public:
    // Opens (creating if needed) the database file. Throws BackendError "unavailable" when the
    // file cannot be opened. The clock drives the check for other processes' writes, the
    // connectivity service the offline behaviour of user clients.
    DocumentStore(const QString &filePath, Clock &clock, Connectivity &connectivity);
    ~DocumentStore();
    DocumentStore(const DocumentStore &) = delete;
    DocumentStore &operator=(const DocumentStore &) = delete;

    // A client acting for whoever `identity` returns at the time of each operation.
    Database client(std::function<Identity()> identity) const;
    // A client for backend code: passes every rule and never counts as offline.
    Database admin() const;

    Rules &rules();
    QString filePath() const;
    // A document as stored now, without rules ("obras/abc"); none when it does not exist or the
    // path is not a document's. What rules outside the database (the file store's) read with.
    std::optional<Fields> lookup(const QString &documentPath) const;
    // The documents of a collection whose field equals the value, as stored now, without rules:
    // what the file store's rules read with when a path names no document (a store's owner).
    QList<std::pair<QString, Fields>> documentsWhere(const QString &collectionPath, const QString &field,
                                                          const QVariant &value) const;

    // Number every commit and keep a feed of what each one changed (the team server's store).
    void enableChangeFeed();
    // The number of the last commit; 0 without the feed.
    qint64 version() const;
    // A number drawn when the file was made (versions of another file mean nothing here).
    qint64 instanceId() const;

    // How often live listeners look for writes made by other processes.
    static constexpr int PollIntervalMs = 250;

private:
    friend struct Access;
    std::shared_ptr<Engine> m_engine;
};

} // namespace vindral::docdb
