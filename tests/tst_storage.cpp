// The file store: objects and their metadata, download addresses, the REST upload endpoint, and
// paths that must never leave the store's folder.

#include "backend/AccessRules.h"
#include "backend/LocalServer.h"

#include "core/VirtualClock.h"
#include "backend/Settings.h"
#include "backend/storage/FileStore.h"
#include "support/BackendTest.h"
#include "core/Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace vindral;
using namespace vindral::test;

namespace {

// traversalOverHttp looks for these bytes in each answer, so the text must be one that no error
// message would contain by itself.
const QByteArray kSecret = "outside the store";

// A store in a temporary data folder, served on a free port, next to a file it must not reach.
struct StoreFixture
{
    // Members are built from top to bottom and destroyed from bottom to top. dataDir needs the
    // path of dir, and the temporary folder is deleted last, after the store and the server that
    // work with it are gone.
    QTemporaryDir dir;
    QString dataDir = dir.filePath(QStringLiteral("data"));
    VirtualClock clock;
    LocalServer server;
    // Held by pointer because it cannot be built with the other members: its constructor takes the
    // server's address, and the port is not known until the server has started.
    std::unique_ptr<FileStore> store;
    QNetworkAccessManager nam;

    StoreFixture()
    {
        QFile secret(dir.filePath(QStringLiteral("secret.txt")));
        secret.open(QIODevice::WriteOnly);
        secret.write(kSecret);
        secret.close();
        // Port 0 lets the system choose a free port. The server starts before the store is made,
        // as baseUrl() goes into the download addresses the store builds.
        server.start(QStringLiteral("127.0.0.1"), 0);
        store = std::make_unique<FileStore>(dataDir, QStringLiteral("vindral.local"), server.baseUrl(), clock);
        store->serve(server, verifyTestToken);
        // u1 owns the project o1; u2 owns o2, where u1 is a client, and manages o3 for u1 (by the
        // grants their owners wrote, for addresses the projects list).
        const auto grant = [](const char *papel, const char *email) {
            return QVariantMap{{QStringLiteral("papel"), QLatin1String(papel)}, {QStringLiteral("email"), QLatin1String(email)}};
        };
        const auto project = [](const char *owner, const char *member) {
            return QVariantMap{{QStringLiteral("usuario_id"), QLatin1String(owner)},
                               {QStringLiteral("membros_emails"), QVariantList{QLatin1String(member)}}};
        };
        // A flat map from a full document path to its fields: a grant such as obras/o2/membros/u1
        // is an entry of its own, not nested in obras/o2. The email of each grant must also be in
        // its project's membros_emails.
        documents = {
            {QStringLiteral("obras/o1"), QVariantMap{{QStringLiteral("usuario_id"), QStringLiteral("u1")}}},
            {QStringLiteral("obras/o2"), project("u2", "u1@example.com")},
            {QStringLiteral("obras/o2/membros/u1"), grant("cliente", "u1@example.com")},
            {QStringLiteral("obras/o3"), project("u1", "u2@example.com")},
            {QStringLiteral("obras/o3/membros/u2"), grant("gestor", "u2@example.com")},
        };
        // The rule keeps a pointer to this object, so a StoreFixture must stay where it was built.
        // It judges REST uploads, which have a caller. The direct putData calls in uploadOwnership
        // write into u2's folder and into the unknown project o9 without being refused.
        store->setWriteRule([this](const Identity &caller, const QString &path, bool) {
            return access::storageAllows(
                caller, path, access::StorageOperation::Write,
                [this](const QString &doc) -> std::optional<QVariantMap> {
                    // A path without a document must come back as nullopt and not as an empty map,
                    // so that the "unknown project" row (obras/o9) is seen as absent and not as a
                    // project without an owner.
                    if (!documents.contains(doc))
                        return std::nullopt;
                    return documents.value(doc).toMap();
                },
                AccessPolicy{{}, QStringLiteral("vindral.local")});
        });
    }

    QVariantMap documents;

