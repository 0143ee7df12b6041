// The offline copy against a real team server in this process (loopback): writes made offline
// survive a restart of the application and reach the server in order; a connection cut right
// after the server commits does not apply the write twice; a refused write is taken back and
// kept; live queries resume from their version after a reconnection (and a copy that does not
// add up reads its query again); the server's side of batch numbers.

#include "backend/Backend.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/remote/Protocol.h"
#include "tst_docdb_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace vindral;
using namespace vindral::docdb;
using test::await;

namespace {

const QString kSenha = QStringLiteral("Senha#1");

// The connection to the server, with a switch that loses the answer of the next commit: the
// server has committed, then the connection drops before the client hears it.
class LosingChannel : public ServerChannel
{
public:
    explicit LosingChannel(remote::RemoteConnection &real)
        : m_real(real)
    {
    }
    QCoro::Task<QCborValue> call(QString op, QCborMap args) override
    {
        const bool lose = op == QLatin1String("commit") && loseNextAnswer;
        if (op == QLatin1String("commit") && holdCommits)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Fora de alcance."));
        auto asking = m_real.call(op, args);
        QCborValue answer = co_await asking;
        if (lose) {
            loseNextAnswer = false;
            ++lost;
            m_real.close();
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("A conexão caiu antes da resposta."));
        }
        co_return answer;
    }
    QCoro::Task<> open() override { return m_real.open(); }
    bool isOpen() const override { return m_real.isOpen(); }
    qint64 storeId() const override { return m_real.storeId(); }
    qint64 newListenerId() override { return m_real.newListenerId(); }
    void listen(qint64 lid, QCborMap args) override { m_real.listen(lid, std::move(args)); }
    void setListenArgs(qint64 lid, QCborMap args) override { m_real.setListenArgs(lid, std::move(args)); }
    void relisten(qint64 lid) override { m_real.relisten(lid); }
    void unlisten(qint64 lid) override { m_real.unlisten(lid); }
    void setEvents(Events events) override
    {
        // Counts the pushes that carry only what changed since the copy's version; with
        // unserveNextPush, the next push of a live query comes as the server's "unavailable"
        // (its database out of reach for a moment).
        if (events.pushes)
            events.pushes = [this, forward = events.pushes](QCborArray pushes) {
                for (qsizetype i = 0; unserveNextPush && i < pushes.size(); ++i) {
                    const qint64 lid = pushes.at(i)[QLatin1String("lid")].toInteger();
                    if (lid == 0)
                        continue;
                    unserveNextPush = false;
                    ++unserved;
                    pushes[i] = QCborMap{{QStringLiteral("lid"), lid},
                                         {QStringLiteral("e"), remote::errorToWire(BackendError(
                                                                   QStringLiteral("unavailable"), QStringLiteral("Fora de alcance.")))}};
                }
                for (const QCborValue &p : pushes)
                    if (p[QLatin1String("delta")].toBool())
                        ++deltas;
                forward(pushes);
            };
        m_real.setEvents(std::move(events));
    }

    bool loseNextAnswer = false;
    int lost = 0;
    // Commits are answered "unavailable" (the server's database out of reach for them).
    bool holdCommits = false;
    bool unserveNextPush = false;
    int unserved = 0;
    int deltas = 0;

private:
    remote::RemoteConnection &m_real;
};

// A team server with open rules (test tokens) and clients of it with their own copies; its store
// in PostgreSQL in the suite's "postgres" row.
struct Server
{
    Server()
    {
        if (test::postgresRow())
            store = openStoreOn(std::make_unique<pq::PgDatabase>(test::scratchDatabase()), clock, network);
        else
            store = std::make_unique<DocumentStore>(dir.filePath(QStringLiteral("server.db")), clock, network);
        test::installOpenRules(store->rules());
        if (!http.start(QStringLiteral("127.0.0.1"), 0))
            throw std::runtime_error("the test server did not start");
        TeamServer::Services services;
        services.store = store.get();
        services.verifyIdToken = [this](QString token) -> QCoro::Task<VerifiedIdToken> {
            if (accountsOutOfReach)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Fora de alcance."));
            co_return test::verifyTestToken(token, clock);
        };
        // Reads answered on read connections, as the real server's are.
        services.readers = 3;
        team = std::make_unique<TeamServer>(std::move(services), clock);
        team->serve(http);
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(http.port())); }

    QTemporaryDir dir;
    VirtualClock clock;
    Connectivity network;
    // Tokens cannot be checked for now (the accounts' database out of reach).
    bool accountsOutOfReach = false;
    std::unique_ptr<DocumentStore> store;
    LocalServer http;
    std::unique_ptr<TeamServer> team;
};

