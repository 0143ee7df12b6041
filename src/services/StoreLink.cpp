#include "services/StoreLink.h"

#include "backend/BackendError.h"
#include "backend/storage/FileStore.h"
#include "device/UrlLauncher.h"
#include "models/TextoDe.h"

#include <QUrl>

namespace vindral {

bool StoreLink::ehDoArmazenamento(const FileStorage &arquivos, const QString &link)
{
    const QString texto = link.trimmed();
    const QUrl url(texto, QUrl::StrictMode);
    const QUrl base = arquivos.baseUrl();
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0 || url.port(80) != base.port(80))
        return false;
    try {
        arquivos.refFromUrl(texto);
        return true;
    } catch (const BackendError &) {
        return false;
    }
}

bool StoreLink::temDownload(const QVariant &link, const QVariant &downloadUsado)
{
    const bool usado = downloadUsado.metaType().id() == QMetaType::Bool && downloadUsado.toBool();
    return !usado && !textoDe(link).trimmed().isEmpty();
}

QCoro::Task<bool> StoreLink::abrir(UrlLauncher *launcher, const FileStorage *arquivos, QString link)
{
    const QUrl url(link.trimmed());
    if (!launcher || !arquivos || !ehDoArmazenamento(*arquivos, link) || !launcher->canOpen(url))
        co_return false;
    auto abertura = launcher->open(url);
    co_return co_await abertura;
}

} // namespace vindral