    // The upload exactly as the image upload service sends it.
    HttpReply restUpload(const QString &path, const QByteArray &bytes, const QByteArray &contentType,
                         const QByteArray &token = "good-token")
    {
        // The path is a query value here, so it is encoded whole: obras/o1/a.jpg goes as
        // obras%2Fo1%2Fa.jpg. Left as it is, a '#' or '&' in a name would cut the value short.
        QUrl url(server.baseUrl().toString() + QStringLiteral("/v0/b/vindral.local/o?name=")
                 + QString::fromLatin1(QUrl::toPercentEncoding(path)));
        QNetworkRequest request(url);
        // An empty token leaves the header out entirely, which is how the "upload without token"
        // row differs from one with a bad token.
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        request.setRawHeader("Content-Type", contentType);
        return fetch(nam, request, "POST", bytes);
    }

    // Sends no Authorization header: a download is allowed or refused by the token in the address
    // alone.
    HttpReply get(const QString &address) { return fetch(nam, QNetworkRequest(QUrl(address))); }

    // Every file on disk besides the planted secret, the store's objects and its metadata.
    QStringList strayFiles() const
    {
        QStringList out;
        // The iterator is not told to follow symbolic links. The link "up" that
        // linksOutOfTheStoreAreRefused puts in the store points back to this very folder, and
        // following it would walk the tree again from inside.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // The slash after the root keeps a neighbouring folder whose name merely begins like
            // the root's from passing as the store. The database is matched with contains so that
            // companions SQLite may put beside it, such as files.sqlite-wal, are left out too.
            if (!f.startsWith(store->rootDir() + QLatin1Char('/')) && !f.contains(QLatin1String("files.sqlite"))
                && !f.endsWith(QLatin1String("/secret.txt")))
                out << f;
        }
        return out;
    }
};

} // namespace

