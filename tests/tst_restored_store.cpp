// A team server whose store went back: its data folder put back whole from an earlier copy (the
// note of the version it had reached with it), or its PostgreSQL database restored from a copy
// under the running server. The store then takes the versions it lost again, for other commits.
// An application whose copy went past the restored versions starts its copy again and ends with
// exactly the store's documents; the server says in its log when PostgreSQL keeps commits with
// less than the protocol promises.

#include "backend/Backend.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/pg/PgDatabase.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "support/BackendTest.h"
#include "support/ScratchPostgres.h"
#include "support/ServerProcess.h"

#include <QCborArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace vindral;
using test::ServerAccount;
using test::ServerProcess;
using test::WireClient;

namespace {

const QString kNotes = QStringLiteral("obras/o1/notas");

// Copies a folder with everything in it (hidden files too).
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// The notes the server holds, by path and name.
QMap<QString, QString> storedNotes(WireClient &c)
{
    QMap<QString, QString> out;
    const QCborMap answer =
        c.request(QStringLiteral("query.get"), {{QStringLiteral("q"), QCborMap{{QStringLiteral("c"), kNotes}}}});
    for (const WireClient::Document &d : WireClient::documents(WireClient::result(answer).toMap().value(QLatin1String("docs"))))
        out.insert(d.path, d.data.value(QLatin1String("nome")).toString());
    return out;
}

// How many notes of each name (for a failure's message).
QString byName(const QMap<QString, QString> &notes)
{
    QMap<QString, int> counts;
    for (const QString &name : notes)
        ++counts[name];
    QStringList out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestRestoredStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScratchPostgres> m_pg;

private Q_SLOTS:
    void initTestCase()
    {
        // fsync off, as a test cluster runs: the server says what that costs.
        m_pg = std::make_unique<test::ScratchPostgres>(
            QStringList{QStringLiteral("fsync=off"), QStringLiteral("full_page_writes=off"), QStringLiteral("shared_buffers=16MB")});
    }

    void aCopyPastTheRestoredStoreStartsAgain_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("data folder") << false;
        QTest::newRow("postgres") << true;
    }

    void aCopyPastTheRestoredStoreStartsAgain()
    {
        QFETCH(bool, postgres);
        if (postgres && !m_pg->isRunning())
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL to run: ") + m_pg->error()));
        ServerProcess server(QStringLiteral(VINDRAL_SERVER));
        std::unique_ptr<pq::PgDatabase> admin;
        if (postgres) {
            QVERIFY2(m_pg->createDatabase(QStringLiteral("equipe")), qPrintable(m_pg->error()));
            server.setSetting(QStringLiteral("server_database_url"), m_pg->url(QStringLiteral("equipe")));
            admin = std::make_unique<pq::PgDatabase>(pq::Address::parse(m_pg->url(), false));
        }
        QVERIFY2(server.start(), qPrintable(server.output()));
        const quint16 port = server.port();
        // Commits answered on this cluster may be lost to a crash of its machine, and the log says so.
        QCOMPARE(server.output(400).contains(QLatin1String("fsync=off")), postgres);
        const ServerAccount owner = server.createAccount(QStringLiteral("dono@obra.com"));

        QTemporaryDir dir;
        VirtualClock clock;
        Connectivity network;
        Backend::RemoteOptions o;
        o.dataDir = dir.filePath(QStringLiteral("app"));
        o.serverUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port));
        Backend app(std::move(o), clock, network);
        test::await(app.auth().signInWithEmailAndPassword(owner.email, owner.password));
        // The application's retries and reconnections run on its own clock.
        const auto settled = [&](const std::function<bool()> &done) {
            return QTest::qWaitFor(
                [&] {
                    clock.advance(500);
                    return app.sync()->pendingWrites() == 0 && done();
                },
                60000);
        };
        const auto held = [&] {
            QMap<QString, QString> out;
            for (const docdb::DocumentSnapshot &d : test::await(app.db().collection(kNotes).get(docdb::Source::Cache)).docs())
                out.insert(d.reference().path(), d.get(QStringLiteral("nome")).toString());
            return out;
        };
        const auto write = [&](const QString &prefix) {
            for (int i = 0; i < 30; ++i)
                test::await(app.db().doc(QStringLiteral("%1/%2%3").arg(kNotes, prefix).arg(i)).set({{QStringLiteral("nome"), prefix}}));
        };
        test::await(app.db().doc(QStringLiteral("obras/o1")).set(
            {{QStringLiteral("usuario_id"), owner.uid}, {QStringLiteral("uid"), owner.uid}, {QStringLiteral("nome"), QStringLiteral("Obra")}}));
        QVERIFY2(settled([] { return true; }), qPrintable(server.output()));
        // A screen follows the notes (once the project is stored: its rules need it).
        QObject screen;
        const docdb::ListenerRegistration listening =
            app.db().collection(kNotes).addSnapshotListener(&screen, [](const docdb::QuerySnapshot &) {});
        write(QStringLiteral("antes"));
        QVERIFY2(settled([&] { return held().size() == 30; }), qPrintable(server.output()));

        // The copy, taken with the server stopped.
        server.stop();
        QTemporaryDir backup;
        if (postgres)
            QCOMPARE(admin->exec("CREATE DATABASE copia TEMPLATE equipe"), SQLITE_OK);
        else
            QVERIFY(copyFolder(server.dataDir(), backup.path()));
        QVERIFY2(server.start(30000, port), qPrintable(server.output()));

        // Thirty more, which the store will lose; then the application goes offline.
        write(QStringLiteral("perdida"));
        QVERIFY2(settled([&] { return held().size() == 60; }), qPrintable(server.output()));
        network.setForcedOffline(true);

        if (postgres) {
            // Restored under the running server, which finds its database behind what it served.
            QCOMPARE(admin->exec("DROP DATABASE equipe WITH (FORCE)"), SQLITE_OK);
            QCOMPARE(admin->exec("CREATE DATABASE equipe TEMPLATE copia"), SQLITE_OK);
            QVERIFY2(QTest::qWaitFor([&] { return server.output(400).contains(QStringLiteral("atrás da")); }, 30000),
                     qPrintable(server.output()));
        } else {
            server.stop();
            QVERIFY(QDir(server.dataDir()).removeRecursively());
            QVERIFY(copyFolder(backup.path(), server.dataDir()));
            QVERIFY2(server.start(30000, port), qPrintable(server.output()));
        }
        // Another application takes the lost versions again, for thirty other notes.
        std::unique_ptr<WireClient> other = server.client(owner);
        for (int i = 0; i < 30; ++i) {
            const QCborMap written = other->request(
                QStringLiteral("commit"),
                {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("%1/outra%2").arg(kNotes).arg(i),
                                                             QCborMap{{QStringLiteral("nome"), QStringLiteral("outra")}}}}}});
            QVERIFY2(WireClient::errorCode(written).isEmpty(), qPrintable(server.output()));
        }
        const QMap<QString, QString> stored = storedNotes(*other);
        QCOMPARE(stored.size(), 60);

        // Back online, the application's copy comes to be the store's.
        network.setForcedOffline(false);
        QVERIFY2(settled([&] { return held() == stored; }),
                 qPrintable(QStringLiteral("copy: %1; server: %2").arg(byName(held()), byName(stored))));
        QCOMPARE(storedNotes(*other), stored);
        if (postgres)
            server.stop();
    }
};

QTEST_GUILESS_MAIN(TestRestoredStore)
#include "tst_restored_store.moc"
