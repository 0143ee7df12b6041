#include "backend/storage/FileStore.h"

#include "backend/BackendError.h"
#include "backend/LocalServer.h"
#include "backend/PrivateFiles.h"
#include "backend/StoreDatabase.h"
#include "backend/docdb/ServerDatabase.h"
#include "backend/Settings.h"
#include "core/Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUrlQuery>
#include <QUuid>

#include <sodium.h>

#include <optional>

Q_LOGGING_CATEGORY(lcStorage, "vindral.backend.storage")

namespace vindral {

namespace {

const QString kObjectNotFound = QStringLiteral("object-not-found");
const QString kInvalidArgument = QStringLiteral("invalid-argument");
// Object names longer than this (in UTF-8 bytes) are refused, as by the hosted stores.
constexpr int kMaxPathBytes = 1024;

BackendError invalidPath(const QString &path, const QString &why)
{
    return BackendError(kInvalidArgument, QStringLiteral("Caminho inválido no armazenamento (%1): %2").arg(why, path));
}

BackendError notFound(const QString &path)
{
    return BackendError(kObjectNotFound, QStringLiteral("Objeto não encontrado: %1").arg(path));
}

// Checks an object or folder path and returns it unchanged. The checks are on the text alone, so
// that "a/../b" is refused rather than quietly meaning "b".
QString checkedPath(const QString &path, bool allowRoot)
{
    if (path.isEmpty()) {
        if (allowRoot)
            return path;
        throw invalidPath(path, QStringLiteral("vazio"));
    }
    if (path.toUtf8().size() > kMaxPathBytes)
        throw invalidPath(path.left(64) + QStringLiteral("..."), QStringLiteral("longo demais"));
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw invalidPath(path, QStringLiteral("caractere de controle"));
        if (c == QLatin1Char('\\'))
            throw invalidPath(path, QStringLiteral("barra invertida"));
    }
    if (path.startsWith(QLatin1Char('/')))
        throw invalidPath(path, QStringLiteral("caminho absoluto"));
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &s : segments) {
        if (s.isEmpty())
            throw invalidPath(path, QStringLiteral("segmento vazio"));
        if (s == QLatin1String(".") || s == QLatin1String(".."))
            throw invalidPath(path, QStringLiteral("segmento relativo"));
    }
    return path;
}

// A content type goes back out as a header of every download: no line breaks or other control
// characters, and a sane length.
QString checkedContentType(const QString &contentType)
{
    if (contentType.size() > 255)
        throw BackendError(kInvalidArgument, QStringLiteral("Tipo de conteúdo longo demais."));
    for (const QChar c : contentType)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw BackendError(kInvalidArgument, QStringLiteral("Tipo de conteúdo com caractere de controle."));
    return contentType;
}

// The file name of a new version of an object: its path plus a random suffix, so that the
// version served until the metadata names the new one is never touched.
QString newVersionName(const QString &path)
{
    unsigned char raw[8];
    randombytes_buf(raw, sizeof raw);
    return path + QLatin1Char('~') + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), sizeof raw).toHex());
}

bool tokenMatches(const QString &given, const QStringList &tokens)
{
    const QByteArray g = given.toUtf8();
    bool match = false;
    for (const QString &t : tokens) {
        const QByteArray b = t.toUtf8();
        if (!g.isEmpty() && b.size() == g.size() && sodium_memcmp(b.constData(), g.constData(), size_t(g.size())) == 0)
            match = true;
    }
    return match;
}