struct Client
{
    Client(Server &server, const QString &uid, const QString &folder)
        : user(Identity::user(uid, uid + QStringLiteral("@obra.com")))
    {
        connection = new remote::RemoteConnection(server.url(), server.clock, network);
        connection->setTokenSource([this](bool) -> QCoro::Task<QString> { co_return test::testToken(user); });
        channel = std::make_unique<LosingChannel>(*connection);
        engine = std::make_shared<SyncEngine>(*channel, server.clock, network, folder);
        engine->setSelf(engine);
        engine->setUser(uid);
        db = engine->client([this] { return user; });
    }
    ~Client()
    {
        db = Database();
        engine->shutdown();
        engine.reset();
        delete connection;
    }
    void deliver()
    {
        await(connection->sync());
        QCoreApplication::processEvents();
    }

    Identity user;
    Connectivity network;
    remote::RemoteConnection *connection = nullptr;
    std::unique_ptr<LosingChannel> channel;
    std::shared_ptr<SyncEngine> engine;
    Database db;
};

QStringList ids(const QuerySnapshot &s)
{
    QStringList out;
    for (const auto &d : s.docs())
        out << d.id();
    return out;
}

} // namespace

class TestSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case against a server keeping its data in SQLite files, and in PostgreSQL.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }
    void init()
    {
        QFETCH_GLOBAL(bool, postgres);
        test::postgresRow() = postgres;
    }

    // The application's own stack: offline writes survive closing the application, and reach
    // the server in order once it is back online (on PostgreSQL its accounts are there too).
    void offlineWritesSurviveARestartAndArriveInOrder()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        Connectivity serverNet;
        Backend::Options so;
        so.dataDir = dir.filePath(QStringLiteral("server"));
        so.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}});
        so.hashCost = AuthBackend::HashCost::Minimal;
        so.teamServer = Backend::Options::TeamServer{QStringLiteral("127.0.0.1"), 0, {}, QUrl(), {}};
        if (test::postgresRow())
            so.teamServer->database = [address = test::scratchDatabase()] { return std::make_unique<pq::PgDatabase>(address); };
        Backend server(std::move(so), clock, serverNet);
        QVERIFY(server.start());
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1").arg(server.server().port()));
        auto open = [&](Connectivity &net) {
            Backend::RemoteOptions o;
            o.dataDir = dir.filePath(QStringLiteral("maquina2"));
            o.serverUrl = url;
            return std::make_unique<Backend>(std::move(o), clock, net);
        };

        Connectivity net;
        QString uid;
        {
            auto app = open(net);
            uid = await(app->auth().createUserWithEmailAndPassword(QStringLiteral("eng@obra.com"), kSenha)).uid;
            const QString perfil = QStringLiteral("usuarios/") + uid;
            await(app->db().doc(perfil).set({{QStringLiteral("nome"), QStringLiteral("Eng")}, {QStringLiteral("versao"), 0}}));

            net.setForcedOffline(true);
            // Each of these ends at once: kept here for later.
            await(app->db().doc(perfil).update({{QStringLiteral("versao"), 1}, {QStringLiteral("cidade"), QStringLiteral("Recife")}}));
            await(app->db().doc(perfil).update({{QStringLiteral("versao"), 2}}));
            WriteBatch batch = app->db().batch();
            batch.update(app->db().doc(perfil), {{QStringLiteral("versao"), 3}, {QStringLiteral("visitas"), FieldValue::increment(1)}});
            batch.set(app->db().doc(QStringLiteral("obras/o1")),
                      {{QStringLiteral("usuario_id"), uid}, {QStringLiteral("uid"), uid}, {QStringLiteral("nome"), QStringLiteral("Edifício Ipê")}});
            await(batch.commit());
            QCOMPARE(app->sync()->pendingWrites(), 3);
            // The user sees them at once, marked as not confirmed yet.
            const DocumentSnapshot seen = await(app->db().doc(perfil).get());
            QCOMPARE(seen.get(QStringLiteral("versao")), QVariant(qint64(3)));
            QVERIFY(seen.metadata().isFromCache);
            QVERIFY(seen.metadata().hasPendingWrites);
            QCOMPARE(await(server.adminDb().doc(perfil).get()).get(QStringLiteral("versao")), QVariant(qint64(0)));
        } // the application closes

        auto app = open(net);
        QCOMPARE(app->auth().currentUser()->uid, uid);
        QCOMPARE(app->sync()->pendingWrites(), 3);
        net.setForcedOffline(false);
        QVERIFY(await(app->sync()->waitForPendingWrites(20000)));
        const QVariantMap onServer = await(server.adminDb().doc(QStringLiteral("usuarios/") + uid).get()).data();
        QCOMPARE(onServer.value(QStringLiteral("versao")), QVariant(qint64(3)));
        QCOMPARE(onServer.value(QStringLiteral("cidade")), QVariant(QStringLiteral("Recife")));
        QCOMPARE(onServer.value(QStringLiteral("visitas")), QVariant(qint64(1)));
        QVERIFY(await(server.adminDb().doc(QStringLiteral("obras/o1")).get()).exists());
        // In order: three commits, one after the other.
        QCOMPARE(server.store().version(), qint64(4));
        const DocumentSnapshot mine = await(app->db().doc(QStringLiteral("usuarios/") + uid).get(Source::Cache));
        QVERIFY(!mine.metadata().hasPendingWrites);
    }

    void aConnectionCutAfterTheCommitDoesNotApplyTheWriteTwice()
    {
        Server server;
        await(server.store->admin().doc(QStringLiteral("contas/c1")).set({{QStringLiteral("saldo"), 100}}));
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        QObject context;
        ana.db.doc(QStringLiteral("contas/c1")).addSnapshotListener(&context, [](const DocumentSnapshot &) {});
        ana.deliver();

        ana.channel->loseNextAnswer = true;
        await(ana.db.doc(QStringLiteral("contas/c1")).update({{QStringLiteral("saldo"), FieldValue::increment(-30)}}));
        QCOMPARE(ana.channel->lost, 1);
        QCOMPARE(ana.engine->pendingWrites(), 1);
        // Applied once on the server, whatever the client heard.
        QCOMPARE(await(server.store->admin().doc(QStringLiteral("contas/c1")).get()).get(QStringLiteral("saldo")), QVariant(qint64(70)));

        // The connection comes back: the batch goes again under its number and is recognised.
        QVERIFY(test::advanceSettled(server.clock, remote::RemoteConnection::MaxReconnectDelayMs, {ana.connection}));
        QVERIFY(await(ana.engine->waitForPendingWrites(20000)));
        QCOMPARE(await(server.store->admin().doc(QStringLiteral("contas/c1")).get()).get(QStringLiteral("saldo")), QVariant(qint64(70)));
        QCOMPARE(await(ana.db.doc(QStringLiteral("contas/c1")).get(Source::Cache)).get(QStringLiteral("saldo")), QVariant(qint64(70)));
        QCOMPARE(server.store->version(), qint64(2));
    }

    void theServerAppliesANumberedBatchOnce()
    {
        Server server;
        const auto commit = [&](const QString &uid, const QString &client, qint64 number) {
            Client c(server, uid, server.dir.filePath(QStringLiteral("raw-") + uid));
            return await(c.connection->request(QStringLiteral("commit"),
                                               QCborMap{{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("update"), QStringLiteral("contas/c1"),
                                                                                                    remote::toWire(QVariantMap{{QStringLiteral("n"), FieldValue::increment(1)}})}}},
                                                        {QStringLiteral("c"), client},
                                                        {QStringLiteral("m"), number}}))
                .toMap();
        };
        await(server.store->admin().doc(QStringLiteral("contas/c1")).set({{QStringLiteral("n"), 0}}));
        const QCborMap first = commit(QStringLiteral("ana"), QStringLiteral("copiaA"), 5);
        QVERIFY(!first.value(QLatin1String("dup")).toBool());
        const QCborMap again = commit(QStringLiteral("ana"), QStringLiteral("copiaA"), 5);
        QVERIFY(again.value(QLatin1String("dup")).toBool());
        QCOMPARE(again.value(QLatin1String("v")).toInteger(), first.value(QLatin1String("v")).toInteger());
        QVERIFY(commit(QStringLiteral("ana"), QStringLiteral("copiaA"), 4).value(QLatin1String("dup")).toBool());
        // Another user naming the same copy is not taken for it.
        QVERIFY(!commit(QStringLiteral("bia"), QStringLiteral("copiaA"), 5).value(QLatin1String("dup")).toBool());
        QVERIFY(!commit(QStringLiteral("ana"), QStringLiteral("copiaA"), 6).value(QLatin1String("dup")).toBool());
        QCOMPARE(await(server.store->admin().doc(QStringLiteral("contas/c1")).get()).get(QStringLiteral("n")), QVariant(qint64(3)));
    }

    void aRefusedWriteIsTakenBackKeptAndReported()
    {
        Server server;
        server.store->rules().clear();
        server.store->rules().add(
            QStringLiteral("travadas/{id}"), [](const RuleRequest &r) { return !r.isWrite(); },
            [](const RuleRequest &) { return QueryAccess::Allowed; });
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        QObject context;
        QList<QStringList> seen;
        ana.db.collection(QStringLiteral("travadas")).addSnapshotListener(&context, [&](const QuerySnapshot &s) { seen << ids(s); });
        ana.deliver();
        QTRY_COMPARE(seen, (QList<QStringList>{{}}));

        QSignalSpy reported(ana.engine.get(), &SyncEngine::writeRefused);
        ana.network.setForcedOffline(true);
        await(ana.db.doc(QStringLiteral("travadas/t1")).set({{QStringLiteral("x"), 1}}));
        QTRY_COMPARE(seen.last(), QStringList{"t1"});
        ana.network.setForcedOffline(false);
        QVERIFY(await(ana.engine->waitForPendingWrites(20000)));
        QTRY_COMPARE(seen.last(), QStringList());
        QCOMPARE(reported.size(), 1);
        const auto refused = ana.engine->refusedWrites();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().code, QStringLiteral("permission-denied"));
        QCOMPARE(refused.first().paths, QStringList{"travadas/t1"});
        QVERIFY(!await(server.store->admin().doc(QStringLiteral("travadas/t1")).get()).exists());
        // The list outlives the application (it is in the copy), until dismissed.
        ana.engine->dismissRefused(refused.first().id);
        QVERIFY(ana.engine->refusedWrites().isEmpty());
    }

    // A queue drained after a long time offline, with writes from elsewhere on the same document
    // meanwhile and one of the queued batches refused: what the user is shown never goes back
    // while the queue drains (each write stays shown once made), the refused batch leaves it,
    // and it ends as the server's copy with the other writer's field. Short and long queues
    // (a document with many queued writes is computed again on the side).
    void aLongQueueDrainsWithoutGoingBack_data()
    {
        QTest::addColumn<int>("queued");
        QTest::newRow("a few writes") << 10;
        QTest::newRow("many writes") << 120;
    }
    void aLongQueueDrainsWithoutGoingBack()
    {
        QFETCH(int, queued);
        Server server;
        server.store->rules().clear();
        const auto signedIn = [](const RuleRequest &r) { return !r.caller.uid.isEmpty(); };
        server.store->rules().add(QStringLiteral("contas/{id}"), signedIn, [](const RuleRequest &) { return QueryAccess::Allowed; });
        server.store->rules().add(QStringLiteral("travadas/{id}"), [](const RuleRequest &r) { return !r.isWrite(); });
        const DocumentReference onServer = server.store->admin().doc(QStringLiteral("contas/c1"));
        await(onServer.set({{QStringLiteral("n"), 0}, {QStringLiteral("ultimo"), -1}}));
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        QObject context;
        QList<QVariantMap> shown;
        ana.db.doc(QStringLiteral("contas/c1")).addSnapshotListener(&context, [&](const DocumentSnapshot &d) { shown << d.data(); });
        ana.deliver();
        QTRY_COMPARE(shown.size(), 1);

        ana.network.setForcedOffline(true);
        const DocumentReference mine = ana.db.doc(QStringLiteral("contas/c1"));
        const int refusedAt = queued / 2;
        for (int i = 0; i < queued; ++i) {
            WriteBatch batch = ana.db.batch();
            batch.update(mine, {{QStringLiteral("n"), FieldValue::increment(1)}, {QStringLiteral("ultimo"), i}});
            if (i == refusedAt) {
                batch.update(mine, {{QStringLiteral("marca"), QStringLiteral("recusada")}});
                batch.set(ana.db.doc(QStringLiteral("travadas/t1")), {{QStringLiteral("x"), 1}});
            }
            await(batch.commit());
        }
        // Written elsewhere meanwhile.
        await(onServer.update({{QStringLiteral("outro"), QStringLiteral("escritório")}}));
        QCOMPARE(ana.engine->pendingWrites(), queued);
        QTRY_COMPARE(shown.last().value(QStringLiteral("ultimo")).toInt(), queued - 1);
        const qsizetype before = shown.size();

        ana.network.setForcedOffline(false);
        QVERIFY(await(ana.engine->waitForPendingWrites(60000)));
        const QVariantMap expected{{QStringLiteral("n"), qint64(queued - 1)}, {QStringLiteral("ultimo"), qint64(queued - 1)},
                                   {QStringLiteral("outro"), QStringLiteral("escritório")}};
        QCOMPARE(await(onServer.get()).data(), expected);
        QTRY_COMPARE(shown.last(), expected);
        for (qsizetype i = before; i < shown.size(); ++i)
            QVERIFY2(shown.at(i).value(QStringLiteral("ultimo")).toInt() == queued - 1,
                     qPrintable(QStringLiteral("shown going back: %1").arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(shown.at(i))).toJson()))));
        QCOMPARE(await(mine.get(Source::Cache)).data(), expected);
        QCOMPARE(ana.engine->refusedWrites().size(), 1);
    }

    void liveQueriesResumeFromTheirVersion()
    {
        Server server;
        auto admin = server.store->admin();
        for (const char *id : {"a", "b", "c"})
            await(admin.doc(QStringLiteral("obras/") + QLatin1String(id)).set({{QStringLiteral("ativa"), true}, {QStringLiteral("nome"), QLatin1String(id)}}));
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        QObject context;
        QList<QStringList> seen;
        ana.db.collection(QStringLiteral("obras"))
            .where(QStringLiteral("ativa"), Op::Equal, true)
            .addSnapshotListener(&context, [&](const QuerySnapshot &s) { seen << ids(s); });
        ana.deliver();
        QTRY_COMPARE(seen.last(), (QStringList{"a", "b", "c"}));

        // Changed while the connection is down: one changed, one leaves, one new. The copy
        // catches up from its version.
        ana.connection->close();
        QTRY_VERIFY(!ana.connection->isOpen());
        await(admin.doc(QStringLiteral("obras/b")).update({{QStringLiteral("nome"), QStringLiteral("B")}}));
        await(admin.doc(QStringLiteral("obras/c")).update({{QStringLiteral("ativa"), false}}));
        await(admin.doc(QStringLiteral("obras/d")).set({{QStringLiteral("ativa"), true}, {QStringLiteral("nome"), QStringLiteral("d")}}));
        QVERIFY(test::advanceSettled(server.clock, remote::RemoteConnection::MaxReconnectDelayMs, {ana.connection}));
        QTRY_COMPARE(seen.last(), (QStringList{"a", "b", "d"}));
        QCOMPARE(ana.channel->deltas, 1);
        QCOMPARE(await(ana.db.doc(QStringLiteral("obras/b")).get(Source::Cache)).get(QStringLiteral("nome")).toString(), QStringLiteral("B"));
        QCOMPARE(await(ana.db.doc(QStringLiteral("obras/c")).get(Source::Cache)).get(QStringLiteral("ativa")), QVariant(false));

        // A deletion is not named in what changed: the count tells, and the query is read whole.
        ana.connection->close();
        QTRY_VERIFY(!ana.connection->isOpen());
        await(admin.doc(QStringLiteral("obras/a")).remove());
        QVERIFY(test::advanceSettled(server.clock, remote::RemoteConnection::MaxReconnectDelayMs, {ana.connection}));
        QTRY_COMPARE(seen.last(), (QStringList{"b", "d"}));
        QCOMPARE(ana.channel->deltas, 2);
        QVERIFY(!await(ana.db.doc(QStringLiteral("obras/a")).get(Source::Cache)).exists());
    }

    // A live query the server could not serve for a moment (its database out of reach) goes on
    // over the copy and is asked for again, after the copy's own writes (one of them may make a
    // document it reads): it neither ends nor tells the screen of an error.
    void aLiveQueryTheServerCannotServeForNowIsAskedAgain()
    {
        Server server;
        auto admin = server.store->admin();
        await(admin.doc(QStringLiteral("obras/a")).set({{QStringLiteral("nome"), QStringLiteral("a")}}));
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        ana.channel->unserveNextPush = true;
        QObject context;
        QList<QStringList> seen;
        QStringList errors;
        ana.db.collection(QStringLiteral("obras"))
            .addSnapshotListener(&context, [&](const QuerySnapshot &s) { seen << ids(s); },
                                 [&](const BackendError &e) { errors << e.code(); });
        ana.deliver();
        QTRY_COMPARE(ana.channel->unserved, 1);
        // Made meanwhile on this copy: shown at once, and sent before the query is asked again.
        await(ana.db.doc(QStringLiteral("obras/b")).set({{QStringLiteral("nome"), QStringLiteral("b")}}));
        QVERIFY(test::advanceSettled(server.clock, 2000, {ana.connection}));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char(','))));
        QTRY_COMPARE(seen.value(seen.size() - 1), (QStringList{"a", "b"}));
        await(admin.doc(QStringLiteral("obras/c")).set({{QStringLiteral("nome"), QStringLiteral("c")}}));
        QTRY_COMPARE(seen.value(seen.size() - 1), (QStringList{"a", "b", "c"}));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char(','))));
    }

    // A document the server refuses to show because it does not exist there yet, while the write
    // of this copy that makes it cannot be stored for now: its listener goes on over the copy,
    // is asked for again once the write has been through, and never ends.
    void aListenerRefusedBeforeItsDocumentIsStoredIsAskedAgain()
    {
        Server server;
        const QString place = QStringLiteral("a/1/b/2/c/3/projetos");
        server.store->rules().add(place + QStringLiteral("/{id}"), [](const RuleRequest &r) {
            return !r.caller.uid.isEmpty() && (r.operation != RuleRequest::Operation::Get || r.existing.has_value());
        });
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        ana.channel->holdCommits = true;
        auto made = ana.db.doc(place + QStringLiteral("/n")).set({{QStringLiteral("nome"), QStringLiteral("n")}});
        QObject context;
        QStringList seen;
        QStringList errors;
        ana.db.doc(place + QStringLiteral("/n"))
            .addSnapshotListener(&context, [&](const DocumentSnapshot &d) { seen << d.get(QStringLiteral("nome")).toString(); },
                                 [&](const BackendError &e) { errors << e.code(); });
        ana.deliver();
        QVERIFY(test::advanceSettled(server.clock, 5000, {ana.connection}));
        QVERIFY(!await(server.store->admin().doc(place + QStringLiteral("/n")).get()).exists());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char(','))));

        ana.channel->holdCommits = false;
        QVERIFY(test::advanceSettled(server.clock, 60000, {ana.connection}));
        QTRY_VERIFY(await(server.store->admin().doc(place + QStringLiteral("/n")).get()).exists());
        await(server.store->admin().doc(place + QStringLiteral("/n")).set({{QStringLiteral("nome"), QStringLiteral("m")}}));
        QTRY_COMPARE(seen.value(seen.size() - 1), QStringLiteral("m"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char(','))));
    }

    // A token the server cannot check for now (its accounts' database out of reach) changes
    // nothing on the connection: its live queries and writes go on as the caller it had, instead
    // of standing for nobody, whom the rules refuse.
    void aTokenThatCannotBeCheckedForNowLeavesTheConnectionAsItWas()
    {
        Server server;
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        QObject context;
        QList<QStringList> seen;
        QStringList errors;
        ana.db.collection(QStringLiteral("obras"))
            .addSnapshotListener(&context, [&](const QuerySnapshot &s) { seen << ids(s); },
                                 [&](const BackendError &e) { errors << e.code(); });
        await(ana.db.doc(QStringLiteral("obras/a")).set({{QStringLiteral("nome"), QStringLiteral("a")}}));
        ana.deliver();
        QTRY_COMPARE(seen.value(seen.size() - 1), (QStringList{"a"}));

        // A new token (its e-mail changed) that cannot be checked now.
        server.accountsOutOfReach = true;
        ana.user.email = QStringLiteral("ana@outra.com");
        ana.connection->refreshAuthentication();
        QVERIFY(test::advanceSettled(server.clock, 100, {ana.connection}));
        await(server.store->admin().doc(QStringLiteral("obras/b")).set({{QStringLiteral("nome"), QStringLiteral("b")}}));
        QTRY_COMPARE(seen.value(seen.size() - 1), (QStringList{"a", "b"}));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char(','))));
        QCOMPARE(ana.engine->refusedWrites().size(), 0);
    }

    // A view whose parent document decides what it hides: when the parent changes, a live query
    // shows the documents again as the view now has them, and a copy resumed after the parent
    // changed is sent whole (its documents did not change, what it may see of them did).
    void viewsFollowTheirParentDocument()
    {
        Server server;
        server.store->rules().addView(QStringLiteral("obras/{obraId}/diarios/{id}"), {QStringLiteral("equipe")},
                                      [](const RuleRequest &r) {
                                          const auto obra = r.lookup(QStringLiteral("obras/") + r.params.value(QStringLiteral("obraId")));
                                          return obra && obra->value(QStringLiteral("esconde")).toBool();
                                      });
        auto admin = server.store->admin();
        await(admin.doc(QStringLiteral("obras/o1")).set({{QStringLiteral("esconde"), true}}));
        await(admin.doc(QStringLiteral("obras/o1/diarios/r1")).set({{QStringLiteral("clima"), QStringLiteral("Sol")}, {QStringLiteral("equipe"), 3}}));
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        QObject context;
        QList<QVariantMap> seen;
        ana.db.collection(QStringLiteral("obras/o1/diarios"))
            .addSnapshotListener(&context, [&](const QuerySnapshot &s) {
                if (!s.docs().isEmpty())
                    seen << s.docs().first().data();
            });
        ana.deliver();
        QTRY_VERIFY(!seen.isEmpty() && seen.last().value(QStringLiteral("clima")) == QVariant(QStringLiteral("Sol")));
        QVERIFY(!seen.last().contains(QStringLiteral("equipe")));

        // Shown while the connection is down: the copy resumes whole.
        ana.connection->close();
        QTRY_VERIFY(!ana.connection->isOpen());
        await(admin.doc(QStringLiteral("obras/o1")).update({{QStringLiteral("esconde"), false}}));
        QVERIFY(test::advanceSettled(server.clock, remote::RemoteConnection::MaxReconnectDelayMs, {ana.connection}));
        QTRY_COMPARE(seen.last().value(QStringLiteral("equipe")), QVariant(qint64(3)));
        QCOMPARE(ana.channel->deltas, 0);

        // Hidden again while connected: the live query follows at once.
        await(admin.doc(QStringLiteral("obras/o1")).update({{QStringLiteral("esconde"), true}}));
        ana.deliver();
        QTRY_VERIFY(!seen.last().contains(QStringLiteral("equipe")));
    }

    // A client ahead of the store (a store restored from an older copy) is told to start again.
    void aClientAheadOfTheStoreReadsEverythingAgain()
    {
        Server server;
        await(server.store->admin().doc(QStringLiteral("obras/a")).set({{QStringLiteral("n"), 1}}));
        QTemporaryDir dir;
        Client ana(server, QStringLiteral("ana"), dir.filePath(QStringLiteral("ana")));
        QList<QCborMap> pushes;
        ServerChannel::Events events;
        events.pushes = [&](const QCborArray &p) {
            for (const QCborValue &v : p)
                pushes << v.toMap();
        };
        ana.engine->shutdown();
        ana.connection->setEvents(events);
        const qint64 lid = ana.connection->newListenerId();
        ana.connection->listen(lid, QCborMap{{QStringLiteral("q"), QCborMap{{QStringLiteral("c"), QStringLiteral("obras")}}},
                                            {QStringLiteral("rv"), 1000}});
        QTRY_COMPARE(pushes.size(), 1);
        QVERIFY(pushes.first().value(QLatin1String("reset")).toBool());
        QCOMPARE(wire::documentsFromWire(pushes.first().value(QLatin1String("docs"))).size(), size_t(1));
    }
};

QTEST_MAIN(TestSync)
#include "tst_sync.moc"
