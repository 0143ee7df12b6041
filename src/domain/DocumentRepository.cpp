/*
 * Carries out the reads, live reads and writes of the repositories on the document database, and
 * turns snapshots into plain records with their metadata. A one-off operation first awaits the
 * context's interceptor and then runs; an exception from the interceptor ends it before the
 * database is touched. Live reads skip the interceptor and return a Subscription holding the
 * registration. Grouped writes gather in a WriteSet, which meets the interceptor once, at commit.
 * Pages carry a cursor that the caller passes back to read the next one.
 */
#include "domain/DocumentRepository.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"

namespace vindral {

namespace {

docdb::Source sourceOf(ReadFrom from)
{
    switch (from) {
    case ReadFrom::Server:
        return docdb::Source::Server;
    case ReadFrom::Cache:
        return docdb::Source::Cache;
    case ReadFrom::Default:
        break;
    }
    return docdb::Source::Default;
}

ReadInfo infoOf(const docdb::SnapshotMetadata &m)
{
    return {m.isFromCache, m.hasPendingWrites};
}

QList<StoredDocument> documentsOf(const docdb::QuerySnapshot &snap)
{
    QList<StoredDocument> out;
    out.reserve(snap.size());
    for (const docdb::DocumentSnapshot &d : snap.docs())
        out.append({d.id(), d.data()});
    return out;
}

using Operation = DataContext::Operation;

// A read as the interceptor sees it: one of the local copy only, or one that may reach the server.
Operation readOf(ReadFrom from)
{
    return from == ReadFrom::Cache ? Operation::ReadCache : Operation::Read;
}

// The context's interceptor sees the operation first (a test's network); none: at once.
QCoro::Task<> interceptar(const DataContext &context, Operation operation, QString path, docdb::Fields fields = {})
{
    // The context is a reference used by this coroutine, so callers must keep it alive until the
    // wait ends. Calling an empty std::function would throw, hence the early return.
    if (!context.interceptor())
        co_return;
    auto espera = context.interceptor()(operation, std::move(path), std::move(fields));
    co_await espera;
}

} // namespace

PageCursor::PageCursor() = default;
PageCursor::~PageCursor() = default;
PageCursor::PageCursor(const PageCursor &) = default;
PageCursor &PageCursor::operator=(const PageCursor &) = default;

Subscription::Subscription() = default;
Subscription::~Subscription() = default;
Subscription::Subscription(const Subscription &) = default;
Subscription &Subscription::operator=(const Subscription &) = default;

void Subscription::remove()
{
    // Copies of a Subscription share one registration, so removing through one ends the live read
    // for all of them. On a default-made Subscription this does nothing.
    if (m_registration)
        m_registration->remove();
}

bool Subscription::isActive() const
{
    return m_registration && m_registration->isActive();
}

WriteSet::WriteSet(const DataContext &context)
    : m_batch(std::make_unique<docdb::WriteBatch>(context.database().batch()))
{
    // The interceptor is copied into the lambda, so the set does not need the context after
    // construction. Path and fields are empty because a set may span many documents.
    if (const DataContext::Interceptor &i = context.interceptor())
        m_beforeCommit = [i] { return i(Operation::Commit, QString(), docdb::Fields()); };
}

// Defined where WriteBatch is a complete type, which unique_ptr needs to delete it.
WriteSet::~WriteSet() = default;

int WriteSet::size() const
{
    return m_batch->size();
}

QCoro::Task<> WriteSet::commit()
{
    // Runs before the batch is sent: if the interceptor throws, nothing of the set is written.
    if (m_beforeCommit) {
        auto espera = m_beforeCommit();
        co_await espera;
    }
    auto escrita = m_batch->commit();
    co_await escrita;
}

DocumentRepository::DocumentRepository(std::shared_ptr<const DataContext> context)
    : m_context(std::move(context))
{
}

DocumentRepository::~DocumentRepository() = default;

QCoro::Task<RecordPage<StoredDocument>> DocumentRepository::readPage(docdb::Query query, int size, PageCursor after,
                                                               ReadFrom from) const
{
    auto espera = interceptar(*m_context, readOf(from), QString());
    co_await espera;
    query = query.limit(size);
    // A default cursor holds no snapshot, so the read starts at the first document.
    if (after.m_after)
        query = query.startAfter(*after.m_after);
    auto leitura = query.get(sourceOf(from));
    const docdb::QuerySnapshot snap = co_await leitura;
    co_return pageOf(snap, size);
}

RecordPage<StoredDocument> DocumentRepository::pageOf(const docdb::QuerySnapshot &snap, int size)
{
    RecordPage<StoredDocument> page;
    page.items = documentsOf(snap);
    // The cursor is the last document's snapshot. An empty page leaves it unset, and passing that
    // back would start again from the beginning, so callers should stop at page.last.
    if (!snap.isEmpty())
        page.next.m_after = std::make_shared<const docdb::DocumentSnapshot>(snap.docs().last());
    // Only a short page is known to be the last. With size 20, 7 documents end the list; exactly
    // 20 do not, and if no more exist the next read returns 0 and sets last.
    page.last = snap.size() < size;
    page.info = infoOf(snap.metadata());
    return page;
}

Subscription DocumentRepository::listenPage(docdb::Query query, int size, QObject *context,
                                            std::function<void(const RecordPage<StoredDocument> &)> onNext,
                                            OnError onError) const
{
    Subscription s;
    // Without a cursor this follows the first page only. The size is captured because each
    // snapshot is turned into a whole page again, with last worked out anew.
    s.m_registration = std::make_shared<docdb::ListenerRegistration>(query.limit(size).addSnapshotListener(
        context, [size, onNext = std::move(onNext)](const docdb::QuerySnapshot &snap) { onNext(pageOf(snap, size)); },
        std::move(onError)));
    return s;
}

QCoro::Task<QList<StoredDocument>> DocumentRepository::readAll(docdb::Query query, ReadFrom from) const
{
    auto espera = interceptar(*m_context, readOf(from), QString());
    co_await espera;
    // No limit is added here: the query's own bounds decide how many documents are loaded.
    auto leitura = query.get(sourceOf(from));
    const docdb::QuerySnapshot snap = co_await leitura;
    co_return documentsOf(snap);
}

QCoro::Task<qint64> DocumentRepository::countAll(docdb::Query query) const
{
    auto espera = interceptar(*m_context, Operation::Read, QString());
    co_await espera;
    // The interceptor's wait stays outside the try, so a failure it raises reaches the caller
    // instead of starting the fallback.
    try {
        auto contagem = query.count();
        co_return co_await contagem;
    } catch (const std::exception &) {
        // The count needs the server: offline the documents themselves are counted.
    }
    // Placed after the handler because co_await is not allowed inside a catch block. This loads
    // every matching document just to count them.
    auto leitura = query.get();
    const docdb::QuerySnapshot documentos = co_await leitura;
    co_return documentos.size();
}

QCoro::Task<std::optional<StoredDocument>> DocumentRepository::readDocument(QString path, ReadFrom from) const
{
    // The local shared pointer lives in the coroutine's frame: the repository may be destroyed
    // while this is suspended, and m_context must not be read after that. The write operations
    // below do the same.
    const std::shared_ptr<const DataContext> context = m_context;
    auto espera = interceptar(*context, readOf(from), path);
    co_await espera;
    // The database is asked for after the wait, so a backend that changed meanwhile is the one
    // used, and one that went away throws "unavailable".
    auto leitura = context->database().doc(path).get(sourceOf(from));
    const docdb::DocumentSnapshot doc = co_await leitura;
    // A missing document is a normal answer, not an error.
    if (!doc.exists())
        co_return std::nullopt;
    co_return StoredDocument{doc.id(), doc.data()};
}

Subscription DocumentRepository::listenQuery(const docdb::Query &query, QObject *context,
                                             std::function<void(const QList<StoredDocument> &, ReadInfo)> onNext,
                                             OnError onError) const
{
    Subscription s;
    s.m_registration = std::make_shared<docdb::ListenerRegistration>(query.addSnapshotListener(
        context,
        [onNext = std::move(onNext)](const docdb::QuerySnapshot &snap) { onNext(documentsOf(snap), infoOf(snap.metadata())); },
        std::move(onError)));
    return s;
}

Subscription DocumentRepository::listenDocument(
    const QString &path, QObject *context,
    std::function<void(const std::optional<StoredDocument> &, ReadInfo)> onNext, OnError onError) const
{
    Subscription s;
    // The database is asked for once, at the call: with none available this throws here and does
    // not go through onError.
    s.m_registration = std::make_shared<docdb::ListenerRegistration>(m_context->database().doc(path).addSnapshotListener(
        context,
        [onNext = std::move(onNext)](const docdb::DocumentSnapshot &doc) {
            // A document that does not exist is reported as none, with its metadata, so the
            // listener still hears of it.
            onNext(doc.exists() ? std::optional<StoredDocument>(StoredDocument{doc.id(), doc.data()}) : std::nullopt,
                   infoOf(doc.metadata()));
        },
        std::move(onError)));
    return s;
}

QCoro::Task<QString> DocumentRepository::create(QString collectionPath, docdb::Fields data) const
{
    const std::shared_ptr<const DataContext> context = m_context;
    // The interceptor gets the collection's path because the document's id is not chosen yet.
    auto espera = interceptar(*context, Operation::Create, collectionPath, data);
    co_await espera;
    // doc() without a path makes a reference with a new id, which is returned once the write has
    // finished.
    const docdb::DocumentReference ref = context->database().collection(collectionPath).doc();
    auto escrita = ref.set(data);
    co_await escrita;
    co_return ref.id();
}

QCoro::Task<> DocumentRepository::replace(QString path, docdb::Fields data) const
{
    const std::shared_ptr<const DataContext> context = m_context;
    // Path and data are passed as copies because both are needed again after the wait.
    auto espera = interceptar(*context, Operation::Replace, path, data);
    co_await espera;
    auto escrita = context->database().doc(path).set(data);
    co_await escrita;
}

QCoro::Task<> DocumentRepository::update(QString path, docdb::Fields fields) const
{
    const std::shared_ptr<const DataContext> context = m_context;
    auto espera = interceptar(*context, Operation::Update, path, fields);
    co_await espera;
    auto escrita = context->database().doc(path).update(fields);
    co_await escrita;
}

QCoro::Task<> DocumentRepository::merge(QString path, docdb::Fields fields) const
{
    const std::shared_ptr<const DataContext> context = m_context;
    auto espera = interceptar(*context, Operation::Merge, path, fields);
    co_await espera;
    // The Merge option is all that separates this from replace().
    auto escrita = context->database().doc(path).set(fields, docdb::Merge);
    co_await escrita;
}

QCoro::Task<> DocumentRepository::remove(QString path) const
{
    const std::shared_ptr<const DataContext> context = m_context;
    auto espera = interceptar(*context, Operation::Remove, path);
    co_await espera;
    auto remocao = context->database().doc(path).remove();
    co_await remocao;
}

QString DocumentRepository::newId(const QString &collectionPath) const
{
    // Only takes the id of a fresh reference and writes nothing, so a caller can know the id
    // before queuing the document with replaceIn().
    return m_context->database().collection(collectionPath).doc().id();
}

void DocumentRepository::replaceIn(WriteSet &writes, const QString &path, const docdb::Fields &data) const
{
    // Only queued in the batch: nothing is sent, and no interceptor is called, until
    // WriteSet::commit().
    writes.m_batch->set(m_context->database().doc(path), data);
}

void DocumentRepository::updateIn(WriteSet &writes, const QString &path, const docdb::Fields &fields) const
{
    writes.m_batch->update(m_context->database().doc(path), fields);
}

void DocumentRepository::removeIn(WriteSet &writes, const QString &path) const
{
    // Queued with the set's other writes, so a deletion and the writes that go with it leave in
    // one commit.
    writes.m_batch->remove(m_context->database().doc(path));
}

} // namespace vindral
