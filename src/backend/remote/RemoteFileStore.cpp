/*
 * Keeps the team's files on the server over two routes: file contents go by HTTP, while download
 * addresses, metadata, listings and deletions are requests over the RemoteConnection's WebSocket.
 * putData and putFile wrap their source in a device and end in upload, which opens the connection
 * first because the bucket comes from it. getData first asks downloadUrl for an address and then
 * fetches it. Either route reports failure by throwing: fromHttp turns an HTTP status into a
 * BackendError, and the connection throws its own.
 */
#include "backend/remote/RemoteFileStore.h"

#include "backend/remote/Protocol.h"
#include "backend/remote/RemoteConnection.h"

#include <QBuffer>
#include <QCborArray>
#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QTimeZone>

#include <memory>

namespace vindral::remote {

namespace {

// Deleter for network replies. A coroutine awaiting a reply can resume inside that reply's
// finished signal, where deleting the sender at once would crash; deleteLater waits for the event
// loop.
struct DeleteLater
{
    void operator()(QObject *o) const
    {
        if (o)
            o->deleteLater();
    }
};

BackendError fromHttp(int status, const QByteArray &body, const QString &fallback)
{
    // A body that is not JSON, or lacks error.message, falls through these lookups as empty
    // objects, so the message becomes the fallback.
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject();
    const QString message = error.value(QStringLiteral("message")).toString(fallback);
    switch (status) {
    // No HTTP status arrived at all: the missing attribute reads as 0. The body has nothing to say
    // then, so the fallback is used.
    case 0:
        return BackendError(QStringLiteral("unavailable"), fallback);
    case 400:
        return BackendError(QStringLiteral("invalid-argument"), message);
    case 401:
        return BackendError(QStringLiteral("unauthenticated"), message);
    case 403:
        return BackendError(QStringLiteral("permission-denied"), message);
    case 404:
        return BackendError(QStringLiteral("object-not-found"), message);
    case 413:
        return BackendError(QStringLiteral("resource-exhausted"), message);
    default:
        // For example 503 gives "unavailable" and 409 gives "unknown". Callers pass whatever is
        // not 200, so an unexpected 204 is "unknown" too.
        return BackendError(status >= 500 ? QStringLiteral("unavailable") : QStringLiteral("unknown"), message);
    }
}

StorageMetadata metadataFromRest(const QJsonObject &o)
{
    StorageMetadata m;
    m.bucket = o.value(QStringLiteral("bucket")).toString();
    m.fullPath = o.value(QStringLiteral("name")).toString();
    m.contentType = o.value(QStringLiteral("contentType")).toString();
    // The size is read as a JSON string ("1048576" becomes 1048576); a missing one gives 0.
    m.size = o.value(QStringLiteral("size")).toString().toLongLong();
    m.md5Hash = o.value(QStringLiteral("md5Hash")).toString();
    m.timeCreated = QDateTime::fromString(o.value(QStringLiteral("timeCreated")).toString(), Qt::ISODateWithMs).toUTC();
    m.updated = QDateTime::fromString(o.value(QStringLiteral("updated")).toString(), Qt::ISODateWithMs).toUTC();
    // "a,b" gives two tokens, and an empty or missing string gives an empty list rather than one
    // empty token.
    m.downloadTokens = o.value(QStringLiteral("downloadTokens")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    m.customMetadata = o.value(QStringLiteral("metadata")).toObject().toVariantMap();
    return m;
}

} // namespace

RemoteFileStore::RemoteFileStore(RemoteConnection &connection, std::function<QCoro::Task<QString>()> idToken,
                                 QString fallbackBucket)
    : m_connection(connection)
    , m_idToken(std::move(idToken))
    , m_fallbackBucket(std::move(fallbackBucket))
{
}

QString RemoteFileStore::bucket() const
{
    const auto info = m_connection.serverInfo();
    // Until a connection has opened there is no server info, so the fallback bucket answers.
    return info && !info->bucket.isEmpty() ? info->bucket : m_fallbackBucket;
}

QUrl RemoteFileStore::baseUrl() const
{
    return m_connection.httpBase();
}

// The device is only borrowed: it must stay open and alive until this task completes, since the
// reply reads from it while sending.
QCoro::Task<StorageMetadata> RemoteFileStore::upload(QString path, QIODevice *body, QString contentType,
                                                     docdb::Fields customMetadata)
{
    ref(path); // checked here as the embedded store checks it
    auto opening = m_connection.open(); // the bucket is the server's
    co_await opening;
    auto asking = m_idToken();
    const QString token = co_await asking;
    if (token.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre na sua conta para enviar arquivos."));
    // Address and bucket are read after the awaits, because the connection may have moved to
    // another of the team's servers meanwhile.
    QUrl url = baseUrl();
    url.setPath(QStringLiteral("/v0/b/%1/o").arg(bucket()));
    // Encoding keeps the path one query value: "a/b&c.jpg" becomes "a%2Fb%26c.jpg", where a bare &
    // would start another parameter.
    url.setQuery(QStringLiteral("name=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Without one the type is told by the file's name, as the embedded store does.
    if (contentType.isEmpty())
        contentType = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    // Compact JSON has no line breaks, which a header value cannot contain.
    if (!customMetadata.isEmpty())
        request.setRawHeader("X-Vindral-Metadata",
                             QJsonDocument(QJsonObject::fromVariantMap(customMetadata)).toJson(QJsonDocument::Compact));
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.post(request, body));
    // Resumes when the reply has finished, failed or not; a network error does not throw here, so
    // the status below decides.
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    if (status != 200)
        throw fromHttp(status, answer, QStringLiteral("O envio de %1 falhou: %2").arg(path, reply->errorString()));
    co_return metadataFromRest(QJsonDocument::fromJson(answer).object());
}

QCoro::Task<StorageMetadata> RemoteFileStore::putData(QString path, QByteArray bytes, QString contentType,
                                                      docdb::Fields customMetadata)
{
    // The buffer reads the bytes in place. Both live in this coroutine's frame, so the upload is
    // awaited here instead of its task being returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto uploading = upload(path, &buffer, contentType, customMetadata);
    co_return co_await uploading;
}

QCoro::Task<StorageMetadata> RemoteFileStore::putFile(QString path, QString localFile, QString contentType,
                                                      docdb::Fields customMetadata)
{
    QFile file(localFile);
    // The isFile test turns away directories as well as missing paths before anything is sent.
    if (!QFileInfo(localFile).isFile() || !file.open(QIODevice::ReadOnly))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Arquivo local ilegível: %1").arg(localFile));
    auto uploading = upload(path, &file, contentType, customMetadata);
    co_return co_await uploading;
}

QCoro::Task<QString> RemoteFileStore::downloadUrl(QString path)
{
    ref(path);
    auto asking = m_connection.request(QStringLiteral("files.url"), QCborMap{{QStringLiteral("p"), path}});
    co_return (co_await asking).toString();
}

QCoro::Task<QByteArray> RemoteFileStore::getData(QString path)
{
    auto asking = downloadUrl(path);
    const QString url = co_await asking;
    // Unlike upload, this sends no Authorization header: the request carries nothing but the
    // address the server gave.
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.get(QNetworkRequest(QUrl(url))));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (status != 200)
        throw fromHttp(status, body, QStringLiteral("A leitura de %1 falhou: %2").arg(path, reply->errorString()));
    co_return body;
}

QCoro::Task<StorageMetadata> RemoteFileStore::metadata(QString path)
{
    ref(path);
    auto asking = m_connection.request(QStringLiteral("files.meta"), QCborMap{{QStringLiteral("p"), path}});
    // This answer is CBOR from the socket; metadataFromRest handles only the JSON that answers an
    // upload.
    co_return metadataFromWire(co_await asking);
}

QCoro::Task<> RemoteFileStore::remove(QString path)
{
    ref(path);
    auto asking = m_connection.request(QStringLiteral("files.delete"), QCborMap{{QStringLiteral("p"), path}});
    co_await asking;
}

QCoro::Task<> RemoteFileStore::removeByUrl(QString url)
{
    // Only the path taken from the address is used; remove then checks it and asks for the
    // deletion.
    const StorageRef target = refFromUrl(url);
    auto removing = remove(target.fullPath);
    co_await removing;
}

QCoro::Task<StorageListResult> RemoteFileStore::list(QString folder)
{
    ref(folder);
    auto asking = m_connection.request(QStringLiteral("files.list"), QCborMap{{QStringLiteral("p"), folder}});
    const QCborValue answer = co_await asking;
    StorageListResult result;
    // Read after the answer, when the connection has opened and the server's own bucket name is
    // known. The answer holds bare paths, so each gets this bucket; a missing array gives an empty
    // list.
    const QString b = bucket();
    for (const QCborValue &item : answer[QLatin1String("items")].toArray())
        result.items.append(StorageRef{b, item.toString()});
    for (const QCborValue &prefix : answer[QLatin1String("prefixes")].toArray())
        result.prefixes.append(StorageRef{b, prefix.toString()});
    co_return result;
}

} // namespace vindral::remote
