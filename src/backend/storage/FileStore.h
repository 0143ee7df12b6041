#pragma once
// The file store: objects kept as files under <dataDir>/files/, with their metadata (content type,
// size, download tokens, times) in a small database beside it (or, for a team server on
// PostgreSQL, in its database), reachable through download
// addresses served by the backend's HTTP server (the loopback one, or the team server's).
//
// Download address of an object:
//   http://<host>:<port>/v0/b/<bucket>/o/<object path, percent-encoded as one component>?alt=media&token=<download token>
// REST upload: POST /v0/b/<bucket>/o?name=<percent-encoded path> with the raw bytes as body,
// "Authorization: Bearer <ID token>" and the content type; the answer is the object's metadata.

#include "backend/IdTokenVerifier.h"
#include "backend/docdb/Fields.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vindral {

class Clock;
class LocalServer;
namespace docdb {
class ServerDatabase;
}
class Settings;

// A location in the store: an object or a folder, by its bucket-relative path.
struct StorageRef
{
    QString bucket;
    QString fullPath; // "obras/o1/album_mkt/1700000000000.jpg"; empty for the root

    // The last segment of the path ("1700000000000.jpg"); empty for the root.
    QString name() const;
    // The folder holding this location; the root is its own parent.
    StorageRef parent() const;
    // A location below this one ("thumbs/thumb_1.jpg" relative to a folder). Not checked here:
    // every operation of the store checks the path it is given.
    StorageRef child(const QString &relativePath) const;
    bool isRoot() const { return fullPath.isEmpty(); }
    bool operator==(const StorageRef &) const = default;
};

// What the store keeps about an object.
struct StorageMetadata
{
    QString bucket;
    QString fullPath;
    QString contentType;
    qint64 size = 0;
    QString md5Hash; // base64 of the MD5 digest of the bytes
    QDateTime timeCreated;
    QDateTime updated;
    QStringList downloadTokens;
    docdb::Fields customMetadata; // text values
    // The store's own name of the file holding this version (not part of the REST answer).
    QString file;

    QString name() const { return StorageRef{bucket, fullPath}.name(); }
    // The REST answer: {"name": fullPath, "bucket", "contentType", "size": "<bytes>", "md5Hash",
    // "timeCreated", "updated" (ISO 8601 UTC with milliseconds), "downloadTokens": "<t1>[,<t2>...]",
    // "metadata": {custom keys} (only when there are some)}.
    QJsonObject toJson() const;
};

struct StorageListResult
{
    QList<StorageRef> items;    // objects directly in the folder, by path
    QList<StorageRef> prefixes; // sub-folders holding objects, by path
};

// The file store as the application uses it: the embedded store (FileStore), or the team
// server's over the network (RemoteFileStore), where every operation passes the storage rules
// with the user's ID token. Paths are checked here the same way for both.
class FileStorage
{
public:
    virtual ~FileStorage() = default;

    virtual QString bucket() const = 0;
    // Where uploads go and download addresses point ("http://127.0.0.1:47615").
    virtual QUrl baseUrl() const = 0;

    // A checked reference: throws BackendError "invalid-argument" for a path that could leave
    // the store (empty segments, ".", "..", absolute paths, backslashes, control characters).
    // An empty path is the root.
    StorageRef ref(const QString &path = {}) const;
    // The object a download address points at; throws "invalid-argument" for an address that is
    // not one of this store's (another bucket, another form, an unsafe path).
    StorageRef refFromUrl(const QString &downloadUrl) const;

    // Stores bytes at path, replacing an object there (which gets a new download token; its old
    // address stops working). An empty content type is guessed from the file name.
    virtual QCoro::Task<StorageMetadata> putData(QString path, QByteArray bytes, QString contentType = {},
                                                 docdb::Fields customMetadata = {}) = 0;
    // Stores a copy of a local file; "invalid-argument" when it cannot be read.
    virtual QCoro::Task<StorageMetadata> putFile(QString path, QString localFile, QString contentType = {},
                                                 docdb::Fields customMetadata = {}) = 0;
    // Throw "object-not-found" when nothing is stored at path.
    virtual QCoro::Task<QString> downloadUrl(QString path) = 0;
    virtual QCoro::Task<QByteArray> getData(QString path) = 0;
    virtual QCoro::Task<StorageMetadata> metadata(QString path) = 0;
    virtual QCoro::Task<> remove(QString path) = 0;
    virtual QCoro::Task<> removeByUrl(QString downloadUrl) = 0;
    virtual QCoro::Task<StorageListResult> list(QString folder = {}) = 0;
};

