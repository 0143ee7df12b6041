/*
 * Opens and reads stored files by their links, after checking that a link belongs to the file
 * store of the current backend. The store is looked up again on each call and not kept, so a
 * change of backend is followed. Without a store, or with a foreign link, open answers false while
 * read throws a BackendError.
 */
#include "domain/arquivos/StoredFiles.h"

#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/storage/FileStore.h"
#include "backend/storage/PendingUploads.h"
#include "device/UrlLauncher.h"
#include "domain/DataContext.h"

namespace vindral {

StoredFiles::StoredFiles(std::shared_ptr<const DataContext> context)
    : m_context(std::move(context))
{
}

// The pointer belongs to the backend; it is null without a context or a backend, so callers test
// it first.
FileStorage *StoredFiles::store() const
{
    Backend *b = m_context ? m_context->currentBackend() : nullptr;
    return b ? &b->files() : nullptr;
}

bool StoredFiles::isStoreLink(const QString &link) const
{
    const FileStorage *s = store();
    return s && isStoreLink(*s, link);
}

QCoro::Task<bool> StoredFiles::open(UrlLauncher *launcher, QString link) const
{
    auto abertura = open(launcher, store(), std::move(link));
    co_return co_await abertura;
}

QCoro::Task<QByteArray> StoredFiles::read(QString link) const
{
    FileStorage *s = store();
    if (!s)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    if (!isStoreLink(*s, link))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("endereço fora do armazenamento"));
    // isStoreLink tested a trimmed copy, so the link is trimmed again before it is resolved to a
    // path.
    auto leitura = s->getData(s->refFromUrl(link.trimmed()).fullPath);
    co_return co_await leitura;
}

QCoro::Task<bool> StoredFiles::replacePendingReference(QString documentPath, QString field, QString localFile,
                                                       QVariant stored) const
{
    return PendingUploads::replacePendingReference(m_context->database(), std::move(documentPath), std::move(field),
                                                   std::move(localFile), std::move(stored));
}

QUrl StoredFiles::address() const
{
    const FileStorage *s = store();
    return s ? s->baseUrl() : QUrl();
}

bool StoredFiles::isStoreLink(const FileStorage &store, const QString &link)
{
    const QString texto = link.trimmed();
    const QUrl url(texto, QUrl::StrictMode);
    const QUrl base = store.baseUrl();
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0 || url.port(80) != base.port(80))
        return false;
    // The last test is whether the store can resolve the address; its BackendError means no and
    // goes no further.
    try {
        store.refFromUrl(texto);
        return true;
    } catch (const BackendError &) {
        return false;
    }
}

QCoro::Task<bool> StoredFiles::open(UrlLauncher *launcher, const FileStorage *store, QString link)
{
    const QUrl url(link.trimmed());
    // The order matters: the null tests come before store and launcher are dereferenced, and
    // canOpen is asked only about a link of the store.
    if (!launcher || !store || !isStoreLink(*store, link) || !launcher->canOpen(url))
        co_return false;
    auto abertura = launcher->open(url);
    co_return co_await abertura;
}

} // namespace vindral
