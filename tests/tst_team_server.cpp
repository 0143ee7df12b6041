// The team server with the application's remote clients: two users on one server, the kept
// sign-in and its renewal, account e-mails and files through the server, tokens that must be
// refused at every request, protocol versions, TLS, the insecure flag of the program, and a
// server killed in the middle of a batch (a child process: this test binary with --child-server).

#include "backend/Backend.h"
#include "backend/LocalServerTls.h"
#include "backend/auth/IdTokenSigner.h"
#include "backend/remote/Protocol.h"
#include "backend/remote/RemoteConnection.h"
#include "backend/docdb/ReadPool.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/remote/TeamServer.h"
#include "backend/pg/PgDatabase.h"
#include "functions/AccountEmailFunctions.h"
#include "functions/ConviteFunctions.h"
#include "services/GarbageCollectorService.h"
#include "support/BackendTest.h"
#include "core/VirtualClock.h"
#include "device/Connectivity.h"
#include "support/ScratchPostgres.h"
#include "support/TestSupport.h"

#include <QCborArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <csignal>
#include <future>
#include <tuple>
#include <cstdio>

using namespace vindral;
using test::await;
using test::failureCode;

namespace {

const QString kSenha = QStringLiteral("Senha#1");

// A database of its own for a team server, in a PostgreSQL cluster this program starts the first
// time it is asked (its disk writes unsynced: these tests do not cut power).
std::function<std::unique_ptr<docdb::ServerDatabase>()> scratchDatabase()
{
    static std::unique_ptr<test::ScratchPostgres> cluster;
    static int made = 0;
    if (!cluster) {
        cluster = std::make_unique<test::ScratchPostgres>(
            QStringList{QStringLiteral("fsync=off"), QStringLiteral("full_page_writes=off"), QStringLiteral("shared_buffers=16MB")});
        if (!cluster->isRunning())
            throw std::runtime_error(("PostgreSQL did not start: " + cluster->error()).toStdString());
    }
    const QString name = QStringLiteral("equipe%1").arg(++made);
    if (!cluster->createDatabase(name))
        throw std::runtime_error(cluster->error().toStdString());
    return [address = pq::Address::parse(cluster->url(name), false)]() -> std::unique_ptr<docdb::ServerDatabase> {
        return std::make_unique<pq::PgDatabase>(address);
    };
}

// A team server in this process (loopback, a free port) and application clients of it, all on
// one virtual clock.
struct Team
{
    // `onPostgres`: the server keeps its data in a PostgreSQL database of its own.
    explicit Team(const HttpTls &tls = {}, const QString &name = QStringLiteral("server"), QJsonObject settings = {},
                  bool onPostgres = false)
    {
        Backend::Options o;
        o.dataDir = dir.filePath(name);
        settings.insert(QStringLiteral("backend_port"), 0);
        o.settings = Settings::fromMap(settings);
        o.hashCost = AuthBackend::HashCost::Minimal;
        if (onPostgres)
            database = scratchDatabase();
        o.teamServer = Backend::Options::TeamServer{QStringLiteral("127.0.0.1"), 0, tls, QUrl(), database};
        server = std::make_unique<Backend>(std::move(o), clock, serverNetwork);
        AccountEmailFunctions::registerOn(*server);
        ConviteFunctions::registerOn(*server);
        if (!server->start())
            throw std::runtime_error(server->startError().toStdString());
    }

    QUrl socketUrl() const
    {
        QUrl url;
        url.setScheme(server->server().isTls() ? QStringLiteral("wss") : QStringLiteral("ws"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(server->server().port());
        return url;
    }

    struct Client
    {
        Connectivity network;
        std::unique_ptr<Backend> backend;
    };

    Backend &client(const QString &name, const QJsonObject &settings = {})
    {
        auto c = std::make_unique<Client>();
        Backend::RemoteOptions o;
        o.dataDir = dir.filePath(name);
        o.settings = Settings::fromMap(settings);
        o.serverUrl = socketUrl();
        c->backend = std::make_unique<Backend>(std::move(o), clock, c->network);
        clients.push_back(std::move(c));
        return *clients.back()->backend;
    }

    // Signs a new account up from a client and verifies its address through the link of the
    // e-mail the server queues.
    AuthUser signUpVerified(Backend &c, const QString &email)
    {
        await(c.auth().createUserWithEmailAndPassword(email, kSenha));
        await(c.functionsClient().call(AccountEmailFunctions::VerifyEmail,
                                       QVariantMap{{QStringLiteral("email"), email}, {QStringLiteral("lang"), QStringLiteral("pt")}}));
        const QString link = linkInMailTo(email);
        QNetworkAccessManager nam;
        const test::HttpReply page = test::fetch(nam, QNetworkRequest(QUrl(link)));
        if (page.status != 200)
            throw std::runtime_error("the verification page failed");
        return await(c.auth().reload());
    }

    // Moves the clock on without jumping over a round trip of a client (test::advanceSettled).
    bool advance(qint64 ms)
    {
        QList<const remote::RemoteConnection *> connections;
        for (const auto &c : clients)
            connections << c->backend->connection();
        return test::advanceSettled(clock, ms, connections);
    }

    QString linkInMailTo(const QString &email)
    {
        const auto mails = await(server->adminDb()
                                     .collection(QStringLiteral("mail"))
                                     .where(QStringLiteral("to"), docdb::Op::Equal, email)
                                     .get());
        QString html = mails.docs().last().get(QStringLiteral("message.html")).toString();
        html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(https?://[^\"'<\\s]+oobCode=[A-Za-z0-9_-]+)")).match(html);
        return m.captured(1);
    }

    QTemporaryDir dir;
    VirtualClock clock;
    Connectivity serverNetwork;
    // Connections to the server's PostgreSQL database (none on SQLite).
    std::function<std::unique_ptr<docdb::ServerDatabase>()> database;
    std::unique_ptr<Backend> server;
    std::vector<std::unique_ptr<Client>> clients;
};

// A client that speaks the protocol by hand.
struct Raw
{
    explicit Raw(const QUrl &url)
    {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray &m) {
            if (auto map = remote::decode(m))
                received << *map;
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        QUrl u = url;
        u.setPath(QLatin1String(remote::SocketPath));
        socket.open(u);
        (void)QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void send(const QCborMap &m) { socket.sendBinaryMessage(remote::encode(m)); }
    void send(const QByteArray &bytes) { socket.sendBinaryMessage(bytes); }
    QCborMap next()
    {
        (void)QTest::qWaitFor([this] { return !received.isEmpty(); }, 5000);
        return received.isEmpty() ? QCborMap() : received.takeFirst();
    }
    QCborMap hello(qint64 version = remote::ProtocolVersion)
    {
        send({{QStringLiteral("t"), QStringLiteral("hello")}, {QStringLiteral("v"), version}});
        return next();
    }
    // The answer to one request.
    QCborMap request(const QString &op, const QCborMap &args = {})
    {
        const qint64 id = ++lastId;
        send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), id}, {QStringLiteral("op"), op}, {QStringLiteral("a"), args}});
        for (int i = 0; i < 50; ++i) {
            const QCborMap m = next();
            if (m.value(QLatin1String("t")).toString() == QLatin1String("res") && m.value(QLatin1String("id")).toInteger() == id)
                return m;
            if (m.isEmpty())
                break;
        }
        return {};
    }
    static QString code(const QCborMap &answer) { return answer.value(QLatin1String("e"))[QLatin1String("code")].toString(); }

