// Several server programs over one PostgreSQL database (a cluster of the test's own): the jobs
// only one instance may run at a time (mail delivery, the deferred-deletion sweep) run in one of
// them, and another takes them over when that one is killed; an archive ordered from an instance
// killed while building it is built by another, once; an instance told to stop answers
// what it had started and sends its clients on at once, and an application given both addresses moves
// to the other instance when its own stops or dies, its writes neither lost nor doubled.

#include "backend/Backend.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/remote/RemoteConnection.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "support/BackendTest.h"
#include "support/ScratchPostgres.h"
#include "support/ServerProcess.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCborArray>
#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <csignal>
#include <cstdio>

using namespace vindral;
using test::await;

namespace {

const QString kMailTurn = QStringLiteral("assumiu a tarefa \"mail\"");

// The mail documents an instance delivered to its outbox, by document id (the file is named by
// its time, then the document's id).
QStringList deliveredMail(const test::ServerProcess &server)
{
    static const QRegularExpression name(QStringLiteral("^\\d{8}-\\d{6}-\\d{3}-(.+)\\.eml$"));
    QStringList ids;
    const QDir outbox(QDir(server.dataDir()).filePath(QStringLiteral("outbox")));
    for (const QString &file : outbox.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (m.hasMatch())
            ids << m.captured(1);
    }
    return ids;
}

QByteArray jpeg(const QColor &color)
{
    return test::filledJpeg(color);
}

QCborArray setDocument(const QString &path, const QCborMap &data)
{
    return {QStringLiteral("set"), path, data};
}

// The notifications of `tipo` the account was sent, as the account reads them.
QList<test::WireClient::Document> notices(test::WireClient &c, const test::ServerAccount &who, const QString &tipo)
{
    const QCborArray filters{QCborArray{QStringLiteral("f"), QStringLiteral("usuario_id"), QStringLiteral("=="), who.uid},
                             QCborArray{QStringLiteral("f"), QStringLiteral("tipo"), QStringLiteral("=="), tipo}};
    const QCborMap answer = c.request(QStringLiteral("query.get"),
                                      {{QStringLiteral("q"), QCborMap{{QStringLiteral("c"), QStringLiteral("notificacoes")}, {QStringLiteral("f"), filters}}}});
    return test::WireClient::documents(test::WireClient::result(answer)[QLatin1String("docs")]);
}

} // namespace

