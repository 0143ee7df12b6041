#pragma once
// Fixture of the document database tests: a store in a temporary folder over a virtual clock and
// a connectivity switch, with a user client (following `user`) and an admin client.
//
// The suites run three times, as one table (the global data rows "embedded", "server" and
// "postgres"): against the embedded engine, against a team server in this process over loopback
// whose store is `store` and whose rules are its rules, and against the same team server with its
// store's tables in PostgreSQL (a cluster the test program starts itself, a schema of its own
// for each fixture). In the server runs `db` is the remote client with its offline copy:
// operations cross the WebSocket, and the server checks them with the caller's ID token (here a
// test token naming `user`). `admin` is backend code: it stays on the store, as on a server.

#include "backend/AccessRules.h"
#include "backend/LocalServer.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/pg/PgDatabase.h"
#include "backend/remote/RemoteConnection.h"
#include "backend/remote/TeamServer.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "support/ScratchPostgres.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>

namespace vindral::test {

// A stored null.
inline QVariant null()
{
    return QVariant::fromValue(nullptr);
}

// Runs a task to its end and returns its value, rethrowing its exception. The embedded engine
// answers without waiting; the team server needs the event loop (loopback, real time).
template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    QEventLoop *loop = nullptr;
    [](QCoro::Task<T> t, std::optional<T> &v, std::exception_ptr &e, bool &f, QEventLoop *&l) -> QCoro::Task<> {
        try {
            v.emplace(co_await std::move(t));
        } catch (...) {
            e = std::current_exception();
        }
        f = true;
        if (l)
            l->quit();
    }(std::move(task), value, error, finished, loop);
    if (!finished) {
        QEventLoop wait;
        loop = &wait;
        QTimer::singleShot(20000, &wait, &QEventLoop::quit);
        wait.exec();
        loop = nullptr;
        if (!finished)
            throw std::logic_error("task did not finish");
    }
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void await(QCoro::Task<> task)
{
    await([](QCoro::Task<> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

// The error code a task fails with ("" when it succeeds).
template<typename T>
QString errorOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const BackendError &e) {
        return e.code();
    }
    return QString();
}

// Rules for tests of the engine itself: any signed-in user reads and writes any document up to
// three collections deep, and nobody else does.
inline void installOpenRules(docdb::Rules &rules)
{
    const auto signedIn = [](const docdb::RuleRequest &r) { return !r.caller.uid.isEmpty(); };
    const auto query = [](const docdb::RuleRequest &r) {
        return r.caller.uid.isEmpty() ? docdb::QueryAccess::Denied : docdb::QueryAccess::Allowed;
    };
    for (const char *pattern : {"{c1}/{d1}", "{c1}/{d1}/{c2}/{d2}", "{c1}/{d1}/{c2}/{d2}/{c3}/{d3}"})
        rules.add(QLatin1String(pattern), signedIn, query);
}

// Rules of the live-query tests: a signed-in caller reads the documents of "itens" it owns
// ("dono") and writes any; a query pinned to the caller is decided from its filters, any other
// has each result judged.
inline void installOwnItemRules(docdb::Rules &rules)
{
    rules.clear();
    rules.add(
        QStringLiteral("itens/{id}"),
        [](const docdb::RuleRequest &r) {
            if (r.caller.uid.isEmpty())
                return false;
            return !r.isRead() || (r.existing && r.existing->value(QStringLiteral("dono")) == QVariant(r.caller.uid));
        },
        [](const docdb::RuleRequest &r) {
            if (r.caller.uid.isEmpty())
                return docdb::QueryAccess::Denied;
            const bool pinned = r.everyAlternative(
                [&](const docdb::QueryConstraints &q) { return q.pins(QStringLiteral("dono"), r.caller.uid); });
            return pinned ? docdb::QueryAccess::Allowed : docdb::QueryAccess::EachResult;
        });
}

// Which backend this row of the suite runs against: a team server (remoteRow()), with its
// store in PostgreSQL (postgresRow()).
inline bool &remoteRow()
{
    static bool remote = false;
    return remote;
}
inline bool &postgresRow()
{
    static bool postgres = false;
    return postgres;
}

// For a suite's initTestCase_data() and init().
inline void addBackendRows()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("postgres");
    QTest::newRow("embedded") << false << false;
    QTest::newRow("server") << true << false;
    QTest::newRow("postgres") << true << true;
}

inline void selectBackend()
{
    QFETCH_GLOBAL(bool, server);
    QFETCH_GLOBAL(bool, postgres);
    remoteRow() = server;
    postgresRow() = postgres;
}

// An empty PostgreSQL database for one store: a schema of its own in the cluster this program
// starts the first time it is asked (its disk writes unsynced: these tests do not cut power).
inline pq::Address scratchDatabase()
{
    static std::unique_ptr<ScratchPostgres> cluster;
    static int made = 0;
    if (!cluster) {
        cluster = std::make_unique<ScratchPostgres>(
            QStringList{QStringLiteral("fsync=off"), QStringLiteral("full_page_writes=off"), QStringLiteral("shared_buffers=16MB")});
        if (!cluster->isRunning())
            throw std::runtime_error(("PostgreSQL did not start: " + cluster->error()).toStdString());
    }
    const QString schema = QStringLiteral("t%1").arg(++made);
    const pq::Address clusterAddress = pq::Address::parse(cluster->url(), false);
    pq::Connection(clusterAddress).exec(("CREATE SCHEMA " + schema.toStdString()).c_str());
    return pq::Address::parse(cluster->url() + QStringLiteral("?options=-csearch_path%3D") + schema, false);
}

// A token of the tests' own ID-token check: "test|uid|email|verified".
inline QString testToken(const Identity &who)
{
    if (who.uid.isEmpty())
        return {};
    return QStringLiteral("test|%1|%2|%3").arg(who.uid, who.email, who.emailVerified ? QStringLiteral("1") : QStringLiteral("0"));
}

inline VerifiedIdToken verifyTestToken(const QString &token, Clock &clock)
{
    const QStringList parts = token.split(QLatin1Char('|'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("test"))
        throw BackendError(QStringLiteral("invalid-id-token"), QStringLiteral("Not a test token"));
    return VerifiedIdToken{Identity::user(parts.at(1), parts.at(2), parts.at(3) == QLatin1String("1")),
                           clock.now().addSecs(3600)};
}

struct DocDb
{
    // The application's own access rules instead of the open ones.
    struct ApplicationRules
    {
        AccessPolicy policy;
    };

    explicit DocDb(const QString &fileName = QStringLiteral("docs.db"))
    {
        makeStore(fileName);
        installOpenRules(store->rules());
        connect();
    }
    explicit DocDb(const ApplicationRules &rules)
    {
        makeStore(QStringLiteral("docs.db"));
        access::installCollectionRules(store->rules(), rules.policy);
        connect();
    }
    ~DocDb()
    {
        db = docdb::Database();
        if (engine)
            engine->shutdown();
        engine.reset();
        delete connection;
        team.reset();
        server.reset();
    }

    bool remote() const { return connection != nullptr; }

    // Another store over the same documents (as another process opens them).
    std::unique_ptr<docdb::DocumentStore> openAgain(Connectivity &network, const QString &fileName = QStringLiteral("docs.db"))
    {
        if (m_database)
            return docdb::openStoreOn(std::make_unique<pq::PgDatabase>(*m_database), clock, network);
        return std::make_unique<docdb::DocumentStore>(dir.filePath(fileName), clock, network);
    }

    // Lets queued snapshot deliveries run (with the server: everything it pushed so far).
    void deliver()
    {
        if (connection)
            await(connection->sync());
        QCoreApplication::processEvents();
    }

    // Another user (or nobody) from now on; the server hears of it at once, as it does when the
    // application's user signs in or out, and the client opens that user's copy.
    void signIn(const Identity &who)
    {
        user = who;
        if (connection) {
            engine->setUser(who.uid);
            connection->refreshAuthentication();
            deliver();
        }
    }

    // Every queued write confirmed (the server row; nothing to wait for in the embedded one).
    void flush()
    {
        if (engine && !await(engine->waitForPendingWrites(20000)))
            throw std::runtime_error("queued writes were not confirmed");
    }

    QTemporaryDir dir;
    VirtualClock clock;
    // What the client sees of the network.
    Connectivity connectivity;
    std::unique_ptr<docdb::DocumentStore> store;
    Identity user = Identity::user(QStringLiteral("u1"), QStringLiteral("u1@vindral.app"));
    docdb::Database db;
    docdb::Database admin;

    // The team server and the client's connection to it (server rows only).
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<TeamServer> team;
    remote::RemoteConnection *connection = nullptr;
    std::shared_ptr<docdb::SyncEngine> engine;

private:
    // The store's own connectivity: the embedded engine follows the client's switch; a server is
    // always on its network.
    Connectivity &serverNetwork() { return remoteRow() ? m_serverNetwork : connectivity; }

    void makeStore(const QString &fileName)
    {
        if (postgresRow())
            m_database = scratchDatabase();
        store = openAgain(serverNetwork(), fileName);
    }

    std::optional<pq::Address> m_database;

    void connect()
    {
        admin = store->admin();
        if (!remoteRow()) {
            db = store->client([this] { return user; });
            return;
        }
        server = std::make_unique<LocalServer>();
        if (!server->start(QStringLiteral("127.0.0.1"), 0))
            throw std::runtime_error("the test server did not start");
        TeamServer::Services services;
        services.store = store.get();
        services.verifyIdToken = [this](QString token) -> QCoro::Task<VerifiedIdToken> {
            co_return verifyTestToken(token, clock);
        };
        team = std::make_unique<TeamServer>(std::move(services), clock);
        team->serve(*server);
        QUrl url;
        url.setScheme(QStringLiteral("ws"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(server->port());
        connection = new remote::RemoteConnection(url, clock, connectivity);
        connection->setTokenSource([this](bool) -> QCoro::Task<QString> { co_return testToken(user); });
        engine = std::make_shared<docdb::SyncEngine>(*connection, clock, connectivity, dir.filePath(QStringLiteral("cache")));
        engine->setSelf(engine);
        engine->setUser(user.uid);
        db = engine->client([this] { return user; });
    }

    Connectivity m_serverNetwork;
};

} // namespace vindral::test
