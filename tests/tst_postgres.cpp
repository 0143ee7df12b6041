// The team server's PostgreSQL storage, on a cluster of the test's own. The libpq layer: the
// addresses it accepts (never a password on the command line, never one in what it shows), values
// that keep their bytes and types, and failures classed as the storage acts on them (a lost
// connection, a serialization failure to retry, a refusal), with nothing of a failed transaction
// applied, nor anything meant for it run outside it. The store on it: PostgreSQL stopping under it
// is "unavailable" and nothing acknowledged is lost; two engines on one database keep each
// other's collections in sight while they change; and the server program refuses a database it
// cannot use, saying why, answers "unavailable" to a write the database cannot take now, and
// stores each batch of a group whole or not at all whatever fails in it.

#include "backend/auth/AccountStore.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/Internal.h"
#include "backend/pg/PgDatabase.h"
#include "backend/pg/SqliteImport.h"
#include "backend/storage/FileStore.h"
#include "support/ScratchPostgres.h"
#include "support/ServerProcess.h"
#include "tst_docdb_support.h"

#include <QCborArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sqlite3.h>

using namespace vindral;

Q_DECLARE_METATYPE(vindral::docdb::WriteOp)

class TestPostgres : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScratchPostgres> m_pg;

    pq::Address address() const { return pq::Address::parse(m_pg->url(), false); }

    // A new database of the cluster, and the clock and network of the stores opened on it.
    struct NewDatabase
    {
        pq::Address where;
        VirtualClock clock;
        Connectivity net;
        // A store on it with its change feed on, as a team server instance's.
        std::unique_ptr<docdb::DocumentStore> storeWithFeed()
        {
            auto store = docdb::openStoreOn(std::make_unique<pq::PgDatabase>(where), clock, net);
            store->enableChangeFeed();
            return store;
        }
    };
    bool createDatabase(NewDatabase &d, const QString &database)
    {
        if (!m_pg->createDatabase(database))
            return false;
        d.where = pq::Address::parse(m_pg->url(database), false);
        return true;
    }

    // A store whose engine groups the commits queued together, as the team server's.
    struct GroupedStore : NewDatabase
    {
        std::unique_ptr<docdb::DocumentStore> store;
        std::shared_ptr<docdb::Engine> engine;
    };
    std::unique_ptr<GroupedStore> groupedStore(const QString &database)
    {
        auto g = std::make_unique<GroupedStore>();
        if (!createDatabase(*g, database))
            return nullptr;
        g->store = g->storeWithFeed();
        g->engine = docdb::Access::engine(*g->store);
        g->engine->deferListeners();
        g->engine->groupCommits();
        return g;
    }

    // Two stores on one database, as two instances of the team server; and an administrator's
    // client.
    struct TwoStores : NewDatabase
    {
        std::unique_ptr<docdb::DocumentStore> first;
        std::unique_ptr<docdb::DocumentStore> second;
        std::shared_ptr<docdb::ClientState> admin = std::make_shared<docdb::ClientState>();
    };
    std::unique_ptr<TwoStores> twoStores(const QString &database)
    {
        auto two = std::make_unique<TwoStores>();
        if (!createDatabase(*two, database))
            return nullptr;
        two->first = two->storeWithFeed();
        two->second = two->storeWithFeed();
        two->admin->admin = true;
        return two;
    }

    // The server program on a new database whose projects' table fails writes as the database
    // itself would: a document whose id is "falha-" and a SQLSTATE fails with that state (as a
    // full disk, a lack of memory, a refusal would), one named "corta" ends its own connection,
    // and one named "corta-no-commit..." ends it during the COMMIT (a deferred trigger). The
    // owner's project "obras/contador" holds a counter; accounts whose address begins with
    // "cheio" cannot be made (a full disk).
    struct FaultyServer
    {
        pq::Address where;
        std::unique_ptr<test::ServerProcess> server;
        test::ServerAccount owner;
        std::unique_ptr<test::WireClient> client;
    };
    // The one of aWriteTheDatabaseCannotTakeIsUnavailable (stopped before the cluster).
    std::unique_ptr<FaultyServer> m_faulty;
    // Nothing, with `why`, when a step failed.
    std::unique_ptr<FaultyServer> faultyServer(const QString &database, QString &why)
    {
        try {
            return makeFaultyServer(database);
        } catch (const std::exception &e) {
            why = QString::fromUtf8(e.what());
        } catch (const pq::Error &e) {
            why = e.message;
        }
        return nullptr;
    }
    std::unique_ptr<FaultyServer> makeFaultyServer(const QString &database)
    {
        if (!m_pg->createDatabase(database))
            throw std::runtime_error(m_pg->error().toStdString());
        auto f = std::make_unique<FaultyServer>();
        f->where = pq::Address::parse(m_pg->url(database), false);
        f->server = std::make_unique<test::ServerProcess>(QStringLiteral(VINDRAL_SERVER));
        f->server->setSetting(QStringLiteral("server_database_url"), m_pg->url(database));
        if (!f->server->start())
            throw std::runtime_error(f->server->output().toStdString());
        f->owner = f->server->createAccount(QStringLiteral("dona@obra.test"));
        f->client = f->server->client(f->owner);
        QCborMap counter = projectOf(f->owner);
        counter.insert(QStringLiteral("n"), 0);
        const QCborMap made = f->client->request(QStringLiteral("commit"), batch({write(QStringLiteral("set"), QStringLiteral("contador"), counter)}));
        if (!test::WireClient::errorCode(made).isEmpty())
            throw std::runtime_error(("the counter was not made: " + describe(made)).toStdString());
        pq::Connection c(f->where);
        const pq::Result num = c.exec("SELECT num FROM docdb_collections WHERE name = 'obras'", pq::Params());
        const std::string table = "d_" + std::to_string(num.integer(0, 0));
        c.exec("CREATE FUNCTION falha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.id LIKE 'falha-%' THEN RAISE EXCEPTION 'falha simulada' USING ERRCODE = substr(NEW.id, 7, 5); END IF; "
               "IF NEW.id = 'corta' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
               "RETURN NEW; END $$");
        c.exec(("CREATE TRIGGER falha BEFORE INSERT OR UPDATE ON " + table + " FOR EACH ROW EXECUTE FUNCTION falha()").c_str());
        c.exec("CREATE FUNCTION corta_no_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.id LIKE 'corta-no-commit%' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
               "RETURN NULL; END $$");
        c.exec(("CREATE CONSTRAINT TRIGGER corta_no_commit AFTER INSERT OR UPDATE ON " + table
                + " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION corta_no_commit()")
                   .c_str());
        c.exec("CREATE FUNCTION conta_cheia() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.email LIKE 'cheio%' THEN RAISE EXCEPTION 'disco cheio simulado' USING ERRCODE = 'disk_full'; END IF; "
               "RETURN NEW; END $$");
        c.exec("CREATE TRIGGER conta_cheia BEFORE INSERT ON users FOR EACH ROW EXECUTE FUNCTION conta_cheia()");
        return f;
    }
    static QCborMap projectOf(const test::ServerAccount &owner)
    {
        return QCborMap{{QStringLiteral("usuario_id"), owner.uid}, {QStringLiteral("uid"), owner.uid}, {QStringLiteral("nome"), QStringLiteral("Obra")}};
    }
    static QCborArray write(const QString &kind, const QString &id, const QCborMap &data)
    {
        return QCborArray{kind, QStringLiteral("obras/") + id, data};
    }
    // A batch of writes; the first numbered batch of the copy `copy` when one is given.
    static QCborMap batch(std::initializer_list<QCborArray> writes, const QString &copy = {})
    {
        QCborArray w;
        for (const QCborArray &one : writes)
            w.append(one);
        QCborMap b{{QStringLiteral("w"), w}};
        if (!copy.isEmpty()) {
            b.insert(QStringLiteral("c"), copy);
            b.insert(QStringLiteral("m"), 1);
        }
        return b;
    }
    // A document as the owner reads it through the server (nothing when it is missing).
    static std::optional<QCborMap> read(test::WireClient &client, const QString &id)
    {
        const QCborMap got = client.request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("obras/") + id}});
        const QCborMap result = test::WireClient::result(got).toMap();
        if (!result.value(QLatin1String("x")).toBool())
            return std::nullopt;
        const QCborValue doc = result.value(QLatin1String("d"));
        return QCborValue::fromCbor(doc.isTag() ? doc.taggedValue().toByteArray() : doc.toByteArray()).toMap();
    }
    static QString describe(const QCborMap &answer)
    {
        return test::WireClient::errorCode(answer) + QLatin1Char(' ')
               + answer.value(QLatin1String("e"))[QLatin1String("message")].toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pg = std::make_unique<test::ScratchPostgres>(QStringList{QStringLiteral("shared_buffers=16MB")});
        QVERIFY2(m_pg->isRunning(), qPrintable(m_pg->error()));
        pq::Connection c(address());
        c.exec("CREATE TABLE t (k text PRIMARY KEY, b bytea, n int8)");
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("passwordAllowed");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::addColumn<QString>("why");

        QTest::newRow("plain") << "postgresql://vindral@db.example:5433/obras" << false
                               << "postgresql://vindral@db.example:5433/obras" << QString();
        QTest::newRow("short scheme") << "postgres://u@h/d" << false << "postgresql://u@h/d" << QString();
        QTest::newRow("password from the command line")
            << "postgresql://u:segredo@h:5432/d" << false << QString() << "não pode levar senha";
        QTest::newRow("password from the settings file")
            << "postgresql://u:segredo@h:5432/d" << true << "postgresql://u@h:5432/d" << QString();
        QTest::newRow("password as a parameter") << "postgresql://u@h/d?password=segredo" << false << QString()
                                                 << "não pode levar senha";
        QTest::newRow("another scheme") << "mysql://u@h/d" << false << QString() << "postgresql://USUARIO@HOST:PORTA/BANCO";
        QTest::newRow("key=value form") << "host=h dbname=d" << false << QString() << "postgresql://USUARIO@HOST:PORTA/BANCO";
        QTest::newRow("no database") << "postgresql://u@h:5432" << false << QString() << "não diz qual banco";
        QTest::newRow("unknown parameter") << "postgresql://u@h/d?colour=red" << false << QString() << "não pôde ser lido";
    }
    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, passwordAllowed);
        QFETCH(QString, shown);
        QFETCH(QString, why);
        try {
            const pq::Address a = pq::Address::parse(url, passwordAllowed);
            QVERIFY2(!shown.isEmpty(), "accepted");
            QCOMPARE(a.shown, shown);
        } catch (const pq::Error &e) {
            QVERIFY2(shown.isEmpty(), qPrintable(e.message));
            QVERIFY2(e.message.contains(why), qPrintable(e.message));
            QVERIFY2(!e.message.contains(QLatin1String("segredo")), qPrintable(e.message));
        }
    }

    // No server at the address: a connection failure naming the address as shown.
    void refusedConnection()
    {
        const pq::Address nowhere = pq::Address::parse(
            QStringLiteral("postgresql://vindral:segredo@127.0.0.1:1/postgres?connect_timeout=2"), true);
        try {
            pq::Connection c(nowhere);
            QFAIL("connected");
        } catch (const pq::Error &e) {
            QCOMPARE(e.kind, pq::Error::Kind::Connection);
            QVERIFY2(e.message.contains(QLatin1String("postgresql://vindral@127.0.0.1:1/postgres")), qPrintable(e.message));
            QVERIFY(!e.message.contains(QLatin1String("segredo")));
        }
    }

    // Bytes with zeros and high bytes, text beyond the BMP, the extreme whole numbers and nulls
    // come back as sent, through a prepared statement used more than once.
    void valuesKeepTheirBytes()
    {
        pq::Connection c(address());
        const QByteArray bytes("\0\xff\x01\x80z", 5);
        const QString text = QStringLiteral("Obra \U0001F3D7 \u00e7\u00e3o");
        const std::string insert = "INSERT INTO t (k, b, n) VALUES ($1, $2, $3)";
        c.run(insert, pq::Params().text(text).bytes(bytes).integer(std::numeric_limits<qint64>::min()));
        c.run(insert, pq::Params().text(QStringLiteral("max")).null("bytea").integer(std::numeric_limits<qint64>::max()));
        const pq::Result r = c.run("SELECT k, b, n FROM t WHERE k = ANY(ARRAY[$1, $2]) ORDER BY n",
                                   pq::Params().text(text).text(QStringLiteral("max")));
        QCOMPARE(r.rows(), 2);
        QCOMPARE(r.text(0, 0), text);
        QCOMPARE(r.bytes(0, 1), bytes);
        QCOMPARE(r.integer(0, 2), std::numeric_limits<qint64>::min());
        QVERIFY(r.isNull(1, 1));
        QCOMPARE(r.integer(1, 2), std::numeric_limits<qint64>::max());
        // Bytes compare as bytes (the sort keys' order), and an array of them binds as one.
        const pq::Result less = c.run("SELECT $1::bytea < $2::bytea, $3::bytea = ANY($4)",
                                      pq::Params()
                                          .bytes(QByteArray("\x7f", 1))
                                          .bytes(QByteArray("\x80", 1))
                                          .bytes(bytes)
                                          .bytesArray({std::string("a"), std::string(bytes.constData(), 5)}));
        QVERIFY(less.boolean(0, 0));
        QVERIFY(less.boolean(0, 1));
        c.exec("DELETE FROM t");
    }

    // A refused statement rolls back the whole transaction; a concurrent update under repeatable
    // read is a failure to retry.
    void failuresAreClassed()
    {
        pq::Connection a(address());
        pq::Connection b(address());
        a.run("INSERT INTO t (k, n) VALUES ($1, 1)", pq::Params().text(QStringLiteral("x")));
        try {
            pq::Transaction tx(a);
            a.run("UPDATE t SET n = 2 WHERE k = $1", pq::Params().text(QStringLiteral("x")));
            a.run("INSERT INTO t (k, n) VALUES ($1, 3)", pq::Params().text(QStringLiteral("x")));
            tx.commit();
            QFAIL("a duplicate key was accepted");
        } catch (const pq::Error &e) {
            QCOMPARE(e.kind, pq::Error::Kind::Constraint);
            QCOMPARE(e.sqlState, QStringLiteral("23505"));
        }
        const std::string read = "SELECT n FROM t WHERE k = $1";
        QCOMPARE(a.run(read, pq::Params().text(QStringLiteral("x"))).integer(0, 0), 1);

        try {
            pq::Transaction tx(a, pq::Transaction::Isolation::RepeatableRead);
            QCOMPARE(a.run(read, pq::Params().text(QStringLiteral("x"))).integer(0, 0), 1);
            b.run("UPDATE t SET n = 5 WHERE k = $1", pq::Params().text(QStringLiteral("x")));
            a.run("UPDATE t SET n = n + 1 WHERE k = $1", pq::Params().text(QStringLiteral("x")));
            tx.commit();
            QFAIL("a stale update was accepted");
        } catch (const pq::Error &e) {
            QCOMPARE(e.kind, pq::Error::Kind::Retry);
        }
        QCOMPARE(a.run(read, pq::Params().text(QStringLiteral("x"))).integer(0, 0), 5);
        a.exec("DELETE FROM t");
    }

    // A transaction ends only by its caller: when a write held back for it fails (sent with the
    // next statement), the connection rolls it back, and every statement after it fails too,
    // unsent, until the caller's ROLLBACK, so that none of them runs as a transaction of its own;
    // a COMMIT of a transaction that failed fails with what failed in it, rather than being
    // answered with a rollback taken for done.
    void aTransactionEndsOnlyByItsCaller()
    {
        pq::PgDatabase db(address());
        const std::unique_ptr<docdb::ServerStatement> insert = db.prepare("INSERT INTO t (k, n) VALUES (?1, ?2)");
        const std::unique_ptr<docdb::ServerStatement> count = db.prepare("SELECT count(*) FROM t");
        const std::unique_ptr<docdb::ServerStatement> commit = db.prepare("COMMIT");
        const auto later = [&insert](const char *k) {
            insert->reset();
            insert->bindText(1, k);
            insert->bindInt(2, 1);
            return insert->stepLater();
        };
        const auto counted = [&count] {
            count->reset();
            return count->step();
        };
        QCOMPARE(db.exec("BEGIN"), SQLITE_OK);
        QCOMPARE(later("a"), SQLITE_DONE);
        QCOMPARE(later("a"), SQLITE_DONE);
        QCOMPARE(counted(), SQLITE_CONSTRAINT);
        QVERIFY(db.inTransaction());
        QCOMPARE(later("b"), SQLITE_CONSTRAINT);
        QCOMPARE(db.execBeforeNext("SAVEPOINT s"), SQLITE_CONSTRAINT);
        QCOMPARE(db.exec("ROLLBACK TO s"), SQLITE_CONSTRAINT);
        QCOMPARE(counted(), SQLITE_CONSTRAINT);
        QCOMPARE(commit->step(), SQLITE_CONSTRAINT);
        QCOMPARE(db.exec("ROLLBACK"), SQLITE_OK);
        QVERIFY(!db.inTransaction());

        QCOMPARE(db.exec("BEGIN"), SQLITE_OK);
        insert->reset();
        insert->bindText(1, "c");
        insert->bindInt(2, 1);
        QCOMPARE(insert->step(), SQLITE_DONE);
        insert->reset();
        insert->bindText(1, "c");
        insert->bindInt(2, 2);
        QCOMPARE(insert->step(), SQLITE_CONSTRAINT);
        commit->reset();
        QCOMPARE(commit->step(), SQLITE_CONSTRAINT);
        QCOMPARE(db.exec("ROLLBACK"), SQLITE_OK);

        QCOMPARE(counted(), SQLITE_ROW);
        QCOMPARE(count->integer(0), 0);
    }

    // A store whose PostgreSQL stops: its writes and reads fail "unavailable" (so that clients
    // keep them and send them again), and once PostgreSQL is back it goes on with everything it
    // had acknowledged.
    void storeRidesOutAStoppedDatabase()
    {
        QVERIFY(m_pg->createDatabase(QStringLiteral("ride")));
        // A statement waits a moment for a lock another holds, then fails.
        pq::Connection(address()).exec("ALTER DATABASE ride SET lock_timeout = '300ms'");
        VirtualClock clock;
        Connectivity net;
        const std::unique_ptr<docdb::DocumentStore> store = docdb::openStoreOn(
            std::make_unique<pq::PgDatabase>(pq::Address::parse(m_pg->url(QStringLiteral("ride")), false)), clock, net);
        store->enableChangeFeed();
        const docdb::Database admin = store->admin();
        test::await(admin.doc(QStringLiteral("obras/o1")).set({{QStringLiteral("v"), 1}}));
        // What changed since a version, while another holds the change rows past the session's
        // wait for a lock: a read that fails is an error, never "nothing changed" (a resumed
        // live query would be told its copy is current).
        const std::shared_ptr<docdb::Engine> engine = docdb::Access::engine(*store);
        docdb::QueryShape obras;
        obras.collectionPath = obras.collectionId = QStringLiteral("obras");
        QCOMPARE(engine->changedSince(0, obras).size(), size_t(1));
        {
            pq::Connection holder(pq::Address::parse(m_pg->url(QStringLiteral("ride")), false));
            holder.exec("BEGIN");
            holder.exec("LOCK TABLE docdb_changes IN ACCESS EXCLUSIVE MODE");
            QVERIFY_THROWS_EXCEPTION(BackendError, engine->changedSince(0, obras));
            holder.exec("COMMIT");
        }
        QCOMPARE(engine->changedSince(0, obras).size(), size_t(1));
        m_pg->stopImmediate();
        QCOMPARE(test::errorOf(admin.doc(QStringLiteral("obras/o2")).set({{QStringLiteral("v"), 2}})),
                 QStringLiteral("unavailable"));
        QCOMPARE(test::errorOf(admin.doc(QStringLiteral("obras/o1")).get()), QStringLiteral("unavailable"));
        QVERIFY2(m_pg->start(), qPrintable(m_pg->error()));
        test::await(admin.doc(QStringLiteral("obras/o2")).set({{QStringLiteral("v"), 2}}));
        const docdb::QuerySnapshot all = test::await(admin.collection(QStringLiteral("obras")).get());
        QCOMPARE(all.size(), 2);
        QCOMPARE(store->version(), qint64(2));
    }

    // The accounts and the file metadata run the same statements on a SQLite file and on
    // PostgreSQL, and must answer alike: a taken address refused, an action code taken once,
    // "every session but none" meaning every one (an empty hash is not a null), counters
    // replaced in place, a missing password kept apart from an empty one, text beyond the BMP,
    // objects replaced in place and listed by folder in byte order.
    void accountsAndFilesAnswerAlike_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("file") << false;
        QTest::newRow("postgres") << true;
    }
    void accountsAndFilesAnswerAlike()
    {
        QFETCH(bool, onServer);
        static int made = 0;
        const QString name = QStringLiteral("alike%1").arg(++made);
        QVERIFY(m_pg->createDatabase(name));
        const pq::Address where = pq::Address::parse(m_pg->url(name), false);
        QTemporaryDir folder;
        const auto server = [&]() -> std::unique_ptr<docdb::ServerDatabase> {
            return onServer ? std::make_unique<pq::PgDatabase>(where) : nullptr;
        };
        const auto openAccounts = [&] {
            return onServer ? std::make_unique<AccountStore>(server())
                            : std::make_unique<AccountStore>(folder.filePath(QStringLiteral("accounts.db")));
        };
        std::unique_ptr<AccountStore> accounts = openAccounts();
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
        AccountStore::Account ana;
        ana.user.uid = QStringLiteral("u1");
        ana.user.email = QStringLiteral("ana@obra.com");
        ana.user.displayName = QStringLiteral("Ana \U0001F3D7 Concei\u00e7\u00e3o");
        ana.user.providers = {QStringLiteral("password"), QStringLiteral("google.com")};
        ana.user.creationTime = ana.user.lastSignInTime = at;
        ana.passwordHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
        ana.tokenGeneration = 3;
        accounts->insertAccount(ana);
        AccountStore::Account bia = ana;
        bia.user.uid = QStringLiteral("u2");
        bia.passwordHash.clear();
        QVERIFY_THROWS_EXCEPTION(BackendError, accounts->insertAccount(bia));
        bia.user.email = QStringLiteral("bia@obra.com");
        accounts->insertAccount(bia);

        for (const QByteArray &token : {QByteArray("s1"), QByteArray("s2\0\xff", 4)})
            accounts->insertSession(token, ana.user.uid, at.toMSecsSinceEpoch(), QString::fromLatin1(token.toHex()));
        accounts->removeSessionsOf(ana.user.uid);
        QVERIFY(!accounts->session("s1"));
        QVERIFY(!accounts->hasSession(ana.user.uid, QStringLiteral("7331")));
        accounts->insertSession("s3", ana.user.uid, 5, QStringLiteral("x"));
        accounts->insertSession("s4", ana.user.uid, 6, QStringLiteral("y"));
        accounts->removeSessionsOf(ana.user.uid, "s4");
        QVERIFY(!accounts->session("s3"));
        QCOMPARE(accounts->session("s4")->signedInAtMs, qint64(6));

        accounts->insertActionCode("c1", {QStringLiteral("resetPassword"), ana.user.uid, 99});
        QCOMPARE(accounts->actionCode("c1")->mode, QStringLiteral("resetPassword"));
        QVERIFY(accounts->takeActionCode("c1"));
        QVERIFY(!accounts->takeActionCode("c1"));

        accounts->setFailures(ana.user.email, {2, 10, 0});
        accounts->setFailures(ana.user.email, {3, 11, 12});
        QCOMPARE(accounts->failures(ana.user.email).count, 3);
        QCOMPARE(accounts->failures(ana.user.email).lockedUntilMs, qint64(12));
        accounts->rememberSignIn(ana.user.email, QStringLiteral("10.0.0.0/24"), 100, 0);
        QVERIFY(accounts->signedInFrom(ana.user.email, QStringLiteral("10.0.0.0/24"), 100));

        // A transaction that fails leaves nothing behind.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, accounts->transaction([&] {
            accounts->removeSession("s4");
            throw std::runtime_error("abandoned");
        }));
        QVERIFY(accounts->session("s4"));

        // What was written is there when the store is opened again.
        accounts = openAccounts();
        const std::optional<AccountStore::Account> back = accounts->accountByEmail(ana.user.email);
        QVERIFY(back);
        QCOMPARE(back->user.displayName, ana.user.displayName);
        QCOMPARE(back->user.providers, ana.user.providers);
        QCOMPARE(back->user.creationTime, at);
        QCOMPARE(back->passwordHash, ana.passwordHash);
        QCOMPARE(back->tokenGeneration, qint64(3));
        QVERIFY(accounts->accountByUid(bia.user.uid)->passwordHash.isEmpty());
        accounts->removeAccount(ana.user.uid);
        QVERIFY(!accounts->accountByUid(ana.user.uid));
        QVERIFY(!accounts->session("s4"));

        // The file metadata: only the bytes are in the folder.
        VirtualClock clock;
        {
            FileStore files(folder.path(), QStringLiteral("b"), QUrl(QStringLiteral("http://127.0.0.1:1")), clock, server());
            for (const QString &path : {QStringLiteral("obras/o1/a.jpg"), QStringLiteral("obras/o1/\u00e9.jpg"),
                                        QStringLiteral("obras/o1/sub/b.jpg"), QStringLiteral("obras/o10/c.jpg"),
                                        QStringLiteral("obras/o1-x.jpg")})
                test::await(files.putData(path, path.toUtf8(), QStringLiteral("image/jpeg")));
            test::await(files.putData(QStringLiteral("obras/o1/a.jpg"), "again", QStringLiteral("image/jpeg"),
                                      {{QStringLiteral("autor"), QStringLiteral("ana")}}));
        }
        FileStore files(folder.path(), QStringLiteral("b"), QUrl(QStringLiteral("http://127.0.0.1:1")), clock, server());
        const StorageListResult listed = test::await(files.list(QStringLiteral("obras/o1")));
        QList<QString> items;
        for (const StorageRef &r : listed.items)
            items.append(r.fullPath);
        QCOMPARE(items, (QList<QString>{QStringLiteral("obras/o1/a.jpg"), QStringLiteral("obras/o1/\u00e9.jpg")}));
        QCOMPARE(listed.prefixes.size(), 1);
        QCOMPARE(listed.prefixes.first().fullPath, QStringLiteral("obras/o1/sub"));
        const StorageMetadata replaced = test::await(files.metadata(QStringLiteral("obras/o1/a.jpg")));
        QCOMPARE(replaced.size, qint64(5));
        QCOMPARE(replaced.customMetadata.value(QStringLiteral("autor")).toString(), QStringLiteral("ana"));
        QCOMPARE(test::await(files.getData(QStringLiteral("obras/o1/a.jpg"))), QByteArray("again"));
        test::await(files.remove(QStringLiteral("obras/o10/c.jpg")));
        QVERIFY(!files.contains(QStringLiteral("obras/o10/c.jpg")));
        QCOMPARE(QFile::exists(folder.filePath(QStringLiteral("accounts.db"))), !onServer);
        QCOMPARE(QFile::exists(folder.filePath(QStringLiteral("files.sqlite"))), !onServer);
    }

    // PostgreSQL stopping under the accounts: a sign-in's reads fail "unavailable" (never a
    // wrong answer such as "no such account") without the database's address, and the store
    // carries on once it is back.
    void accountsRideOutAStoppedDatabase()
    {
        QVERIFY(m_pg->createDatabase(QStringLiteral("contas")));
        AccountStore accounts(std::make_unique<pq::PgDatabase>(pq::Address::parse(m_pg->url(QStringLiteral("contas")), false)));
        AccountStore::Account ana;
        ana.user.uid = QStringLiteral("u1");
        ana.user.email = QStringLiteral("ana@obra.com");
        accounts.insertAccount(ana);
        m_pg->stopImmediate();
        try {
            (void)accounts.accountByEmail(ana.user.email);
            QFAIL("answered without its database");
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), QStringLiteral("unavailable"));
            // What a client hears names no part of the database's address.
            QVERIFY2(!e.message().contains(QString::number(m_pg->port())), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(BackendError, accounts.transaction([&] { accounts.removeAccount(ana.user.uid); }));
        QVERIFY2(m_pg->start(), qPrintable(m_pg->error()));
        QVERIFY(accounts.accountByEmail(ana.user.email));
    }

    // Every query shape runs as index range scans over the engine's own indexes: with sequential
    // scans ruled out, the plans PostgreSQL logs of the engine's statements (auto_explain, with
    // what each step read) scan no table whole and read no row that a filter then drops.
    void queriesAreIndexRangeScans()
    {
        test::ScratchPostgres pg({QStringLiteral("shared_buffers=16MB"), QStringLiteral("shared_preload_libraries=auto_explain"),
                                  QStringLiteral("auto_explain.log_min_duration=0"), QStringLiteral("auto_explain.log_analyze=on"),
                                  QStringLiteral("enable_seqscan=off")});
        QVERIFY2(pg.isRunning(), qPrintable(pg.error()));
        VirtualClock clock;
        Connectivity net;
        const std::unique_ptr<docdb::DocumentStore> store = docdb::openStoreOn(
            std::make_unique<pq::PgDatabase>(pq::Address::parse(pg.url(), false)), clock, net);
        const docdb::Database db = store->admin();
        for (int from = 0; from < 2000; from += 400) {
            docdb::WriteBatch batch = db.batch();
            for (int i = from; i < from + 400; ++i) {
                const QString parent = i % 2 ? QStringLiteral("obras/o1/itens") : QStringLiteral("obras/o2/itens");
                QVariantMap item{{QStringLiteral("n"), qint64(i)},
                                 {QStringLiteral("cor"), QStringLiteral("cor%1").arg(i % 50)},
                                 {QStringLiteral("peso"), 0.5 * i}};
                // The tagged items are all under one project.
                if (i % 2)
                    item.insert(QStringLiteral("tags"), QVariantList{QStringLiteral("t%1").arg(i % 50), QStringLiteral("todos")});
                batch.set(db.doc(parent + QStringLiteral("/i%1").arg(i, 4, 10, QLatin1Char('0'))), item);
            }
            test::await(batch.commit());
        }
        using docdb::Op;
        const docdb::CollectionReference itens = db.collection(QStringLiteral("obras/o1/itens"));
        const QList<std::pair<const char *, docdb::Query>> queries{
            {"equality", itens.where(QStringLiteral("cor"), Op::Equal, QStringLiteral("cor3"))},
            {"range", itens.where(QStringLiteral("n"), Op::Greater, 1000).where(QStringLiteral("n"), Op::LessOrEqual, 1020)},
            {"order and limit", itens.orderBy(QStringLiteral("peso"), docdb::Direction::Descending).limit(5)},
            {"equality and order", itens.where(QStringLiteral("cor"), Op::Equal, QStringLiteral("cor1")).orderBy(QStringLiteral("n")).limit(3)},
            {"cursor forward", itens.orderBy(QStringLiteral("n")).startAfter({qint64(1200)}).limit(4)},
            {"cursor backward", itens.orderBy(QStringLiteral("n")).endBefore({qint64(1200)}).limitToLast(4)},
            {"in", itens.where(QStringLiteral("cor"), Op::In, QVariantList{QStringLiteral("cor7"), QStringLiteral("cor9")})},
            {"array contains", itens.where(QStringLiteral("tags"), Op::ArrayContains, QStringLiteral("t3"))},
            {"or", itens.where(docdb::Filter::or_({docdb::Filter(QStringLiteral("cor"), Op::Equal, QStringLiteral("cor5")),
                                                   docdb::Filter(QStringLiteral("n"), Op::Less, 10)}))},
            {"collection group", db.collectionGroup(QStringLiteral("itens")).where(QStringLiteral("cor"), Op::Equal, QStringLiteral("cor6"))},
        };
        // The first run of each shape gives the table its key columns and index; then PostgreSQL
        // learns the tables' statistics.
        for (const auto &[name, q] : queries)
            test::await(docdb::Query(q).get());
        {
            pq::Connection c(pq::Address::parse(pg.url(), false));
            c.exec("ANALYZE");
        }
        for (const auto &[name, q] : queries) {
            const qsizetype from = pg.log().size();
            const qsizetype found = test::await(docdb::Query(q).get()).size();
            QVERIFY2(found > 0, name);
            QVERIFY2(test::await(docdb::Query(q).count()) == found, name);
            const QByteArray plans = pg.log().mid(from);
            QVERIFY2(plans.contains("Index"), qPrintable(QString::fromUtf8(plans)));
            QVERIFY2(!plans.contains("Seq Scan on d_") && !plans.contains("Seq Scan on a_"), qPrintable(QString::fromUtf8(plans)));
            QVERIFY2(!plans.contains("Rows Removed by Filter"), qPrintable(name + QStringLiteral(":\n") + QString::fromUtf8(plans)));
        }
    }

    // A list that is a fifth of its collection (a manager's projects among other managers'), in
    // the order of the index made for it: PostgreSQL walks that index, which gives the rows in
    // order, rather than reading the collection's rows and sorting them. The price of reads out
    // of order that this needs is the engine's only while the database's operator set none.
    void listsWalkTheirIndex()
    {
        test::ScratchPostgres pg({QStringLiteral("shared_buffers=16MB"), QStringLiteral("shared_preload_libraries=auto_explain"),
                                  QStringLiteral("auto_explain.log_min_duration=0")});
        QVERIFY2(pg.isRunning(), qPrintable(pg.error()));
        QVERIFY2(pg.createDatabase(QStringLiteral("priced")), qPrintable(pg.error()));
        pq::Connection(pq::Address::parse(pg.url(), false)).exec("ALTER DATABASE priced SET random_page_cost = 4");
        const auto price = [&pg](const QString &database) {
            pq::PgDatabase connection(pq::Address::parse(pg.url(database), false));
            const std::unique_ptr<docdb::ServerStatement> s = connection.prepare("SELECT current_setting('random_page_cost')");
            return s->step() == SQLITE_ROW ? QByteArray(s->bytes(0).data(), qsizetype(s->bytes(0).size())) : QByteArray();
        };
        QCOMPARE(price(QStringLiteral("postgres")), QByteArray("1.1"));
        QCOMPARE(price(QStringLiteral("priced")), QByteArray("4"));

        VirtualClock clock;
        Connectivity net;
        const std::unique_ptr<docdb::DocumentStore> store = docdb::openStoreOn(
            std::make_unique<pq::PgDatabase>(pq::Address::parse(pg.url(), false)), clock, net);
        const docdb::Database db = store->admin();
        docdb::WriteBatch batch = db.batch();
        for (int i = 0; i < 500; ++i) {
            // The other managers' projects came first.
            const QString owner = i < 400 ? QStringLiteral("outro%1").arg(i % 20) : QStringLiteral("gestor");
            batch.set(db.doc(QStringLiteral("obras/p%1").arg(i, 3, 10, QLatin1Char('0'))),
                      {{QStringLiteral("usuario_id"), owner}, {QStringLiteral("nome"), QString(300, QLatin1Char('x'))}});
        }
        test::await(batch.commit());
        const docdb::Query owned =
            db.collection(QStringLiteral("obras")).where(QStringLiteral("usuario_id"), docdb::Op::Equal, QStringLiteral("gestor"));
        QCOMPARE(test::await(docdb::Query(owned).get()).size(), 100); // its key column and index
        pq::Connection(pq::Address::parse(pg.url(), false)).exec("ANALYZE");
        const qsizetype from = pg.log().size();
        QCOMPARE(test::await(docdb::Query(owned).get()).size(), 100);
        const QByteArray plans = pg.log().mid(from);
        QVERIFY2(plans.contains("Index Scan using x"), plans.constData());
        QVERIFY2(!plans.contains("Sort"), plans.constData());
    }

    // A read connection's answer on PostgreSQL: one snapshot from its first statement to its end
    // (the rules' lookups too), answered with that snapshot's version, a read that runs no
    // statement included; a read whose catalog is older than its snapshot's (the writer made a
    // key column since) runs again once it read the catalog, and answers as the writer does.
    void readConnectionAnswersFromOneSnapshot()
    {
        QVERIFY(m_pg->createDatabase(QStringLiteral("leitura")));
        VirtualClock clock;
        Connectivity net;
        const std::unique_ptr<docdb::DocumentStore> store = docdb::openStoreOn(
            std::make_unique<pq::PgDatabase>(pq::Address::parse(m_pg->url(QStringLiteral("leitura")), false)), clock, net);
        store->enableChangeFeed();
        store->rules().add(QStringLiteral("itens/{id}"), [](const docdb::RuleRequest &r) {
            return r.isRead() && r.caller.isSignedIn() && r.lookup(QStringLiteral("grants/") + r.caller.uid).has_value();
        });
        const std::shared_ptr<docdb::Engine> writer = docdb::Access::engine(*store);
        const auto write = [&writer](const QString &collection, const QString &id, const QVariantMap &data) {
            docdb::ClientState admin;
            admin.admin = true;
            return writer->commit(admin, {docdb::WriteOp{docdb::WriteOp::Kind::Set, collection, id, data}});
        };
        const auto user = [](const QString &uid) {
            auto c = std::make_shared<docdb::ClientState>();
            c->identity = [uid] { return Identity::user(uid); };
            return c;
        };
        const auto ids = [](const docdb::QuerySnapshot &snap) {
            QStringList out;
            for (const docdb::DocumentSnapshot &d : snap.docs())
                out << d.id();
            return out;
        };
        docdb::QueryShape every;
        every.collectionPath = every.collectionId = QStringLiteral("itens");
        write(QStringLiteral("grants"), QStringLiteral("ana"), {{QStringLiteral("ok"), true}});
        for (int i = 0; i < 6; ++i)
            write(QStringLiteral("itens"), QStringLiteral("i%1").arg(i), {{QStringLiteral("n"), i}});
        const qint64 first = writer->version();
        docdb::Engine reader(docdb::Engine::ReadOnly{}, writer->serverConnector()(), clock, net);
        reader.rules() = store->rules();
        const auto ana = user(QStringLiteral("ana"));
        const auto bia = user(QStringLiteral("bia"));

        reader.beginAnswer();
        docdb::DocumentSnapshot i0 = reader.getDocument(ana, QStringLiteral("itens"), QStringLiteral("i0"), docdb::Source::Server);
        QCOMPARE(docdb::Access::data(i0)->version, first);
        write(QStringLiteral("itens"), QStringLiteral("i0"), {{QStringLiteral("n"), 10}});
        write(QStringLiteral("grants"), QStringLiteral("bia"), {{QStringLiteral("ok"), true}});
        const qint64 last = writer->version();
        i0 = reader.getDocument(ana, QStringLiteral("itens"), QStringLiteral("i0"), docdb::Source::Server);
        QCOMPARE(i0.get(QStringLiteral("n")).toLongLong(), 0);
        QCOMPARE(docdb::Access::version(reader.runQuery(ana, every, docdb::Source::Server)), first);
        QVERIFY_THROWS_EXCEPTION(BackendError, reader.getDocument(bia, QStringLiteral("itens"), QStringLiteral("i0"), docdb::Source::Server));
        reader.endRead();

        // No statement: still the version of a snapshot taken after the read began.
        docdb::QueryShape none = every;
        none.limit = 0;
        reader.beginAnswer();
        const docdb::QuerySnapshot empty = reader.runQuery(ana, none, docdb::Source::Server);
        QCOMPARE(empty.size(), 0);
        QCOMPARE(docdb::Access::version(empty), last);
        reader.endRead();

        docdb::QueryShape byN = every;
        auto filter = std::make_shared<docdb::FilterNode>();
        filter->field = QStringLiteral("n");
        filter->op = docdb::Op::GreaterOrEqual;
        filter->value = qint64(3);
        byN.filters.push_back(filter);
        const QStringList expected = ids(writer->runQuery(user(QStringLiteral("ana")), byN, docdb::Source::Server));
        QCOMPARE(expected.size(), 4);
        reader.beginAnswer();
        try {
            reader.runQuery(bia, byN, docdb::Source::Server);
            QFAIL("a catalog without the key column answered");
        } catch (const docdb::Engine::WriterNeeded &) {
        }
        QVERIFY(reader.catalogMovedForRead());
        const docdb::QuerySnapshot again = reader.runQuery(bia, byN, docdb::Source::Server);
        QCOMPARE(ids(again), expected);
        QCOMPARE(docdb::Access::version(again), writer->version());
        reader.endRead();
        reader.beginAnswer();
        QCOMPARE(ids(reader.runQuery(bia, byN, docdb::Source::Server)), expected);
        reader.endRead();
    }

    // Two engines on one database: one reads its catalog again (statement by statement, outside
    // a write) while the other adds a collection between two of those statements. The catalog
    // read then misses that collection; it must count as stale, so that the next query reads it
    // again and finds the collection's documents, instead of taking the collection for missing
    // for as long as no other change comes.
    void catalogReadAcrossAnotherInstancesChange()
    {
        const std::unique_ptr<TwoStores> two = twoStores(QStringLiteral("catalogo"));
        QVERIFY(two);
        const pq::Address &where = two->where;
        const std::shared_ptr<docdb::Engine> writer = docdb::Access::engine(*two->first);
        const std::shared_ptr<docdb::Engine> reader = docdb::Access::engine(*two->second);
        const std::shared_ptr<docdb::ClientState> &admin = two->admin;
        const auto write = [&](const QString &collection) {
            writer->commit(*admin, {docdb::WriteOp{docdb::WriteOp::Kind::Set, collection, QStringLiteral("d1"), {{QStringLiteral("n"), 1}}}});
        };
        docdb::QueryShape pedidos;
        pedidos.collectionPath = pedidos.collectionId = QStringLiteral("pedidos");
        // The second engine's catalog falls behind: its next query on an unknown collection
        // reads it again.
        write(QStringLiteral("antes"));

        // That read is held at its third statement (the array fields) while the first engine
        // makes the collection and commits. It runs in a thread of its own, the engines' thread
        // (this one) using neither engine meanwhile: the wait below runs no queued work (the
        // second engine's feed would read its catalog on the same connection, behind the lock
        // this thread holds, and wait for good).
        std::optional<qsizetype> seenWhileHeld;
        QString queryFailure;
        try {
            // Declared before the holder so that on any way out the holder's session ends first
            // (its lock with it), and the query ends before it is joined.
            std::jthread query;
            pq::Connection holder(where);
            // Should this thread stop behind the lock anyway, the database ends the holder's
            // session, so that what waits on it is answered and the test fails.
            holder.exec("SET idle_in_transaction_session_timeout = '20s'");
            holder.exec("BEGIN");
            holder.exec("LOCK TABLE docdb_array_fields IN ACCESS EXCLUSIVE MODE");
            query = std::jthread([&] {
                try {
                    seenWhileHeld = reader->runQuery(admin, pedidos, docdb::Source::Server).size();
                } catch (const std::exception &e) {
                    queryFailure = QString::fromUtf8(e.what());
                }
            });
            // A read of the table waits (only the catalog read reads it).
            const auto readHeld = [&holder] {
                return holder
                    .run("SELECT EXISTS (SELECT FROM pg_locks WHERE NOT granted AND mode = 'AccessShareLock' "
                         "AND relation = 'docdb_array_fields'::regclass)",
                         pq::Params())
                    .boolean(0, 0);
            };
            const QDeadlineTimer deadline(15000);
            bool held = readHeld();
            while (!held && !deadline.hasExpired()) {
                QTest::qSleep(10);
                held = readHeld();
            }
            QVERIFY2(held, "the catalog read did not reach the locked table");
            write(QStringLiteral("pedidos"));
            holder.exec("COMMIT");
            query.join();
        } catch (const pq::Error &e) {
            QFAIL(qPrintable(e.message));
        }
        QVERIFY2(queryFailure.isEmpty(), qPrintable(queryFailure));
        QCOMPARE(seenWhileHeld, std::optional<qsizetype>(0));

        QCOMPARE(reader->runQuery(admin, pedidos, docdb::Source::Server).size(), 1);
    }

    // Every commit is announced to every instance's feed reader, its own too: an announcement of
    // the instance's own commits alone is not read back from the change rows, another instance's
    // commit still is, and each instance's listeners hear of both.
    void feedReadsOnlyOtherInstancesCommits()
    {
        const std::unique_ptr<TwoStores> two = twoStores(QStringLiteral("proprios"));
        QVERIFY(two);
        docdb::DocumentStore &first = *two->first;
        docdb::DocumentStore &second = *two->second;
        const std::shared_ptr<docdb::ClientState> &admin = two->admin;
        const auto write = [&admin](docdb::DocumentStore &store, int n) {
            docdb::Access::engine(store)->commit(
                *admin, {docdb::WriteOp{docdb::WriteOp::Kind::Set, QStringLiteral("itens"), QStringLiteral("d1"), {{QStringLiteral("n"), n}}}});
        };
        QObject context;
        QList<int> seenByFirst;
        QList<int> seenBySecond;
        const auto listen = [&context](docdb::DocumentStore &store, QList<int> &seen) {
            return store.admin().doc(QStringLiteral("itens/d1")).addSnapshotListener(&context, [&seen](const docdb::DocumentSnapshot &s) {
                seen << (s.exists() ? s.get(QStringLiteral("n")).toInt() : 0);
            });
        };
        const auto firstListens = listen(first, seenByFirst);
        const auto secondListens = listen(second, seenBySecond);
        QTRY_COMPARE_WITH_TIMEOUT(seenByFirst, QList<int>({0}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(seenBySecond, QList<int>({0}), 10000);
        // The first instance's reader of the feed has read the change rows once (so it listens).
        write(second, 1);
        QTRY_COMPARE_WITH_TIMEOUT(seenByFirst, QList<int>({0, 1}), 10000);
        const quint64 before = docdb::Access::engine(first)->feedReads();

        for (int n = 2; n <= 6; ++n)
            write(first, n);
        write(second, 7);
        // The first instance hears of the second's commit after its own announcements, taken in
        // order on the same connection: by then each was passed over or read.
        QTRY_COMPARE_WITH_TIMEOUT(seenByFirst.value(seenByFirst.size() - 1), 7, 10000);
        QCOMPARE(seenByFirst, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
        QTRY_COMPARE_WITH_TIMEOUT(seenBySecond.value(seenBySecond.size() - 1), 7, 10000);
        // One read, for the second instance's commit (and one more should a COMMIT have taken
        // longer than the reader waits for its outcome); each own announcement read back would
        // be six.
        const quint64 reads = docdb::Access::engine(first)->feedReads() - before;
        QVERIFY2(reads >= 1 && reads <= 2, qPrintable(QString::number(reads)));
    }

    // Commits queued together on PostgreSQL are one transaction, a savepoint each (sent with the
    // commit's first statement): the middle one fails after a statement of its own ran, or before
    // any, or after making a table, or in the database after its write was sent on with the next
    // commit's statement (the whole group then runs again, one commit at a time); the first and
    // the last are stored with consecutive versions, of the middle one nothing is, and an engine
    // opened on the database starts at the last.
    void aFailedQueuedCommitLeavesItsNeighboursAlone_data()
    {
        QTest::addColumn<docdb::WriteOp>("middle");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused by the rules")
            << docdb::WriteOp{docdb::WriteOp::Kind::Set, QStringLiteral("itens"), QStringLiteral("b"), {{QStringLiteral("valor"), -1}}}
            << QStringLiteral("permission-denied");
        QTest::newRow("update of a missing document")
            << docdb::WriteOp{docdb::WriteOp::Kind::Update, QStringLiteral("itens"), QStringLiteral("nada"), {{QStringLiteral("valor"), 2}}}
            << QStringLiteral("not-found");
        QTest::newRow("a new collection nobody may write")
            << docdb::WriteOp{docdb::WriteOp::Kind::Set, QStringLiteral("fechada"), QStringLiteral("x"), {{QStringLiteral("valor"), 1}}}
            << QStringLiteral("permission-denied");
        QTest::newRow("refused by the database")
            << docdb::WriteOp{docdb::WriteOp::Kind::Set, QStringLiteral("itens"), QStringLiteral("recusado"), {{QStringLiteral("valor"), 4}}}
            << QStringLiteral("internal");
    }
    void aFailedQueuedCommitLeavesItsNeighboursAlone()
    {
        QFETCH(docdb::WriteOp, middle);
        QFETCH(QString, error);
        const std::unique_ptr<GroupedStore> g =
            groupedStore(QStringLiteral("grupo_%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QVERIFY(g);
        const pq::Address &where = g->where;
        VirtualClock &clock = g->clock;
        Connectivity &net = g->net;
        docdb::DocumentStore *const store = g->store.get();
        const std::shared_ptr<docdb::Engine> engine = g->engine;
        store->rules().add(QStringLiteral("itens/{id}"), [](const docdb::RuleRequest &r) {
            return r.isRead() || (r.incoming && r.incoming->value(QStringLiteral("valor")).toLongLong() > 0);
        });
        store->rules().add(QStringLiteral("fechada/{id}"), [](const docdb::RuleRequest &r) { return r.isRead(); });
        auto caller = std::make_shared<docdb::ClientState>();
        caller->engine = engine;
        caller->identity = [] { return Identity::user(QStringLiteral("ana")); };
        test::await(store->admin().doc(QStringLiteral("itens/a")).set({{QStringLiteral("valor"), 1}}));
        const qint64 before = engine->version();
        try {
            // The database itself refuses the document "recusado", once its write was sent.
            pq::Connection c(where);
            const pq::Result num = c.exec("SELECT num FROM docdb_collections WHERE name = 'itens'", pq::Params());
            QCOMPARE(num.rows(), 1);
            const std::string table = "d_" + std::to_string(num.integer(0, 0));
            c.exec("CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "IF NEW.id = 'recusado' THEN RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$");
            c.exec(("CREATE TRIGGER recusa BEFORE INSERT OR UPDATE ON " + table + " FOR EACH ROW EXECUTE FUNCTION recusa()").c_str());
        } catch (const pq::Error &e) {
            QFAIL(qPrintable(e.message));
        }

        struct Outcome
        {
            bool finished = false;
            qint64 version = 0;
            QString error;
        };
        const auto watch = [](QCoro::Task<docdb::CommitResult> task, Outcome &out) {
            [](QCoro::Task<docdb::CommitResult> t, Outcome &o) -> QCoro::Task<> {
                try {
                    o.version = (co_await std::move(t)).version;
                } catch (const BackendError &e) {
                    o.error = e.code();
                }
                o.finished = true;
            }(std::move(task), out);
        };
        const auto set = [](const QString &id, qint64 valor) {
            return docdb::WriteOp{docdb::WriteOp::Kind::Set, QStringLiteral("itens"), id, {{QStringLiteral("valor"), valor}}};
        };
        Outcome first, failed, last;
        watch(engine->commitQueued(caller, {docdb::WriteOp{docdb::WriteOp::Kind::Update, QStringLiteral("itens"), QStringLiteral("a"),
                                                           {{QStringLiteral("valor"), 2}}}},
                                   {}, true),
              first);
        watch(engine->commitQueued(caller, {set(QStringLiteral("m"), 5), middle}, {}, true), failed);
        watch(engine->commitQueued(caller, {set(QStringLiteral("c"), 3)}, {}, false), last);
        QTRY_VERIFY(first.finished && failed.finished && last.finished);
        QCOMPARE(first.error, QString());
        QCOMPARE(last.error, QString());
        QCOMPARE(failed.error, error);
        QCOMPARE(first.version, before + 1);
        QCOMPARE(last.version, before + 2);

        const std::unique_ptr<docdb::DocumentStore> again = docdb::openStoreOn(std::make_unique<pq::PgDatabase>(where), clock, net);
        again->enableChangeFeed();
        QCOMPARE(again->version(), before + 2);
        const std::shared_ptr<docdb::Engine> reader = docdb::Access::engine(*again);
        QCOMPARE(reader->lookup(QStringLiteral("itens/a")), std::optional<QVariantMap>(QVariantMap{{QStringLiteral("valor"), 2}}));
        QCOMPARE(reader->lookup(QStringLiteral("itens/c")), std::optional<QVariantMap>(QVariantMap{{QStringLiteral("valor"), 3}}));
        QVERIFY(!reader->lookup(QStringLiteral("itens/m")));
        QVERIFY(!reader->lookup(QStringLiteral("fechada/x")));
        docdb::QueryShape itens;
        itens.collectionPath = itens.collectionId = QStringLiteral("itens");
        QCOMPARE(reader->changedSince(before, itens).size(), size_t(2));
    }

    // The commits of one group read the documents and applied-batch keys as the commits before
    // them in the group left them, though the group reads what its commits write ahead, all at
    // once: a document written before, what a commit refused had read of its own write, a batch
    // sent again.
    void aGroupsCommitsReadWhatTheOnesBeforeThemLeft()
    {
        const std::unique_ptr<GroupedStore> g = groupedStore(QStringLiteral("grupo_leituras"));
        QVERIFY(g);
        docdb::DocumentStore *const store = g->store.get();
        const std::shared_ptr<docdb::Engine> engine = g->engine;
        store->rules().add(QStringLiteral("itens/{id}"), [](const docdb::RuleRequest &r) {
            return r.isRead() || (r.incoming && r.incoming->value(QStringLiteral("valor")).toLongLong() > 0);
        });
        // A mark is written while the item x stays below 5.
        store->rules().add(QStringLiteral("marcas/{id}"), [](const docdb::RuleRequest &r) {
            if (r.isRead())
                return true;
            const std::optional<docdb::Fields> x = r.lookup ? r.lookup(QStringLiteral("itens/x")) : std::nullopt;
            return x && x->value(QStringLiteral("valor")).toLongLong() < 5;
        });
        test::await(store->admin().doc(QStringLiteral("itens/a")).set({{QStringLiteral("valor"), 1}}));
        test::await(store->admin().doc(QStringLiteral("marcas/a")).set({{QStringLiteral("valor"), 1}}));
        const qint64 before = engine->version();
        auto caller = std::make_shared<docdb::ClientState>();
        caller->engine = engine;
        caller->identity = [] { return Identity::user(QStringLiteral("ana")); };
        const auto op = [](docdb::WriteOp::Kind kind, const QString &path, const QVariantMap &data) {
            return docdb::WriteOp{kind, path.section(QLatin1Char('/'), 0, 0), path.section(QLatin1Char('/'), 1), data};
        };
        const auto batch = [](qint64 number) {
            return std::optional<docdb::MutationKey>(docdb::MutationKey{QStringLiteral("ana"), QStringLiteral("copia"), number});
        };
        using Kind = docdb::WriteOp::Kind;
        struct Outcome
        {
            bool finished = false;
            docdb::CommitResult result;
            QString error;
        };
        std::vector<Outcome> outcomes(5);
        const auto queue = [&](size_t i, std::vector<docdb::WriteOp> ops, std::optional<docdb::MutationKey> key, bool more) {
            [](QCoro::Task<docdb::CommitResult> t, Outcome &o) -> QCoro::Task<> {
                try {
                    o.result = co_await std::move(t);
                } catch (const BackendError &e) {
                    o.error = e.code();
                }
                o.finished = true;
            }(engine->commitQueued(caller, std::move(ops), std::move(key), more), outcomes[i]);
        };
        queue(0, {op(Kind::Set, QStringLiteral("itens/x"), {{QStringLiteral("valor"), 1}})}, batch(1), true);
        // Finds the document the commit before wrote.
        queue(1, {op(Kind::Update, QStringLiteral("itens/x"), {{QStringLiteral("valor"), 2}})}, batch(2), true);
        // Refused once its mark's rule read its own write: the item stays as it was.
        queue(2, {op(Kind::Update, QStringLiteral("itens/x"), {{QStringLiteral("valor"), 9}}), op(Kind::Set, QStringLiteral("marcas/m"), {})},
              batch(3), true);
        // Its rule reads the item as the refused commit left it: unchanged.
        queue(3, {op(Kind::Set, QStringLiteral("marcas/n"), {})}, std::nullopt, true);
        // The second batch again: known by its key, not applied twice.
        queue(4, {op(Kind::Update, QStringLiteral("itens/x"), {{QStringLiteral("valor"), 7}})}, batch(2), false);
        QTRY_VERIFY(std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome &o) { return o.finished; }));
        QCOMPARE(outcomes[0].error, QString());
        QCOMPARE(outcomes[1].error, QString());
        QCOMPARE(outcomes[2].error, QStringLiteral("permission-denied"));
        QCOMPARE(outcomes[3].error, QString());
        QCOMPARE(outcomes[4].error, QString());
        QCOMPARE(outcomes[1].result.version, before + 2);
        QCOMPARE(outcomes[3].result.version, before + 3);
        QVERIFY(outcomes[4].result.duplicate);
        QCOMPARE(outcomes[4].result.version, before + 2);
        QCOMPARE(engine->lookup(QStringLiteral("itens/x")), std::optional<QVariantMap>(QVariantMap{{QStringLiteral("valor"), 2}}));
        QVERIFY(engine->lookup(QStringLiteral("marcas/n")));
        QVERIFY(!engine->lookup(QStringLiteral("marcas/m")));
    }

    // Queued commits meeting another writer (another instance) in the middle of its transaction
    // stay queued while it holds the version counter, and the thread that queued them goes on:
    // they are applied once it commits, in their order, after its version, and a commit queued
    // meanwhile joins them.
    void queuedCommitsWaitForAnotherWriterBesideTheThread()
    {
        const std::unique_ptr<GroupedStore> g = groupedStore(QStringLiteral("outro_escritor"));
        QVERIFY(g);
        const pq::Address &where = g->where;
        docdb::DocumentStore *const store = g->store.get();
        const std::shared_ptr<docdb::Engine> engine = g->engine;
        auto admin = std::make_shared<docdb::ClientState>();
        admin->admin = true;
        const auto set = [](const QString &id) {
            return std::vector<docdb::WriteOp>{
                docdb::WriteOp{docdb::WriteOp::Kind::Set, QStringLiteral("itens"), id, {{QStringLiteral("valor"), 1}}}};
        };
        test::await(store->admin().doc(QStringLiteral("itens/a")).set({{QStringLiteral("valor"), 1}}));
        const qint64 before = engine->version();

        // The other writer: holds the counter as a write does, and commits a version of its own.
        std::atomic<bool> holding = false;
        std::atomic<bool> release = false;
        QString otherFailure;
        std::thread other([&] {
            try {
                pq::Connection c(where);
                c.exec("BEGIN");
                c.exec("SELECT value FROM docdb_meta WHERE key IN ('version', 'catalog') FOR UPDATE");
                holding = true;
                // (Two seconds at most: a thread that waited for it would be back by then.)
                for (int waited = 0; !release && waited < 2000; waited += 5)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                c.exec("UPDATE docdb_meta SET value = value + 1 WHERE key = 'version'");
                c.exec("COMMIT");
            } catch (const pq::Error &e) {
                otherFailure = e.message;
            }
        });
        QTRY_VERIFY(holding);

        std::vector<std::optional<qint64>> versions(2);
        const auto watch = [](QCoro::Task<docdb::CommitResult> task, std::optional<qint64> &out) {
            [](QCoro::Task<docdb::CommitResult> t, std::optional<qint64> &o) -> QCoro::Task<> {
                o = (co_await std::move(t)).version;
            }(std::move(task), out);
        };
        watch(engine->commitQueued(admin, set(QStringLiteral("b")), {}, false), versions[0]);
        // Back here without waiting for the other writer.
        QVERIFY(!versions[0]);
        release = true;
        watch(engine->commitQueued(admin, set(QStringLiteral("c")), {}, false), versions[1]);
        QTRY_VERIFY(versions[0] && versions[1]);
        other.join();
        QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
        QCOMPARE(*versions[0], before + 2);
        QCOMPARE(*versions[1], before + 3);
        QCOMPARE(engine->lookup(QStringLiteral("itens/c")), std::optional<QVariantMap>(QVariantMap{{QStringLiteral("valor"), 1}}));
    }

    // A server folder of an older build (accounts and file metadata of older layouts too) moves
    // into an empty database: every document, the change feed, the store's identity and version
    // (so that the applications' copies resume), the accounts and the files' metadata, with the
    // folder left as it was; a database that has documents is refused. A server started on the
    // folder and the database signs the old account in with its password and serves its files.
    void importsAnOlderServerFolder()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("vindral.db"));
        const QString fixture = QStringLiteral(VINDRAL_TEST_FIXTURES "/docdb_v2/server");
        const auto copyFolder = [&fixture](const QString &to) {
            QDirIterator it(fixture, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString from = it.next();
                const QString target = QDir(to).filePath(QDir(fixture).relativeFilePath(from));
                QDir().mkpath(QFileInfo(target).path());
                if (!QFile::copy(from, target))
                    return false;
                QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            }
            return true;
        };
        QVERIFY(copyFolder(folder.path()));
        const auto contents = [&folder] {
            QByteArray all;
            QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            QStringList files;
            while (it.hasNext())
                files.append(it.next());
            files.sort();
            for (const QString &f : files) {
                QFile in(f);
                all += f.toUtf8() + (in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
            }
            return QCryptographicHash::hash(all, QCryptographicHash::Sha256);
        };
        const QByteArray before = contents();
        QVERIFY(m_pg->createDatabase(QStringLiteral("importado")));
        const pq::Address address = pq::Address::parse(m_pg->url(QStringLiteral("importado")), false);
        VirtualClock clock;
        const pq::ImportReport report = pq::importSqlite(folder.path(), address, clock);
        QCOMPARE(contents(), before);
        QCOMPARE(report.changes, qint64(15));
        QCOMPARE(report.accounts, qint64(2));
        QCOMPARE(report.files, qint64(2));

        // The same store, read from a copy of the file and from the database.
        QTemporaryDir other;
        QVERIFY(QFile::copy(file, other.filePath(QStringLiteral("vindral.db"))));
        Connectivity net;
        docdb::DocumentStore fromFile(other.filePath(QStringLiteral("vindral.db")), clock, net);
        const std::unique_ptr<docdb::DocumentStore> fromDatabase =
            docdb::openStoreOn(std::make_unique<pq::PgDatabase>(address), clock, net);
        fromFile.enableChangeFeed();
        fromDatabase->enableChangeFeed();
        QCOMPARE(fromDatabase->instanceId(), fromFile.instanceId());
        QCOMPARE(fromDatabase->version(), fromFile.version());
        qint64 documents = 0;
        for (const QString &collection : {QStringLiteral("obras"), QStringLiteral("diarios"), QStringLiteral("fotos"),
                                          QStringLiteral("membros")}) {
            // Each document in its stored form (a NaN compares unequal to itself as a value).
            const auto all = [&collection](docdb::DocumentStore &store) {
                QMap<QString, QByteArray> docs;
                for (const docdb::DocumentSnapshot &d : test::await(store.admin().collectionGroup(collection).get()).docs())
                    docs.insert(d.reference().path(), docdb::detail::encodeDocument(d.data()));
                return docs;
            };
            const QMap<QString, QByteArray> expected = all(fromFile);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(all(*fromDatabase), expected);
            documents += expected.size();
        }
        QCOMPARE(report.documents, documents);
        QVERIFY_THROWS_EXCEPTION(BackendError, pq::importSqlite(folder.path(), address, clock));

        // The accounts and file metadata as the older files hold them, brought to today's layout.
        AccountStore accounts(std::make_unique<pq::PgDatabase>(address));
        const std::optional<AccountStore::Account> owner = accounts.accountByEmail(QStringLiteral("dono@obra.com"));
        QVERIFY(owner);
        QCOMPARE(owner->user.displayName, QStringLiteral("Dono da Obra \U0001F3D7"));
        QCOMPARE(owner->tokenGeneration, qint64(0));
        QVERIFY(accounts.accountByEmail(QStringLiteral("mestre@obra.com"))->passwordHash.isEmpty());
        QCOMPARE(accounts.failuresFrom(QStringLiteral("mestre@obra.com"), QStringLiteral("203.0.113.0/24")).count, 2);
        QCOMPARE(accounts.session(QCryptographicHash::hash("sessao-antiga", QCryptographicHash::Sha256))->uid, owner->user.uid);

        test::ServerProcess server(QStringLiteral(VINDRAL_SERVER));
        QVERIFY(copyFolder(server.dataDir()));
        server.setSetting(QStringLiteral("server_database_url"), m_pg->url(QStringLiteral("importado")));
        QVERIFY2(server.start(), qPrintable(server.output()));
        std::unique_ptr<test::WireClient> client = server.client();
        const QCborMap signedIn = client->request(QStringLiteral("auth.signIn"),
                                                  {{QStringLiteral("email"), QStringLiteral("dono@obra.com")},
                                                   {QStringLiteral("password"), test::ServerProcess::defaultPassword()}},
                                                  60000);
        QVERIFY2(test::WireClient::errorCode(signedIn).isEmpty(), qPrintable(test::WireClient::errorCode(signedIn)));
        const test::HttpAnswer photo =
            server.http("GET", QStringLiteral("/v0/b/vindral.local/o/obras%2Fo1%2Ffotos%2Ff1.jpg?alt=media&token=token-1"));
        QCOMPARE(photo.status, 200);
        QCOMPARE(photo.body, QByteArray("\xff\xd8\xff\xe0 foto da obra \x00\x01", 20));
        QCOMPARE(server.http("GET", QStringLiteral("/v0/b/vindral.local/o/obras%2Fo1%2Ffotos%2Ff1.jpg?alt=media&token=token-2")).status,
                 403);
    }

    // The server program on PostgreSQL (documents, accounts and file metadata there), which stops
    // under it: a numbered batch sent meanwhile is answered "unavailable"; once PostgreSQL is back the same batch is applied once (sent a
    // second time it is known as applied), and every batch answered before is there.
    void serverKeepsWhatItAnsweredWhenItsDatabaseStops()
    {
        QVERIFY(m_pg->createDatabase(QStringLiteral("servidor")));
        test::ServerProcess server(QStringLiteral(VINDRAL_SERVER));
        server.setSetting(QStringLiteral("server_database_url"), m_pg->url(QStringLiteral("servidor")));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const test::ServerAccount owner = server.createAccount(QStringLiteral("dono@obra.com"));
        // The account and its session went to the database, not to the folder.
        QVERIFY(!QFile::exists(QDir(server.dataDir()).filePath(QStringLiteral("accounts.db"))));
        QVERIFY(!QFile::exists(QDir(server.dataDir()).filePath(QStringLiteral("files.sqlite"))));
        std::unique_ptr<test::WireClient> client = server.client(owner);
        const auto batch = [&owner](int n) {
            const QCborMap project{{QStringLiteral("usuario_id"), owner.uid}, {QStringLiteral("uid"), owner.uid},
                                   {QStringLiteral("nome"), QStringLiteral("Obra %1").arg(n)}};
            return QCborMap{{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("obras/p%1").arg(n), project}}},
                            {QStringLiteral("c"), QStringLiteral("copia1")},
                            {QStringLiteral("m"), n}};
        };
        for (int n = 1; n <= 3; ++n)
            QVERIFY2(test::WireClient::errorCode(client->request(QStringLiteral("commit"), batch(n))).isEmpty(), qPrintable(server.output()));

        m_pg->stopImmediate();
        const QCborMap refused = client->request(QStringLiteral("commit"), batch(4));
        QCOMPARE(test::WireClient::errorCode(refused), QStringLiteral("unavailable"));
        // The database's own words (its address, libpq's text) stay in the server's log.
        const QString message = refused.value(QLatin1String("e"))[QLatin1String("message")].toString();
        for (const QString &driver : {QStringLiteral("127.0.0.1"), QString::number(m_pg->port()), QStringLiteral("server"),
                                      QStringLiteral("connection")})
            QVERIFY2(!message.contains(driver, Qt::CaseInsensitive), qPrintable(message));
        QVERIFY2(m_pg->start(), qPrintable(m_pg->error()));
        const QCborMap applied = client->request(QStringLiteral("commit"), batch(4));
        QVERIFY2(test::WireClient::errorCode(applied).isEmpty(), qPrintable(server.output()));
        QVERIFY(!test::WireClient::result(applied).toMap().value(QLatin1String("dup")).toBool());
        QVERIFY(test::WireClient::result(client->request(QStringLiteral("commit"), batch(4))).toMap().value(QLatin1String("dup")).toBool());
        for (int n = 1; n <= 4; ++n) {
            const QCborMap got = client->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("obras/p%1").arg(n)}});
            QVERIFY2(test::WireClient::result(got).toMap().value(QLatin1String("x")).toBool(), qPrintable(QString::number(n)));
        }

        // PostgreSQL restarts while the server stands idle: the first requests after it, a
        // write, a read and a sign-up, are answered as if nothing happened.
        m_pg->stopImmediate();
        QVERIFY2(m_pg->start(), qPrintable(m_pg->error()));
        const QCborMap first = client->request(QStringLiteral("commit"), batch(5));
        QVERIFY2(test::WireClient::errorCode(first).isEmpty(),
                 qPrintable(first.value(QLatin1String("e"))[QLatin1String("message")].toString()));
        QVERIFY(!test::WireClient::result(first).toMap().value(QLatin1String("dup")).toBool());
        const QCborMap read = client->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("obras/p5")}});
        QVERIFY2(test::WireClient::result(read).toMap().value(QLatin1String("x")).toBool(), qPrintable(server.output()));
        const test::ServerAccount other = server.createAccount(QStringLiteral("outro@obra.com"), test::ServerProcess::defaultPassword(),
                                                               false);
        QVERIFY(!other.uid.isEmpty());
        QVERIFY(server.running());
    }

    // Batches stored together as one group (the other writer holding the version counter until
    // all of them are queued), the second of which the database fails once its write went on
    // with the next batch's first statement: every other batch, each [a project, the counter
    // raised by one, another project], is stored whole and once, as answered, and the failed one
    // not at all, answered as the database's failure says.
    void aGroupStoresEachBatchWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("code");
        QTest::newRow("refused") << "P0001" << "internal";
        QTest::newRow("disk full") << "53100" << "unavailable";
    }
    void aGroupStoresEachBatchWholeOrNotAtAll()
    {
        QFETCH(QString, sqlState);
        QFETCH(QString, code);
        QString why;
        const std::unique_ptr<FaultyServer> f = faultyServer(QStringLiteral("lotes_%1").arg(sqlState.toLower()), why);
        QVERIFY2(f, qPrintable(why));
        pq::Connection holder(f->where);
        holder.exec("BEGIN");
        holder.exec("SELECT value FROM docdb_meta WHERE key IN ('version', 'catalog') FOR UPDATE");

        const QCborMap raise{{QStringLiteral("n"), QCborValue(QCborTag(27), QCborArray{QStringLiteral("increment"), 1})}};
        const auto whole = [&](int i) {
            return batch({write(QStringLiteral("set"), QStringLiteral("w%1").arg(i), projectOf(f->owner)),
                          write(QStringLiteral("merge"), QStringLiteral("contador"), raise),
                          write(QStringLiteral("set"), QStringLiteral("y%1").arg(i), projectOf(f->owner))},
                         QStringLiteral("copia%1").arg(i));
        };
        const qint64 first = f->client->send(QStringLiteral("commit"), whole(1));
        const qint64 failing = f->client->send(
            QStringLiteral("commit"), batch({write(QStringLiteral("set"), QStringLiteral("falha-") + sqlState, projectOf(f->owner))},
                                            QStringLiteral("copia0")));
        const qint64 second = f->client->send(QStringLiteral("commit"), whole(2));
        const qint64 third = f->client->send(QStringLiteral("commit"), whole(3));
        // The server's writer waits for the counter: the batches are queued together.
        const auto waiting = [&] {
            return pq::Connection(f->where)
                .exec("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'vindral-server' AND wait_event_type = 'Lock'",
                      pq::Params())
                .integer(0, 0);
        };
        QTRY_VERIFY_WITH_TIMEOUT(waiting() > 0, 20000);
        holder.exec("ROLLBACK");

        QCOMPARE(test::WireClient::errorCode(f->client->answerTo(failing)), code);
        for (const qint64 id : {first, second, third}) {
            const QCborMap answer = f->client->answerTo(id);
            QVERIFY2(test::WireClient::errorCode(answer).isEmpty(), qPrintable(describe(answer)));
        }
        QVERIFY(!read(*f->client, QStringLiteral("falha-") + sqlState));
        for (int i = 1; i <= 3; ++i) {
            QVERIFY2(read(*f->client, QStringLiteral("w%1").arg(i)), qPrintable(QString::number(i)));
            QVERIFY2(read(*f->client, QStringLiteral("y%1").arg(i)), qPrintable(QString::number(i)));
            const QCborMap again = f->client->request(QStringLiteral("commit"), whole(i));
            QVERIFY(test::WireClient::result(again).toMap().value(QLatin1String("dup")).toBool());
        }
        QCOMPARE(read(*f->client, QStringLiteral("contador"))->value(QLatin1String("n")).toInteger(), 3);
    }

    // A write the database cannot take now (its disk full, out of memory or of connections, a
    // connection lost or ended, a transaction to try again, a time-out, a database that only
    // reads) is answered "unavailable", which a client keeps and sends again, and nothing of it is
    // stored; a write whose COMMIT lost its connection may be stored: with an applied-batch key
    // it went again (and is "unavailable" when that failed too), without one it is answered
    // "deadline-exceeded". A refusal of the database stays "internal". The server goes on.
    void aWriteTheDatabaseCannotTakeIsUnavailable_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("code");
        QTest::newRow("disk full") << "falha-53100" << true << "unavailable";
        QTest::newRow("out of memory") << "falha-53200" << true << "unavailable";
        QTest::newRow("too many connections") << "falha-53300" << true << "unavailable";
        QTest::newRow("connection failure") << "falha-08006" << true << "unavailable";
        QTest::newRow("administrator's shutdown") << "falha-57P01" << true << "unavailable";
        QTest::newRow("cannot connect now") << "falha-57P03" << true << "unavailable";
        QTest::newRow("serialization failure") << "falha-40001" << false << "unavailable";
        QTest::newRow("deadlock") << "falha-40P01" << true << "unavailable";
        QTest::newRow("time-out") << "falha-57014" << true << "unavailable";
        QTest::newRow("lock not available") << "falha-55P03" << true << "unavailable";
        QTest::newRow("read-only database") << "falha-25006" << true << "unavailable";
        QTest::newRow("connection lost") << "corta" << false << "unavailable";
        QTest::newRow("connection lost at the commit") << "corta-no-commit" << true << "unavailable";
        QTest::newRow("connection lost at the commit, no key") << "corta-no-commit" << false << "deadline-exceeded";
        QTest::newRow("refused") << "falha-P0001" << true << "internal";
    }
    void aWriteTheDatabaseCannotTakeIsUnavailable()
    {
        QFETCH(QString, id);
        QFETCH(bool, numbered);
        QFETCH(QString, code);
        QString why;
        if (!m_faulty)
            m_faulty = faultyServer(QStringLiteral("falhas"), why);
        QVERIFY2(m_faulty, qPrintable(why));
        FaultyServer *const f = m_faulty.get();
        static int copies = 0;
        const QString copy = numbered ? QStringLiteral("copia%1").arg(++copies) : QString();
        const QCborMap answer = f->client->request(QStringLiteral("commit"), batch({write(QStringLiteral("set"), id, projectOf(f->owner))}, copy));
        QVERIFY2(test::WireClient::errorCode(answer) == code, qPrintable(describe(answer)));
        QVERIFY(!read(*f->client, id));
        const QString after = QStringLiteral("depois%1").arg(++copies);
        const QCborMap next =
            f->client->request(QStringLiteral("commit"), batch({write(QStringLiteral("set"), after, projectOf(f->owner))}, after));
        QVERIFY2(test::WireClient::errorCode(next).isEmpty(), qPrintable(describe(next)));
        // An account the database cannot store now.
        if (QTest::currentDataTag() == QLatin1String("disk full")) {
            std::unique_ptr<test::WireClient> anonymous = f->server->client();
            const QCborMap signUp = anonymous->request(QStringLiteral("auth.signUp"), {{QStringLiteral("email"), QStringLiteral("cheio@obra.test")},
                                                                                       {QStringLiteral("password"), test::ServerProcess::defaultPassword()}});
            QVERIFY2(test::WireClient::errorCode(signUp) == QLatin1String("unavailable"), qPrintable(describe(signUp)));
        }
    }

    // A request on the accounts whose connection closes while the database keeps it waiting
    // (the sessions locked): once the database lets it go on, it ends with no one to answer,
    // and the server serves on.
    void aRequestOutlivesItsConnection_data()
    {
        QTest::addColumn<QString>("op");
        for (const char *op : {"auth.refresh", "auth.signOut", "auth.profile", "auth.password", "auth.delete"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }

    void aRequestOutlivesItsConnection()
    {
        QFETCH(QString, op);
        const QString database = QStringLiteral("sem_conexao_") + op.section(QLatin1Char('.'), 1).toLower();
        QVERIFY(m_pg->createDatabase(database));
        test::ServerProcess server(QStringLiteral(VINDRAL_SERVER));
        server.setSetting(QStringLiteral("server_database_url"), m_pg->url(database));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const test::ServerAccount owner = server.createAccount(QStringLiteral("dona@obra.com"));
        std::unique_ptr<test::WireClient> client = server.client(owner);
        try {
            pq::Connection holder(pq::Address::parse(m_pg->url(database), false));
            holder.exec("SET idle_in_transaction_session_timeout = '20s'");
            holder.exec("BEGIN");
            holder.exec("LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE");
            const auto waiting = [&holder] {
                return holder
                    .run("SELECT EXISTS (SELECT FROM pg_locks WHERE NOT granted AND relation = 'sessions'::regclass)", pq::Params())
                    .boolean(0, 0);
            };
            client->send(op, {{QStringLiteral("refreshToken"), owner.refreshToken},
                              {QStringLiteral("idToken"), owner.idToken},
                              {QStringLiteral("displayName"), QStringLiteral("Dona")},
                              {QStringLiteral("password"), QStringLiteral("Outra#Senha2")}});
            QTRY_VERIFY_WITH_TIMEOUT(waiting(), 15000);
            client->close();
            QTRY_VERIFY(!client->isOpen());
            // The server has let the connection go by the time it answers another one.
            QVERIFY(server.answers());
            holder.exec("COMMIT");
            QTRY_VERIFY_WITH_TIMEOUT(!waiting(), 15000);
        } catch (const pq::Error &e) {
            QFAIL(qPrintable(e.message));
        }
        QVERIFY2(server.answers(), qPrintable(server.output()));
        QVERIFY(server.running());
    }

    // The server program with a database it cannot use: it stops at once, says why, and never
    // shows the password.
    void serverRefusesUnusableDatabases_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("why");
        QTest::newRow("password on the command line") << "postgresql://vindral:segredo@127.0.0.1:1/x" << "não pode levar senha";
        QTest::newRow("not an address") << "vindral@127.0.0.1/x" << "postgresql://USUARIO@HOST:PORTA/BANCO";
        QTest::newRow("nothing listening") << "postgresql://vindral@127.0.0.1:1/x?connect_timeout=2" << "não foi possível conectar";
        QTest::newRow("no such database") << "postgresql://vindral@127.0.0.1:PORT/ausente" << "ausente";
        QTest::newRow("another application's tables") << "postgresql://vindral@127.0.0.1:PORT/alheio" << "another application";
    }
    void serverRefusesUnusableDatabases()
    {
        QFETCH(QString, url);
        QFETCH(QString, why);
        static bool made = false;
        if (!made) {
            QVERIFY(m_pg->createDatabase(QStringLiteral("alheio")));
            pq::Connection c(pq::Address::parse(m_pg->url(QStringLiteral("alheio")), false));
            c.exec("CREATE TABLE pedidos (id int PRIMARY KEY)");
            made = true;
        }
        url.replace(QLatin1String("PORT"), QString::number(m_pg->port()));
        QTemporaryDir dir;
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral(VINDRAL_SERVER), {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--listen"),
                                                      QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"), url});
        QVERIFY(server.waitForFinished(30000));
        const QString said = QString::fromUtf8(server.readAll());
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QVERIFY2(server.exitCode() != 0, qPrintable(said));
        QVERIFY2(said.contains(why), qPrintable(said));
        QVERIFY2(!said.contains(QLatin1String("segredo")), qPrintable(said));
    }

    // The server stopping under an open transaction: a lost connection, and nothing of the
    // transaction applied once the server is back.
    void serverStopped()
    {
        {
            pq::Connection c(address());
            pq::Transaction tx(c);
            c.run("INSERT INTO t (k, n) VALUES ($1, 1)", pq::Params().text(QStringLiteral("half")));
            m_pg->stopImmediate();
            try {
                c.run("INSERT INTO t (k, n) VALUES ($1, 2)", pq::Params().text(QStringLiteral("other")));
                tx.commit();
                QFAIL("the stopped server answered");
            } catch (const pq::Error &e) {
                QCOMPARE(e.kind, pq::Error::Kind::Connection);
            }
            QVERIFY(!c.isOpen());
        }
        QVERIFY2(m_pg->start(), qPrintable(m_pg->error()));
        pq::Connection c(address());
        QCOMPARE(c.run("SELECT count(*) FROM t", pq::Params()).integer(0, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestPostgres)
#include "tst_postgres.moc"