class TestInstanceHandover : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScratchPostgres> m_pg;
    int m_databases = 0;

    // A server program on a database of the cluster (`database`), trying for a job's turn every
    // second.
    std::unique_ptr<test::ServerProcess> instance(const QString &database)
    {
        auto server = std::make_unique<test::ServerProcess>(QStringLiteral(VINDRAL_SERVER));
        server->setSetting(QStringLiteral("server_database_url"), m_pg->url(database));
        server->setSetting(QStringLiteral("server_job_takeover_seconds"), 1);
        return server;
    }

    QString newDatabase()
    {
        const QString name = QStringLiteral("equipe%1").arg(++m_databases);
        return m_pg->createDatabase(name) ? name : QString();
    }

    static void askVerification(test::ServerProcess &server, const test::ServerAccount &account)
    {
        std::unique_ptr<test::WireClient> c = server.client(account);
        const QCborMap asked = c->request(
            QStringLiteral("fn.call"),
            {{QStringLiteral("name"), QStringLiteral("customVerifyEmail")},
             {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), account.email}, {QStringLiteral("lang"), QStringLiteral("pt")}}}});
        QVERIFY2(test::WireClient::errorCode(asked).isEmpty(), qPrintable(server.output()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pg = std::make_unique<test::ScratchPostgres>(
            QStringList{QStringLiteral("fsync=off"), QStringLiteral("shared_buffers=16MB")});
        if (!m_pg->isRunning())
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL to run here: ") + m_pg->error()));
    }

    // Two instances: each message is sent by one of them only; the one sending is killed, and
    // the other takes delivery over, sending what was left and nothing twice.
    void mailIsSentOnceAndTakenOver()
    {
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_pg->error()));
        std::unique_ptr<test::ServerProcess> first = instance(database);
        QVERIFY2(first->start(), qPrintable(first->output()));
        QTRY_VERIFY_WITH_TIMEOUT(first->output(400).contains(kMailTurn), 15000);
        std::unique_ptr<test::ServerProcess> second = instance(database);
        QVERIFY2(second->start(), qPrintable(second->output()));

        const test::ServerAccount onFirst = first->createAccount(QStringLiteral("primeira@obra.com"), test::ServerProcess::defaultPassword(), false);
        const test::ServerAccount onSecond =
            second->createAccount(QStringLiteral("segunda@obra.com"), test::ServerProcess::defaultPassword(), false);
        askVerification(*first, onFirst);
        askVerification(*second, onSecond);
        QVERIFY(!first->linkInMail(onFirst.email).isEmpty());
        // The delivery state of what the first instance sent is written before it goes.
        QVERIFY(first->client(onFirst)->request(QStringLiteral("ping")).value(QLatin1String("e")).isUndefined());
        QVERIFY2(!second->output(400).contains(kMailTurn), qPrintable(second->output()));
        // The second instance's own message waits for the instance whose turn it is (by the
        // time a ping is answered, a listener of its own would have sent it).
        QVERIFY(second->client(onSecond)->request(QStringLiteral("ping")).value(QLatin1String("e")).isUndefined());
        QVERIFY(deliveredMail(*second).isEmpty());

        first->kill();
        QTRY_VERIFY_WITH_TIMEOUT(second->output(400).contains(kMailTurn), 15000);
        askVerification(*second, onSecond);
        QTRY_VERIFY_WITH_TIMEOUT(deliveredMail(*first).size() + deliveredMail(*second).size() == 3, 15000);
        // Each message once, in one outbox or the other.
        QStringList all = deliveredMail(*first) + deliveredMail(*second);
        all.removeDuplicates();
        QCOMPARE(all.size(), 3);
        QVERIFY(!second->linkInMail(onSecond.email).isEmpty());
    }

    // An album archive ordered from the first instance, which is killed while it builds it (held
    // at a sync of the files folder, which sits in its simulated disk): the second instance
    // takes the stored order over once the first's session is gone, stores the archive and tells
    // the requester, once.
    void archiveOrderIsTakenOver()
    {
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_pg->error()));
        std::unique_ptr<test::ServerProcess> first = instance(database);
        std::unique_ptr<test::ServerProcess> second = instance(database);
        first->useDiskShim(QStringLiteral(VINDRAL_DISK_SHIM));
        const QString shared = QDir(first->dataDir()).filePath(QStringLiteral("arquivos"));
        for (test::ServerProcess *server : {first.get(), second.get()}) {
            server->setSetting(QStringLiteral("server_files_dir"), shared);
            // One signing key for both: the owner's token is good on either.
            server->setSetting(QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo das instâncias"));
        }
        QVERIFY2(first->start(), qPrintable(first->output()));
        QVERIFY2(second->start(), qPrintable(second->output()));

        const test::ServerAccount owner = first->createAccount(QStringLiteral("dona.album@obra.com"), test::ServerProcess::defaultPassword(), false);
        std::unique_ptr<test::WireClient> c = first->client(owner);
        const QCborMap project{{QStringLiteral("usuario_id"), owner.uid}, {QStringLiteral("uid"), owner.uid}, {QStringLiteral("nome"), QStringLiteral("Casa")}};
        QVERIFY(test::WireClient::errorCode(c->request(QStringLiteral("commit"), {{QStringLiteral("w"), QCborArray{setDocument(QStringLiteral("obras/o1"), project)}}}))
                    .isEmpty());
        QCborArray writes;
        QList<QByteArray> photos;
        for (int i = 0; i < 3; ++i) {
            photos << jpeg(QColor::fromHsv(i * 100, 200, 200));
            const QString path = QStringLiteral("obras/o1/album_mkt/%1.jpg").arg(i);
            const test::HttpAnswer stored = first->httpAs(owner, "POST", QStringLiteral("/v0/b/vindral.local/o?name=") + QString::fromUtf8(QUrl::toPercentEncoding(path)),
                                                          photos.last(), {{"content-type", "image/jpeg"}});
            QCOMPARE(stored.status, 200);
            const QString token = QJsonDocument::fromJson(stored.body).object().value(QStringLiteral("downloadTokens")).toString();
            const QString link = first->httpUrl().toString()
                                 + QStringLiteral("/v0/b/vindral.local/o/%1?alt=media&token=%2").arg(QString::fromUtf8(QUrl::toPercentEncoding(path)), token);
            writes.append(setDocument(QStringLiteral("obras/o1/album/f%1").arg(i),
                                      {{QStringLiteral("url_original"), link},
                                       {QStringLiteral("url"), link},
                                       {QStringLiteral("data"), QCborValue(QCborTag(27), QCborArray{QStringLiteral("serverTimestamp")})},
                                       {QStringLiteral("tipo"), QStringLiteral("marketing")}}));
        }
        QVERIFY(test::WireClient::errorCode(c->request(QStringLiteral("commit"), {{QStringLiteral("w"), writes}})).isEmpty());

        // The first instance's disk holds every sync from now on: its build stops before the
        // archive is stored.
        first->holdSyncs(true);
        const QByteArray order = QJsonDocument(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("obraId"), QStringLiteral("o1")},
                                                                                                {QStringLiteral("nomeObra"), QStringLiteral("Casa")},
                                                                                                {QStringLiteral("lang"), QStringLiteral("pt")}}}})
                                     .toJson(QJsonDocument::Compact);
        const test::HttpAnswer accepted = first->httpAs(owner, "POST", QStringLiteral("/functions/gerarZipGaleriaMassa"), order, {{"content-type", "application/json"}});
        QCOMPARE(accepted.status, 200);
        QCOMPARE(QJsonDocument::fromJson(accepted.body).object().value(QStringLiteral("result")).toObject().value(QStringLiteral("status")).toString(),
                 QStringLiteral("aceito"));
        QTRY_VERIFY_WITH_TIMEOUT(first->syncHeld(), 15000);
        first->kill();

        std::unique_ptr<test::WireClient> onSecond = second->client(owner);
        QList<test::WireClient::Document> found;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         found = notices(*onSecond, owner, QStringLiteral("zip_galeria"));
                         return !found.isEmpty();
                     },
                     30000),
                 qPrintable(second->output()));
        QVERIFY2(second->output(400).contains(QStringLiteral("retomado de")), qPrintable(second->output()));
        const QString link = found.first().data.value(QLatin1String("link_acao")).toString();
        // A notice without the archive's link tells a failed build: show what each notice said
        // and what both instances logged.
        QStringList said;
        for (const test::WireClient::Document &notice : std::as_const(found))
            said << QString::fromUtf8(QJsonDocument(notice.data.toJsonObject()).toJson(QJsonDocument::Compact));
        if (!link.contains(QStringLiteral("zips%2Falbum_")))
            std::fprintf(stderr, "%s\n", qPrintable(said.join(QLatin1Char('\n')) + QStringLiteral("\nfirst:\n") + first->output(2000)
                                                     + QStringLiteral("\nsecond:\n") + second->output(2000)));
        QVERIFY2(link.contains(QStringLiteral("zips%2Falbum_")), "a notice without the archive's link (its text and both logs above)");
        const test::HttpAnswer archive = second->http("GET", link);
        QCOMPARE(archive.status, 200);
        for (const QByteArray &photo : std::as_const(photos))
            QVERIFY(archive.body.contains(photo));
        // Told once, one archive stored: the project's archives folder holds one object.
        QVERIFY(second->client(owner)->request(QStringLiteral("ping")).value(QLatin1String("e")).isUndefined());
        QCOMPARE(notices(*onSecond, owner, QStringLiteral("zip_galeria")).size(), 1);
        const QCborMap listing = onSecond->request(QStringLiteral("files.list"), {{QStringLiteral("p"), QStringLiteral("obras/o1/zips")}});
        QVERIFY2(test::WireClient::errorCode(listing).isEmpty(), qPrintable(test::WireClient::errorCode(listing)));
        QCOMPARE(test::WireClient::result(listing)[QLatin1String("items")].toArray().size(), qsizetype(1));
    }

    // Instances sharing a files folder: a file stored through one is served whole by the other,
    // and nothing of it was written in either data folder.
    void filesStoredThroughOneAreServedByTheOther()
    {
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_pg->error()));
        QTemporaryDir shared;
        std::unique_ptr<test::ServerProcess> first = instance(database);
        std::unique_ptr<test::ServerProcess> second = instance(database);
        first->setSetting(QStringLiteral("server_files_dir"), shared.path());
        second->setSetting(QStringLiteral("server_files_dir"), shared.path());
        QVERIFY2(first->start(), qPrintable(first->output()));
        QTRY_VERIFY_WITH_TIMEOUT(first->output(400).contains(kMailTurn), 15000);
        QVERIFY2(second->start(), qPrintable(second->output()));
        const test::ServerAccount ana = first->createAccount(QStringLiteral("ana.arquivos@obra.com"));
        const QString path = QStringLiteral("uploads/%1/x/planta.bin").arg(ana.uid);
        QByteArray bytes(3 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 131 % 251);
        const test::HttpAnswer stored = first->httpAs(ana, "POST", QStringLiteral("/v0/b/vindral.local/o?name=") + QString::fromUtf8(QUrl::toPercentEncoding(path)),
                                                      bytes, {{"content-type", "application/octet-stream"}});
        QCOMPARE(stored.status, 200);
        const QString token =
            QString::fromUtf8(stored.body).section(QStringLiteral("\"downloadTokens\":\""), 1).section(QLatin1Char('"'), 0, 0);
        QVERIFY(!token.isEmpty());
        const test::HttpAnswer served = second->http(
            "GET", QStringLiteral("/v0/b/vindral.local/o/%1?alt=media&token=%2").arg(QString::fromUtf8(QUrl::toPercentEncoding(path)), token));
        QCOMPARE(served.status, 200);
        QVERIFY(served.body == bytes);
        for (const test::ServerProcess *server : {first.get(), second.get()})
            QVERIFY(QDir(QDir(server->dataDir()).filePath(QStringLiteral("files"))).isEmpty());
    }

    // Told to stop, an instance starts nothing more, answers what it had started and then sends
    // each client on at once, one that writes every 100 ms (and so is never quiet) included: it
    // ends by itself long before its deadline. What the close left unanswered was not stored,
    // and sent again to the other instance it is stored once, with the rest.
    void aWritingClientIsMovedWhenItsInstanceStops()
    {
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_pg->error()));
        std::unique_ptr<test::ServerProcess> first = instance(database);
        std::unique_ptr<test::ServerProcess> second = instance(database);
        for (test::ServerProcess *server : {first.get(), second.get()})
            server->setSetting(QStringLiteral("server_signing_key_secret"), QStringLiteral("segredo das instâncias"));
        first->setSetting(QStringLiteral("server_shutdown_seconds"), 3600);
        QVERIFY2(first->start(), qPrintable(first->output()));
        QVERIFY2(second->start(), qPrintable(second->output()));
        const test::ServerAccount owner = first->createAccount(QStringLiteral("dono@obra.com"), test::ServerProcess::defaultPassword(), false);
        const auto batch = [&owner](int n) {
            const QCborMap project{{QStringLiteral("usuario_id"), owner.uid}, {QStringLiteral("uid"), owner.uid},
                                   {QStringLiteral("nome"), QStringLiteral("Obra %1").arg(n)}};
            return QCborMap{{QStringLiteral("w"), QCborArray{setDocument(QStringLiteral("obras/p%1").arg(n), project)}},
                            {QStringLiteral("c"), QStringLiteral("copia1")},
                            {QStringLiteral("m"), n}};
        };
        const auto stored = [&owner](test::WireClient &c) {
            const QCborArray mine{QCborArray{QStringLiteral("f"), QStringLiteral("usuario_id"), QStringLiteral("=="), owner.uid}};
            const QCborMap answer = c.request(QStringLiteral("query.count"),
                                              {{QStringLiteral("q"), QCborMap{{QStringLiteral("c"), QStringLiteral("obras")}, {QStringLiteral("f"), mine}}}});
            return test::WireClient::result(answer)[QLatin1String("n")].toInteger();
        };

        std::unique_ptr<test::WireClient> client = first->client(owner);
        QHash<qint64, int> sent; // request id: batch number
        int written = 0;
        const auto write = [&] {
            if (client->isOpen()) {
                ++written;
                sent.insert(client->send(QStringLiteral("commit"), batch(written)), written);
            }
        };
        QTimer writer;
        writer.setInterval(100);
        connect(&writer, &QTimer::timeout, this, write);
        writer.start();
        QTRY_VERIFY_WITH_TIMEOUT(written >= 5, 15000);
        // A few more as the signal goes: those the instance reads after its stop began are not
        // started.
        QCOMPARE(::kill(pid_t(first->pid()), SIGTERM), 0);
        for (int i = 0; i < 3; ++i)
            write();
        QTRY_VERIFY2_WITH_TIMEOUT(!client->isOpen(), qPrintable(first->output()), 30000);
        writer.stop();
        QCOMPARE(client->closeCode(), 4001);
        QTRY_VERIFY_WITH_TIMEOUT(!first->running(), 30000);
        QVERIFY2(first->output(400).contains(QStringLiteral("Conexões encerradas.")), qPrintable(first->output()));

        std::unique_ptr<test::WireClient> moved = second->client(owner);
        QList<int> unanswered;
        for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
            if (client->hasAnswer(it.key()))
                QCOMPARE(test::WireClient::errorCode(client->answerTo(it.key(), 0)), QString());
            else
                unanswered << it.value();
        }
        QCOMPARE(stored(*moved), qint64(written - unanswered.size()));
        // Sent again in their order, as a client's queue sends them.
        std::sort(unanswered.begin(), unanswered.end());
        for (int n : std::as_const(unanswered)) {
            const QCborMap again = moved->request(QStringLiteral("commit"), batch(n));
            QCOMPARE(test::WireClient::errorCode(again), QString());
            QVERIFY(!test::WireClient::result(again)[QLatin1String("dup")].toBool());
        }
        QCOMPARE(stored(*moved), qint64(written));
    }

    // An application whose first address does not answer signs up through the next one, with
    // no error for the first.
    void applicationOpensOnTheNextAddress()
    {
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_pg->error()));
        std::unique_ptr<test::ServerProcess> server = instance(database);
        QVERIFY2(server->start(), qPrintable(server->output()));
        QTemporaryDir dir;
        VirtualClock clock;
        Connectivity network;
        Backend::RemoteOptions o;
        o.dataDir = dir.filePath(QStringLiteral("app"));
        o.serverUrl = QUrl(QStringLiteral("ws://127.0.0.1:1"));
        o.otherServerUrls = {QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server->port()))};
        Backend app(std::move(o), clock, network);
        const AuthUser user = await(app.auth().createUserWithEmailAndPassword(QStringLiteral("bia@obra.com"), test::ServerProcess::defaultPassword()));
        QVERIFY(!user.uid.isEmpty());
        QCOMPARE(app.connection()->serverUrl().port(), int(server->port()));
    }

    // An application given both instances' addresses: its instance stops (or dies) with a write
    // under way; the application carries on with the other one, and every write is there once.
    void applicationMovesToTheOtherInstance_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("stopped") << false;
        QTest::newRow("killed") << true;
    }

    void applicationMovesToTheOtherInstance()
    {
        QFETCH(bool, killed);
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_pg->error()));
        std::unique_ptr<test::ServerProcess> first = instance(database);
        std::unique_ptr<test::ServerProcess> second = instance(database);
        QVERIFY2(first->start(), qPrintable(first->output()));
        // The instances sign ID tokens with one key: a token from one is good on the other.
        QDir().mkpath(second->dataDir());
        QVERIFY(QFile::copy(QDir(first->dataDir()).filePath(QStringLiteral("auth_signing.key")),
                            QDir(second->dataDir()).filePath(QStringLiteral("auth_signing.key"))));
        QVERIFY2(second->start(), qPrintable(second->output()));
        const auto address = [](const test::ServerProcess &s) { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(s.port())); };

        QTemporaryDir dir;
        VirtualClock clock;
        Connectivity network;
        Backend::RemoteOptions o;
        o.dataDir = dir.filePath(QStringLiteral("app"));
        o.serverUrl = address(*first);
        o.otherServerUrls = {address(*second)};
        Backend app(std::move(o), clock, network);
        const AuthUser user = await(app.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com"), test::ServerProcess::defaultPassword()));
        const auto project = [&](int n) {
            return docdb::Fields{{QStringLiteral("usuario_id"), user.uid}, {QStringLiteral("uid"), user.uid},
                                 {QStringLiteral("nome"), QStringLiteral("Obra %1").arg(n)}};
        };
        await(app.db().doc(QStringLiteral("obras/p1")).set(project(1)));
        QVERIFY(await(app.sync()->waitForPendingWrites(15000)));

        // A write on its way as the instance goes.
        await(app.db().doc(QStringLiteral("obras/p2")).set(project(2)));
        if (killed)
            first->kill();
        else
            QCOMPARE(::kill(pid_t(first->pid()), SIGTERM), 0);
        await(app.db().doc(QStringLiteral("obras/p3")).set(project(3)));
        // The application's retries run on its own clock.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         clock.advance(500);
                         return app.sync()->pendingWrites() == 0;
                     },
                     30000),
                 qPrintable(second->output()));
        // A stopping instance may still answer what reached it; once it is gone, the next write
        // goes through the other.
        QTRY_VERIFY_WITH_TIMEOUT(!first->running(), 15000);
        await(app.db().doc(QStringLiteral("obras/p4")).set(project(4)));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         clock.advance(500);
                         return app.sync()->pendingWrites() == 0;
                     },
                     30000),
                 qPrintable(second->output()));
        QCOMPARE(app.connection()->serverUrl(), address(*second));
        QCOMPARE(await(app.db().collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), docdb::Op::Equal, user.uid).count()),
                 qint64(4));
    }
};

QTEST_GUILESS_MAIN(TestInstanceHandover)
#include "tst_instance_handover.moc"