QString guessContentType(const QString &path)
{
    static const QMimeDatabase db;
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

QString isoTime(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// --- the metadata table ---

StoreDatabase::Failures dbFailures()
{
    return {QStringLiteral("unknown"), QStringLiteral("Erro no banco de metadados do armazenamento:")};
}

using Statement = StoreDatabase::Statement;

// Whole numbers of 64 bits, and paths that sort byte by byte (the listings' ranges), as in SQLite.
const char *const kServerSchema =
    "CREATE TABLE IF NOT EXISTS objects (path text COLLATE \"C\" PRIMARY KEY, content_type text NOT NULL, "
    "size bigint NOT NULL, md5 text NOT NULL, tokens text NOT NULL, metadata text NOT NULL, "
    "created_ms bigint NOT NULL, updated_ms bigint NOT NULL, file text NOT NULL DEFAULT '')";

} // namespace

// --- StorageRef / StorageMetadata ---

QString StorageRef::name() const
{
    return fullPath.mid(fullPath.lastIndexOf(QLatin1Char('/')) + 1);
}

StorageRef StorageRef::parent() const
{
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    return StorageRef{bucket, slash < 0 ? QString() : fullPath.left(slash)};
}

StorageRef StorageRef::child(const QString &relativePath) const
{
    return StorageRef{bucket, isRoot() ? relativePath : fullPath + QLatin1Char('/') + relativePath};
}

QJsonObject StorageMetadata::toJson() const
{
    QJsonObject o{
        {QStringLiteral("name"), fullPath},
        {QStringLiteral("bucket"), bucket},
        {QStringLiteral("contentType"), contentType},
        {QStringLiteral("size"), QString::number(size)},
        {QStringLiteral("md5Hash"), md5Hash},
        {QStringLiteral("timeCreated"), isoTime(timeCreated)},
        {QStringLiteral("updated"), isoTime(updated)},
        {QStringLiteral("downloadTokens"), downloadTokens.join(QLatin1Char(','))},
    };
    if (!customMetadata.isEmpty())
        o.insert(QStringLiteral("metadata"), QJsonObject::fromVariantMap(customMetadata));
    return o;
}

// --- FileStore ---

struct FileStore::Private
{
    QString root; // canonical
    QString bucket;
    QUrl baseUrl;
    Clock &clock;
    std::unique_ptr<StoreDatabase> db;
    WriteRule writeRule;

    explicit Private(Clock &c)
        : clock(c)
    {
    }

    // The file of a checked path. Throws when the deepest existing folder on the way resolves
    // (through links) outside the root.
    QString resolve(const QString &path) const
    {
        const QString target = path.isEmpty() ? root : root + QLatin1Char('/') + path;
        // A dangling link counts as existing: writing through it would land wherever it points.
        QFileInfo probe(target);
        while (!probe.exists() && !probe.isSymLink() && probe.filePath().size() > root.size())
            probe = QFileInfo(probe.path());
        const QString canonical = probe.canonicalFilePath();
        if (canonical != root && !canonical.startsWith(root + QLatin1Char('/')))
            throw invalidPath(path, QStringLiteral("fora da pasta do armazenamento"));
        return target;
    }

    std::optional<StorageMetadata> load(const QString &path) const
    {
        Statement q(*db, "SELECT content_type, size, md5, tokens, metadata, created_ms, updated_ms, file FROM objects WHERE path = ?1");
        q.bind(1, path);
        if (!q.step())
            return std::nullopt;
        StorageMetadata m;
        m.bucket = bucket;
        m.fullPath = path;
        m.contentType = q.text(0);
        m.size = q.integer(1);
        m.md5Hash = q.text(2);
        m.downloadTokens = q.text(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
        m.customMetadata = QJsonDocument::fromJson(q.text(4).toUtf8()).object().toVariantMap();
        m.timeCreated = QDateTime::fromMSecsSinceEpoch(q.integer(5), Qt::UTC);
        m.updated = QDateTime::fromMSecsSinceEpoch(q.integer(6), Qt::UTC);
        // Objects stored before versions were kept under their path itself.
        const QString file = q.text(7);
        m.file = file.isEmpty() ? path : file;
        return m;
    }

    StorageMetadata require(const QString &path) const
    {
        std::optional<StorageMetadata> m = load(checkedPath(path, false));
        if (!m)
            throw notFound(path);
        return *m;
    }

    void save(const StorageMetadata &m) const
    {
        Statement q(*db, "INSERT INTO objects (path, content_type, size, md5, tokens, metadata, created_ms, updated_ms, file) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(path) DO UPDATE SET "
                         "content_type = excluded.content_type, size = excluded.size, md5 = excluded.md5, "
                         "tokens = excluded.tokens, metadata = excluded.metadata, created_ms = excluded.created_ms, "
                         "updated_ms = excluded.updated_ms, file = excluded.file");
        q.bind(1, m.fullPath)
            .bind(2, m.contentType)
            .bind(3, m.size)
            .bind(4, m.md5Hash)
            .bind(5, m.downloadTokens.join(QLatin1Char(',')))
            .bind(6, QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m.customMetadata)).toJson(QJsonDocument::Compact)))
            .bind(7, m.timeCreated.toMSecsSinceEpoch())
            .bind(8, m.updated.toMSecsSinceEpoch())
            .bind(9, m.file);
        q.step();
        if (q.constraintFailed())
            throw BackendError(dbFailures().code, dbFailures().prefix + QStringLiteral(" constraint"));
    }

    // Writes a new version of the object through `write` (which feeds the bytes to the file and
    // the hash), then records its metadata; only once that is committed does the object's address
    // serve the new bytes, and only then is the version it replaces removed. A crash at any point
    // leaves either the old object (and perhaps an unreferenced file) or the new one.
    // Work on the metadata's database: on a database server it runs on that database's thread,
    // and the caller (the team server's serving thread) goes on meanwhile.
    template<typename Work>
    StoreDatabase::Apart<Work> apart(Work work) const
    {
        return db->apart(std::move(work));
    }

    template<typename Writer>
    StorageMetadata written(const QString &path, const QString &contentType, const docdb::Fields &custom, Writer write)
    {
        checkedPath(path, false);
        checkedContentType(contentType);
        const QString version = newVersionName(path);
        const QString file = resolve(version);
        if (!mkPrivatePath(QFileInfo(file).path()))
            throw BackendError(QStringLiteral("unknown"), QStringLiteral("Não foi possível criar a pasta de %1").arg(path));
        resolve(version); // the folders just made must still be ours
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw BackendError(QStringLiteral("unknown"), QStringLiteral("Não foi possível gravar %1: %2").arg(path, out.errorString()));
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCryptographicHash md5(QCryptographicHash::Md5);
        const qint64 size = write(out, md5);
        if (size < 0 || !out.commit()) {
            // A full disk is said as such (the upload endpoint answers 507); the part written
            // goes with the unfinished save.
            const bool full = out.error() == QFileDevice::ResourceError;
            throw BackendError(full ? QStringLiteral("resource-exhausted") : QStringLiteral("unknown"),
                               QStringLiteral("Não foi possível gravar %1: %2").arg(path, out.errorString()));
        }
        // A full disk may cut the file short without the write reporting it.
        if (QFileInfo(file).size() != size) {
            QFile::remove(file);
            throw BackendError(QStringLiteral("resource-exhausted"), QStringLiteral("Não foi possível gravar %1: disco cheio?").arg(path));
        }
        // The save synced the bytes; its name reaches the disk before the object names it.
        privatefiles::syncFolder(QFileInfo(file).path());

        StorageMetadata m;
        m.bucket = bucket;
        m.fullPath = path;
        m.file = version;
        m.contentType = contentType.isEmpty() ? guessContentType(path) : contentType;
        m.size = size;
        m.md5Hash = QString::fromLatin1(md5.result().toBase64());
        m.timeCreated = m.updated = clock.now().toUTC();
        m.downloadTokens = {QUuid::createUuid().toString(QUuid::WithoutBraces)};
        for (auto it = custom.begin(); it != custom.end(); ++it)
            m.customMetadata.insert(it.key(), it.value().toString());
        return m;
    }

    // Makes the version file written for `m` the object's content: its metadata recorded (the
    // file removed when that fails), then the version it replaces removed.
    QCoro::Task<StorageMetadata> record(StorageMetadata m)
    {
        auto saving = apart([&] {
            std::optional<StorageMetadata> replaced = load(m.fullPath);
            save(m);
            return replaced;
        });
        std::optional<StorageMetadata> replaced;
        try {
            replaced = co_await saving;
        } catch (...) {
            removeFile(m.file);
            throw;
        }
        if (replaced && replaced->file != m.file)
            removeFile(replaced->file);
        co_return m;
    }

    // Records a version file already in place (written by the backend itself) as the object at
    // path. Such an object carries no MD5 (as objects composed by hosted stores carry none): the
    // file is not read again.
    StorageMetadata adopted(const QString &path, const QString &version, const QString &contentType)
    {
        checkedContentType(contentType);
        const QString file = resolve(version);
        const QFileInfo info(file);
        if (!info.isFile())
            throw BackendError(QStringLiteral("unknown"), QStringLiteral("Não foi possível ler %1").arg(path));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        StorageMetadata m;
        m.bucket = bucket;
        m.fullPath = path;
        m.file = version;
        m.contentType = contentType.isEmpty() ? guessContentType(path) : contentType;
        m.size = info.size();
        m.timeCreated = m.updated = clock.now().toUTC();
        m.downloadTokens = {QUuid::createUuid().toString(QUuid::WithoutBraces)};
        return m;
    }

    // A stored file that no metadata names any more.
    void removeFile(const QString &name)
    {
        try {
            const QString file = resolve(name);
            if (QFileInfo(file).isFile() && !QFile::remove(file))
                qCWarning(lcStorage).noquote() << "Arquivo antigo não apagado:" << name;
            // Folders left empty go too, so that listings and the disk agree.
            QString dir = QFileInfo(file).path();
            while (dir.size() > root.size() && QDir().rmdir(dir))
                dir = QFileInfo(dir).path();
        } catch (const BackendError &e) {
            qCWarning(lcStorage).noquote() << e.message();
        }
    }

    QCoro::Task<> removeObject(QString path)
    {
        auto deleting = apart([&] {
            const StorageMetadata m = require(path);
            Statement q(*db, "DELETE FROM objects WHERE path = ?1");
            q.bind(1, path);
            q.step();
            return m;
        });
        const StorageMetadata m = co_await deleting;
        removeFile(m.file);
    }

    QCoro::Task<StorageMetadata> required(QString path) const
    {
        auto reading = apart([&] { return require(path); });
        co_return co_await reading;
    }

    bool mkPrivatePath(const QString &dir) const
    {
        if (QFileInfo(dir).isDir())
            return true;
        if (!QDir().mkpath(dir))
            return false;
        // Every folder made on the way is the owner's alone, and is on the disk in its parent.
        for (QString d = dir; d.size() > root.size(); d = QFileInfo(d).path()) {
            QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            privatefiles::syncFolder(QFileInfo(d).path());
        }
        return true;
    }

    QCoro::Task<HttpResponse> download(QString objectPath, HttpRequest request) const;
};

