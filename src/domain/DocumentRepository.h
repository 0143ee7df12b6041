#pragma once
// The base of the repositories: the typed door of the screens and services to one collection of
// the document database. A repository of an area (domain/<area>/<Colecao>Repository) turns its
// records into stored documents and back with the record's one from/to-document pair, and offers
// what its callers need of these operations, each a QCoro task that fails by throwing
// BackendError:
//
//   listen   a live read of a document or a query: called now and after every change
//   page     a page of an ordered query, with the cursor of the next one
//   read     one document (from the server, the local copy or either)
//   save     a whole record: a new document with a generated id, or the record's own
//   delete   one document
//   batch    writes of several repositories in one WriteSet, committed all or none
//
// Reads say whether they were answered from the local copy (offline), so that a screen can tell.
// The header names the database's types without including it, so that a repository's users do
// not recompile when the database's header changes; only repositories' .cpp files include it.

#include "backend/docdb/Fields.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vindral {

class BackendError;
class DataContext;

namespace docdb {
class DocumentSnapshot;
class ListenerRegistration;
class Query;
class QuerySnapshot;
class WriteBatch;
} // namespace docdb

// Where a read is answered from: the server when reachable else the local copy (Default), the
// server only (fails with "unavailable" offline), or the local copy only.
enum class ReadFrom { Default, Server, Cache };

// A stored document as read: its id (the last part of its path) and its fields.
struct StoredDocument
{
    QString id;
    docdb::Fields data;
};

// How a read was answered.
struct ReadInfo
{
    // From the local copy: the device is offline (or the read asked for the cache).
    bool fromCache = false;
    // Holds local writes the server has not confirmed yet (a client of the team server).
    bool pendingWrites = false;
};

// Where the next page starts: after the last document of the page before. A default cursor
// starts at the first page.
class PageCursor
{
public:
    PageCursor();
    ~PageCursor();
    PageCursor(const PageCursor &);
    PageCursor &operator=(const PageCursor &);
    // No page was read before it (the first page), or the page before was empty.
    bool atStart() const { return !m_after; }

private:
    friend class DocumentRepository;
    std::shared_ptr<const docdb::DocumentSnapshot> m_after;
};

template<typename R>
struct RecordPage
{
    QList<R> items;
    // The cursor of the next page: after this page's last item (the start again when empty).
    PageCursor next;
    // Fewer items than asked for: no page follows.
    bool last = false;
    ReadInfo info;
};

// A live read. It stops when removed, when its context object is destroyed, or after a failure
// (a refusal is checked again at every change). Dropping the handle does not stop it.
class Subscription
{
public:
    Subscription();
    ~Subscription();
    Subscription(const Subscription &);
    Subscription &operator=(const Subscription &);
    void remove();
    bool isActive() const;

private:
    friend class DocumentRepository;
    std::shared_ptr<docdb::ListenerRegistration> m_registration;
};

// Writes of one or more repositories, committed together: all of them or none (500 at most).
class WriteSet
{
public:
    explicit WriteSet(const DataContext &context);
    ~WriteSet();
    WriteSet(const WriteSet &) = delete;
    WriteSet &operator=(const WriteSet &) = delete;
    int size() const;
    // A write set commits once.
    QCoro::Task<> commit();

private:
    friend class DocumentRepository;
    std::unique_ptr<docdb::WriteBatch> m_batch;
    // The context's interceptor, when it has one.
    std::function<QCoro::Task<>()> m_beforeCommit;
};

class DocumentRepository
{
public:
    explicit DocumentRepository(std::shared_ptr<const DataContext> context);
    ~DocumentRepository();

    const DataContext &context() const { return *m_context; }
    // The same context, shared with another repository (its writes joining one write set).
    const std::shared_ptr<const DataContext> &sharedContext() const { return m_context; }

protected:
    using OnError = std::function<void(const BackendError &)>;

    // The documents of a query: a page of `size` after the cursor.
    QCoro::Task<RecordPage<StoredDocument>> readPage(docdb::Query query, int size, PageCursor after,
                                               ReadFrom from = ReadFrom::Default) const;
    // Every document of a query.
    QCoro::Task<QList<StoredDocument>> readAll(docdb::Query query, ReadFrom from = ReadFrom::Default) const;
    // The number of documents of a query: a count aggregation (no document is transferred), else,
    // when it fails (offline), the documents read and counted.
    QCoro::Task<qint64> countAll(docdb::Query query) const;
    // The document at `path`; none when it does not exist.
    QCoro::Task<std::optional<StoredDocument>> readDocument(QString path, ReadFrom from = ReadFrom::Default) const;

    // The first page of a query, live: called now and after every change, with the cursor of the
    // page after it.
    Subscription listenPage(docdb::Query query, int size, QObject *context,
                            std::function<void(const RecordPage<StoredDocument> &)> onNext, OnError onError = {}) const;
    Subscription listenQuery(const docdb::Query &query, QObject *context,
                             std::function<void(const QList<StoredDocument> &, ReadInfo)> onNext,
                             OnError onError = {}) const;
    // onNext receives none while the document does not exist.
    Subscription listenDocument(const QString &path, QObject *context,
                                std::function<void(const std::optional<StoredDocument> &, ReadInfo)> onNext,
                                OnError onError = {}) const;

    // A new document with a generated id in the collection at `collectionPath`; answers the id.
    QCoro::Task<QString> create(QString collectionPath, docdb::Fields data) const;
    // Replaces (or creates) the document at `path`.
    QCoro::Task<> replace(QString path, docdb::Fields data) const;
    // Changes the given fields (dotted paths); fails with "not-found" when it does not exist.
    QCoro::Task<> update(QString path, docdb::Fields fields) const;
    // Merges the fields (nested fields deeply) into the document at `path`, creating it.
    QCoro::Task<> merge(QString path, docdb::Fields fields) const;
    QCoro::Task<> remove(QString path) const;

    // The same writes into a write set (an id for a new document: newId()).
    QString newId(const QString &collectionPath) const;
    void replaceIn(WriteSet &writes, const QString &path, const docdb::Fields &data) const;
    void updateIn(WriteSet &writes, const QString &path, const docdb::Fields &fields) const;
    void removeIn(WriteSet &writes, const QString &path) const;

    // Each stored document as a record.
    template<typename R, typename Decode>
    static RecordPage<R> decode(const RecordPage<StoredDocument> &page, Decode fromDocument)
    {
        RecordPage<R> out;
        out.next = page.next;
        out.last = page.last;
        out.info = page.info;
        out.items.reserve(page.items.size());
        for (const StoredDocument &d : page.items)
            out.items << fromDocument(d);
        return out;
    }

private:
    static RecordPage<StoredDocument> pageOf(const docdb::QuerySnapshot &snap, int size);

    std::shared_ptr<const DataContext> m_context;
};

} // namespace vindral
