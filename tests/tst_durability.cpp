// What the team server promises its clients, held through what a disk does to the real program:
// a power cut (the program killed, each of its files left with only what a sync had put on the
// disk: support/DiskShim.cpp records it) loses nothing the server had answered, neither a commit,
// nor an account, nor a stored file; a store put back from an older copy is not taken for the
// same one; and a full disk is said as such, at start and to a commit, which a client then keeps
// to send again.

#include "support/ServerProcess.h"

#include <QCborArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace vindral::test;

namespace {

const QString kBucket = QStringLiteral("vindral.local");

QCborMap projectOf(const ServerAccount &owner, const QString &name)
{
    return {{QStringLiteral("usuario_id"), owner.uid},
            {QStringLiteral("uid"), owner.uid},
            {QStringLiteral("nome"), name},
            {QStringLiteral("cidade"), QStringLiteral("Recife")}};
}

// A numbered batch of one write, as the application's copy sends it.
QCborMap batchOf(const QString &path, const QCborMap &document, const QString &copy, qint64 number)
{
    return {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), path, document}}},
            {QStringLiteral("c"), copy},
            {QStringLiteral("m"), number}};
}

QString describe(const QCborMap &answer)
{
    return WireClient::errorCode(answer) + QLatin1Char(' ') + answer.value(QLatin1String("e"))[QLatin1String("message")].toString();
}

// A connection that sends its numbered batches one at a time, in order, as the application does.
struct Writer
{
    std::unique_ptr<WireClient> client;
    QString copy;
    int index = 0;
    qint64 number = 1; // of the batch on its way, or of the next one
    qint64 request = 0; // the request on its way (0: none)
    QString path;       // what it writes

    QCborMap batch(const ServerAccount &owner) const { return batchOf(path, projectOf(owner, path), copy, number); }
};

// A commit the server answered.
struct Answered
{
    QString path;
    QString copy;
    qint64 number = 0;
    qint64 version = 0;
};

// A file the server stored: where it is and what it holds.
struct Stored
{
    QString target; // the download address
    QByteArray bytes;
};

} // namespace