FileStore::FileStore(const QString &dataDir, const QString &bucket, const QUrl &baseUrl, Clock &clock)
    : FileStore(dataDir, bucket, baseUrl, clock, nullptr)
{
}

FileStore::FileStore(const QString &dataDir, const QString &bucket, const QUrl &baseUrl, Clock &clock,
                     std::unique_ptr<docdb::ServerDatabase> server, const QString &filesDir)
    : d(std::make_unique<Private>(clock))
{
    if (!Settings::isBucketName(bucket))
        throw BackendError(kInvalidArgument, QStringLiteral("Nome de bucket inválido: %1").arg(bucket));
    d->bucket = bucket;
    d->baseUrl = baseUrl;
    const QString files = filesDir.isEmpty() ? QDir(dataDir).filePath(QStringLiteral("files")) : QDir(filesDir).absolutePath();
    if (!privatefiles::makeDir(files))
        throw BackendError(QStringLiteral("unknown"), QStringLiteral("Não foi possível criar a pasta %1").arg(files));
    d->root = QFileInfo(files).canonicalFilePath();

    if (server) {
        d->db = std::make_unique<StoreDatabase>(std::move(server), dbFailures());
        // Servers started together on one database make the table once.
        d->db->transaction([this] {
            d->db->exec("SELECT pg_advisory_xact_lock(7391038)");
            d->db->exec(kServerSchema);
        });
        return;
    }
    // WAL, synced at every commit: an object stored is on the disk before it is answered, and
    // survives a power cut as its file does (see store()).
    d->db = std::make_unique<StoreDatabase>(QDir(dataDir).filePath(QStringLiteral("files.sqlite")),
                                            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", dbFailures());
    d->db->exec("CREATE TABLE IF NOT EXISTS objects (path TEXT PRIMARY KEY, content_type TEXT NOT NULL, "
                "size INTEGER NOT NULL, md5 TEXT NOT NULL, tokens TEXT NOT NULL, metadata TEXT NOT NULL, "
                "created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL)");
    // The file holding the current version of an object (empty for objects stored under their
    // path before versions were kept).
    bool hasFileColumn = false;
    {
        Statement columns(*d->db, "PRAGMA table_info(objects)");
        while (columns.step())
            hasFileColumn = hasFileColumn || columns.text(1) == QLatin1String("file");
    }
    if (!hasFileColumn)
        d->db->exec("ALTER TABLE objects ADD COLUMN file TEXT NOT NULL DEFAULT ''");
}

FileStore::~FileStore() = default;

QUrl FileStore::baseUrlFrom(const Settings &settings)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(settings.backendHost().isEmpty() ? QStringLiteral("127.0.0.1") : settings.backendHost());
    url.setPort(settings.backendPort());
    return url;
}