class FileStore : public FileStorage
{
public:
    // Opens (creating when needed) the store under dataDir. baseUrl is the address of the local
    // server that download addresses point at ("http://127.0.0.1:47615"). With a database server,
    // the metadata is kept there (its table made when missing), over that connection. `filesDir`:
    // the folder of the objects' bytes instead of <dataDir>/files (one that several servers over
    // one database share: every version is written whole under a temporary name and renamed, and
    // only named by the metadata once renamed, so no server serves half a file).
    FileStore(const QString &dataDir, const QString &bucket, const QUrl &baseUrl, Clock &clock);
    FileStore(const QString &dataDir, const QString &bucket, const QUrl &baseUrl, Clock &clock,
              std::unique_ptr<docdb::ServerDatabase> server, const QString &filesDir = {});
    ~FileStore() override;
    FileStore(const FileStore &) = delete;
    FileStore &operator=(const FileStore &) = delete;

    // The store of the deployment: bucket from "storage_bucket", addresses on the configured
    // backend_host:backend_port, so that stored addresses stay valid across restarts.
    static std::unique_ptr<FileStore> fromSettings(const Settings &settings, const QString &dataDir, Clock &clock);
    static QUrl baseUrlFrom(const Settings &settings);

    QString bucket() const override;
    QUrl baseUrl() const override;
    // The folder holding the objects' files.
    QString rootDir() const;

    // The bucket and checked path of a download address of any store; none for anything else.
    static std::optional<StorageRef> parseDownloadUrl(const QString &downloadUrl);

    // Decides whether a caller of the REST interface may write (upload over) the object at a
    // path, where an object is `stored` already or not. Without one, nobody may.
    using WriteRule = std::function<bool(const Identity &caller, const QString &path, bool stored)>;
    void setWriteRule(WriteRule rule);

    QCoro::Task<StorageMetadata> putData(QString path, QByteArray bytes, QString contentType = {},
                                         docdb::Fields customMetadata = {}) override;
    QCoro::Task<StorageMetadata> putFile(QString path, QString localFile, QString contentType = {},
                                         docdb::Fields customMetadata = {}) override;
    QCoro::Task<QString> downloadUrl(QString path) override;
    QCoro::Task<QByteArray> getData(QString path) override;
    QCoro::Task<StorageMetadata> metadata(QString path) override;
    QCoro::Task<> remove(QString path) override;
    QCoro::Task<> removeByUrl(QString downloadUrl) override;
    QCoro::Task<StorageListResult> list(QString folder = {}) override;

    // The download address of a stored object (its first token).
    QString downloadUrlFor(const StorageMetadata &object) const;
    // The object a download address found in a document gives to a function that reads it on a
    // caller's behalf: an address of this bucket whose object lies inside `folder` (whole path
    // segments: "obras/o1" holds "obras/o1/rdos/a.jpg", not "obras/o10/a.jpg") and whose token
    // is one of the object's current tokens, as a download of it would require. None otherwise.
    std::optional<StorageMetadata> objectIn(const QString &downloadUrl, const QString &folder) const;
    // The local files of the objects such addresses name (objectIn()), looked up together without
    // holding the caller's thread on a database server: one entry per address, none for an
    // address objectIn() refuses.
    QCoro::Task<QList<std::optional<QString>>> localFilesIn(QStringList downloadUrls, QString folder);

    // Large files the backend builds itself (an archive of photos) are written once, where the
    // store keeps them: stagingFile() names a new file inside the store's folder for the object
    // at path (its folders made), the caller writes it, and adoptFile() makes it the object's
    // content without copying it (the file is removed when it cannot be adopted). The local file
    // of an object serves to read it without loading it whole.
    QString stagingFile(const QString &path);
    QCoro::Task<StorageMetadata> adoptFile(QString path, QString stagedFile, QString contentType = {});
    QString localFile(const QString &path) const;
    // Whether an object is stored at path now (false for a path the store would refuse).
    bool contains(const QString &path) const;

    // Hangs the download and REST upload endpoints off the server. The store must outlive it.
    // Uploads larger than maxUploadBytes are refused (413).
    static constexpr qint64 DefaultMaxUploadBytes = 100LL * 1024 * 1024;
    void serve(LocalServer &server, IdTokenVerifier verifyIdToken, qint64 maxUploadBytes = DefaultMaxUploadBytes);

private:
    QCoro::Task<std::optional<HttpResponse>> admitUpload(HttpRequest head, IdTokenVerifier verify) const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vindral