// Drives a FileStore both directly and over HTTP, and checks that the two agree. Apart from
// settingsGiveStableAddresses, each test builds its own StoreFixture, so no object, token or port
// passes from one test or data row to the next. Direct calls are run to their end with await, or
// with failureCode where the error code matters; that code is an empty string when the call
// succeeds.
class TestStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objectLifecycleAndAddresses()
    {
        StoreFixture f;
        // A space, an accented letter and a '#' in one path: each has to be encoded in an address
        // and come back unchanged. An unencoded '#' would start the fragment and lose the rest.
        const QString path = QStringLiteral("obras/o 1/album_mkt/fôto #1.png");
        const QByteArray bytes("\x89PNG\r\n\x1a\nbody", 12);
        const StorageMetadata m = await(f.store->putData(path, bytes, QStringLiteral("image/png"),
                                                         {{QStringLiteral("origem"), QStringLiteral("windows")}}));
        QCOMPARE(m.fullPath, path);
        QCOMPARE(m.size, 12);
        QCOMPARE(m.contentType, QStringLiteral("image/png"));
        // The hash is the Base64 of the 16 raw digest bytes, 24 characters, and not the usual 32
        // hexadecimal digits.
        QCOMPARE(m.md5Hash, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64()));
        QCOMPARE(m.timeCreated, f.clock.now());
        QCOMPARE(m.downloadTokens.size(), 1);
        QCOMPARE(m.customMetadata.value(QStringLiteral("origem")).toString(), QStringLiteral("windows"));

        const QString url = await(f.store->downloadUrl(path));
        // The address is put together by hand to pin its form. The whole path is one segment, so
        // its slashes become %2F and "o 1" becomes o%201.
        QCOMPARE(url, f.server.baseUrl().toString() + QStringLiteral("/v0/b/vindral.local/o/")
                          + QString::fromLatin1(QUrl::toPercentEncoding(path)) + QStringLiteral("?alt=media&token=")
                          + m.downloadTokens.first());

        const StorageRef ref = f.store->refFromUrl(url);
        QCOMPARE(ref.fullPath, path);
        QCOMPARE(ref.name(), QStringLiteral("fôto #1.png"));
        QCOMPARE(ref.parent().fullPath, QStringLiteral("obras/o 1/album_mkt"));
        QCOMPARE(ref.parent().child(QStringLiteral("thumbs/thumb_") + ref.name()).fullPath,
                 QStringLiteral("obras/o 1/album_mkt/thumbs/thumb_fôto #1.png"));

        const HttpReply served = f.get(url);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.contentType, QByteArray("image/png"));
        QCOMPARE(served.body, bytes);

        // A second store on the same folder (a restart) serves the same address.
        {
            // This store is given the same base address but is not served. Equal addresses
            // therefore show that the token was read back from the folder and not made anew.
            FileStore reopened(f.dataDir, QStringLiteral("vindral.local"), f.server.baseUrl(), f.clock);
            QCOMPARE(await(reopened.downloadUrl(path)), url);
            QCOMPARE(await(reopened.getData(path)), bytes);
        }

        // Replacing gives a new token; the old address stops working.
        const StorageMetadata again = await(f.store->putData(path, "v2", QStringLiteral("image/png")));
        QVERIFY(again.downloadTokens != m.downloadTokens);
        // 403 while an object exists but the token is not its current one; further down the same
        // address gives 404, once there is no object at all.
        QCOMPARE(f.get(url).status, 403);
        QCOMPARE(f.get(f.store->downloadUrlFor(again)).body, QByteArray("v2"));

        await(f.store->removeByUrl(f.store->downloadUrlFor(again)));
        QCOMPARE(failureCode(f.store->getData(path)), QStringLiteral("object-not-found"));
        // The address is still well formed and of this bucket, so the answer is object-not-found.
        // Addresses that could never name an object here get invalid-argument, as in
        // foreignAddresses.
        QCOMPARE(failureCode(f.store->removeByUrl(url)), QStringLiteral("object-not-found"));
        QCOMPARE(f.get(url).status, 404);
        QVERIFY(!QFileInfo::exists(f.store->rootDir() + QStringLiteral("/obras"))); // emptied folders pruned
    }

    void filesAndListing()
    {
        StoreFixture f;
        const QString local = f.dir.filePath(QStringLiteral("planta.pdf"));
        QFile out(local);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(200000, 'x'));
        out.close();
        const StorageMetadata m = await(f.store->putFile(QStringLiteral("obras/o1/arquivos/1_planta.pdf"), local));
        QCOMPARE(m.size, 200000);
        QCOMPARE(m.contentType, QStringLiteral("application/pdf")); // guessed from the name
        // A local file that cannot be read is a wrong argument of the caller, not a missing object
        // of the store.
        QCOMPARE(failureCode(f.store->putFile(QStringLiteral("obras/o1/x"), f.dir.filePath(QStringLiteral("none")))),
                 QStringLiteral("invalid-argument"));

        // obras/o10 and obras/o1.jpg begin with the same characters as obras/o1 but are not inside
        // it. A listing that compared plain string prefixes would let them in.
        for (const char *p : {"obras/o1/a.jpg", "obras/o1/thumbs/thumb_a.jpg", "obras/o10/b.jpg", "obras/o1.jpg"})
            await(f.store->putData(QString::fromLatin1(p), "x"));
        // A listing goes one level deep: a.jpg is an item, while thumbs/thumb_a.jpg shows only as
        // the prefix obras/o1/thumbs. The prefix arquivos comes from the putFile above.
        const StorageListResult l = await(f.store->list(QStringLiteral("obras/o1")));
        QCOMPARE(l.items, (QList<StorageRef>{f.store->ref(QStringLiteral("obras/o1/a.jpg"))}));
        QCOMPARE(l.prefixes, (QList<StorageRef>{f.store->ref(QStringLiteral("obras/o1/arquivos")),
                                                f.store->ref(QStringLiteral("obras/o1/thumbs"))}));
        QCOMPARE(await(f.store->list()).prefixes, (QList<StorageRef>{f.store->ref(QStringLiteral("obras"))}));
    }

    void unsafePathsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("parent") << QStringLiteral("../secret.txt");
        // Resolved, this is ../secret.txt. Looking only at the start of the path would miss it.
        QTest::newRow("parent inside") << QStringLiteral("obras/../../secret.txt");
        QTest::newRow("bare dots") << QStringLiteral("..");
        // On disk this is the same file as obras/a.jpg, as is "obras//a.jpg" below. Accepting such
        // spellings would give one file several object names.
        QTest::newRow("current") << QStringLiteral("obras/./a.jpg");
        QTest::newRow("absolute") << QStringLiteral("/tmp/evil.txt");
        QTest::newRow("backslash") << QStringLiteral("..\\secret.txt");
        // Code that takes a C string stops at the NUL, so this name would be checked as one ending
        // in .txt and opened as a.jpg.
        QTest::newRow("nul") << QStringLiteral("a.jpg") + QChar(0) + QStringLiteral(".txt");
        QTest::newRow("newline") << QStringLiteral("a\nb.jpg");
        QTest::newRow("double slash") << QStringLiteral("obras//a.jpg");
        QTest::newRow("trailing slash") << QStringLiteral("obras/");
        QTest::newRow("too long") << QString(1025, QLatin1Char('a'));
    }

    void unsafePathsAreRefused()
    {
        QFETCH(QString, path);
        StoreFixture f;
        QCOMPARE(failureCode(f.store->putData(path, "evil")), QStringLiteral("invalid-argument"));
        if (!path.isEmpty()) {
            // The code has to be invalid-argument and not object-not-found: the path is refused
            // for its form, before it is a question of whether anything is stored there.
            QCOMPARE(failureCode(f.store->getData(path)), QStringLiteral("invalid-argument"));
            QCOMPARE(failureCode(f.store->remove(path)), QStringLiteral("invalid-argument"));
        }
        // The token is good and the answer is still 400. /tmp/evil.txt lies in no folder with a
        // rule, yet it does not get the 403 that uploadOwnership expects for a/b.txt, so the
        // path's form is judged before the write rule.
        const HttpReply http = f.restUpload(path, "evil", "text/plain");
        QCOMPARE(http.status, 400);
        QVERIFY(f.strayFiles().isEmpty());
        // strayFiles skips what lies inside the root, so the root is checked separately: a refused
        // path must not leave even an empty folder behind.
        QCOMPARE(QDir(f.store->rootDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void linksOutOfTheStoreAreRefused()
    {
        StoreFixture f;
        // The first link leads to the folder holding secret.txt. The second points to a file that
        // does not exist, so opening it for writing would create planted.txt outside the store.
        QVERIFY(QFile::link(f.dir.path(), f.store->rootDir() + QStringLiteral("/up")));
        QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("planted.txt")), f.store->rootDir() + QStringLiteral("/dangling")));
        QCOMPARE(failureCode(f.store->putData(QStringLiteral("up/evil.txt"), "evil")), QStringLiteral("invalid-argument"));
        // An object named like a link is a new file beside it, never written through it.
        QCOMPARE(failureCode(f.store->putData(QStringLiteral("dangling"), "evil")), QString());
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("planted.txt"))));
        // The file can be reached on disk through the link, but no object was ever stored under
        // this name, and the read has to go by that.
        QCOMPARE(failureCode(f.store->getData(QStringLiteral("up/secret.txt"))), QStringLiteral("object-not-found"));
        QVERIFY(f.strayFiles().isEmpty());
    }

    void traversalOverHttp_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("encoded slashes") << QByteArray("/v0/b/vindral.local/o/..%2F..%2Fsecret.txt?alt=media&token=t");
        QTest::newRow("encoded dots") << QByteArray("/v0/b/vindral.local/o/%2e%2e/%2e%2e/secret.txt?alt=media&token=t");
        QTest::newRow("plain dots") << QByteArray("/v0/b/vindral.local/o/../../secret.txt?alt=media&token=t");
        QTest::newRow("absolute") << QByteArray("/v0/b/vindral.local/o/%2Fetc%2Fpasswd?alt=media&token=t");
        QTest::newRow("backslash") << QByteArray("/v0/b/vindral.local/o/..%5C..%5Csecret.txt?alt=media&token=t");
        QTest::newRow("upload name") << QByteArray("/v0/b/vindral.local/o?name=..%2F..%2Fplanted.txt");
    }

    void traversalOverHttp()
    {
        QFETCH(QByteArray, target);
        StoreFixture f;
        const bool upload = target.contains("?name=");
        QByteArray request = upload ? "POST" : "GET";
        // The target is passed as plain bytes and not through get(), because a QUrl may tidy dots
        // and escapes before they are sent. No token is passed, so the upload row may be refused
        // with 401.
        const HttpReply r = rawRequest(f.server.port(), request, target, upload ? QByteArray("planted") : QByteArray());
        // Which of the three refusals comes depends on the row. 403 is not accepted: for a
        // download it is the answer when an object was found and only its token was wrong, as in
        // refusedRequests.
        QVERIFY2(r.status == 400 || r.status == 401 || r.status == 404, QByteArray::number(r.status).constData());
        QVERIFY(!r.body.contains(kSecret));
        QVERIFY(f.strayFiles().isEmpty());
    }

    void restUploadAnswer()
    {
        StoreFixture f;
        const QString path = QStringLiteral("obras/o1/album_mkt/1700000000000.png");
        const HttpReply r = f.restUpload(path, "png bytes", "image/png");
        QCOMPARE(r.status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(answer.value(QStringLiteral("name")).toString(), path);
        QCOMPARE(answer.value(QStringLiteral("bucket")).toString(), QStringLiteral("vindral.local"));
        QCOMPARE(answer.value(QStringLiteral("contentType")).toString(), QStringLiteral("image/png"));
        // The size is a JSON string, not a number: "png bytes" has 9 bytes.
        QCOMPARE(answer.value(QStringLiteral("size")).toString(), QStringLiteral("9"));
        QCOMPARE(answer.value(QStringLiteral("timeCreated")).toString(), QStringLiteral("2026-01-15T12:00:00.000Z"));

        // The client builds the address from the answer's "downloadTokens".
        const QString address = f.server.baseUrl().toString() + QStringLiteral("/v0/b/vindral.local/o/")
                                + QString::fromLatin1(QUrl::toPercentEncoding(path)) + QStringLiteral("?alt=media&token=")
                                + answer.value(QStringLiteral("downloadTokens")).toString();
        // The answer carries downloadTokens as one string, while StorageMetadata holds a list.
        // With a single token both must lead to the same address.
        QCOMPARE(address, await(f.store->downloadUrl(path)));
        QCOMPARE(f.get(address).body, QByteArray("png bytes"));
    }

    // In these rows good-token acts as u1 and other-token as u2, while "forged" is nobody and gets
    // 401 before ownership matters. The projects o1, o2 and o3 are those of
    // StoreFixture::documents.
    void uploadOwnership_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("status");
        QTest::newRow("own folder") << "usuarios/u1/branding/logo.png" << QByteArray("good-token") << 200;
        QTest::newRow("another user's folder") << "usuarios/u2/branding/logo.png" << QByteArray("good-token") << 403;
        QTest::newRow("own folder, forged token") << "usuarios/u1/branding/logo.png" << QByteArray("forged") << 401;
        // An object with this name would take the place of the folder that holds all of the user's
        // files.
        QTest::newRow("a user's folder itself") << "usuarios/u1" << QByteArray("good-token") << 403;
        QTest::newRow("own profile photo") << "uploads/u1/perfil/foto.jpg" << QByteArray("good-token") << 200;
        QTest::newRow("another user's profile photo") << "uploads/u2/perfil/foto.jpg" << QByteArray("good-token") << 403;
        QTest::newRow("own project") << "obras/o1/album/1.jpg" << QByteArray("good-token") << 200;
        QTest::newRow("someone else's project") << "obras/o1/album/1.jpg" << QByteArray("other-token") << 403;
        // This row and the next differ in the papel of the grant: both callers are listed members
        // of another user's project, but "cliente" may not write there and "gestor" may.
        QTest::newRow("project where a client") << "obras/o2/album/1.jpg" << QByteArray("good-token") << 403;
        QTest::newRow("project where a manager") << "obras/o3/album/1.jpg" << QByteArray("other-token") << 200;
        QTest::newRow("unknown project") << "obras/o9/album/1.jpg" << QByteArray("good-token") << 403;
        QTest::newRow("folder without a rule") << "a/b.txt" << QByteArray("good-token") << 403;
    }

    void uploadOwnership()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, token);
        QFETCH(int, status);
        StoreFixture f;
        // Rows with two or more slashes get an object first, so a refusal can be shown to leave it
        // alone. usuarios/u1 and a/b.txt have one slash and are only checked for their status.
        const bool existed = path.count(QLatin1Char('/')) > 1;
        if (existed)
            await(f.store->putData(path, "kept", QStringLiteral("text/plain")));
        QCOMPARE(f.restUpload(path, "replaced", "text/plain", token).status, status);
        if (existed)
            QCOMPARE(await(f.store->getData(path)), status == 200 ? QByteArray("replaced") : QByteArray("kept"));
    }

    // Pins the order of a replacement: the old bytes and their address must go on working until
    // the new metadata is committed, and a failed attempt must leave no extra file.
    void replacedOnlyOnceItsMetadataIsCommitted()
    {
        StoreFixture f;
        const QString path = QStringLiteral("obras/o1/a.txt");
        const QString oldAddress = f.store->downloadUrlFor(await(f.store->putData(path, "old bytes")));
        // The metadata cannot be committed: as when the process dies right before it.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(QDir(f.dataDir).filePath(QStringLiteral("files.sqlite"))).constData(), &db), SQLITE_OK);
        // The trigger is not a TEMP one, so it is part of the database file and also stops the
        // store's own connection. RAISE(ABORT) makes each INSERT into objects fail and undoes that
        // statement, while reads go on.
        QCOMPARE(sqlite3_exec(db, "CREATE TRIGGER cut BEFORE INSERT ON objects BEGIN SELECT RAISE(ABORT, 'cut'); END", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(!failureCode(f.store->putData(path, "new bytes")).isEmpty());
        const HttpReply served = f.get(oldAddress);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, QByteArray("old bytes"));
        QCOMPARE(await(f.store->getData(path)), QByteArray("old bytes"));
        // One file means that the bytes of the failed attempt were cleaned up. Only the count is
        // checked, so the test does not depend on how the store names its files on disk.
        QCOMPARE(QDir(f.store->rootDir() + QStringLiteral("/obras/o1")).entryList(QDir::Files).size(), 1);

        // Committed, the new bytes are served under a new token and the old file is gone.
        QCOMPARE(sqlite3_exec(db, "DROP TRIGGER cut", nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the next write, so that this connection cannot hold a lock the store would
        // have to wait for.
        sqlite3_close(db);
        const QString newAddress = f.store->downloadUrlFor(await(f.store->putData(path, "new bytes")));
        QCOMPARE(f.get(oldAddress).status, 403);
        QCOMPARE(f.get(newAddress).body, QByteArray("new bytes"));
        QCOMPARE(QDir(f.store->rootDir() + QStringLiteral("/obras/o1")).entryList(QDir::Files).size(), 1);
    }

    void hugeUploadWithoutTokenIsRefusedBeforeItsBody()
    {
        StoreFixture f;
        QTcpSocket socket;
        QByteArray received;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        socket.connectToHost(QStringLiteral("127.0.0.1"), f.server.port());
        // A gigabyte announced: only the head is ever sent.
        for (const QByteArray &token : {QByteArray(), QByteArray("Authorization: Bearer forged\r\n"),
                                        QByteArray("Authorization: Bearer other-token\r\n")}) {
            // Each refusal ends with the server closing the connection, so the next token needs a
            // new one. The earlier answer is cleared first, or the wait for the end of the head
            // would be met at once by old bytes.
            if (socket.state() != QAbstractSocket::ConnectedState) {
                received.clear();
                socket.connectToHost(QStringLiteral("127.0.0.1"), f.server.port());
            }
            QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
            // The path is in u1's project, so other-token is a valid caller without the right to
            // write. The body never follows: a server that waited for it would not answer within
            // the 5 seconds allowed below.
            socket.write("POST /v0/b/vindral.local/o?name=obras%2Fo1%2Fbig.bin HTTP/1.1\r\nHost: x\r\n" + token
                         + "Content-Type: application/octet-stream\r\nContent-Length: 1073741824\r\n\r\n");
            QVERIFY(QTest::qWaitFor([&] { return received.contains("\r\n\r\n"); }, 5000));
            // The status starts at index 9, after the nine characters of "HTTP/1.1 ": from
            // "HTTP/1.1 401 ..." this takes "401".
            QCOMPARE(received.mid(9, 3), token.contains("other") ? QByteArray("403") : QByteArray("401"));
            // The server has to hang up by itself. On a connection kept open, whatever came next
            // would still count as part of the announced body.
            QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
        }
        QVERIFY(f.strayFiles().isEmpty());
    }

    void contentTypeWithControlCharacters()
    {
        StoreFixture f;
        // The stored type is sent back as a header when the object is downloaded, so a line break
        // inside it would add a header line of the uploader's choosing, here a Set-Cookie.
        QCOMPARE(failureCode(f.store->putData(QStringLiteral("obras/o1/a.html"), "x", QStringLiteral("text/html\r\nSet-Cookie: a=b"))),
                 QStringLiteral("invalid-argument"));
        QCOMPARE(f.restUpload(QStringLiteral("obras/o1/a.html"), "x", "text/html\x01").status, 400);
        QCOMPARE(failureCode(f.store->metadata(QStringLiteral("obras/o1/a.html"))), QStringLiteral("object-not-found"));
    }

    void refusedRequests_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("what"); // upload: the bearer token; download: the query
        QTest::newRow("upload without token") << 401 << QByteArray("POST") << QString();
        QTest::newRow("upload with a bad token") << 401 << QByteArray("POST") << QStringLiteral("forged");
        QTest::newRow("download with a wrong token") << 403 << QByteArray("GET") << QStringLiteral("alt=media&token=wrong");
        QTest::newRow("download without token") << 403 << QByteArray("GET") << QStringLiteral("alt=media");
        // refusedRequests puts the object's real token in place of %1, so the missing alt=media is
        // the only reason left for the 400.
        QTest::newRow("download without alt") << 400 << QByteArray("GET") << QStringLiteral("token=%1");
    }

    void refusedRequests()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, verb);
        QFETCH(QString, what);
        StoreFixture f;
        // No rule covers the folder a, yet the upload rows expect 401 and not 403: the caller's
        // token is checked before the right to write.
        const StorageMetadata m = await(f.store->putData(QStringLiteral("a/b.txt"), "kept", QStringLiteral("text/plain")));
        if (verb == "POST") {
            QCOMPARE(f.restUpload(QStringLiteral("a/b.txt"), "overwritten", "text/plain", what.toLatin1()).status, status);
        } else {
            const QString url = f.server.baseUrl().toString() + QStringLiteral("/v0/b/vindral.local/o/a%2Fb.txt?")
                                + QString(what).replace(QStringLiteral("%1"), m.downloadTokens.first());
            QCOMPARE(f.get(url).status, status);
        }
        // Checked for downloads as well as uploads: whatever the refusal, the stored bytes stay as
        // they were.
        QCOMPARE(await(f.store->getData(QStringLiteral("a/b.txt"))), QByteArray("kept"));
    }

    void foreignAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("local path") << QStringLiteral("/home/u/foto.jpg");
        QTest::newRow("other site") << QStringLiteral("https://example.com/foto.jpg");
        QTest::newRow("other bucket") << QStringLiteral("http://127.0.0.1:1/v0/b/other/o/a.jpg?alt=media&token=t");
        // Path and bucket are right here, so the scheme alone has to be enough to refuse it.
        QTest::newRow("file scheme") << QStringLiteral("file:///v0/b/vindral.local/o/a.jpg");
        QTest::newRow("traversal") << QStringLiteral("http://127.0.0.1:1/v0/b/vindral.local/o/..%2Fsecret.txt?alt=media");
        QTest::newRow("no object") << QStringLiteral("http://127.0.0.1:1/v0/b/vindral.local/o/?alt=media");
    }

    void foreignAddresses()
    {
        QFETCH(QString, address);
        StoreFixture f;
        QCOMPARE(failureCode(f.store->removeByUrl(address)), QStringLiteral("invalid-argument"));
    }

    void settingsGiveStableAddresses()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        // No server is started in this test: the port in the address comes from the settings. A
        // fixed port keeps addresses saved elsewhere valid from one run to the next, unlike the
        // free port of StoreFixture.
        const Settings s = Settings::fromMap({{QStringLiteral("backend_port"), 47999}});
        const auto store = FileStore::fromSettings(s, dir.path(), clock);
        QCOMPARE(store->bucket(), QStringLiteral("vindral.local"));
        const StorageMetadata m = await(store->putData(QStringLiteral("x/y.jpg"), "y"));
        // Only the start is compared, since the token that follows is made by the store and cannot
        // be known here.
        QVERIFY(store->downloadUrlFor(m).startsWith(QStringLiteral("http://127.0.0.1:47999/v0/b/vindral.local/o/x%2Fy.jpg?alt=media&token=")));
    }
};

// The sockets and the awaited calls need an event loop but no window, so a QCoreApplication is
// enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