std::unique_ptr<FileStore> FileStore::fromSettings(const Settings &settings, const QString &dataDir, Clock &clock)
{
    return std::make_unique<FileStore>(dataDir, settings.string(QStringLiteral("storage_bucket")), baseUrlFrom(settings), clock);
}

QString FileStore::bucket() const
{
    return d->bucket;
}

QUrl FileStore::baseUrl() const
{
    return d->baseUrl;
}

QString FileStore::rootDir() const
{
    return d->root;
}

StorageRef FileStorage::ref(const QString &path) const
{
    return StorageRef{bucket(), checkedPath(path, true)};
}

namespace {

// The bucket and the (unchecked) path of a download address; throws "invalid-argument".
StorageRef splitDownloadUrl(const QString &downloadUrl)
{
    const QUrl url(downloadUrl, QUrl::StrictMode);
    const QString prefix = QStringLiteral("/v0/b/");
    const QString encoded = url.path(QUrl::FullyEncoded);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const qsizetype objectAt = encoded.indexOf(QLatin1String("/o/"), prefix.size());
    if (!url.isValid() || !web || !encoded.startsWith(prefix) || objectAt < 0)
        throw BackendError(kInvalidArgument, QStringLiteral("Endereço de download inválido: %1").arg(downloadUrl));
    return StorageRef{QUrl::fromPercentEncoding(encoded.mid(prefix.size(), objectAt - prefix.size()).toUtf8()),
                      QUrl::fromPercentEncoding(encoded.mid(objectAt + 3).toUtf8())};
}

} // namespace

