/*
 * Decides whether a notification's download is offered and opens it, leaving the store check and
 * the launch to StoredFiles.
 */
#include "services/StoreLink.h"

#include "domain/arquivos/StoredFiles.h"
#include "models/TextoDe.h"

namespace vindral {

bool StoreLink::isStoredFile(const FileStorage &arquivos, const QString &link)
{
    return StoredFiles::isStoreLink(arquivos, link);
}

bool StoreLink::temDownload(const QVariant &link, const QVariant &downloadUsado)
{
    // The type is tested first because toBool would also turn a number 1 or the text "true" into
    // true.
    const bool usado = downloadUsado.metaType().id() == QMetaType::Bool && downloadUsado.toBool();
    return !usado && !textoDe(link).trimmed().isEmpty();
}

QCoro::Task<bool> StoreLink::open(UrlLauncher *launcher, const FileStorage *arquivos, QString link)
{
    auto abertura = StoredFiles::open(launcher, arquivos, std::move(link));
    co_return co_await abertura;
}

} // namespace vindral