    QWebSocket socket;
    QList<QCborMap> received;
    bool closed = false;
    qint64 lastId = 0;
};

QStringList ids(const docdb::QuerySnapshot &s)
{
    QStringList out;
    for (const auto &d : s.docs())
        out << d.id();
    return out;
}

QString self()
{
    return QCoreApplication::applicationFilePath();
}

// The child server, on a port (0: any). With `kill`, it stops dead (SIGKILL) while checking the
// write of lotes/b250, inside the commit of the batch that holds it.
int childServer(const QString &dataDir, quint16 port, bool kill)
{
    VirtualClock clock;
    Connectivity net;
    Backend::Options o;
    o.dataDir = dataDir;
    o.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}});
    o.hashCost = AuthBackend::HashCost::Minimal;
    o.teamServer = Backend::Options::TeamServer{QStringLiteral("127.0.0.1"), port, {}, QUrl(), {}};
    Backend server(std::move(o), clock, net);
    server.store().rules().add(QStringLiteral("lotes/{id}"), [kill](const docdb::RuleRequest &r) {
        if (kill && r.path == QLatin1String("lotes/b250"))
            ::raise(SIGKILL);
        return r.caller.isSignedIn();
    });
    if (!server.start())
        return 1;
    std::printf("port %d\n", int(server.server().port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class TestTeamServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoUsersShareOneServer()
    {
        Team team;
        Backend &gestor = team.client(QStringLiteral("gestor"));
        Backend &membro = team.client(QStringLiteral("membro"));
        const AuthUser g = team.signUpVerified(gestor, QStringLiteral("gestor@obra.com"));
        const AuthUser m = team.signUpVerified(membro, QStringLiteral("membro@obra.com"));
        QVERIFY(m.emailVerified);

        // The member's live query over every project: a query the rules decide per document.
        QObject context;
        QList<QStringList> seen;
        QStringList errors;
        membro.db()
            .collection(QStringLiteral("obras"))
            .where(QStringLiteral("status"), docdb::Op::Equal, QStringLiteral("ativa"))
            .addSnapshotListener(
                &context, [&](const docdb::QuerySnapshot &s) { seen << ids(s); },
                [&](const BackendError &e) { errors << e.code(); });
        QTRY_COMPARE(seen, (QList<QStringList>{{}}));

        // A project that invites the member reaches the member's screen...
        await(gestor.db().doc(QStringLiteral("obras/compartilhada")).set(
            {{QStringLiteral("usuario_id"), g.uid}, {QStringLiteral("uid"), g.uid}, {QStringLiteral("status"), QStringLiteral("ativa")},
             {QStringLiteral("nome"), QStringLiteral("Edifício Ipê")},
             {QStringLiteral("membros_emails"), QVariantList{QStringLiteral("membro@obra.com")}}}));
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen.last(), QStringList{"compartilhada"});
        // ... one that does not is never sent to it ...
        await(gestor.db().doc(QStringLiteral("obras/particular")).set(
            {{QStringLiteral("usuario_id"), g.uid}, {QStringLiteral("uid"), g.uid}, {QStringLiteral("status"), QStringLiteral("ativa")},
             {QStringLiteral("nome"), QStringLiteral("Casa do gestor")}}));
        await(membro.connection()->sync());
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 2);
        // ... and the project the member is taken out of leaves the member's results.
        await(gestor.db().doc(QStringLiteral("obras/compartilhada")).update(
            {{QStringLiteral("membros_emails"), docdb::FieldValue::arrayRemove({QStringLiteral("membro@obra.com")})}}));
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen.last(), QStringList());
        QCOMPARE(errors, QStringList());
        // What the member may not read, the member's requests do not get either.
        QCOMPARE(failureCode(membro.db().doc(QStringLiteral("obras/particular")).get()), QStringLiteral("permission-denied"));
        QCOMPARE(failureCode(membro.db().doc(QStringLiteral("usuarios/") + g.uid).set({{QStringLiteral("nome"), QStringLiteral("x")}})),
                 QStringLiteral("permission-denied"));
    }

    void liveQueriesOutliveDroppedConnectionsAndExpiredTokens()
    {
        Team team;
        Backend &ana = team.client(QStringLiteral("ana"));
        const AuthUser a = await(ana.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com"), kSenha));
        const QString path = QStringLiteral("usuarios/") + a.uid;
        await(ana.db().doc(path).set({{QStringLiteral("nome"), QStringLiteral("Ana")}}));
        QObject context;
        QStringList names, errors;
        ana.db().doc(path).addSnapshotListener(
            &context, [&](const docdb::DocumentSnapshot &s) { names << s.get(QStringLiteral("nome")).toString(); },
            [&](const BackendError &e) { errors << e.code(); });
        QTRY_COMPARE(names, QStringList{"Ana"});

        // The connection drops; a change made meanwhile arrives once it is back.
        ana.connection()->close();
        QTRY_VERIFY(!ana.connection()->isOpen());
        await(team.server->adminDb().doc(path).update({{QStringLiteral("nome"), QStringLiteral("Ana Paula")}}));
        QVERIFY(team.advance(remote::RemoteConnection::MaxReconnectDelayMs));
        QTRY_COMPARE(names, (QStringList{"Ana", "Ana Paula"}));

        // Hours pass without a request: the token is renewed on its own before it runs out, and
        // the pushes go on. The clock moves a second at a time and waits for what each step sent,
        // so a renewal's answer on its way never meets the renewal's time-out in virtual time.
        QSignalSpy renewed(ana.connection(), &remote::RemoteConnection::tokenAccepted);
        for (int hour = 0; hour < 3; ++hour) {
            QVERIFY(team.advance((56 * 60 + 10) * 1000));
            QCOMPARE(renewed.size(), hour + 1);
        }
        await(team.server->adminDb().doc(path).update({{QStringLiteral("nome"), QStringLiteral("Ana P.")}}));
        QTRY_COMPARE(names.size(), 3);
        QCOMPARE(names.last(), QStringLiteral("Ana P."));
        QCOMPARE(errors, QStringList());
    }

    // Sessions that end take their open connections' live queries with them at once: after a
    // reset through the e-mail link, the account's deletion, a password changed on another
    // device, or a sign-out. The connection of the session that stays keeps its own.
    void revokedSessionsEndTheirLiveQueries_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("otherSessionStays");
        QTest::newRow("reset by the e-mail link") << QStringLiteral("reset") << false;
        QTest::newRow("account deleted") << QStringLiteral("delete") << false;
        QTest::newRow("password changed on another device") << QStringLiteral("password") << true;
        QTest::newRow("signed out") << QStringLiteral("signOut") << true;
    }

    void revokedSessionsEndTheirLiveQueries()
    {
        QFETCH(QString, how);
        QFETCH(bool, otherSessionStays);
        Team team;
        AuthBackend &accounts = team.server->authBackend();
        const QString email = QStringLiteral("ana@obra.com");
        const AuthSession first = await(accounts.createUser(email, kSenha));
        const AuthSession second = await(accounts.signInWithPassword(email, kSenha));
        const QString uid = first.user.uid;
        const QString firstToken = await(accounts.issueIdToken(first.refreshToken)).token;

        struct Listening
        {
            std::unique_ptr<Raw> raw;
            bool ended() const
            {
                for (const QCborMap &m : raw->received)
                    for (const QCborValue &push : m.value(QLatin1String("p")).toArray())
                        if (push[QLatin1String("e")][QLatin1String("code")].toString() == QLatin1String("id-token-revoked"))
                            return true;
                return false;
            }
        };
        const auto listen = [&](const QString &refreshToken) {
            Listening l{std::make_unique<Raw>(team.socketUrl())};
            l.raw->hello();
            const QString token = await(accounts.issueIdToken(refreshToken)).token;
            [&] { QVERIFY(Raw::code(l.raw->request(QStringLiteral("auth"), {{QStringLiteral("token"), token}})).isEmpty()); }();
            const QCborMap listening = l.raw->request(QStringLiteral("listen"), {{QStringLiteral("lid"), 1},
                                                                                 {QStringLiteral("doc"), QStringLiteral("usuarios/") + uid}});
            [&] { QVERIFY(listening.value(QLatin1String("r")).toBool()); }();
            return l;
        };
        Listening onFirst = listen(first.refreshToken);
        Listening onSecond = listen(second.refreshToken);

        if (how == QLatin1String("reset")) {
            const QUrl link(await(accounts.generatePasswordResetLink(email)));
            await(accounts.confirmPasswordReset(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode")), QStringLiteral("Nova#123")));
        } else if (how == QLatin1String("delete")) {
            await(accounts.deleteUser(second.refreshToken));
        } else if (how == QLatin1String("password")) {
            await(accounts.updatePassword(second.refreshToken, QStringLiteral("Nova#123")));
        } else {
            await(accounts.signOut(first.refreshToken));
        }

        QTRY_VERIFY(onFirst.ended());
        // Its next request hears why; it stands for nobody from then on, and the token it held is
        // refused everywhere.
        const QCborMap read{{QStringLiteral("p"), QStringLiteral("usuarios/") + uid}};
        QCOMPARE(Raw::code(onFirst.raw->request(QStringLiteral("doc.get"), read)), QStringLiteral("id-token-revoked"));
        QCOMPARE(Raw::code(onFirst.raw->request(QStringLiteral("doc.get"), read)), QStringLiteral("permission-denied"));
        QCOMPARE(failureCode(team.server->idTokenVerifier()(firstToken)), QStringLiteral("id-token-revoked"));
        // The connection of the session that stays goes on: nothing ended before the answer to
        // a ping sent after the revocation.
        onSecond.raw->send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 99}, {QStringLiteral("op"), QStringLiteral("ping")}});
        QTRY_VERIFY(std::any_of(onSecond.raw->received.begin(), onSecond.raw->received.end(),
                                [](const QCborMap &m) { return m.value(QLatin1String("id")).toInteger() == 99; }));
        QCOMPARE(onSecond.ended(), !otherSessionStays);
    }

    // Accounts and file metadata in PostgreSQL are read and written beside the serving thread: a
    // request held by a table another session keeps locked (a token check, a sign-in, a token's
    // renewal, a file's metadata) holds no other client, whose commit and read are answered
    // meanwhile. The held connection's requests after an `auth` wait for it and then run as its
    // caller.
    void aBlockedAccountsQueryHoldsNoOtherClient_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("table");
        QTest::newRow("token check") << QStringLiteral("auth") << QStringLiteral("users");
        QTest::newRow("sign-in") << QStringLiteral("auth.signIn") << QStringLiteral("users");
        QTest::newRow("token renewal") << QStringLiteral("auth.refresh") << QStringLiteral("sessions");
        QTest::newRow("file metadata") << QStringLiteral("files.meta") << QStringLiteral("objects");
    }
    void aBlockedAccountsQueryHoldsNoOtherClient()
    {
        QFETCH(QString, op);
        QFETCH(QString, table);
        Team team({}, QStringLiteral("server"), {}, true);
        team.server->store().rules().add(QStringLiteral("lotes/{id}"),
                                         [](const docdb::RuleRequest &r) { return r.caller.isSignedIn(); });
        await(team.server->adminDb().doc(QStringLiteral("lotes/a")).set({{QStringLiteral("n"), 0}}));
        AuthBackend &accounts = team.server->authBackend();
        const AuthSession ana = await(accounts.createUser(QStringLiteral("ana@obra.com"), kSenha));
        const AuthSession bia = await(accounts.createUser(QStringLiteral("bia@obra.com"), kSenha));
        await(team.server->adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), ana.user.uid}}));
        const QString photo = QStringLiteral("obras/o1/fotos/a.jpg");
        await(team.server->localFiles().putData(photo, QByteArrayLiteral("jpeg"), QStringLiteral("image/jpeg")));
        const QString anaToken = await(accounts.issueIdToken(ana.refreshToken)).token;
        auto signedIn = [&](const AuthSession &session) {
            auto raw = std::make_unique<Raw>(team.socketUrl());
            raw->hello();
            const QString token = await(accounts.issueIdToken(session.refreshToken)).token;
            if (!Raw::code(raw->request(QStringLiteral("auth"), {{QStringLiteral("token"), token}})).isEmpty())
                raw.reset();
            return raw;
        };
        const auto quick = signedIn(bia);
        QVERIFY(quick);
        auto held = std::make_unique<Raw>(team.socketUrl());
        held->hello();
        if (op != QLatin1String("auth"))
            held = signedIn(ana);
        QVERIFY(held);

        // Another session locks the table; it is let go at the end, or by the watchdog should
        // the serving thread itself wait for it (the assertions below then fail).
        const std::unique_ptr<docdb::ServerDatabase> locker = team.database();
        std::mutex lockerInUse;
        std::atomic<bool> unlocked{false};
        const auto unlock = [&] {
            if (unlocked.exchange(true))
                return;
            const std::lock_guard guard(lockerInUse);
            locker->exec("ROLLBACK");
        };
        {
            const std::lock_guard guard(lockerInUse);
            QCOMPARE(locker->exec("BEGIN"), SQLITE_OK);
            QCOMPARE(locker->exec(("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE").toStdString()), SQLITE_OK);
        }
        std::promise<void> finished;
        std::thread watchdog([&unlock, done = finished.get_future()] {
            if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout)
                unlock();
        });
        const auto stop = qScopeGuard([&] {
            unlock();
            finished.set_value();
            watchdog.join();
        });

        QCborMap args;
        if (op == QLatin1String("auth"))
            args = {{QStringLiteral("token"), anaToken}};
        else if (op == QLatin1String("auth.signIn"))
            args = {{QStringLiteral("email"), QStringLiteral("ana@obra.com")}, {QStringLiteral("password"), kSenha}};
        else if (op == QLatin1String("auth.refresh"))
            args = {{QStringLiteral("refreshToken"), ana.refreshToken}};
        else
            args = {{QStringLiteral("p"), photo}};
        held->send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 101}, {QStringLiteral("op"), op},
                    {QStringLiteral("a"), args}});
        held->send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 102}, {QStringLiteral("op"), QStringLiteral("doc.get")},
                    {QStringLiteral("a"), QCborMap{{QStringLiteral("p"), QStringLiteral("lotes/a")}}}});
        // The request waits on the lock in PostgreSQL.
        const std::unique_ptr<docdb::ServerDatabase> watcher = team.database();
        const std::unique_ptr<docdb::ServerStatement> waiting =
            watcher->prepare("SELECT count(*) FROM pg_locks WHERE NOT granted");
        QVERIFY(QTest::qWaitFor([&] {
            const bool any = waiting->step() == SQLITE_ROW && waiting->integer(0) > 0;
            waiting->reset();
            return any;
        }));

        const QCborMap committed =
            quick->request(QStringLiteral("commit"),
                           {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("lotes/q"),
                                                                        QCborMap{{QStringLiteral("n"), 2}}}}}});
        QVERIFY2(Raw::code(committed).isEmpty(), qPrintable(Raw::code(committed)));
        const QCborMap doc = quick->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("lotes/q")}});
        QCOMPARE(doc.value(QLatin1String("r"))[QLatin1String("x")].toBool(), true);
        QVERIFY(!unlocked.load());
        // Behind the token check the read waits too; the other requests' answers come in any order.
        if (op == QLatin1String("auth"))
            QVERIFY(held->received.isEmpty());
        else
            QVERIFY(std::none_of(held->received.begin(), held->received.end(),
                                 [](const QCborMap &m) { return m.value(QLatin1String("id")).toInteger() == 101; }));

        unlock();
        QVERIFY(QTest::qWaitFor([&] { return held->received.size() >= 2; }));
        QList<qint64> order;
        for (const QCborMap &m : std::as_const(held->received)) {
            order << m.value(QLatin1String("id")).toInteger();
            QVERIFY2(Raw::code(m).isEmpty(), qPrintable(Raw::code(m)));
        }
        if (op == QLatin1String("auth"))
            QCOMPARE(order, (QList<qint64>{101, 102}));
        else
            QCOMPARE(order.size(), 2);
    }

    // One change seen by the live queries of many connections: each connection gets it in one
    // message holding a push for each of its listeners, in their order, and the connections
    // whose clients held the same results get the same change.
    // A read held on a read connection (a slow query) holds no other client: another
    // connection's commit and reads are answered meanwhile, with the version of that commit. The
    // held connection's own later commit waits for its read, which does not see it, and the two
    // are answered in the order they were sent. The same with the data in PostgreSQL, whose read
    // connections are connections of their own to it.
    void aSlowReadHoldsNoOtherClient_data()
    {
        QTest::addColumn<bool>("onPostgres");
        QTest::newRow("file") << false;
        QTest::newRow("postgres") << true;
    }
    void aSlowReadHoldsNoOtherClient()
    {
        QFETCH(bool, onPostgres);
        Team team({}, QStringLiteral("server"), {}, onPostgres);
        team.server->store().rules().add(QStringLiteral("lotes/{id}"),
                                         [](const docdb::RuleRequest &r) { return r.caller.isSignedIn(); });
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")})
            await(team.server->adminDb().doc(QStringLiteral("lotes/") + id).set({{QStringLiteral("n"), 0}}));
        docdb::ReadPool *pool = team.server->teamServer()->readPool();
        QVERIFY(pool && pool->isRunning());

        AuthBackend &accounts = team.server->authBackend();
        auto signedIn = [&](const QString &email) {
            const AuthSession session = await(accounts.createUser(email, kSenha));
            auto raw = std::make_unique<Raw>(team.socketUrl());
            raw->hello();
            const QString token = await(accounts.issueIdToken(session.refreshToken)).token;
            if (!Raw::code(raw->request(QStringLiteral("auth"), {{QStringLiteral("token"), token}})).isEmpty())
                raw.reset();
            return raw;
        };
        const auto slow = signedIn(QStringLiteral("ana@obra.com"));
        const auto quick = signedIn(QStringLiteral("bia@obra.com"));
        QVERIFY(slow && quick);
        const QCborMap everyLote{{QStringLiteral("c"), QStringLiteral("lotes")}};
        // Both shapes served once before, so that neither needs a change of the file.
        QCOMPARE(quick->request(QStringLiteral("query.get"), {{QStringLiteral("q"), everyLote}})
                     .value(QLatin1String("r"))[QLatin1String("docs")]
                     .isUndefined(),
                 false);

        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<int> held{0};
        pool->setBeforeRead([&held, released](const QString &op) {
            if (op == QLatin1String("query.get") && held.fetch_add(1) == 0)
                released.wait();
        });
        // Never left holding a read connection (the server's end waits for its threads).
        bool releasedOnce = false;
        const auto unblock = qScopeGuard([&] {
            if (!std::exchange(releasedOnce, true))
                release.set_value();
            pool->setBeforeRead({});
        });
        auto send = [](Raw &raw, qint64 id, const QString &op, const QCborMap &args) {
            raw.send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), id}, {QStringLiteral("op"), op},
                      {QStringLiteral("a"), args}});
        };
        send(*slow, 101, QStringLiteral("query.get"), {{QStringLiteral("q"), everyLote}});
        QVERIFY(QTest::qWaitFor([&held] { return held.load() == 1; }));
        send(*slow, 102, QStringLiteral("commit"),
             {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("lotes/s"),
                                                          QCborMap{{QStringLiteral("n"), 1}}}}}});

        const QCborMap committed =
            quick->request(QStringLiteral("commit"),
                           {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("lotes/q"),
                                                                        QCborMap{{QStringLiteral("n"), 2}}}}}});
        QVERIFY2(Raw::code(committed).isEmpty(), qPrintable(Raw::code(committed)));
        const qint64 version = committed.value(QLatin1String("r"))[QLatin1String("v")].toInteger();
        QVERIFY(version > 0);
        const QCborMap doc = quick->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("lotes/q")}});
        QCOMPARE(doc.value(QLatin1String("r"))[QLatin1String("x")].toBool(), true);
        QCOMPARE(doc.value(QLatin1String("r"))[QLatin1String("v")].toInteger(), version);
        QCOMPARE(QCborValue::fromCbor(remote::embeddedBytes(doc.value(QLatin1String("r"))[QLatin1String("d")]))[QLatin1String("n")]
                     .toInteger(),
                 2);
        const QCborMap count = quick->request(QStringLiteral("query.count"), {{QStringLiteral("q"), everyLote}});
        QCOMPARE(count.value(QLatin1String("r"))[QLatin1String("n")].toInteger(), 3);
        // Still held: the slow connection has heard nothing, and its commit is not stored.
        QCOMPARE(held.load(), 1);
        QVERIFY(slow->received.isEmpty());
        QVERIFY(!await(team.server->adminDb().doc(QStringLiteral("lotes/s")).get()).exists());

        releasedOnce = true;
        release.set_value();
        const QCborMap first = slow->next();
        const QCborMap second = slow->next();
        QCOMPARE(first.value(QLatin1String("id")).toInteger(), 101);
        QCOMPARE(first.value(QLatin1String("r"))[QLatin1String("v")].toInteger(), version);
        QStringList paths;
        for (const QCborValue &item :
             QCborValue::fromCbor(remote::embeddedBytes(first.value(QLatin1String("r"))[QLatin1String("docs")])).toArray())
            paths << item[0].toString();
        QCOMPARE(paths, (QStringList{QStringLiteral("lotes/a"), QStringLiteral("lotes/b"), QStringLiteral("lotes/q")}));
        QCOMPARE(second.value(QLatin1String("id")).toInteger(), 102);
        QCOMPARE(second.value(QLatin1String("r"))[QLatin1String("v")].toInteger(), version + 1);
    }

    // On PostgreSQL a busy read connection answers the reads that were waiting when its
    // snapshot began from that snapshot too; a read handed over after it began (behind a commit
    // answered meanwhile) gets a snapshot of its own and sees that commit. Every answer holds
    // what its version says.
    void aReadHandedOverAfterASnapshotBeganSeesTheCommitsBeforeIt()
    {
        Team team({}, QStringLiteral("server"), {{QStringLiteral("server_read_connections"), 1}}, true);
        team.server->store().rules().add(QStringLiteral("lotes/{id}"),
                                         [](const docdb::RuleRequest &r) { return r.caller.isSignedIn(); });
        await(team.server->adminDb().doc(QStringLiteral("lotes/a")).set({{QStringLiteral("n"), 0}}));
        docdb::ReadPool *pool = team.server->teamServer()->readPool();
        QVERIFY(pool && pool->isRunning());
        AuthBackend &accounts = team.server->authBackend();
        std::vector<std::unique_ptr<Raw>> clients;
        for (const QString &email : {QStringLiteral("w@obra.com"), QStringLiteral("x@obra.com"), QStringLiteral("y@obra.com"),
                                     QStringLiteral("z@obra.com")}) {
            const AuthSession session = await(accounts.createUser(email, kSenha));
            clients.push_back(std::make_unique<Raw>(team.socketUrl()));
            clients.back()->hello();
            QVERIFY(Raw::code(clients.back()->request(QStringLiteral("auth"),
                                                      {{QStringLiteral("token"), await(accounts.issueIdToken(session.refreshToken)).token}}))
                        .isEmpty());
        }
        Raw &w = *clients[0], &x = *clients[1], &y = *clients[2], &z = *clients[3];
        const QCborMap everyLote{{QStringLiteral("q"), QCborMap{{QStringLiteral("c"), QStringLiteral("lotes")}}}};
        QVERIFY(Raw::code(z.request(QStringLiteral("query.get"), everyLote)).isEmpty());

        // The first read holds the read connection; the third (the second one's sharer) stops
        // before it is answered, while a commit is made and a read is sent behind it.
        std::promise<void> releaseFirst;
        std::promise<void> releaseThird;
        const std::shared_future<void> firstReleased = releaseFirst.get_future().share();
        const std::shared_future<void> thirdReleased = releaseThird.get_future().share();
        std::atomic<int> reads{0};
        std::atomic<bool> thirdWaits{false};
        pool->setBeforeRead([&, firstReleased, thirdReleased](const QString &) {
            const int n = ++reads;
            if (n == 1)
                firstReleased.wait();
            if (n == 3) {
                thirdWaits = true;
                thirdReleased.wait();
            }
        });
        bool firstGone = false;
        bool thirdGone = false;
        const auto unblock = qScopeGuard([&] {
            if (!std::exchange(firstGone, true))
                releaseFirst.set_value();
            if (!std::exchange(thirdGone, true))
                releaseThird.set_value();
            pool->setBeforeRead({});
        });
        const auto send = [&everyLote](Raw &raw, qint64 id) {
            raw.send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), id},
                      {QStringLiteral("op"), QStringLiteral("query.get")}, {QStringLiteral("a"), everyLote}});
        };
        send(w, 1);
        QVERIFY(QTest::qWaitFor([&reads] { return reads.load() == 1; }));
        send(x, 2);
        send(y, 3);
        QVERIFY(QTest::qWaitFor([pool] { return pool->waiting() == 2; }));
        firstGone = true;
        releaseFirst.set_value();
        QVERIFY(QTest::qWaitFor([&thirdWaits] { return thirdWaits.load(); }));

        const QCborMap committed = z.request(
            QStringLiteral("commit"), {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("lotes/c"),
                                                                               QCborMap{{QStringLiteral("n"), 1}}}}}});
        QVERIFY2(Raw::code(committed).isEmpty(), qPrintable(Raw::code(committed)));
        const qint64 version = committed.value(QLatin1String("r"))[QLatin1String("v")].toInteger();
        send(z, 4);
        QVERIFY(QTest::qWaitFor([pool] { return pool->waiting() == 1; }));
        thirdGone = true;
        releaseThird.set_value();

        const auto answered = [](Raw &raw) {
            const QCborMap m = raw.next();
            QStringList paths;
            for (const QCborValue &item :
                 QCborValue::fromCbor(remote::embeddedBytes(m.value(QLatin1String("r"))[QLatin1String("docs")])).toArray())
                paths << item[0].toString();
            return std::make_pair(m.value(QLatin1String("r"))[QLatin1String("v")].toInteger(), paths);
        };
        const QStringList before{QStringLiteral("lotes/a")};
        const QStringList after{QStringLiteral("lotes/a"), QStringLiteral("lotes/c")};
        for (Raw *raw : {&x, &y}) {
            const auto [v, paths] = answered(*raw);
            QCOMPARE(paths, v < version ? before : after);
        }
        const auto [v, paths] = answered(z);
        QCOMPARE(v, version);
        QCOMPARE(paths, after);
    }

    // A read sent right behind its connection's commit (before the answer) sees that commit,
    // and a read that needs a change of the file first (a new field to filter on) gets the same
    // answer as any other.
    void aReadBehindItsOwnCommitSeesIt()
    {
        Team team;
        team.server->store().rules().add(QStringLiteral("lotes/{id}"),
                                         [](const docdb::RuleRequest &r) { return r.caller.isSignedIn(); });
        AuthBackend &accounts = team.server->authBackend();
        const AuthSession session = await(accounts.createUser(QStringLiteral("ana@obra.com"), kSenha));
        Raw raw(team.socketUrl());
        raw.hello();
        QVERIFY(Raw::code(raw.request(QStringLiteral("auth"),
                                      {{QStringLiteral("token"), await(accounts.issueIdToken(session.refreshToken)).token}}))
                    .isEmpty());
        const QCborMap byLote{{QStringLiteral("c"), QStringLiteral("lotes")},
                              {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("lote"),
                                                                          QStringLiteral("=="), 7}}}};
        for (int round = 0; round < 3; ++round) {
            const QString path = QStringLiteral("lotes/r%1").arg(round);
            const qint64 base = 10 * (round + 1);
            for (const auto &[id, op, args] :
                 std::initializer_list<std::tuple<qint64, QString, QCborMap>>{
                     {base, QStringLiteral("commit"),
                      {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), path,
                                                                   QCborMap{{QStringLiteral("lote"), 7}}}}}}},
                     {base + 1, QStringLiteral("doc.get"), {{QStringLiteral("p"), path}}},
                     {base + 2, QStringLiteral("query.count"), {{QStringLiteral("q"), byLote}}}})
                raw.send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), id},
                          {QStringLiteral("op"), op}, {QStringLiteral("a"), args}});
            QHash<qint64, QCborMap> answers;
            while (answers.size() < 3) {
                const QCborMap m = raw.next();
                QVERIFY(!m.isEmpty());
                if (m.value(QLatin1String("t")).toString() == QLatin1String("res"))
                    answers.insert(m.value(QLatin1String("id")).toInteger(), m.value(QLatin1String("r")).toMap());
            }
            QCOMPARE(answers[base + 1].value(QLatin1String("x")).toBool(), true);
            QCOMPARE(answers[base + 1].value(QLatin1String("v")).toInteger(),
                     answers[base].value(QLatin1String("v")).toInteger());
            QCOMPARE(answers[base + 2].value(QLatin1String("n")).toInteger(), round + 1);
        }
    }

    void liveQueriesOfManyCallersPushWhatEachMayRead_data()
    {
        QTest::addColumn<int>("readers");
        QTest::addColumn<bool>("onPostgres");
        QTest::newRow("on the serving thread") << 0 << false;
        QTest::newRow("beside it, on read connections") << 3 << false;
        QTest::newRow("beside it, on read connections to PostgreSQL") << 3 << true;
    }

    // Each caller's own live query hears of a commit as that caller may read it now (its rule
    // looks up the caller's level in another document), whether the queries are evaluated on the
    // serving thread or on the read connections beside it, and pushes carry the commit's version.
    void liveQueriesOfManyCallersPushWhatEachMayRead()
    {
        QFETCH(int, readers);
        QFETCH(bool, onPostgres);
        Team team({}, QStringLiteral("server"), {{QStringLiteral("server_read_connections"), readers}}, onPostgres);
        team.server->store().rules().add(QStringLiteral("lotes/{id}"), [](const docdb::RuleRequest &r) {
            if (!r.caller.isSignedIn() || !r.isRead() || !r.existing)
                return false;
            const std::optional<QVariantMap> acesso = r.lookup(QStringLiteral("acessos/") + r.caller.uid);
            return acesso && acesso->value(QStringLiteral("nivel")).toInt() >= r.existing->value(QStringLiteral("nivel")).toInt();
        });
        constexpr int Callers = 6;
        for (int i = 0; i < Callers; ++i)
            await(team.server->adminDb().doc(QStringLiteral("lotes/l%1").arg(i)).set(
                {{QStringLiteral("grupo"), QStringLiteral("g")}, {QStringLiteral("nivel"), i}}));
        AuthBackend &accounts = team.server->authBackend();
        std::vector<std::unique_ptr<Raw>> raws;
        for (int k = 0; k < Callers; ++k) {
            const AuthSession session = await(accounts.createUser(QStringLiteral("c%1@obra.com").arg(k), kSenha));
            await(team.server->adminDb().doc(QStringLiteral("acessos/") + session.user.uid).set({{QStringLiteral("nivel"), k}}));
            auto raw = std::make_unique<Raw>(team.socketUrl());
            raw->hello();
            const QString token = await(accounts.issueIdToken(session.refreshToken)).token;
            QVERIFY(Raw::code(raw->request(QStringLiteral("auth"), {{QStringLiteral("token"), token}})).isEmpty());
            // A query of its own: no two callers share an evaluation.
            const QCborMap query{{QStringLiteral("c"), QStringLiteral("lotes")},
                                 {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("grupo"),
                                                                             QStringLiteral("=="), QStringLiteral("g")}}},
                                 {QStringLiteral("o"), QCborArray{QCborArray{QStringLiteral("nivel"), false}}},
                                 {QStringLiteral("l"), 20 + k}};
            QVERIFY(raw->request(QStringLiteral("listen"), {{QStringLiteral("lid"), 1}, {QStringLiteral("q"), query}})
                        .value(QLatin1String("r"))
                        .toBool());
            QCOMPARE(raw->request(QStringLiteral("ping")).value(QLatin1String("r")).toBool(), true);
            raw->received.clear();
            raws.push_back(std::move(raw));
        }
        const auto shown = [](const QCborMap &message) {
            QStringList paths;
            const QCborValue push = message.value(QLatin1String("p")).toArray().at(0);
            // A document the client holds unchanged comes as its path alone.
            for (const QCborValue &item : QCborValue::fromCbor(remote::embeddedBytes(push[QLatin1String("docs")])).toArray())
                paths << (item.isString() ? item.toString() : item[0].toString());
            return paths;
        };

        // A new document of level 3, and the one of level 2 raised out of reach of all but one.
        docdb::WriteBatch batch = team.server->adminDb().batch();
        batch.set(team.server->adminDb().doc(QStringLiteral("lotes/n3")),
                  {{QStringLiteral("grupo"), QStringLiteral("g")}, {QStringLiteral("nivel"), 3}});
        batch.update(team.server->adminDb().doc(QStringLiteral("lotes/l2")), {{QStringLiteral("nivel"), 5}});
        await(batch.commit());
        const qint64 version = team.server->store().version();
        for (int k = 2; k < Callers; ++k) {
            Raw &raw = *raws[size_t(k)];
            QTRY_COMPARE(raw.received.size(), 1);
            const QCborMap message = raw.received.takeFirst();
            QCOMPARE(message.value(QLatin1String("p")).toArray().at(0)[QLatin1String("v")].toInteger(), version);
            // By level, then by id; l2 now stands at level 5.
            QList<std::pair<int, QString>> readable{{3, QStringLiteral("lotes/n3")}, {5, QStringLiteral("lotes/l2")}};
            for (int level : {0, 1, 3, 4, 5})
                readable.append({level, QStringLiteral("lotes/l%1").arg(level)});
            std::sort(readable.begin(), readable.end());
            QStringList expected;
            for (const auto &[level, path] : std::as_const(readable))
                if (level <= k)
                    expected << path;
            QCOMPARE(shown(message), expected);
        }
        // The others could read neither document before nor after: nothing reached them.
        for (int k = 0; k < 2; ++k) {
            Raw &raw = *raws[size_t(k)];
            raw.send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 99}, {QStringLiteral("op"), QStringLiteral("ping")}});
            QTRY_VERIFY(!raw.received.isEmpty());
            QCOMPARE(raw.received.first().value(QLatin1String("t")).toString(), QStringLiteral("res"));
        }
    }

    void aChangeSeenByManyConnectionsReachesEachInOneMessage()
    {
        Team team;
        AuthBackend &accounts = team.server->authBackend();
        const AuthSession session = await(accounts.createUser(QStringLiteral("ana@obra.com"), kSenha));
        const QString uid = session.user.uid;
        const QString token = await(accounts.issueIdToken(session.refreshToken)).token;
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")})
            await(team.server->adminDb().doc(QStringLiteral("obras/") + id).set(
                {{QStringLiteral("usuario_id"), uid}, {QStringLiteral("nome"), id}, {QStringLiteral("progresso"), 0}}));
        const QCborMap query{{QStringLiteral("c"), QStringLiteral("obras")},
                             {QStringLiteral("f"), QCborArray{QCborArray{QStringLiteral("f"), QStringLiteral("usuario_id"),
                                                                         QStringLiteral("=="), uid}}}};
        // Two connections with one listener each (the same number), one with two.
        const QList<QList<qint64>> lids{{1}, {1}, {1, 2}};
        std::vector<std::unique_ptr<Raw>> raws;
        for (const QList<qint64> &mine : lids) {
            auto raw = std::make_unique<Raw>(team.socketUrl());
            raw->hello();
            QVERIFY(Raw::code(raw->request(QStringLiteral("auth"), {{QStringLiteral("token"), token}})).isEmpty());
            for (qint64 lid : mine)
                QVERIFY(raw->request(QStringLiteral("listen"), {{QStringLiteral("lid"), lid}, {QStringLiteral("q"), query}})
                            .value(QLatin1String("r"))
                            .toBool());
            // The first results are on their way before the answer to a ping.
            QCOMPARE(raw->request(QStringLiteral("ping")).value(QLatin1String("r")).toBool(), true);
            raw->received.clear();
            raws.push_back(std::move(raw));
        }

        await(team.server->adminDb().doc(QStringLiteral("obras/b")).update({{QStringLiteral("progresso"), 40}}));

        QCborValue docs;
        for (size_t c = 0; c < raws.size(); ++c) {
            Raw &raw = *raws[c];
            QTRY_COMPARE(raw.received.size(), 1);
            const QCborMap message = raw.received.takeFirst();
            QCOMPARE(message.value(QLatin1String("t")).toString(), QStringLiteral("snaps"));
            const QCborArray pushes = message.value(QLatin1String("p")).toArray();
            QCOMPARE(pushes.size(), lids[qsizetype(c)].size());
            for (qsizetype i = 0; i < pushes.size(); ++i) {
                QCOMPARE(pushes[i][QLatin1String("lid")].toInteger(), lids[qsizetype(c)][i]);
                QCOMPARE(pushes[i][QLatin1String("n")].toInteger(), 2);
                if (docs.isUndefined())
                    docs = pushes[i][QLatin1String("docs")];
                QCOMPARE(pushes[i][QLatin1String("docs")], docs);
            }
        }
        // What changed is in it: obras/b as it is now.
        const QCborArray items = QCborValue::fromCbor(remote::embeddedBytes(docs)).toArray();
        const auto changed = std::find_if(items.begin(), items.end(), [](const QCborValue &item) {
            return item.isArray() && item[0].toString() == QLatin1String("obras/b");
        });
        QVERIFY(changed != items.end());
        QCOMPARE((*changed)[1][QLatin1String("progresso")].toInteger(), 40);
    }

    // Account e-mails go out only so many times an hour to one address and for one caller; past
    // that the answer is the same success, and nothing more reaches the inbox.
    void accountEmailsAreLimitedPerAddressAndCallerAndPerCaller()
    {
        Team team({}, QStringLiteral("server"),
                  {{QStringLiteral("account_emails_per_address_per_hour"), 2},
                   {QStringLiteral("account_emails_per_caller_per_hour"), 3}});
        AuthBackend &accounts = team.server->authBackend();
        for (const char *name : {"vitima", "c", "d"})
            await(accounts.createUser(QString::fromLatin1(name) + QStringLiteral("@obra.com"), kSenha));
        const AuthSession b = await(accounts.createUser(QStringLiteral("b@obra.com"), kSenha));
        const auto mailsTo = [&](const QString &to) {
            return await(team.server->adminDb()
                             .collection(QStringLiteral("mail"))
                             .where(QStringLiteral("to"), docdb::Op::Equal, to)
                             .get())
                .size();
        };
        const auto ask = [&](Raw &raw, const QString &to) {
            const QCborMap answer = raw.request(QStringLiteral("fn.call"),
                                                {{QStringLiteral("name"), AccountEmailFunctions::PasswordResetEmail},
                                                 {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), to}}}});
            return Raw::code(answer).isEmpty() && answer.value(QLatin1String("r"))[QLatin1String("success")].toBool();
        };
        // A caller without an account (known by its address) asks four times for the same inbox:
        // every answer a success, two e-mails.
        Raw stranger(team.socketUrl());
        stranger.hello();
        for (int i = 0; i < 4; ++i)
            QVERIFY(ask(stranger, QStringLiteral("vitima@obra.com")));
        QCOMPARE(mailsTo(QStringLiteral("vitima@obra.com")), 2);
        // Another caller (with an account) has a share of its own for that inbox: what the
        // stranger asked spends none of it. The stranger's own share is spent after one more
        // address.
        Raw other(team.socketUrl());
        other.hello();
        other.request(QStringLiteral("auth"), {{QStringLiteral("token"), await(accounts.issueIdToken(b.refreshToken)).token}});
        QVERIFY(ask(other, QStringLiteral("vitima@obra.com")));
        QVERIFY(ask(stranger, QStringLiteral("b@obra.com")));
        QVERIFY(ask(stranger, QStringLiteral("c@obra.com")));
        QVERIFY(ask(other, QStringLiteral("d@obra.com")));
        QCOMPARE(mailsTo(QStringLiteral("vitima@obra.com")), 3);
        QCOMPARE(mailsTo(QStringLiteral("b@obra.com")), 1);
        QCOMPARE(mailsTo(QStringLiteral("c@obra.com")), 0);
        QCOMPARE(mailsTo(QStringLiteral("d@obra.com")), 1);
        // An hour later the stranger may get one into it again.
        team.clock.advance(60 * 60 * 1000);
        QVERIFY(ask(stranger, QStringLiteral("vitima@obra.com")));
        QCOMPARE(mailsTo(QStringLiteral("vitima@obra.com")), 4);
    }

    // Many callers together put no more than the ceiling into one inbox within the hour; the
    // inbox's owner (its verified account signed in, or asking without an account from a network
    // it signed in from with its password) has a share of its own that they cannot spend.
    void anInboxHasACeilingThatLeavesTheOwnersOwnShare()
    {
        Team team({}, QStringLiteral("server"),
                  {{QStringLiteral("account_emails_per_address_per_hour"), 2},
                   {QStringLiteral("account_emails_per_inbox_per_hour"), 3}});
        AuthBackend &accounts = team.server->authBackend();
        const QString vitima = QStringLiteral("vitima@obra.com");
        Backend &dona = team.client(QStringLiteral("dona"));
        // Her own verification e-mail, asked before the address was verified, is one of the three.
        team.signUpVerified(dona, vitima);
        const auto mailsToVictim = [&] {
            return await(team.server->adminDb().collection(QStringLiteral("mail")).where(QStringLiteral("to"), docdb::Op::Equal, vitima).get()).size();
        };
        const QCborMap reset{{QStringLiteral("name"), AccountEmailFunctions::PasswordResetEmail},
                             {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), vitima}}}};
        // Three other accounts ask twice each: two more reach the inbox.
        for (const char *name : {"b", "c", "d"}) {
            const AuthSession s = await(accounts.createUser(QString::fromLatin1(name) + QStringLiteral("@obra.com"), kSenha));
            Raw raw(team.socketUrl());
            raw.hello();
            raw.request(QStringLiteral("auth"), {{QStringLiteral("token"), await(accounts.issueIdToken(s.refreshToken)).token}});
            for (int i = 0; i < 2; ++i)
                QVERIFY(Raw::code(raw.request(QStringLiteral("fn.call"), reset)).isEmpty());
        }
        QCOMPARE(mailsToVictim(), 3);
        // Nor does a caller without an account from a network she never signed in from.
        Raw anonimo(team.socketUrl());
        anonimo.hello();
        QVERIFY(Raw::code(anonimo.request(QStringLiteral("fn.call"), reset)).isEmpty());
        QCOMPARE(mailsToVictim(), 3);
        // She, signed in, still gets hers.
        await(dona.functionsClient().call(AccountEmailFunctions::PasswordResetEmail, QVariantMap{{QStringLiteral("email"), vitima}}));
        QCOMPARE(mailsToVictim(), 4);
        // Once she has signed in with her password from this network, a request from it without
        // an account is hers too (up to that caller's share for the inbox).
        await(team.client(QStringLiteral("outra")).auth().signInWithEmailAndPassword(vitima, kSenha));
        QVERIFY(Raw::code(anonimo.request(QStringLiteral("fn.call"), reset)).isEmpty());
        QCOMPARE(mailsToVictim(), 5);
        // An hour later the strangers' ceiling is free again.
        team.clock.advance(60 * 60 * 1000);
        Raw depois(team.socketUrl());
        depois.hello();
        const AuthSession e = await(accounts.createUser(QStringLiteral("e@obra.com"), kSenha));
        depois.request(QStringLiteral("auth"), {{QStringLiteral("token"), await(accounts.issueIdToken(e.refreshToken)).token}});
        QVERIFY(Raw::code(depois.request(QStringLiteral("fn.call"), reset)).isEmpty());
        QCOMPARE(mailsToVictim(), 6);
    }

    void keptSignInSurvivesRestartsAndTokensRenewSilently()
    {
        Team team;
        QString uid;
        {
            Backend &primeira = team.client(QStringLiteral("perfil"));
            uid = await(primeira.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com"), kSenha)).uid;
            await(primeira.db().doc(QStringLiteral("usuarios/") + uid).set({{QStringLiteral("nome"), QStringLiteral("Ana")}}));
            team.clients.clear(); // the application closes
        }
        Backend &again = team.client(QStringLiteral("perfil"));
        QVERIFY(again.auth().currentUser().has_value());
        QCOMPARE(again.auth().currentUser()->uid, uid);
        QCOMPARE(await(again.db().doc(QStringLiteral("usuarios/") + uid).get()).get(QStringLiteral("nome")).toString(),
                 QStringLiteral("Ana"));
        // Hours later the ID token has expired: the next request renews it without asking.
        team.clock.advance(3 * 60 * 60 * 1000);
        QCOMPARE(await(again.db().doc(QStringLiteral("usuarios/") + uid).get()).get(QStringLiteral("nome")).toString(),
                 QStringLiteral("Ana"));

        // A sign-in kept for another server is not restored against this one.
        Team other;
        QFile::copy(team.dir.filePath(QStringLiteral("perfil/auth_session.json")),
                    other.dir.filePath(QStringLiteral("perfil/auth_session.json")));
        QDir().mkpath(other.dir.filePath(QStringLiteral("perfil")));
        QFile::copy(team.dir.filePath(QStringLiteral("perfil/auth_session.json")),
                    other.dir.filePath(QStringLiteral("perfil/auth_session.json")));
        QVERIFY(!other.client(QStringLiteral("perfil")).auth().currentUser().has_value());

        // Signing out ends the session on the server too.
        await(again.auth().signOut());
        QTRY_VERIFY(!again.auth().currentUser().has_value());
        Backend &third = team.client(QStringLiteral("perfil"));
        QVERIFY(!third.auth().currentUser().has_value());
        QCOMPARE(failureCode(third.db().doc(QStringLiteral("usuarios/") + uid).get()), QStringLiteral("permission-denied"));
    }

    void idTokensAreKeptAndRenewedWhenTheAddressIsVerified()
    {
        Team team;
        Backend &gestor = team.client(QStringLiteral("gestor"));
        const AuthUser g = await(gestor.auth().createUserWithEmailAndPassword(QStringLiteral("gestor@obra.com"), kSenha));
        await(gestor.db().doc(QStringLiteral("obras/o1")).set(
            {{QStringLiteral("usuario_id"), g.uid}, {QStringLiteral("uid"), g.uid},
             {QStringLiteral("membros_emails"), QVariantList{QStringLiteral("membro@obra.com")}}}));
        // One token for many requests.
        const QString first = await(gestor.auth().getIdToken());
        team.clock.advance(2000);
        await(gestor.db().doc(QStringLiteral("obras/o1")).get());
        QCOMPARE(await(gestor.auth().getIdToken()), first);

        // An invited member reads the project as soon as the address is verified: the token that
        // said "not verified" is replaced at once.
        Backend &membro = team.client(QStringLiteral("membro"));
        await(membro.auth().createUserWithEmailAndPassword(QStringLiteral("membro@obra.com"), kSenha));
        QCOMPARE(failureCode(membro.db().doc(QStringLiteral("obras/o1")).get()), QStringLiteral("permission-denied"));
        await(membro.functionsClient().call(AccountEmailFunctions::VerifyEmail,
                                            QVariantMap{{QStringLiteral("email"), QStringLiteral("membro@obra.com")}}));
        QNetworkAccessManager nam;
        QCOMPARE(test::fetch(nam, QNetworkRequest(QUrl(team.linkInMailTo(QStringLiteral("membro@obra.com"))))).status, 200);
        QVERIFY(await(membro.auth().reload()).emailVerified);
        QVERIFY(await(membro.db().doc(QStringLiteral("obras/o1")).get()).exists());
    }

    void accountEmailsFilesAndFunctionsRunOnTheServer()
    {
        Team team;
        Backend &ana = team.client(QStringLiteral("ana"));
        Backend &bia = team.client(QStringLiteral("bia"));
        const AuthUser a = team.signUpVerified(ana, QStringLiteral("ana@obra.com"));
        const AuthUser b = await(bia.auth().createUserWithEmailAndPassword(QStringLiteral("bia@obra.com"), kSenha));
        QVERIFY(a.emailVerified);

        // Mail is delivered by the server, to its outbox.
        QTRY_VERIFY(!QDir(team.dir.filePath(QStringLiteral("server/outbox"))).entryList({QStringLiteral("*.eml")}).isEmpty());
        QVERIFY(!QFileInfo::exists(team.dir.filePath(QStringLiteral("ana/outbox"))));

        // The password-reset e-mail is asked for by someone signed out.
        await(bia.auth().signOut());
        await(bia.functionsClient().call(AccountEmailFunctions::PasswordResetEmail,
                                         QVariantMap{{QStringLiteral("email"), QStringLiteral("bia@obra.com")}}));
        QVERIFY(team.linkInMailTo(QStringLiteral("bia@obra.com")).contains(QStringLiteral("resetPassword")));
        // Other functions need an account.
        QCOMPARE(failureCode(bia.functionsClient().call(AccountEmailFunctions::VerifyEmail,
                                                        QVariantMap{{QStringLiteral("email"), QStringLiteral("bia@obra.com")}})),
                 QStringLiteral("unauthenticated"));
        await(bia.auth().signInWithEmailAndPassword(QStringLiteral("bia@obra.com"), kSenha));

        // Files: uploaded to the server, read back through their address; the storage rules hold.
        const QString logo = QStringLiteral("usuarios/%1/logo.png").arg(a.uid);
        const StorageMetadata stored = await(ana.files().putData(logo, "png-bytes", QStringLiteral("image/png"),
                                                                 {{QStringLiteral("origem"), QStringLiteral("teste")}}));
        QCOMPARE(stored.size, 9);
        QCOMPARE(stored.customMetadata.value(QStringLiteral("origem")).toString(), QStringLiteral("teste"));
        QCOMPARE(await(ana.files().getData(logo)), QByteArray("png-bytes"));
        const QString url = await(ana.files().downloadUrl(logo));
        QVERIFY(url.startsWith(team.server->localFiles().baseUrl().toString()));
        QCOMPARE(ana.files().refFromUrl(url).fullPath, logo);
        QCOMPARE(await(ana.files().list(QStringLiteral("usuarios/") + a.uid)).items.size(), 1);
        QCOMPARE(failureCode(bia.files().remove(logo)), QStringLiteral("permission-denied"));
        QCOMPARE(failureCode(bia.files().putData(logo, "other")), QStringLiteral("permission-denied"));
        QCOMPARE(failureCode(bia.files().metadata(logo)), QStringLiteral("permission-denied"));
        await(bia.files().putData(QStringLiteral("usuarios/%1/foto.jpg").arg(b.uid), "jpg"));
        await(ana.files().remove(logo));
        QCOMPARE(failureCode(ana.files().metadata(logo)), QStringLiteral("object-not-found"));

        // The application's sweep asks the server for a pass; the queue and the files are swept
        // there.
        int passes = 0;
        team.server->setSweep([&] { ++passes; });
        Connectivity online;
        GarbageCollectorService sweeper(ana, team.clock, online);
        await(sweeper.iniciarLimpezaSilenciosa(true));
        QCOMPARE(passes, 1);
        QVERIFY(!sweeper.emExecucao());
    }

    void badTokensAreRefusedAtEveryRequest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("forged") << QStringLiteral("forged");
        QTest::newRow("expired") << QStringLiteral("expired");
        QTest::newRow("another server's") << QStringLiteral("other");
        QTest::newRow("revoked by a password reset") << QStringLiteral("revoked");
    }

    void badTokensAreRefusedAtEveryRequest()
    {
        QFETCH(QString, kind);
        Team team;
        Backend &ana = team.client(QStringLiteral("ana"));
        const AuthUser a = await(ana.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com"), kSenha));
        await(ana.db().doc(QStringLiteral("usuarios/") + a.uid).set({{QStringLiteral("nome"), QStringLiteral("Ana")}}));
        const QString logo = QStringLiteral("usuarios/%1/logo.png").arg(a.uid);
        await(ana.files().putData(logo, "png"));
        const QString good = await(ana.auth().getIdToken());

        QString bad;
        if (kind == QLatin1String("forged")) {
            // The payload claims another user; the signature no longer matches.
            QList<QByteArray> parts = good.toLatin1().split('.');
            QJsonObject payload = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
            payload.insert(QStringLiteral("uid"), QStringLiteral("intruso"));
            payload.insert(QStringLiteral("sub"), QStringLiteral("intruso"));
            parts[1] = QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            bad = QString::fromLatin1(parts.join('.'));
        } else if (kind == QLatin1String("other")) {
            // Signed by another server's key, for the same uid.
            IdTokenSigner otherKey(team.dir.filePath(QStringLiteral("other.key")));
            const QJsonObject payload = QJsonDocument::fromJson(QByteArray::fromBase64(good.toLatin1().split('.')[1], QByteArray::Base64UrlEncoding)).object();
            bad = otherKey.sign(payload);
        } else {
            bad = good;
        }

        Raw raw(team.socketUrl());
        QCOMPARE(raw.hello().value(QLatin1String("t")).toString(), QStringLiteral("welcome"));
        if (kind == QLatin1String("expired") || kind == QLatin1String("revoked")) {
            // Accepted now; refused at the next request once it is no longer valid.
            QCOMPARE(Raw::code(raw.request(QStringLiteral("auth"), {{QStringLiteral("token"), good}})), QString());
            if (kind == QLatin1String("expired")) {
                team.clock.advance(2 * 60 * 60 * 1000);
            } else {
                const QString code = QUrlQuery(QUrl(await(team.server->authBackend().generatePasswordResetLink(QStringLiteral("ana@obra.com")))))
                                         .queryItemValue(QStringLiteral("oobCode"));
                await(team.server->authBackend().confirmPasswordReset(code, QStringLiteral("Nova#123")));
            }
        } else {
            const QString refused = Raw::code(raw.request(QStringLiteral("auth"), {{QStringLiteral("token"), bad}}));
            QCOMPARE(refused, QStringLiteral("invalid-id-token"));
        }
        const QString expected = kind == QLatin1String("expired")   ? QStringLiteral("id-token-expired")
                                 : kind == QLatin1String("revoked") ? QStringLiteral("id-token-revoked")
                                                                    : QString();
        const QString docPath = QStringLiteral("usuarios/") + a.uid;
        const QCborMap query{{QStringLiteral("c"), QStringLiteral("usuarios")}};
        const QCborArray write{QCborArray{QStringLiteral("set"), docPath, QCborMap{{QStringLiteral("nome"), QStringLiteral("Intruso")}}}};
        const std::pair<QString, QCborMap> requests[] = {
            {QStringLiteral("doc.get"), {{QStringLiteral("p"), docPath}}},
            {QStringLiteral("query.get"), {{QStringLiteral("q"), query}}},
            {QStringLiteral("query.count"), {{QStringLiteral("q"), query}}},
            {QStringLiteral("commit"), {{QStringLiteral("w"), write}}},
            {QStringLiteral("tx.get"), {{QStringLiteral("p"), docPath}}},
            {QStringLiteral("tx.commit"), {{QStringLiteral("w"), write}, {QStringLiteral("r"), QCborArray()}}},
            {QStringLiteral("listen"), {{QStringLiteral("lid"), 1}, {QStringLiteral("doc"), docPath}}},
            {QStringLiteral("fn.call"), {{QStringLiteral("name"), AccountEmailFunctions::VerifyEmail},
                                         {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), QStringLiteral("ana@obra.com")}}}}},
            {QStringLiteral("files.url"), {{QStringLiteral("p"), logo}}},
            {QStringLiteral("files.meta"), {{QStringLiteral("p"), logo}}},
            {QStringLiteral("files.list"), {{QStringLiteral("p"), QStringLiteral("usuarios/") + a.uid}}},
            {QStringLiteral("files.delete"), {{QStringLiteral("p"), logo}}},
            {QStringLiteral("sweep"), {}},
            {QStringLiteral("auth.user"), {{QStringLiteral("refreshToken"), QStringLiteral("x")}}},
            {QStringLiteral("auth.profile"), {{QStringLiteral("refreshToken"), QStringLiteral("x")}, {QStringLiteral("displayName"), QStringLiteral("y")}}},
            {QStringLiteral("auth.password"), {{QStringLiteral("refreshToken"), QStringLiteral("x")}, {QStringLiteral("password"), QStringLiteral("Outra#1")}}},
            {QStringLiteral("auth.delete"), {{QStringLiteral("refreshToken"), QStringLiteral("x")}}},
            {QStringLiteral("auth.signOut"), {{QStringLiteral("refreshToken"), QStringLiteral("x")}, {QStringLiteral("idToken"), bad}}},
        };
        for (const auto &[op, args] : requests) {
            const QCborMap answer = raw.request(op, args);
            QString code = Raw::code(answer);
            if (op == QLatin1String("listen") && code.isEmpty()) {
                // Taken, then refused in a push of its own.
                const QCborMap push = raw.next();
                QCOMPARE(push.value(QLatin1String("t")).toString(), QStringLiteral("snaps"));
                const QCborValue refusal = push.value(QLatin1String("p")).toArray().at(0);
                QCOMPARE(refusal[QLatin1String("lid")].toInteger(), 1);
                code = refusal[QLatin1String("e")][QLatin1String("code")].toString();
            }
            // The first request after the token went bad names why; nothing runs in its name after.
            const QStringList refusals{QStringLiteral("unauthenticated"), QStringLiteral("permission-denied"), expected,
                                       QStringLiteral("invalid-id-token")};
            QVERIFY2(!code.isEmpty() && refusals.contains(code), qPrintable(op + QStringLiteral(": ") + code));
            if (op == QLatin1String("doc.get") && !expected.isEmpty())
                QCOMPARE(code, expected);
        }
        // Nothing changed.
        QCOMPARE(await(team.server->adminDb().doc(QStringLiteral("usuarios/") + a.uid).get()).get(QStringLiteral("nome")).toString(),
                 QStringLiteral("Ana"));
        QCOMPARE(await(team.server->localFiles().getData(logo)), QByteArray("png"));

        // The server's HTTP endpoints refuse the token too.
        QNetworkAccessManager nam;
        QUrl upload = team.server->server().baseUrl();
        upload.setPath(QStringLiteral("/v0/b/%1/o").arg(team.server->localFiles().bucket()));
        upload.setQuery(QStringLiteral("name=") + QString::fromLatin1(QUrl::toPercentEncoding(logo)));
        QNetworkRequest post(upload);
        post.setRawHeader("Authorization", "Bearer " + bad.toUtf8());
        post.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
        QCOMPARE(test::fetch(nam, post, "POST", "x").status, 401);
        team.server->functions().addHttps(QStringLiteral("eco"), [](Identity, HttpsFunctionRequest) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::json({});
        });
        QUrl https = team.server->server().baseUrl();
        https.setPath(QStringLiteral("/functions/eco"));
        QNetworkRequest call(https);
        call.setRawHeader("Authorization", "Bearer " + bad.toUtf8());
        QCOMPARE(test::fetch(nam, call).status, 401);
    }

    void aClientOfAnotherProtocolVersionGetsAClearError()
    {
        Team team;
        Raw raw(team.socketUrl());
        const QCborMap answer = raw.hello(remote::ProtocolVersion + 1);
        QCOMPARE(answer.value(QLatin1String("t")).toString(), QStringLiteral("error"));
        QCOMPARE(answer.value(QLatin1String("e"))[QLatin1String("code")].toString(), remote::ProtocolVersionError);
        QVERIFY(answer.value(QLatin1String("e"))[QLatin1String("message")].toString().contains(QStringLiteral("Atualize")));
        QTRY_VERIFY(raw.closed);
        // A request before hello is refused the same way.
        Raw early(team.socketUrl());
        early.send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 1}, {QStringLiteral("op"), QStringLiteral("ping")}});
        QCOMPARE(early.next().value(QLatin1String("t")).toString(), QStringLiteral("error"));

        // And the application, against a server that answers with another version.
        LocalServer fake;
        QVERIFY(fake.start(QStringLiteral("127.0.0.1"), 0));
        fake.webSocketRoute(QLatin1String(remote::SocketPath), [](WebSocketPeer *peer, const HttpRequest &) {
            QObject::connect(peer, &WebSocketPeer::messageReceived, peer, [peer](const QByteArray &) {
                peer->send(remote::encode({{QStringLiteral("t"), QStringLiteral("welcome")}, {QStringLiteral("v"), remote::ProtocolVersion + 1}}));
            });
        });
        Connectivity net;
        QUrl url(QStringLiteral("ws://127.0.0.1"));
        url.setPort(fake.port());
        remote::RemoteConnection connection(url, team.clock, net);
        try {
            await(connection.open());
            QFAIL("a server of another version was accepted");
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), remote::ProtocolVersionError);
            QVERIFY2(e.message().contains(QString::number(remote::ProtocolVersion + 1)), qPrintable(e.message()));
        }
    }

    // A stopping server starts nothing that reaches it after its stop began: the connection is
    // closed with the hint to move and the request left unanswered, and the application sends
    // such a request again to the next address, where it is answered as if nothing happened.
    void requestsAStoppingServerDidNotStartGoToTheNextOne()
    {
        Team first;
        Team second(HttpTls{}, QStringLiteral("second"));
        Raw raw(first.socketUrl());
        QCOMPARE(raw.hello().value(QLatin1String("t")).toString(), QStringLiteral("welcome"));
        Connectivity net;
        remote::RemoteConnection app(first.socketUrl(), first.clock, net);
        app.setOtherUrls({second.socketUrl()});
        await(app.open());
        // Both sent as the stop begins: the server reads them on this thread, at its next turn.
        raw.send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 1}, {QStringLiteral("op"), QStringLiteral("ping")}});
        auto asking = app.request(QStringLiteral("ping"), {}, remote::RemoteConnection::Caller::Anyone);
        first.server->teamServer()->drain();
        QCOMPARE(await(std::move(asking)), QCborValue(true));
        QCOMPARE(app.serverUrl(), second.socketUrl());
        QTRY_VERIFY(raw.closed);
        QCOMPARE(int(raw.socket.closeCode()), remote::ServerStoppingCloseCode);
        QVERIFY(raw.received.isEmpty());
    }

    // A commit message the server reads straight from its bytes, and ones it leaves to the
    // generic reading (malformed, or unusual), each answered as the generic reading answers it.
    void commitMessagesGetTheGenericAnswer_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");

        auto commit = [](const QCborMap &args) {
            return remote::encode({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), 41},
                                   {QStringLiteral("op"), QStringLiteral("commit")}, {QStringLiteral("a"), args}});
        };
        QCborArray write{QStringLiteral("set"), QStringLiteral("obras/o1"), QCborMap{{QStringLiteral("nome"), QStringLiteral("Obra")}}};
        QCborArray writes;
        writes.append(write);
        const QCborMap plain{{QStringLiteral("w"), writes}};
        QTest::newRow("well-formed") << commit(plain) << QStringLiteral("res") << QStringLiteral("permission-denied")
                                     << QStringLiteral("Missing or insufficient permissions.");
        QTest::newRow("bad batch number")
            << commit({{QStringLiteral("w"), writes}, {QStringLiteral("c"), QStringLiteral("copia")}, {QStringLiteral("m"), 0}})
            << QStringLiteral("res") << QStringLiteral("invalid-argument") << QStringLiteral("Malformed batch number");
        QTest::newRow("batch number alone") << commit({{QStringLiteral("w"), writes}, {QStringLiteral("m"), 3}}) << QStringLiteral("res")
                                            << QStringLiteral("invalid-argument") << QStringLiteral("\"c\" must be text");
        QCborArray undefinedWrite{QStringLiteral("set"), QStringLiteral("obras/o1"), QCborMap{{QStringLiteral("nome"), QCborValue()}}};
        QCborArray undefinedWrites;
        undefinedWrites.append(undefinedWrite);
        QTest::newRow("undefined value") << commit({{QStringLiteral("w"), undefinedWrites}}) << QStringLiteral("res")
                                         << QStringLiteral("invalid-argument")
                                         << QStringLiteral("A value of an unknown type came over the network");
        QTest::newRow("writes as text") << commit({{QStringLiteral("w"), QStringLiteral("set")}}) << QStringLiteral("res")
                                        << QStringLiteral("invalid-argument") << QStringLiteral("Malformed writes");
        QTest::newRow("bytes after the map") << commit(plain) + '\0' << QStringLiteral("res")
                                             << QStringLiteral("permission-denied") << QStringLiteral("Missing or insufficient permissions.");
        QTest::newRow("cut short") << commit(plain).chopped(2) << QStringLiteral("error") << QStringLiteral("invalid-argument")
                                   << QStringLiteral("A mensagem não é um mapa CBOR.");
    }

    void commitMessagesGetTheGenericAnswer()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, type);
        QFETCH(QString, code);
        QFETCH(QString, text);
        Team team;
        Raw raw(team.socketUrl());
        QCOMPARE(raw.hello().value(QLatin1String("t")).toString(), QStringLiteral("welcome"));
        raw.send(message);
        const QCborMap answer = raw.next();
        QCOMPARE(answer.value(QLatin1String("t")).toString(), type);
        if (type == QLatin1String("res"))
            QCOMPARE(answer.value(QLatin1String("id")).toInteger(), 41);
        QCOMPARE(answer.value(QLatin1String("e"))[QLatin1String("code")].toString(), code);
        QCOMPARE(answer.value(QLatin1String("e"))[QLatin1String("message")].toString(), text);
    }

    void tlsEndToEnd()
    {
        const QString fixtures = QStringLiteral(VINDRAL_TEST_FIXTURES) + QStringLiteral("/tls/");
        Team team(HttpTls{fixtures + QStringLiteral("server.pem"), fixtures + QStringLiteral("server.key")});
        QCOMPARE(team.socketUrl().scheme(), QStringLiteral("wss"));
        Backend &ana = team.client(QStringLiteral("ana"),
                                   {{QStringLiteral("server_ca_certificates"), fixtures + QStringLiteral("server.pem")}});
        const AuthUser a = await(ana.auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com"), kSenha));
        const QString logo = QStringLiteral("usuarios/%1/logo.png").arg(a.uid);
        await(ana.files().putData(logo, "png"));
        const QString url = await(ana.files().downloadUrl(logo));
        QVERIFY2(url.startsWith(QStringLiteral("https://")), qPrintable(url));
        QCOMPARE(await(ana.files().getData(logo)), QByteArray("png"));
        // Plain WebSocket to a TLS server gets nowhere.
        QWebSocket plain;
        bool connected = false, ended = false;
        QObject::connect(&plain, &QWebSocket::connected, [&] { connected = true; });
        QObject::connect(&plain, &QWebSocket::disconnected, [&] { ended = true; });
        plain.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(team.server->server().port()).arg(QLatin1String(remote::SocketPath))));
        QTRY_VERIFY(ended);
        QVERIFY(!connected);
    }

    void serverKilledInTheMiddleOfABatchLeavesNoPartialBatch()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("server"));
        auto startServer = [&](QProcess &p, quint16 port, bool kill) -> int {
            p.start(self(), {QStringLiteral("--child-server"), data, QString::number(port),
                             kill ? QStringLiteral("kill") : QStringLiteral("live")});
            // Until it says its port, or ends: its start takes what the machine (or the build)
            // gives it.
            if (!p.waitForStarted() || !QTest::qWaitFor([&p] { return p.canReadLine() || p.state() == QProcess::NotRunning; }, 120000))
                return 0;
            const QByteArray line = p.readLine().trimmed();
            return line.startsWith("port ") ? line.mid(5).toInt() : 0;
        };
        QProcess child;
        const int port = startServer(child, 0, true);
        QVERIFY2(port > 0, child.readAllStandardError().constData());

        VirtualClock clock;
        Connectivity net;
        Backend::RemoteOptions o;
        o.dataDir = dir.filePath(QStringLiteral("cliente"));
        o.serverUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port));
        auto client = std::make_unique<Backend>(std::move(o), clock, net);
        await(client->auth().createUserWithEmailAndPassword(QStringLiteral("ana@obra.com"), kSenha));
        await(client->db().doc(QStringLiteral("lotes/antes")).set({{QStringLiteral("ok"), true}}));
        docdb::WriteBatch batch = client->db().batch();
        for (int i = 0; i < 400; ++i)
            batch.set(client->db().doc(QStringLiteral("lotes/b%1").arg(i)), {{QStringLiteral("i"), i}});
        // The server dies before it answers: the batch stays here, whole, for later.
        await(batch.commit());
        QCOMPARE(client->sync()->pendingWrites(), 1);
        QVERIFY(await(client->db().doc(QStringLiteral("lotes/b399")).get(docdb::Source::Cache)).exists());
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The server's file holds the earlier write and none of the batch.
        {
            Connectivity serverNet;
            VirtualClock serverClock;
            docdb::DocumentStore store(QDir(data).filePath(QStringLiteral("vindral.db")), serverClock, serverNet);
            QVERIFY(await(store.admin().doc(QStringLiteral("lotes/antes")).get()).exists());
            QCOMPARE(await(store.admin().collection(QStringLiteral("lotes")).count()), qint64(1));
        }

        // Back on its port, the server gets the batch once the client tries again.
        QProcess again;
        QVERIFY2(startServer(again, quint16(port), false) == port, again.readAllStandardError().constData());
        clock.advance(docdb::SyncEngine::MaxRetryDelayMs);
        QVERIFY(await(client->sync()->waitForPendingWrites(20000)));
        QCOMPARE(await(client->db().collection(QStringLiteral("lotes")).count()), qint64(401));
        again.kill();
        again.waitForFinished(10000);
    }

    void insecureListeningNeedsTheFlag()
    {
        QTemporaryDir dir;
        QProcess refused;
        refused.start(QStringLiteral(VINDRAL_SERVER),
                      {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("a")), QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")});
        QVERIFY(refused.waitForFinished(20000));
        QCOMPARE(refused.exitCode(), 2);
        QVERIFY(refused.readAllStandardError().contains("--insecure"));

        QProcess allowed;
        allowed.setProcessChannelMode(QProcess::MergedChannels);
        allowed.start(QStringLiteral(VINDRAL_SERVER), {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("b")),
                                                       QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0"),
                                                       QStringLiteral("--insecure")});
        QByteArray out;
        QVERIFY(QTest::qWaitFor([&] {
            out += allowed.readAll();
            return out.contains("Servidor da equipe");
        }, 20000));
        QVERIFY2(out.contains("ATENÇÃO: --insecure"), out.constData());
        allowed.terminate();
        QVERIFY(allowed.waitForFinished(10000));

        // Loopback needs no flag; a malformed address is a clear error.
        QProcess local;
        local.setProcessChannelMode(QProcess::MergedChannels);
        local.start(QStringLiteral(VINDRAL_SERVER), {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("c")),
                                                     QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        out.clear();
        QVERIFY(QTest::qWaitFor([&] {
            out += local.readAll();
            return out.contains("Servidor da equipe");
        }, 20000));
        QVERIFY(!out.contains("--insecure"));
        local.terminate();
        QVERIFY(local.waitForFinished(10000));
        QProcess bad;
        bad.start(QStringLiteral(VINDRAL_SERVER), {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("d")),
                                                   QStringLiteral("--listen"), QStringLiteral("nowhere")});
        QVERIFY(bad.waitForFinished(20000));
        QCOMPARE(bad.exitCode(), 2);
    }

    // The program carries the TLS part: with a certificate configured it comes up serving it.
    void serverProgramServesTls()
    {
        QTemporaryDir dir;
        const QString fixtures = QStringLiteral(VINDRAL_TEST_FIXTURES) + QStringLiteral("/tls/");
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("d"))));
        QFile settings(dir.filePath(QStringLiteral("d/settings.json")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject{{QStringLiteral("server_tls_certificate"), fixtures + QStringLiteral("server.pem")},
                                                 {QStringLiteral("server_tls_private_key"), fixtures + QStringLiteral("server.key")}})
                           .toJson());
        settings.close();
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral(VINDRAL_SERVER), {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("d")),
                                                      QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        QByteArray out;
        QVERIFY2(QTest::qWaitFor([&] {
            out += server.readAll();
            return out.contains("Servidor da equipe") || server.state() == QProcess::NotRunning;
        }, 20000), out.constData());
        QVERIFY2(out.contains("(TLS)") && out.contains("wss://"), out.constData());
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--child-server") == 0)
        return childServer(QString::fromLocal8Bit(argv[2]), quint16(QByteArray(argv[3]).toUInt()), qstrcmp(argv[4], "kill") == 0);
    enableServerTls();
    TestTeamServer tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_team_server.moc"