StorageRef FileStorage::refFromUrl(const QString &downloadUrl) const
{
    const StorageRef ref = splitDownloadUrl(downloadUrl);
    const QString own = bucket();
    if (ref.bucket != own)
        throw BackendError(kInvalidArgument, QStringLiteral("Endereço de outro bucket: %1").arg(downloadUrl));
    return StorageRef{own, checkedPath(ref.fullPath, false)};
}

std::optional<StorageRef> FileStore::parseDownloadUrl(const QString &downloadUrl)
{
    try {
        const StorageRef ref = splitDownloadUrl(downloadUrl);
        return StorageRef{ref.bucket, checkedPath(ref.fullPath, false)};
    } catch (const BackendError &) {
        return std::nullopt;
    }
}

void FileStore::setWriteRule(WriteRule rule)
{
    d->writeRule = std::move(rule);
}

QCoro::Task<StorageMetadata> FileStore::putData(QString path, QByteArray bytes, QString contentType, docdb::Fields customMetadata)
{
    StorageMetadata m = d->written(path, contentType, customMetadata, [&bytes](QSaveFile &out, QCryptographicHash &md5) -> qint64 {
        md5.addData(bytes);
        return out.write(bytes) == bytes.size() ? bytes.size() : -1;
    });
    auto recording = d->record(std::move(m));
    co_return co_await recording;
}