class TestDurability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rounds of writes from several connections, each ended by a power cut while commits are on
    // their way; the server started again on what reached the disk has every commit, account and
    // file it answered, under the same store identity (no version went back), recognises every
    // batch it had applied, and applies once the batch that was on its way when the power went.
    void acknowledgedWritesSurviveAPowerCut()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        std::printf("power cut seed=%u\n", seed);
        QRandomGenerator random(seed);
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        server.useDiskShim(QStringLiteral(VINDRAL_DISK_SHIM));
        QVERIFY2(server.start(), qPrintable(server.output()));
        ServerAccount owner = server.createAccount(QStringLiteral("dona.energia@obra.test"));
        const qint64 store = server.client(owner)->storeId();
        QVERIFY(store != 0);

        std::vector<Answered> answered;
        std::vector<ServerAccount> accounts{owner};
        std::vector<Stored> files;
        std::vector<Writer> writers(4);
        for (int w = 0; w < int(writers.size()); ++w) {
            writers[size_t(w)].copy = QStringLiteral("copia%1").arg(w);
            writers[size_t(w)].index = w;
        }
        for (int round = 0; round < 3; ++round) {
            // An account and a file, answered before the cut.
            accounts.push_back(server.createAccount(QStringLiteral("conta%1.energia@obra.test").arg(round),
                                                    ServerProcess::defaultPassword(), false));
            {
                const QByteArray bytes = QByteArray::number(round).repeated(40000);
                const QString path = QStringLiteral("uploads/%1/x/arquivo%2.bin").arg(owner.uid).arg(round);
                const HttpAnswer up = server.httpAs(owner, "POST",
                                                    QStringLiteral("/v0/b/%1/o?name=%2").arg(kBucket, QString::fromLatin1(QUrl::toPercentEncoding(path))),
                                                    bytes, {{"Content-Type", "application/octet-stream"}});
                QCOMPARE(up.status, 200);
                const QString token = QJsonDocument::fromJson(up.body).object().value(QStringLiteral("downloadTokens")).toString().section(QLatin1Char(','), 0, 0);
                files.push_back(Stored{QStringLiteral("/v0/b/%1/o/%2?alt=media&token=%3").arg(kBucket, QString::fromLatin1(QUrl::toPercentEncoding(path)), token),
                                       bytes});
            }

            // Commits until the cut, the writers' next ones on their way.
            for (Writer &w : writers)
                w.client = server.client(owner);
            const int cutAfter = 20 + int(random.bounded(60));
            int answeredNow = 0;
            QString failure;
            const bool reached = QTest::qWaitFor(
                [&] {
                    for (Writer &w : writers) {
                        if (w.request && w.client->hasAnswer(w.request)) {
                            const QCborMap answer = w.client->answerTo(w.request, 0);
                            if (!WireClient::errorCode(answer).isEmpty()) {
                                failure = describe(answer);
                                return true;
                            }
                            answered.push_back(Answered{w.path, w.copy, w.number,
                                                        WireClient::result(answer).toMap().value(QLatin1String("v")).toInteger()});
                            ++answeredNow;
                            ++w.number;
                            w.request = 0;
                        }
                        if (!w.request) {
                            w.path = QStringLiteral("obras/r%1w%2n%3").arg(round).arg(w.index).arg(w.number);
                            w.request = w.client->send(QStringLiteral("commit"), w.batch(owner));
                        }
                    }
                    return answeredNow >= cutAfter;
                },
                60000);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QVERIFY2(reached, qPrintable(server.output()));
            server.cutPower();

            QVERIFY2(server.start(), qPrintable(server.output()));
            std::unique_ptr<WireClient> reader = server.client(owner);
            qint64 highest = 0;
            for (const Answered &a : answered) {
                const QCborMap got = reader->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), a.path}});
                // (A missing project is not the owner's to read.)
                QVERIFY2(WireClient::errorCode(got).isEmpty() && WireClient::result(got).toMap().value(QLatin1String("x")).toBool(),
                         qPrintable(QStringLiteral("round %1: the answered commit %2 (version %3) was lost: %4")
                                        .arg(round)
                                        .arg(a.path)
                                        .arg(a.version)
                                        .arg(describe(got))));
                highest = std::max(highest, a.version);
            }
            // No version went back: the store keeps its identity.
            QCOMPARE(reader->storeId(), store);
            const QCborMap probe = reader->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), answered.front().path}});
            QVERIFY2(WireClient::result(probe).toMap().value(QLatin1String("v")).toInteger() >= highest,
                     "the store's version went back");
            for (Writer &w : writers) {
                w.client = server.client(owner);
                // The batch on its way when the power went: sent again, it is applied once.
                const QCborMap again = w.client->request(QStringLiteral("commit"), w.batch(owner));
                QVERIFY2(WireClient::errorCode(again).isEmpty(), qPrintable(describe(again)));
                answered.push_back(Answered{w.path, w.copy, w.number, WireClient::result(again).toMap().value(QLatin1String("v")).toInteger()});
                // The one before it was applied: it is recognised.
                if (w.number > 1) {
                    const QCborMap before = w.client->request(
                        QStringLiteral("commit"),
                        batchOf(QStringLiteral("obras/nunca%1").arg(w.index), projectOf(owner, QStringLiteral("x")), w.copy, w.number - 1));
                    QVERIFY2(WireClient::result(before).toMap().value(QLatin1String("dup")).toBool(),
                             qPrintable(QStringLiteral("batch %1 of %2 was not known as applied").arg(w.number - 1).arg(w.copy)));
                }
                ++w.number;
                w.request = 0;
            }
            for (const ServerAccount &a : accounts) {
                const QCborMap signIn = reader->request(QStringLiteral("auth.signIn"),
                                                        {{QStringLiteral("email"), a.email}, {QStringLiteral("password"), a.password}}, 60000);
                QVERIFY2(WireClient::errorCode(signIn).isEmpty(), qPrintable(a.email + QLatin1Char(' ') + describe(signIn)));
            }
            for (const Stored &f : files) {
                const HttpAnswer down = server.http("GET", f.target);
                QCOMPARE(down.status, 200);
                QVERIFY(down.body == f.bytes);
            }
        }
    }

    // The store's file put back from an older copy (a backup restored) is behind the version the
    // server had reached: the store takes a new identity, so that the applications' copies,
    // which hold versions of the lost documents, start again. Started again as it was, it keeps
    // its identity.
    void aStorePutBackFromAnOlderCopyTakesANewIdentity()
    {
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        QVERIFY2(server.start(), qPrintable(server.output()));
        const ServerAccount owner = server.createAccount(QStringLiteral("dona.copia@obra.test"));
        const auto commit = [&](int n) {
            std::unique_ptr<WireClient> c = server.client(owner);
            const QCborMap answer = c->request(QStringLiteral("commit"),
                                               batchOf(QStringLiteral("obras/copia%1").arg(n), projectOf(owner, QStringLiteral("Obra")), QStringLiteral("c"), n));
            return WireClient::errorCode(answer).isEmpty();
        };
        QVERIFY(commit(1));
        const qint64 store = server.client(owner)->storeId();
        server.stop();
        const QString file = QDir(server.dataDir()).filePath(QStringLiteral("vindral.db"));
        const QString copy = file + QStringLiteral(".copia");
        QVERIFY(QFile::copy(file, copy));

        QVERIFY2(server.start(), qPrintable(server.output()));
        QCOMPARE(server.client(owner)->storeId(), store);
        QVERIFY(commit(2));
        QVERIFY(commit(3));
        server.stop();

        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(copy, file));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const qint64 renamed = server.client(owner)->storeId();
        QVERIFY(renamed != 0 && renamed != store);
        // Its new identity is kept from then on.
        server.stop();
        QVERIFY2(server.start(), qPrintable(server.output()));
        QCOMPARE(server.client(owner)->storeId(), renamed);
    }

    // Started on a full disk, the server says so (its lock file cannot be written), not that
    // another server holds the folder, also when the lock of a server that was killed is still
    // there (it cannot be replaced); once there is room it starts.
    void aFullDiskIsNamedAtStart_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("first start") << "";
        QTest::newRow("after a stop") << "stop";
        QTest::newRow("after a kill") << "kill";
    }
    void aFullDiskIsNamedAtStart()
    {
        QFETCH(QString, before);
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        server.useDiskShim(QStringLiteral(VINDRAL_DISK_SHIM));
        if (!before.isEmpty()) {
            QVERIFY2(server.start(), qPrintable(server.output()));
            if (before == QLatin1String("stop"))
                server.stop();
            else
                server.kill();
        }
        server.setDiskFull(true);
        QCOMPARE(server.startExpectingExit(), 2);
        QVERIFY2(server.output().contains(QStringLiteral("o disco está cheio")), qPrintable(server.output()));
        QVERIFY2(!server.output().contains(QStringLiteral("outro servidor")), qPrintable(server.output()));
        server.setDiskFull(false);
        QVERIFY2(server.start(), qPrintable(server.output()));
        // Its lock is its own now: a second server on the folder is told that one uses it.
        QProcess second;
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(VINDRAL_SERVER),
                     {QStringLiteral("--data-dir"), server.dataDir(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        QVERIFY(second.waitForFinished(30000));
        const QString said = QString::fromUtf8(second.readAll());
        QVERIFY2(second.exitCode() != 0 && said.contains(QStringLiteral("outro servidor já usa")), qPrintable(said));
    }

    // Commits that meet a full disk, alone or several together, are answered "unavailable" (a
    // client keeps such a write and sends it again; "internal" would make it drop the write as
    // refused), nothing of them is stored, and the server keeps answering; once there is room the
    // same batches go through, each once.
    void aCommitOnAFullDiskWaitsToBeSentAgain()
    {
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        server.useDiskShim(QStringLiteral(VINDRAL_DISK_SHIM));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const ServerAccount owner = server.createAccount(QStringLiteral("dona.cheio@obra.test"));
        std::vector<std::unique_ptr<WireClient>> clients;
        for (int i = 0; i < 4; ++i)
            clients.push_back(server.client(owner));
        const auto batch = [&](int i, qint64 number) {
            return batchOf(QStringLiteral("obras/cheio%1n%2").arg(i).arg(number), projectOf(owner, QStringLiteral("Obra %1").arg(i)),
                           QStringLiteral("copia%1").arg(i), number);
        };
        for (int i = 0; i < 4; ++i) {
            const QCborMap first = clients[size_t(i)]->request(QStringLiteral("commit"), batch(i, 1));
            QVERIFY2(WireClient::errorCode(first).isEmpty(), qPrintable(describe(first)));
        }

        server.setDiskFull(true);
        // One alone, then four at once (stored as one group).
        const QCborMap alone = clients[0]->request(QStringLiteral("commit"), batch(0, 2));
        QVERIFY2(WireClient::errorCode(alone) == QLatin1String("unavailable"), qPrintable(describe(alone)));
        std::vector<qint64> sent;
        for (int i = 0; i < 4; ++i)
            sent.push_back(clients[size_t(i)]->send(QStringLiteral("commit"), batch(i, 2)));
        for (int i = 0; i < 4; ++i) {
            const QCborMap answer = clients[size_t(i)]->answerTo(sent[size_t(i)]);
            QVERIFY2(WireClient::errorCode(answer) == QLatin1String("unavailable"), qPrintable(describe(answer)));
        }
        QVERIFY2(server.answers(), qPrintable(server.output()));
        // Read while the disk is full: the first batches are there, the refused ones not (a
        // missing project is not the owner's to read).
        for (int i = 0; i < 4; ++i) {
            const auto exists = [&](qint64 number) {
                const QCborMap got = clients[size_t(i)]->request(QStringLiteral("doc.get"),
                                                                {{QStringLiteral("p"), QStringLiteral("obras/cheio%1n%2").arg(i).arg(number)}});
                return WireClient::result(got).toMap().value(QLatin1String("x")).toBool();
            };
            QVERIFY(exists(1));
            QVERIFY(!exists(2));
        }

        server.setDiskFull(false);
        // The owner's projects: the first batches only.
        const QCborMap owned{{QStringLiteral("c"), QStringLiteral("obras")},
                             {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("usuario_id"), QStringLiteral("=="), owner.uid}}}};
        const auto projects = [&] {
            const QCborMap got = clients[0]->request(QStringLiteral("query.get"), {{QStringLiteral("q"), owned}});
            QStringList paths = WireClient::paths(WireClient::result(got).toMap().value(QLatin1String("docs")));
            paths.sort();
            return WireClient::errorCode(got).isEmpty() ? paths : QStringList{describe(got)};
        };
        QCOMPARE(projects(), (QStringList{QStringLiteral("obras/cheio0n1"), QStringLiteral("obras/cheio1n1"), QStringLiteral("obras/cheio2n1"),
                                          QStringLiteral("obras/cheio3n1")}));
        for (int i = 0; i < 4; ++i) {
            const QCborMap again = clients[size_t(i)]->request(QStringLiteral("commit"), batch(i, 2));
            QVERIFY2(WireClient::errorCode(again).isEmpty(), qPrintable(describe(again)));
            QVERIFY2(!WireClient::result(again).toMap().value(QLatin1String("dup")).toBool(), "a refused batch was taken as applied");
        }
        QCOMPARE(projects().size(), 8);
    }

    // While the disk is still taking a commit's log, nothing the commit made is sent: neither
    // its answer nor the push of a live query it changed, though the server goes on serving
    // meanwhile; once the sync returns both go out.
    void whatACommitMadeWaitsForItsSync()
    {
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        server.useDiskShim(QStringLiteral(VINDRAL_DISK_SHIM));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const ServerAccount owner = server.createAccount(QStringLiteral("dona.lenta@obra.test"));
        std::unique_ptr<WireClient> writer = server.client(owner);
        std::unique_ptr<WireClient> watcher = server.client(owner);
        const QCborMap owned{{QStringLiteral("c"), QStringLiteral("obras")},
                             {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("usuario_id"), QStringLiteral("=="), owner.uid}}}};
        QVERIFY(WireClient::errorCode(watcher->listen(1, {{QStringLiteral("q"), owned}})).isEmpty());
        QVERIFY(watcher->waitPushes(1, 1));

        server.holdSyncs(true);
        const qint64 sent = writer->send(QStringLiteral("commit"),
                                         batchOf(QStringLiteral("obras/lenta"), projectOf(owner, QStringLiteral("Lenta")), QStringLiteral("copia"), 1));
        QTRY_VERIFY_WITH_TIMEOUT(server.syncHeld(), 15000);
        // The server answers other requests meanwhile (twice in a row: what it had queued
        // before the first went out before the second's answer).
        for (int i = 0; i < 2; ++i)
            QVERIFY(server.http("GET", QStringLiteral("/v0/b/%1/o/nada.bin?alt=media").arg(kBucket)).status >= 400);
        QVERIFY(!writer->hasAnswer(sent));
        QCOMPARE(watcher->pushes(1).size(), 1);

        server.holdSyncs(false);
        const QCborMap answer = writer->answerTo(sent);
        QVERIFY2(WireClient::errorCode(answer).isEmpty(), qPrintable(describe(answer)));
        QVERIFY(watcher->waitPushes(1, 2));
        QCOMPARE(WireClient::paths(watcher->pushes(1).last().value(QLatin1String("docs"))), QStringList{QStringLiteral("obras/lenta")});
    }
};

QTEST_GUILESS_MAIN(TestDurability)
#include "tst_durability.moc"
