// The backend's loopback HTTP server and the deployment settings.

#include "backend/LocalServer.h"
#include "backend/Settings.h"
#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"
#include "support/TestSupport.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <csignal>
#include <sys/resource.h>

using namespace vindral;

namespace {
struct Reply
{
    int status = 0;
    QByteArray body;
};

Reply fetch(QNetworkAccessManager &nam, const QNetworkRequest &request, const QByteArray &verb = "GET",
            const QByteArray &body = {})
{
    QNetworkReply *reply = nam.sendCustomRequest(request, verb, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(5000);
    Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return r;
}
// A client that writes exactly what it is given and reads whatever comes back.
struct RawClient
{
    QTcpSocket socket;
    QByteArray received;

    explicit RawClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        (void)QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void send(const QByteArray &bytes) { socket.write(bytes); }
    // Waits for `count` complete answers; their status codes.
    QList<int> answers(int count = 1)
    {
        QList<int> statuses;
        (void)QTest::qWaitFor([&] {
            statuses.clear();
            qsizetype at = 0;
            while (true) {
                const qsizetype end = received.indexOf("\r\n\r\n", at);
                if (end < 0)
                    break;
                const QByteArray head = received.mid(at, end - at).toLower();
                const qsizetype cl = head.indexOf("content-length:");
                const qsizetype length = cl < 0 ? 0 : head.mid(cl + 15, head.indexOf("\r\n", cl) - cl - 15).trimmed().toLongLong();
                if (received.size() < end + 4 + length)
                    break;
                statuses << head.mid(9, 3).toInt();
                at = end + 4 + length;
            }
            return statuses.size() >= count;
        }, 5000);
        return statuses;
    }
    bool closedByServer()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }
};

QByteArray postHead(const QByteArray &path, qint64 length, const QByteArray &extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(length) + "\r\n" + extra
           + "\r\n";
}

} // namespace

class TestBackendServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routesByMethodAndLongestPrefix()
    {
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        QVERIFY(server.port() > 0);
        server.route("GET", QStringLiteral("/v0"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::bytes("short:" + r.path.toUtf8(), "text/plain");
        });
        server.route("GET", QStringLiteral("/v0/b"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::json(QJsonObject{{QStringLiteral("token"), r.bearerToken()},
                                                     {QStringLiteral("q"), r.query.queryItemValue(QStringLiteral("q"))}});
        });
        server.route("POST", QStringLiteral("/echo"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::bytes(r.body, "application/octet-stream", 201);
        });

        QNetworkAccessManager nam;
        const QUrl base = server.baseUrl();
        QNetworkRequest a(base.resolved(QUrl(QStringLiteral("/v0/x%20y"))));
        Reply ra = fetch(nam, a);
        QCOMPARE(ra.status, 200);
        QCOMPARE(ra.body, QByteArray("short:/v0/x y"));

        QNetworkRequest b(base.resolved(QUrl(QStringLiteral("/v0/b/o?q=1"))));
        b.setRawHeader("Authorization", "Bearer abc.def");
        Reply rb = fetch(nam, b);
        const QJsonObject o = QJsonDocument::fromJson(rb.body).object();
        QCOMPARE(o.value(QStringLiteral("token")).toString(), QStringLiteral("abc.def"));
        QCOMPARE(o.value(QStringLiteral("q")).toString(), QStringLiteral("1"));

        QNetworkRequest c(base.resolved(QUrl(QStringLiteral("/echo"))));
        c.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        Reply rc = fetch(nam, c, "POST", QByteArray("\x00\x01payload", 9));
        QCOMPARE(rc.status, 201);
        QCOMPARE(rc.body, QByteArray("\x00\x01payload", 9));

        QCOMPARE(fetch(nam, QNetworkRequest(base.resolved(QUrl(QStringLiteral("/v0x"))))).status, 404);
        QCOMPARE(fetch(nam, QNetworkRequest(base.resolved(QUrl(QStringLiteral("/echo"))))).status, 404); // GET
    }

    void webSocketsCarryMessagesBothWaysWithinTheirLimits()
    {
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        QList<QByteArray> received;
        int gone = 0;
        LocalServer::WebSocketOptions options;
        options.maxMessageBytes = 1024;
        server.webSocketRoute(QStringLiteral("/ws"), [&](WebSocketPeer *peer, const HttpRequest &) {
            QObject::connect(peer, &WebSocketPeer::messageReceived, peer, [&, peer](const QByteArray &m) {
                received << m;
                peer->send("eco:" + m);
            });
            QObject::connect(peer, &WebSocketPeer::disconnected, [&] { ++gone; });
        }, options);
        server.route("GET", QStringLiteral("/"), [](HttpRequest) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::bytes("http", "text/plain");
        });

        QWebSocket client;
        QList<QByteArray> answers;
        QObject::connect(&client, &QWebSocket::binaryMessageReceived, [&](const QByteArray &m) { answers << m; });
        client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.port())));
        QTRY_COMPARE(client.state(), QAbstractSocket::ConnectedState);
        client.sendBinaryMessage(QByteArray("\x00um", 3));
        client.sendBinaryMessage("dois");
        QTRY_COMPARE(answers, (QList<QByteArray>{QByteArray("eco:\x00um", 7), "eco:dois"}));
        QCOMPARE(server.openConnections(), 1);
        // Plain requests still go to the HTTP routes, and an upgrade of another path is not taken.
        QNetworkAccessManager nam;
        QCOMPARE(fetch(nam, QNetworkRequest(server.baseUrl().resolved(QUrl(QStringLiteral("/"))))).body, QByteArray("http"));
        QWebSocket stranger;
        stranger.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/outro").arg(server.port())));
        QTRY_COMPARE(stranger.state(), QAbstractSocket::UnconnectedState);
        // A message above the limit ends the connection.
        client.sendBinaryMessage(QByteArray(2048, 'x'));
        QTRY_COMPARE(gone, 1);
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(received.size(), 2);
    }

    void bodiesAreJudgedByTheirHeadFirst()
    {
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        QStringList seen; // what the handler got: "<body bytes in memory>/<bytes in the file>"
        LocalServer::RouteOptions options;
        options.maxBodyBytes = 1024 * 1024;
        options.bodyToFile = true;
        options.admit = [](HttpRequest head) -> QCoro::Task<std::optional<HttpResponse>> {
            if (head.bearerToken() != QLatin1String("ok"))
                co_return HttpResponse::error(401, QStringLiteral("no token"));
            co_return std::nullopt;
        };
        server.route("POST", QStringLiteral("/up"), [&seen](HttpRequest r) -> QCoro::Task<HttpResponse> {
            seen << QStringLiteral("%1/%2").arg(r.body.size()).arg(QFileInfo(r.bodyFile).size());
            co_return HttpResponse::json({}, 201);
        }, options);
        const QByteArray gib = QByteArray::number(1024LL * 1024 * 1024);

        // A gigabyte announced without a token: refused before a byte of it is sent.
        RawClient anonymous(server.port());
        anonymous.send(postHead("/up", 1024LL * 1024 * 1024));
        QCOMPARE(anonymous.answers(), QList<int>{401});
        QVERIFY(anonymous.closedByServer());

        // With the token, but more than the route takes: refused before the body too.
        RawClient big(server.port());
        big.send(postHead("/up", 1024LL * 1024 * 1024, "Authorization: Bearer ok\r\n"));
        QCOMPARE(big.answers(), QList<int>{413});
        QVERIFY(big.closedByServer());

        // Within the cap the body arrives in pieces and reaches the handler as a file.
        RawClient fine(server.port());
        const QByteArray body(300 * 1024, 'b');
        fine.send(postHead("/up", body.size(), "Authorization: Bearer ok\r\n"));
        for (qsizetype at = 0; at < body.size(); at += 64 * 1024) {
            fine.send(body.mid(at, 64 * 1024));
            // Each piece leaves before the next is written, so the server reads them apart.
            QVERIFY(QTest::qWaitFor([&] { return fine.socket.bytesToWrite() == 0; }, 5000));
        }
        QCOMPARE(fine.answers(), QList<int>{201});
        QCOMPARE(seen, QStringList{QStringLiteral("0/307200")});

        // A chunked body that outgrows the cap is cut off.
        RawClient chunked(server.port());
        chunked.send("POST /up HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer ok\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray chunk(512 * 1024, 'c');
        for (int i = 0; i < 3 && chunked.socket.state() == QAbstractSocket::ConnectedState; ++i)
            chunked.send(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        QCOMPARE(chunked.answers(), QList<int>{413});
        QCOMPARE(seen.size(), 1);
    }

    void idleConnectionsAreClosed()
    {
        LocalServer server;
        HttpLimits limits;
        limits.idleTimeoutMs = 200;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        server.route("GET", QStringLiteral("/"), [](HttpRequest) -> QCoro::Task<HttpResponse> { co_return HttpResponse::json({}); });
        RawClient silent(server.port());
        RawClient halfHead(server.port());
        halfHead.send("GET / HTTP/1.1\r\nHost: 127");
        RawClient afterAnswer(server.port());
        afterAnswer.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(afterAnswer.answers(), QList<int>{200});
        QVERIFY(silent.closedByServer());
        QVERIFY(halfHead.closedByServer());
        QVERIFY(afterAnswer.closedByServer());
        QTRY_COMPARE(server.openConnections(), 0);
    }

    void connectionCloseIsHonoured()
    {
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        server.route("GET", QStringLiteral("/ok"), [](HttpRequest) -> QCoro::Task<HttpResponse> { co_return HttpResponse::json({}); });
        // Kept alive: two requests, two answers, the connection stays.
        RawClient kept(server.port());
        kept.send("GET /ok HTTP/1.1\r\nHost: x\r\n\r\nGET /nada HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(kept.answers(2), (QList<int>{200, 404}));
        QVERIFY(!QTest::qWaitFor([&] { return kept.socket.state() != QAbstractSocket::ConnectedState; }, 100));
        // Asked to close: the answer, then the end.
        RawClient closing(server.port());
        closing.send("GET /ok HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        QCOMPARE(closing.answers(), QList<int>{200});
        QVERIFY(closing.received.toLower().contains("connection: close"));
        QVERIFY(closing.closedByServer());
    }

    void connectionsAreBounded()
    {
        LocalServer server;
        HttpLimits limits;
        limits.maxConnections = 2;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        server.route("GET", QStringLiteral("/"), [](HttpRequest) -> QCoro::Task<HttpResponse> { co_return HttpResponse::json({}); });
        auto first = std::make_unique<RawClient>(server.port());
        RawClient second(server.port());
        QTRY_COMPARE(server.openConnections(), 2);
        RawClient third(server.port());
        QCOMPARE(third.answers(), QList<int>{503});
        QVERIFY(third.closedByServer());
        // A place freed is a place taken.
        first.reset();
        QTRY_COMPARE(server.openConnections(), 1);
        RawClient fourth(server.port());
        fourth.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(fourth.answers(), QList<int>{200});
    }

    // A certificate given to a program that does not carry the TLS part: the server does not
    // start, and nothing answers in plain HTTP on the port in its place.
    void tlsInAProgramWithoutItRefusesToStart()
    {
        const QString fixtures = QStringLiteral(VINDRAL_TEST_FIXTURES) + QStringLiteral("/tls/");
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();

        LocalServer server;
        server.setTls(HttpTls{fixtures + QStringLiteral("server.pem"), fixtures + QStringLiteral("server.key")});
        QVERIFY(server.isTls());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("não inclui TLS")));
        QVERIFY(!server.start(QStringLiteral("127.0.0.1"), port));
        QVERIFY2(server.startError().contains(QStringLiteral("não inclui TLS"))
                     && server.startError().contains(fixtures + QStringLiteral("server.pem")),
                 qPrintable(server.startError()));
        QCOMPARE(server.port(), quint16(0));

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!client.waitForConnected(5000));
        QCOMPARE(client.error(), QAbstractSocket::ConnectionRefusedError);
    }

    void settingsFileAndEnvironment()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        QProcessEnvironment env;
        env.insert(QStringLiteral("VINDRAL_SUPER_ADMIN_EMAIL"), QStringLiteral("  Admin@Example.COM "));
        env.insert(QStringLiteral("VINDRAL_BACKEND_PORT"), QStringLiteral("5555"));
        const Settings s = Settings::load(file, env);
        QVERIFY(QFile::exists(file)); // defaults written for the operator to edit
        QCOMPARE(s.backendPort(), 5555);
        QCOMPARE(s.superAdminEmail(), QStringLiteral("admin@example.com"));
        QCOMPARE(s.recentLoginMaxAgeSeconds(), 300);
        QVERIFY(!s.smtpConfigured());
        QVERIFY(!s.webAddress().isEmpty());

        const Settings again = Settings::load(file);
        QCOMPARE(again.backendPort(), Settings::defaults().value(QStringLiteral("backend_port")).toInt());
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    void badSettingsAreAClearErrorAndStayAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("environment"); // NAME=value
        QTest::addColumn<QString>("named");       // what the message names
        QTest::newRow("trailing comma") << QByteArray("{\"backend_port\": 47615,}") << "" << "JSON";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "" << "objeto";
        QTest::newRow("port is text") << QByteArray(R"({"backend_port": "abc"})") << "" << "backend_port";
        QTest::newRow("port too large") << QByteArray(R"({"backend_port": 70000})") << "" << "backend_port";
        QTest::newRow("port with a fraction") << QByteArray(R"({"backend_port": 4761.5})") << "" << "backend_port";
        QTest::newRow("port from the environment") << QByteArray("{}") << "VINDRAL_BACKEND_PORT=-1" << "backend_port";
        QTest::newRow("host on every interface") << QByteArray(R"({"backend_host": "0.0.0.0"})") << "" << "backend_host";
        QTest::newRow("host on the network") << QByteArray(R"({"backend_host": "192.168.0.10"})") << "" << "backend_host";
        QTest::newRow("host by name") << QByteArray(R"({"backend_host": "example.com"})") << "" << "backend_host";
        QTest::newRow("no idle time") << QByteArray(R"({"http_idle_timeout_seconds": 0})") << "" << "http_idle_timeout_seconds";
        QTest::newRow("no uploads") << QByteArray(R"({"upload_max_bytes": 0})") << "" << "upload_max_bytes";
        QTest::newRow("unknown mail security") << QByteArray(R"({"smtp_security": "ssl3"})") << "" << "smtp_security";
        QTest::newRow("bucket with blanks") << QByteArray(R"({"storage_bucket": "Meu Bucket"})") << "" << "storage_bucket";
        QTest::newRow("team server over plain web") << QByteArray("{\"server_url\": \"https://obras.example.com\"}") << "" << "server_url";
        QTest::newRow("team server with a path") << QByteArray("{\"server_url\": \"wss://obras.example.com/app\"}") << "" << "server_url";
        QTest::newRow("team server without host") << QByteArray("{}") << "VINDRAL_SERVER_URL=wss://" << "server_url";
        QTest::newRow("public address of another scheme") << QByteArray("{\"server_public_url\": \"ftp://x.com\"}") << "" << "server_public_url";
    }

    void badSettingsAreAClearErrorAndStayAsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, environment);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QProcessEnvironment env;
        if (!environment.isEmpty())
            env.insert(environment.section(QLatin1Char('='), 0, 0), environment.section(QLatin1Char('='), 1));
        try {
            Settings::load(file, env);
            QFAIL("loaded");
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
            QVERIFY2(e.message().contains(named) && e.message().contains(file), qPrintable(e.message()));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    void loopbackHostsAreAccepted_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("IPv4") << "127.0.0.1";
        QTest::newRow("other IPv4 loopback") << "127.0.0.2";
        QTest::newRow("IPv6") << "::1";
        QTest::newRow("name") << "localhost";
    }

    void loopbackHostsAreAccepted()
    {
        QFETCH(QString, host);
        QCOMPARE(Settings::fromMap({{QStringLiteral("backend_host"), host}}).backendHost(), host);
    }

    void fullDiskLeavesNoHalfWrittenSettings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        // Files may not grow past 16 bytes: the defaults cannot be written.
        struct rlimit before;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        small.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Settings s = Settings::load(file, QProcessEnvironment());
        // Replacing a file that is there leaves it whole.
        const QString kept = dir.filePath(QStringLiteral("kept.json"));
        QString error;
        QVERIFY(privatefiles::writeAtomically(kept, "{}", &error));
        QVERIFY(!privatefiles::writeAtomically(kept, QByteArray(4096, ' '), &error));
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        // The defaults serve this run; no truncated file is left to break the next one.
        QCOMPARE(s.backendPort(), Settings::defaults().value(QStringLiteral("backend_port")).toInt());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.json")});
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{}"));
        Settings::load(file, QProcessEnvironment());
        QVERIFY(QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestBackendServer)
#include "tst_backend_server.moc"