QCoro::Task<StorageMetadata> FileStore::putFile(QString path, QString localFile, QString contentType, docdb::Fields customMetadata)
{
    QFile in(localFile);
    if (!QFileInfo(localFile).isFile() || !in.open(QIODevice::ReadOnly))
        throw BackendError(kInvalidArgument, QStringLiteral("Arquivo local ilegível: %1").arg(localFile));
    StorageMetadata m = d->written(path, contentType, customMetadata, [&in](QSaveFile &out, QCryptographicHash &md5) -> qint64 {
        qint64 total = 0;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 16);
            if (chunk.isEmpty() || out.write(chunk) != chunk.size())
                return -1;
            md5.addData(chunk);
            total += chunk.size();
        }
        return total;
    });
    auto recording = d->record(std::move(m));
    co_return co_await recording;
}

QString FileStore::stagingFile(const QString &path)
{
    checkedPath(path, false);
    const QString file = d->resolve(newVersionName(path));
    if (!d->mkPrivatePath(QFileInfo(file).path()))
        throw BackendError(QStringLiteral("unknown"), QStringLiteral("Não foi possível criar a pasta de %1").arg(path));
    d->resolve(newVersionName(path)); // the folders just made must still be ours
    return file;
}

QCoro::Task<StorageMetadata> FileStore::adoptFile(QString path, QString stagedFile, QString contentType)
{
    checkedPath(path, false);
    const QString prefix = d->root + QLatin1Char('/') + path + QLatin1Char('~');
    const QString staged = QFileInfo(stagedFile).absoluteFilePath();
    if (!staged.startsWith(prefix) || staged.indexOf(QLatin1Char('/'), prefix.size()) >= 0) {
        QFile::remove(stagedFile);
        throw BackendError(kInvalidArgument, QStringLiteral("Arquivo fora do armazenamento: %1").arg(stagedFile));
    }
    const QString version = staged.mid(d->root.size() + 1);
    StorageMetadata m;
    try {
        d->resolve(version);
        m = d->adopted(path, version, contentType);
    } catch (...) {
        QFile::remove(staged);
        throw;
    }
    auto recording = d->record(std::move(m));
    co_return co_await recording;
}

QString FileStore::localFile(const QString &path) const
{
    return d->resolve(d->require(path).file);
}

bool FileStore::contains(const QString &path) const
{
    try {
        return d->load(checkedPath(path, false)).has_value();
    } catch (const BackendError &) {
        return false;
    }
}

QString FileStore::downloadUrlFor(const StorageMetadata &object) const
{
    QString base = d->baseUrl.toString(QUrl::FullyEncoded);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QStringLiteral("%1/v0/b/%2/o/%3?alt=media&token=%4")
        .arg(base, d->bucket, QString::fromLatin1(QUrl::toPercentEncoding(object.fullPath)),
             object.downloadTokens.value(0));
}

std::optional<StorageMetadata> FileStore::objectIn(const QString &downloadUrl, const QString &folder) const
{
    try {
        const StorageRef ref = refFromUrl(downloadUrl);
        const QString prefix = checkedPath(folder, false) + QLatin1Char('/');
        if (!ref.fullPath.startsWith(prefix))
            return std::nullopt;
        std::optional<StorageMetadata> m = d->load(ref.fullPath);
        const QUrlQuery query(QUrl(downloadUrl, QUrl::StrictMode));
        if (!m || !tokenMatches(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), m->downloadTokens))
            return std::nullopt;
        return m;
    } catch (const BackendError &) {
        return std::nullopt;
    }
}

QCoro::Task<QList<std::optional<QString>>> FileStore::localFilesIn(QStringList downloadUrls, QString folder)
{
    auto reading = d->apart([&] {
        QList<std::optional<QString>> files;
        for (const QString &url : std::as_const(downloadUrls)) {
            std::optional<QString> file;
            if (const std::optional<StorageMetadata> m = objectIn(url, folder)) {
                try {
                    file = d->resolve(m->file);
                } catch (const BackendError &) {
                }
            }
            files.append(file);
        }
        return files;
    });
    co_return co_await reading;
}

QCoro::Task<QString> FileStore::downloadUrl(QString path)
{
    auto reading = d->required(path);
    co_return downloadUrlFor(co_await reading);
}

QCoro::Task<QByteArray> FileStore::getData(QString path)
{
    auto reading = d->required(path);
    const StorageMetadata m = co_await reading;
    QFile f(d->resolve(m.file));
    if (!f.open(QIODevice::ReadOnly))
        throw notFound(path);
    co_return f.readAll();
}

QCoro::Task<StorageMetadata> FileStore::metadata(QString path)
{
    auto reading = d->required(path);
    co_return co_await reading;
}

QCoro::Task<> FileStore::remove(QString path)
{
    auto removing = d->removeObject(path);
    co_await removing;
}

QCoro::Task<> FileStore::removeByUrl(QString downloadUrl)
{
    auto removing = d->removeObject(refFromUrl(downloadUrl).fullPath);
    co_await removing;
}

QCoro::Task<StorageListResult> FileStore::list(QString folder)
{
    checkedPath(folder, true);
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    auto reading = d->apart([&] {
        // Paths under the folder sort between "<folder>/" and "<folder>0" ('0' follows '/').
        Statement q(*d->db, prefix.isEmpty() ? "SELECT path FROM objects ORDER BY path"
                                            : "SELECT path FROM objects WHERE path >= ?1 AND path < ?2 ORDER BY path");
        if (!prefix.isEmpty())
            q.bind(1, prefix).bind(2, folder + QLatin1Char('0'));
        QStringList paths;
        while (q.step())
            paths.append(q.text(0));
        return paths;
    });
    const QStringList paths = co_await reading;
    StorageListResult result;
    for (const QString &path : paths) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), prefix.size());
        if (slash < 0) {
            result.items.append(StorageRef{d->bucket, path});
        } else {
            const StorageRef sub{d->bucket, path.left(slash)};
            if (result.prefixes.isEmpty() || result.prefixes.last() != sub)
                result.prefixes.append(sub);
        }
    }
    co_return result;
}

QCoro::Task<HttpResponse> FileStore::Private::download(QString objectPath, HttpRequest request) const
{
    if (request.query.queryItemValue(QStringLiteral("alt")) != QLatin1String("media"))
        co_return HttpResponse::error(400, QStringLiteral("Only alt=media downloads are served."), QStringLiteral("INVALID_ARGUMENT"));
    QString path;
    try {
        path = checkedPath(objectPath, false);
    } catch (const BackendError &e) {
        co_return HttpResponse::error(400, e.message(), QStringLiteral("INVALID_ARGUMENT"));
    }
    auto reading = apart([&] { return load(path); });
    const std::optional<StorageMetadata> m = co_await reading;
    if (!m)
        co_return HttpResponse::error(404, QStringLiteral("Not Found."), QStringLiteral("NOT_FOUND"));
    if (!tokenMatches(request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), m->downloadTokens))
        co_return HttpResponse::error(403, QStringLiteral("Permission denied."), QStringLiteral("PERMISSION_DENIED"));
    // Sent from the file as the client reads it; the open file stays readable even when the
    // object is replaced meanwhile.
    std::shared_ptr<HttpFileBody> body = HttpFileBody::open(resolve(m->file));
    if (!body)
        co_return HttpResponse::error(404, QStringLiteral("Not Found."), QStringLiteral("NOT_FOUND"));
    HttpResponse r = HttpResponse::fromFile(std::move(body), m->contentType.toUtf8());
    // Each version of an object is a file of its own: its name tells one version from another
    // (a range asked for with If-Range of an older version gets the whole new one).
    r.headers.append({QByteArray("ETag"),
                      '"' + QCryptographicHash::hash(m->file.toUtf8(), QCryptographicHash::Sha1).toHex().left(24) + '"'});
    // A stored page must not be sniffed into something else by a browser opening it.
    r.headers.append({QByteArray("X-Content-Type-Options"), QByteArray("nosniff")});
    co_return r;
}

QCoro::Task<std::optional<HttpResponse>> FileStore::admitUpload(HttpRequest head, IdTokenVerifier verify) const
{
    auto authentication = authenticateRequest(head, verify);
    const std::optional<Identity> caller = co_await authentication;
    if (!caller)
        co_return HttpResponse::error(401, QStringLiteral("Invalid or missing ID token."), QStringLiteral("UNAUTHENTICATED"));
    const QString name = head.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    try {
        checkedPath(name, false);
        checkedContentType(QString::fromUtf8(head.header("content-type")));
    } catch (const BackendError &e) {
        co_return HttpResponse::error(400, e.message(), QStringLiteral("INVALID_ARGUMENT"));
    }
    auto looking = d->apart([&] { return d->load(name).has_value(); });
    const bool stored = co_await looking;
    if (!d->writeRule || !d->writeRule(*caller, name, stored))
        co_return HttpResponse::error(403, QStringLiteral("Permission denied."), QStringLiteral("PERMISSION_DENIED"));
    co_return std::nullopt;
}

void FileStore::serve(LocalServer &server, IdTokenVerifier verifyIdToken, qint64 maxUploadBytes)
{
    const QString objects = QStringLiteral("/v0/b/%1/o").arg(d->bucket);

    server.route("GET", objects + QLatin1Char('/'), [this, objects](HttpRequest request) -> QCoro::Task<HttpResponse> {
        auto serving = d->download(request.path.mid(objects.size() + 1), request);
        co_return co_await serving;
    });

    // The upload is judged from its head (token, name, content type, announced size) before any
    // byte of its body is read; the body then goes to a temporary file, never whole into memory.
    LocalServer::RouteOptions upload;
    upload.maxBodyBytes = maxUploadBytes;
    upload.bodyToFile = true;
    upload.admit = [this, verifyIdToken](HttpRequest head) { return admitUpload(std::move(head), verifyIdToken); };
    server.route(
        "POST", objects,
        [this, verifyIdToken](HttpRequest request) -> QCoro::Task<HttpResponse> {
            // Checked again: the token may have expired, the rule changed, while the body came in.
            auto admission = admitUpload(request, verifyIdToken);
            if (std::optional<HttpResponse> refusal = co_await admission)
                co_return *refusal;
            const QString name = request.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
            const QString contentType = QString::fromUtf8(request.header("content-type"));
            // Custom metadata: a JSON object of text values (what the team server's clients send).
            const docdb::Fields custom =
                QJsonDocument::fromJson(request.header("x-vindral-metadata")).object().toVariantMap();
            try {
                StorageMetadata m;
                if (request.bodyFile.isEmpty()) {
                    auto storing = putData(name, request.body, contentType, custom);
                    m = co_await storing;
                } else {
                    auto storing = putFile(name, request.bodyFile, contentType, custom);
                    m = co_await storing;
                }
                qCDebug(lcStorage).noquote() << "Upload REST gravado:" << m.fullPath << m.size << "bytes";
                co_return HttpResponse::json(m.toJson());
            } catch (const BackendError &e) {
                if (e.code() == QLatin1String("resource-exhausted"))
                    co_return HttpResponse::error(507, QStringLiteral("Insufficient storage."), QStringLiteral("RESOURCE_EXHAUSTED"));
                if (e.code() != kInvalidArgument)
                    throw;
                co_return HttpResponse::error(400, e.message(), QStringLiteral("INVALID_ARGUMENT"));
            }
        },
        upload);
}

} // namespace vindral
