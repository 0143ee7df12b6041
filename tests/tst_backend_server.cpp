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
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QWebSocket>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace vindral;

namespace {
// A status of 0 means that no HTTP status was received, for example when the connection was
// refused or the wait ran out.
struct Reply
{
    int status = 0;
    QByteArray body;
};

// Makes a request look synchronous: the spy's wait runs an event loop for up to 5 seconds, so a
// server living in the same thread can answer meanwhile. A timeout is not reported apart; it
// appears as a status that does not match.
Reply fetch(QNetworkAccessManager &nam, const QNetworkRequest &request, const QByteArray &verb = "GET",
            const QByteArray &body = {})
{
    QNetworkReply *reply = nam.sendCustomRequest(request, verb, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    // If the reply were already finished, the spy would have missed the signal and the wait would
    // last its full 5 seconds.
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
    // Grows for the life of the client and is not trimmed after an answer; the parsing below and
    // several tests count positions from its first byte.
    QByteArray received;

    // Waits up to 5 seconds for the connection but does not report a failure; the test notices it
    // when the expected answer does not come.
    explicit RawClient(quint16 port, const QString &from = {})
    {
        // The lambda keeps this, so the object must stay where it was built. Tests that hold
        // several clients in a vector therefore store them through unique_ptr.
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        // Another loopback address stands for another client machine.
        if (!from.isEmpty())
            socket.bind(QHostAddress(from));
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        (void)QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // Hands the bytes to the socket's buffer; they leave while an event loop runs, as in answers()
    // or closedByServer().
    void send(const QByteArray &bytes) { socket.write(bytes); }
    // Waits for `count` complete answers; their status codes.
    QList<int> answers(int count = 1)
    {
        QList<int> statuses;
        (void)QTest::qWaitFor([&] {
            // Each poll parses received again from its start, so the result covers the whole
            // connection, not what came since the last call. It can hold more than count statuses,
            // or fewer after the 5 seconds, which is why tests compare the whole list.
            statuses.clear();
            qsizetype at = 0;
            while (true) {
                const qsizetype end = received.indexOf("\r\n\r\n", at);
                if (end < 0)
                    break;
                // Lower-cased so that the header is found however the server writes its name.
                const QByteArray head = received.mid(at, end - at).toLower();
                const qsizetype cl = head.indexOf("content-length:");
                // 15 is the length of "content-length:". The value runs to the next line end; for
                // the last header there is none inside head, the computed length turns negative
                // and mid() takes the rest. Without the header the body counts as empty.
                const qsizetype length = cl < 0 ? 0 : head.mid(cl + 15, head.indexOf("\r\n", cl) - cl - 15).trimmed().toLongLong();
                // An answer counts once its body is complete: the 4 skips the blank line's bytes,
                // and a body still arriving leaves the answer for a later poll.
                if (received.size() < end + 4 + length)
                    break;
                // "HTTP/1.1 " takes 9 characters, so the three digits of the status start at index
                // 9.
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

// The announced length is independent of what is sent later, so a test can promise a gigabyte and
// send none of it. Lines in extra must bring their own line end, since the closing blank line is
// appended directly.
QByteArray postHead(const QByteArray &path, qint64 length, const QByteArray &extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(length) + "\r\n" + extra
           + "\r\n";
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name, which runs once
// per row. ioThreads is a plain helper outside the slots, so Qt Test does not run it as a test.
class TestBackendServer : public QObject
{
    Q_OBJECT

    // One I/O thread, and several (each connection on one of them).
    static void ioThreads()
    {
        // The column name is what the tests read back with QFETCH(int, threads); the two must stay
        // the same.
        QTest::addColumn<int>("threads");
        QTest::newRow("one I/O thread") << 1;
        QTest::newRow("four I/O threads") << 4;
    }

private Q_SLOTS:
    void routesByMethodAndLongestPrefix()
    {
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        QVERIFY(server.port() > 0);
        server.route("GET", QStringLiteral("/v0"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::bytes("short:" + r.path.toUtf8(), "text/plain");
        });
        // A request for /v0/b/o lies under both GET prefixes and has to reach this longer one,
        // while /v0/x y falls back to /v0.
        server.route("GET", QStringLiteral("/v0/b"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::json(QJsonObject{{QStringLiteral("token"), r.bearerToken()},
                                                     {QStringLiteral("q"), r.query.queryItemValue(QStringLiteral("q"))}});
        });
        server.route("POST", QStringLiteral("/echo"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse::bytes(r.body, "application/octet-stream", 201);
        });

        QNetworkAccessManager nam;
        const QUrl base = server.baseUrl();
        // The handler echoes the path it was given, so the answer shows that %20 reaches it
        // decoded, as a space.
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
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end. Two control bytes and seven letters make 9.
        Reply rc = fetch(nam, c, "POST", QByteArray("\x00\x01payload", 9));
        QCOMPARE(rc.status, 201);
        QCOMPARE(rc.body, QByteArray("\x00\x01payload", 9));

        // Prefixes match by whole path segments: "/v0x" begins with the text "/v0" but is not
        // below it.
        QCOMPARE(fetch(nam, QNetworkRequest(base.resolved(QUrl(QStringLiteral("/v0x"))))).status, 404);
        // The path exists for POST alone; a request with another method is answered as an unknown
        // path, with 404 and not 405.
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
            // peer is also the context object, so the connection goes away with it and the lambda
            // cannot run on a destroyed peer.
            QObject::connect(peer, &WebSocketPeer::messageReceived, peer, [&, peer](const QByteArray &m) {
                received << m;
                peer->send("eco:" + m);
            });
            QObject::connect(peer, &WebSocketPeer::disconnected, [&] { ++gone; });
        }, options);
        // As a prefix this route covers /outro too. The upgrade tried there below must still fail:
        // an HTTP route does not make a path open to WebSockets.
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
        // "eco:" and the three bytes of the first message make 7, so the zero byte has survived
        // both directions. The list also fixes the order of the answers.
        QTRY_COMPARE(answers, (QList<QByteArray>{QByteArray("eco:\x00um", 7), "eco:dois"}));
        // Checked before the plain request below, because an HTTP connection that is kept alive
        // would be counted as well.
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
        // Still two: the 2048-byte message exceeded the 1024 allowed and was not handed to the
        // handler before the connection ended.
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
        // Runs on the head, before the body is taken in. A response returned here refuses the
        // request; nullopt lets it go on to the size check and the body.
        options.admit = [](HttpRequest head) -> QCoro::Task<std::optional<HttpResponse>> {
            if (head.bearerToken() != QLatin1String("ok"))
                co_return HttpResponse::error(401, QStringLiteral("no token"));
            co_return std::nullopt;
        };
        server.route("POST", QStringLiteral("/up"), [&seen](HttpRequest r) -> QCoro::Task<HttpResponse> {
            // With bodyToFile the body is left out of memory: r.body is empty and the bytes are
            // counted in the file. The refused requests must add nothing to this list.
            seen << QStringLiteral("%1/%2").arg(r.body.size()).arg(QFileInfo(r.bodyFile).size());
            co_return HttpResponse::json({}, 201);
        }, options);
        const QByteArray gib = QByteArray::number(1024LL * 1024 * 1024);

        // A gigabyte announced without a token: refused before a byte of it is sent.
        RawClient anonymous(server.port());
        // Just the head is sent, so an answer can come only if the server decides without waiting
        // for the body.
        anonymous.send(postHead("/up", 1024LL * 1024 * 1024));
        QCOMPARE(anonymous.answers(), QList<int>{401});
        QVERIFY(anonymous.closedByServer());

        // With the token, but more than the route takes: refused before the body too.
        RawClient big(server.port());
        // The same announced size gave 401 without the token and gives 413 with it, so access is
        // judged before size and a stranger learns nothing about the cap.
        big.send(postHead("/up", 1024LL * 1024 * 1024, "Authorization: Bearer ok\r\n"));
        QCOMPARE(big.answers(), QList<int>{413});
        QVERIFY(big.closedByServer());

        // Within the cap the body arrives in pieces and reaches the handler as a file.
        RawClient fine(server.port());
        // 300 * 1024 is 307200 bytes, the number expected in seen. The loop sends four pieces of
        // 65536 and a last one of 45056.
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
        // There is no Content-Length to judge beforehand, so the cap can be applied only while the
        // chunks arrive.
        chunked.send("POST /up HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer ok\r\nTransfer-Encoding: chunked\r\n\r\n");
        // Three chunks of 524288 bytes make 1.5 MiB against a cap of 1 MiB. The closing empty
        // chunk is not sent, so the 413 cannot depend on the body having ended.
        const QByteArray chunk(512 * 1024, 'c');
        for (int i = 0; i < 3 && chunked.socket.state() == QAbstractSocket::ConnectedState; ++i)
            chunked.send(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        QCOMPARE(chunked.answers(), QList<int>{413});
        // Still the one entry of the accepted upload: the body that was cut off did not reach the
        // handler.
        QCOMPARE(seen.size(), 1);
    }

    void idleConnectionsAreClosed()
    {
        LocalServer server;
        HttpLimits limits;
        // The three clients below are idle in different ways: one sends nothing, one stops in the
        // middle of a head, and one has had its answer and asks nothing more.
        limits.idleTimeoutMs = 200;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        server.route("GET", QStringLiteral("/"), [](HttpRequest) -> QCoro::Task<HttpResponse> { co_return HttpResponse::json({}); });
        RawClient silent(server.port());
        RawClient halfHead(server.port());
        halfHead.send("GET / HTTP/1.1\r\nHost: 127");
        RawClient afterAnswer(server.port());
        afterAnswer.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        // Read before waiting for the others to close: this client must have got its answer before
        // its own idle time starts to matter.
        QCOMPARE(afterAnswer.answers(), QList<int>{200});
        QVERIFY(silent.closedByServer());
        QVERIFY(halfHead.closedByServer());
        QVERIFY(afterAnswer.closedByServer());
        // Polled, because the client may see the end of its connection a moment before the server
        // has lowered its count.
        QTRY_COMPARE(server.openConnections(), 0);
    }

    void connectionCloseIsHonoured()
    {
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        server.route("GET", QStringLiteral("/ok"), [](HttpRequest) -> QCoro::Task<HttpResponse> { co_return HttpResponse::json({}); });
        // Kept alive: two requests, two answers, the connection stays.
        RawClient kept(server.port());
        // Both requests go out in one write. The answers have to come in the order of the
        // requests, and a 404 must not end the connection.
        kept.send("GET /ok HTTP/1.1\r\nHost: x\r\n\r\nGET /nada HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(kept.answers(2), (QList<int>{200, 404}));
        // A negative wait: it passes when the state has not changed for the full 100 ms.
        QVERIFY(!QTest::qWaitFor([&] { return kept.socket.state() != QAbstractSocket::ConnectedState; }, 100));
        // Asked to close: the answer, then the end.
        RawClient closing(server.port());
        closing.send("GET /ok HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        QCOMPARE(closing.answers(), QList<int>{200});
        // The server must also announce the close in its answer, so that a client knows not to
        // reuse the connection.
        QVERIFY(closing.received.toLower().contains("connection: close"));
        QVERIFY(closing.closedByServer());
    }

    // The bounds over the connections hold with the connections spread over several I/O threads.
    void connectionsAreBounded_data() { ioThreads(); }
    void connectionsAreBounded()
    {
        QFETCH(int, threads);
        LocalServer server;
        HttpLimits limits;
        limits.ioThreads = threads;
        limits.maxConnections = 2;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        server.route("GET", QStringLiteral("/"), [](HttpRequest) -> QCoro::Task<HttpResponse> { co_return HttpResponse::json({}); });
        // Held by pointer so that it can be destroyed in the middle of the test, which closes its
        // socket and frees its place.
        auto first = std::make_unique<RawClient>(server.port());
        RawClient second(server.port());
        // A client can be connected before the server has taken the connection in. Without this
        // wait the third client might be counted before the second.
        QTRY_COMPARE(server.openConnections(), 2);
        RawClient third(server.port());
        // The third client has sent nothing, so the refusal comes on connecting and not in answer
        // to a request.
        QCOMPARE(third.answers(), QList<int>{503});
        QVERIFY(third.closedByServer());
        // A place freed is a place taken.
        first.reset();
        // The server must have noticed the closed socket first; a client connecting earlier could
        // still meet the bound of 2.
        QTRY_COMPARE(server.openConnections(), 1);
        RawClient fourth(server.port());
        fourth.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(fourth.answers(), QList<int>{200});
    }

    // Sockets that never finish a request, and WebSockets that never sign in, are bounded per
    // address: one address at its bound is refused, others are served, and a kept-alive
    // connection idle between requests gives its place to a new one of its address.
    void unauthenticatedConnectionsAreBoundedPerAddress_data() { ioThreads(); }
    void unauthenticatedConnectionsAreBoundedPerAddress()
    {
        QFETCH(int, threads);
        LocalServer server;
        HttpLimits limits;
        limits.ioThreads = threads;
        limits.maxUnauthenticatedPerAddress = 3;
        // A minute is far longer than the test takes, so the silent sockets are not closed by the
        // head time and hold their places until the test frees one.
        limits.headTimeoutMs = 60000;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        server.route("GET", QStringLiteral("/"), [](HttpRequest r) -> QCoro::Task<HttpResponse> {
            // Answers with the address the server saw, which lets the test confirm that the other
            // client really counts under 127.0.0.1.
            co_return HttpResponse::bytes(r.peerAddress.toUtf8(), "text/plain");
        });
        std::vector<std::unique_ptr<RawClient>> silent;
        for (int i = 0; i < 3; ++i)
            silent.push_back(std::make_unique<RawClient>(server.port(), QStringLiteral("127.0.0.2")));
        QTRY_COMPARE(server.openConnections(), 3);
        RawClient refused(server.port(), QStringLiteral("127.0.0.2"));
        QCOMPARE(refused.answers(), QList<int>{503});
        RawClient other(server.port());
        other.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(other.answers(), QList<int>{200});
        QVERIFY(other.received.endsWith("127.0.0.1"));
        // A slow head of that address finishing frees its place.
        silent[0]->send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        QCOMPARE(silent[0]->answers(), QList<int>{200});
        // The place is free once the connection is gone, so the next client is created after this
        // check.
        QVERIFY(silent[0]->closedByServer());
        RawClient next(server.port(), QStringLiteral("127.0.0.2"));
        next.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(next.answers(), QList<int>{200});

        // 127.0.0.3: three kept-alive connections, each after one answer; a fourth takes the
        // place of one of them.
        std::vector<std::unique_ptr<RawClient>> kept;
        for (int i = 0; i < 3; ++i) {
            kept.push_back(std::make_unique<RawClient>(server.port(), QStringLiteral("127.0.0.3")));
            kept.back()->send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
            // Each answer is awaited before the next client connects, so when the fourth arrives
            // the three are idle between requests. Unlike the silent sockets above, which led to a
            // 503, such connections give way.
            QCOMPARE(kept.back()->answers(), QList<int>{200});
        }
        RawClient fourth(server.port(), QStringLiteral("127.0.0.3"));
        fourth.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(fourth.answers(), QList<int>{200});
        // Which of the three has to leave is not fixed here, so the check accepts whichever one
        // was closed.
        QTRY_VERIFY(std::any_of(kept.begin(), kept.end(),
                                [](const auto &c) { return c->socket.state() == QAbstractSocket::UnconnectedState; }));
    }

    // A head sent a byte at a time does not hold its connection past the head's time, however
    // often a byte comes.
    void slowHeadsAreClosedInTime()
    {
        LocalServer server;
        HttpLimits limits;
        limits.headTimeoutMs = 300;
        // Set far above the head time, so that a close within this test can come from the head
        // time alone.
        limits.idleTimeoutMs = 60000;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        RawClient slow(server.port());
        const QByteArray head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
        int sent = 0;
        // qWaitFor calls the predicate again and again with a short pause between, so each round
        // sends one more byte. The steady trickle would keep renewing an idle timer, but must not
        // extend the 300 ms given to the head.
        QVERIFY(QTest::qWaitFor([&] {
            if (sent < head.size() && slow.socket.state() == QAbstractSocket::ConnectedState)
                slow.send(head.mid(sent++, 1));
            return slow.socket.state() == QAbstractSocket::UnconnectedState;
        }, 5000));
        // The connection ended before the head was complete. Had the pace been quick enough to
        // finish it, the test would have shown nothing about slow heads.
        QVERIFY(sent < head.size());
    }

    // Until its peer is authenticated a WebSocket must do so in time, sends only small messages,
    // and they are read one at a time; afterwards it sends up to the route's bound.
    void webSocketsBeforeAuthenticationAreSmallAndShortLived()
    {
        LocalServer server;
        HttpLimits limits;
        limits.unauthenticatedMessageBytes = 1024;
        // Two checks lean on this number: the idle client must be closed after it, and the
        // signed-in one must still be connected after a further 800 ms, twice as long.
        limits.authTimeoutMs = 400;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        QList<QByteArray> received;
        LocalServer::WebSocketOptions options;
        options.maxMessageBytes = 64 * 1024;
        server.webSocketRoute(QStringLiteral("/ws"), [&](WebSocketPeer *peer, const HttpRequest &) {
            QObject::connect(peer, &WebSocketPeer::messageReceived, peer, [&, peer](const QByteArray &m) {
                // Eight bytes are enough to tell the messages apart, and the 32 KiB one can then
                // be compared as "yyyyyyyy".
                received << m.left(8);
                if (m == "entrar")
                    peer->markAuthenticated();
                peer->send("ok");
            });
        }, options);
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.port()));

        QWebSocket big;
        big.open(url);
        QTRY_COMPARE(big.state(), QAbstractSocket::ConnectedState);
        // 2048 bytes lie above the 1024 allowed before authentication and well below the route's
        // 65536, so it is the smaller bound that closes the connection.
        big.sendBinaryMessage(QByteArray(2048, 'x'));
        QTRY_COMPARE(big.state(), QAbstractSocket::UnconnectedState);

        QWebSocket idle;
        idle.open(url);
        QTRY_COMPARE(idle.state(), QAbstractSocket::ConnectedState);
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, 5000);
        // The close code distinguishes a connection ended for not authenticating from one that
        // merely broke off.
        QCOMPARE(idle.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);

        QWebSocket member;
        int answers = 0;
        QObject::connect(&member, &QWebSocket::binaryMessageReceived, [&] { ++answers; });
        member.open(url);
        QTRY_COMPARE(member.state(), QAbstractSocket::ConnectedState);
        member.sendBinaryMessage("um");
        member.sendBinaryMessage("entrar");
        // Sent without waiting for the answer to "entrar". At 32768 bytes it passes only if the
        // server handles that message, and with it markAuthenticated(), before judging the size of
        // this one; this is why they are read one at a time.
        member.sendBinaryMessage(QByteArray(32 * 1024, 'y'));
        QTRY_COMPARE(answers, 3);
        // The exact list also shows that the oversized message of the first client was not
        // delivered.
        QCOMPARE(received, (QList<QByteArray>{"um", "entrar", "yyyyyyyy"}));
        // Signed in, it stays past the time to authenticate.
        QVERIFY(!QTest::qWaitFor([&] { return member.state() != QAbstractSocket::ConnectedState; }, 800));
        // Bytes are counted while a message is held and must be given back after it is handled; a
        // remainder would slowly use up the memory bound for the whole server.
        QTRY_COMPARE(server.heldMessageBytes(), 0);
    }

    // What every connection's incoming messages hold together is bounded: the connection whose
    // message would go past it is closed; the others go on.
    void messageMemoryIsBoundedForTheWholeServer_data() { ioThreads(); }
    void messageMemoryIsBoundedForTheWholeServer()
    {
        QFETCH(int, threads);
        LocalServer server;
        HttpLimits limits;
        limits.ioThreads = threads;
        // One message of 2 MiB exceeds this by itself, while one of 512 KiB fits, provided that
        // nothing of the first stays counted.
        limits.messageMemoryBytes = 1024 * 1024;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        int received = 0;
        server.webSocketRoute(QStringLiteral("/ws"), [&](WebSocketPeer *peer, const HttpRequest &) {
            QObject::connect(peer, &WebSocketPeer::messageReceived, peer, [&](const QByteArray &) { ++received; });
        });
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.port()));
        QWebSocket small, huge;
        small.open(url);
        huge.open(url);
        QTRY_VERIFY(small.state() == QAbstractSocket::ConnectedState && huge.state() == QAbstractSocket::ConnectedState);
        huge.sendBinaryMessage(QByteArray(2 * 1024 * 1024, 'z'));
        // Awaited before the small message is sent, so that the second part tests a server that
        // has already turned a message away.
        QTRY_COMPARE(huge.state(), QAbstractSocket::UnconnectedState);
        small.sendBinaryMessage(QByteArray(512 * 1024, 's'));
        // One delivery in total: the small message arrived and the huge one did not.
        QTRY_COMPARE(received, 1);
        // The count has to return to zero on both ways out, a message delivered and a connection
        // closed with its message unfinished.
        QTRY_COMPARE(server.heldMessageBytes(), 0);
    }

    // Messages sent to many connections at once, spread over several I/O threads: each
    // connection gets its own in the order they were sent, and a close sent after them comes
    // after the last.
    void messagesKeepTheirOrderOnEachConnection()
    {
        LocalServer server;
        HttpLimits limits;
        limits.ioThreads = 4;
        server.setLimits(limits);
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        constexpr int Clients = 12;
        // Numbers 0, 50, 100, 150, 200 and 250 get 256 KiB of dots and the other 294 get 16, so
        // small messages wait behind large ones and could overtake them if the order were not
        // kept.
        constexpr int Messages = 300;
        QList<WebSocketPeer *> peers;
        // Collects the peers in the order they arrive, which need not be the order of the clients.
        // It does not matter, since every peer is sent the same messages.
        server.webSocketRoute(QStringLiteral("/ws"), [&](WebSocketPeer *peer, const HttpRequest &) { peers << peer; });
        std::vector<std::unique_ptr<QWebSocket>> clients;
        std::vector<QList<QByteArray>> received(Clients);
        // 0 stands for a client that has not been closed yet; the lambda below replaces it with
        // the real code.
        std::vector<int> closeCodes(Clients, 0);
        for (int c = 0; c < Clients; ++c) {
            clients.push_back(std::make_unique<QWebSocket>());
            QWebSocket *client = clients.back().get();
            // c is captured by value because the loop variable is gone by the time messages
            // arrive; it ties the lambda to its own slot in received.
            QObject::connect(client, &QWebSocket::binaryMessageReceived, [&received, c](const QByteArray &m) { received[size_t(c)] << m; });
            QObject::connect(client, &QWebSocket::disconnected, [&closeCodes, client, c] { closeCodes[size_t(c)] = int(client->closeCode()); });
            client->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.port())));
        }
        // A client may consider itself connected before the route's handler has run. Sending
        // starts when all 12 peers are in the list, or some would miss messages.
        QTRY_COMPARE(peers.size(), Clients);
        // Larger messages now and then, which a socket takes in more than one write.
        for (int m = 0; m < Messages; ++m)
            for (WebSocketPeer *peer : std::as_const(peers))
                peer->send(QByteArray::number(m) + QByteArray(m % 50 == 0 ? 256 * 1024 : 16, '.'));
        // The close is asked for right after the last send, without waiting for anything to be
        // written, so data still queued has to go out ahead of it.
        for (WebSocketPeer *peer : std::as_const(peers))
            peer->close(4001);
        for (int c = 0; c < Clients; ++c) {
            QTRY_COMPARE_WITH_TIMEOUT(closeCodes[size_t(c)], 4001, 20000);
            // Counted after the close code has arrived: if the close had overtaken queued
            // messages, the number would fall short of 300.
            QCOMPARE(received[size_t(c)].size(), Messages);
            // The dot after the number matters: without it, message 12 would also pass as message
            // 1.
            for (int m = 0; m < Messages; ++m)
                QVERIFY2(received[size_t(c)][m].startsWith(QByteArray::number(m) + '.'), qPrintable(QStringLiteral("client %1, message %2").arg(c).arg(m)));
        }
    }

    // A file is answered from disk: whole, by its head alone, or a byte range of it.
    void filesAreServedWholeByHeadOrByRange_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Left empty where no such header is expected, and then not checked. The content length is
        // checked in every row, also where no body follows.
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<qint64>("contentLength");
        QTest::newRow("whole") << QByteArray("GET") << QByteArray() << 200 << QByteArray("0123456789") << QByteArray() << qint64(10);
        // The head alone still announces the 10 bytes of the file, although none of them are sent.
        QTest::newRow("head") << QByteArray("HEAD") << QByteArray() << 200 << QByteArray() << QByteArray() << qint64(10);
        // Both ends of a range are included: 2-4 is three bytes, "234".
        QTest::newRow("range") << QByteArray("GET") << QByteArray("Range: bytes=2-4\r\n") << 206 << QByteArray("234")
                               << QByteArray("bytes 2-4/10") << qint64(3);
        QTest::newRow("open range") << QByteArray("GET") << QByteArray("Range: bytes=7-\r\n") << 206 << QByteArray("789")
                                    << QByteArray("bytes 7-9/10") << qint64(3);
        // A number after the dash alone counts from the end: the last 2 of 10 bytes are positions
        // 8 and 9.
        QTest::newRow("suffix") << QByteArray("GET") << QByteArray("Range: bytes=-2\r\n") << 206 << QByteArray("89")
                                << QByteArray("bytes 8-9/10") << qint64(2);
        // The last position is 9, so a start of 10 has nothing to give; the answer names the
        // file's size in place of a range.
        QTest::newRow("past the end") << QByteArray("GET") << QByteArray("Range: bytes=10-\r\n") << 416 << QByteArray()
                                      << QByteArray("bytes */10") << qint64(0);
        // A request for several ranges is answered as if it had asked for none, with the whole
        // file and status 200.
        QTest::newRow("several ranges: whole") << QByteArray("GET") << QByteArray("Range: bytes=0-1,4-5\r\n") << 200
                                               << QByteArray("0123456789") << QByteArray() << qint64(10);
        // The handler labels the file "v1". A client holding a part of "v0" must get the whole
        // file, since joining pieces of two versions would corrupt its copy.
        QTest::newRow("another version: whole") << QByteArray("GET") << QByteArray("Range: bytes=2-4\r\nIf-Range: \"v0\"\r\n")
                                                << 200 << QByteArray("0123456789") << QByteArray() << qint64(10);
        QTest::newRow("same version") << QByteArray("GET") << QByteArray("Range: bytes=2-4\r\nIf-Range: \"v1\"\r\n") << 206
                                      << QByteArray("234") << QByteArray("bytes 2-4/10") << qint64(3);
    }

    void filesAreServedWholeByHeadOrByRange()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentRange);
        QFETCH(qint64, contentLength);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
        f.close();
        LocalServer server;
        QVERIFY(server.start(QStringLiteral("127.0.0.1"), 0));
        // Registered for GET, and yet the HEAD row expects 200 from it: the server answers HEAD
        // through the GET route and leaves the body out.
        server.route("GET", QStringLiteral("/f"), [path](HttpRequest) -> QCoro::Task<HttpResponse> {
            HttpResponse r = HttpResponse::fromFile(HttpFileBody::open(path), "application/octet-stream");
            // Added by the handler after the response is built, so the server has to compare
            // If-Range with the headers of the finished response.
            r.headers.append({QByteArray("ETag"), QByteArray("\"v1\"")});
            co_return r;
        });
        RawClient client(server.port());
        // A second request on the same connection shows the first one's answer ended where it said.
        client.send(method + " /f HTTP/1.1\r\nHost: x\r\n" + headers + "\r\nGET /nada HTTP/1.1\r\nHost: x\r\n\r\n");
        // RawClient::answers() is no use here: for HEAD it would take the announced 10 bytes from
        // the answer that follows. Once the 404 is there, the first answer is complete.
        QTRY_VERIFY(client.received.contains("HTTP/1.1 404"));
        QCOMPARE(client.received.mid(9, 3).toInt(), status);
        const qsizetype end = client.received.indexOf("\r\n\r\n");
        const QByteArray head = client.received.left(end).toLower();
        QVERIFY2(head.contains("content-length: " + QByteArray::number(contentLength)), head.constData());
        if (!contentRange.isEmpty())
            QVERIFY2(head.contains("content-range: " + contentRange), head.constData());
        QCOMPARE(client.received.mid(end + 4, body.size()), body);
        // The next answer must begin right behind the expected body. For "range" that is 3 bytes
        // after the blank line, for HEAD directly after it; one byte too many or too few shifts
        // it.
        QVERIFY(client.received.mid(end + 4 + body.size()).startsWith("HTTP/1.1 404"));
    }

    // A certificate given to a program that does not carry the TLS part: the server does not
    // start, and nothing answers in plain HTTP on the port in its place.
    void tlsInAProgramWithoutItRefusesToStart()
    {
        const QString fixtures = QStringLiteral(VINDRAL_TEST_FIXTURES) + QStringLiteral("/tls/");
        // Lets the system pick a free port and gives it up again, so the test knows a port on
        // which nothing should be listening.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();

        LocalServer server;
        server.setTls(HttpTls{fixtures + QStringLiteral("server.pem"), fixtures + QStringLiteral("server.key")});
        // Tells that TLS was asked for, not that it works: it is true here although the start
        // below fails.
        QVERIFY(server.isTls());
        // Has to come before the start that logs the warning. Qt Test also fails the test if the
        // announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("não inclui TLS")));
        QVERIFY(!server.start(QStringLiteral("127.0.0.1"), port));
        QVERIFY2(server.startError().contains(QStringLiteral("não inclui TLS"))
                     && server.startError().contains(fixtures + QStringLiteral("server.pem")),
                 qPrintable(server.startError()));
        // A refused start leaves no port behind, so a caller cannot mistake the requested number
        // for one in use.
        QCOMPARE(server.port(), quint16(0));

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        // Probes the port from outside: a refused connection shows that there is no listener at
        // all, not merely one that stays silent.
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
        // The file does not exist yet, so this call both creates it with the defaults and applies
        // the two variables on top.
        const Settings s = Settings::load(file, env);
        QVERIFY(QFile::exists(file)); // defaults written for the operator to edit
        QCOMPARE(s.backendPort(), 5555);
        QCOMPARE(s.superAdminEmail(), QStringLiteral("admin@example.com"));
        QCOMPARE(s.recentLoginMaxAgeSeconds(), 300);
        QVERIFY(!s.smtpConfigured());
        QVERIFY(!s.webAddress().isEmpty());

        const Settings again = Settings::load(file);
        // If the first load had saved 5555 from the environment, it would come back here.
        // Variables change the settings of a run, not the file.
        QCOMPARE(again.backendPort(), Settings::defaults().value(QStringLiteral("backend_port")).toInt());
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    // A file written with the defaults of the time the connection bound was 64 gets today's
    // default; a value chosen by hand stands.
    void oldConnectionDefaultGivesWayToTodays_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("connections");
        // 64 without http_unauthenticated_per_address marks a file from the time of the old
        // default, so it is read as 10000. In the next row the newer key is present, so the same
        // 64 counts as chosen and stays.
        QTest::newRow("old defaults") << QByteArray(R"({"backend_port": 47615, "http_max_connections": 64})") << 10000;
        QTest::newRow("64 among the newer keys") << QByteArray(R"({"http_max_connections": 64, "http_unauthenticated_per_address": 32})") << 64;
        QTest::newRow("another value") << QByteArray(R"({"http_max_connections": 200})") << 200;
    }

    void oldConnectionDefaultGivesWayToTodays()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, connections);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QCOMPARE(Settings::load(file, QProcessEnvironment()).httpMaxConnections(), connections);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The newer default applies to the loaded value alone; the file keeps its bytes.
        QCOMPARE(f.readAll(), content);
    }

    void badSettingsAreAClearErrorAndStayAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("environment"); // NAME=value
        QTest::addColumn<QString>("named");       // what the message names
        // Each row breaks one thing, and the last column is a piece of text that the message must
        // contain: the key at fault or, where the file as a whole is wrong, a word for what was
        // expected.
        QTest::newRow("trailing comma") << QByteArray("{\"backend_port\": 47615,}") << "" << "JSON";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "" << "objeto";
        QTest::newRow("port is text") << QByteArray(R"({"backend_port": "abc"})") << "" << "backend_port";
        // Ports end at 65535. The next row must not be rounded to a whole number either.
        QTest::newRow("port too large") << QByteArray(R"({"backend_port": 70000})") << "" << "backend_port";
        QTest::newRow("port with a fraction") << QByteArray(R"({"backend_port": 4761.5})") << "" << "backend_port";
        // The file is a valid empty object and the fault lies in the variable; the message still
        // names the setting by its key.
        QTest::newRow("port from the environment") << QByteArray("{}") << "VINDRAL_BACKEND_PORT=-1" << "backend_port";
        // Addresses other than loopback are refused for this key, whether they mean every
        // interface, one on the network or a host by name.
        QTest::newRow("host on every interface") << QByteArray(R"({"backend_host": "0.0.0.0"})") << "" << "backend_host";
        QTest::newRow("host on the network") << QByteArray(R"({"backend_host": "192.168.0.10"})") << "" << "backend_host";
        QTest::newRow("host by name") << QByteArray(R"({"backend_host": "example.com"})") << "" << "backend_host";
        QTest::newRow("no idle time") << QByteArray(R"({"http_idle_timeout_seconds": 0})") << "" << "http_idle_timeout_seconds";
        QTest::newRow("no uploads") << QByteArray(R"({"upload_max_bytes": 0})") << "" << "upload_max_bytes";
        QTest::newRow("unknown mail security") << QByteArray(R"({"smtp_security": "ssl3"})") << "" << "smtp_security";
        QTest::newRow("bucket with blanks") << QByteArray(R"({"storage_bucket": "Meu Bucket"})") << "" << "storage_bucket";
        QTest::newRow("bucket starting with a dot") << QByteArray(R"({"storage_bucket": ".fotos"})") << "" << "storage_bucket";
        QTest::newRow("bucket without a name") << QByteArray(R"({"storage_bucket": ""})") << "" << "storage_bucket";
        QTest::newRow("team server over plain web") << QByteArray("{\"server_url\": \"https://obras.example.com\"}") << "" << "server_url";
        QTest::newRow("team server with a path") << QByteArray("{\"server_url\": \"wss://obras.example.com/app\"}") << "" << "server_url";
        // The scheme is right but no host follows it.
        QTest::newRow("team server without host") << QByteArray("{}") << "VINDRAL_SERVER_URL=wss://" << "server_url";
        QTest::newRow("public address of another scheme") << QByteArray("{\"server_public_url\": \"ftp://x.com\"}") << "" << "server_public_url";
        QTest::newRow("bank site with a path") << QByteArray("{\"bank_web_host\": \"https://banco.example/downloads\"}") << "" << "bank_web_host";
        QTest::newRow("balancers as a list") << QByteArray(R"({"server_trusted_proxies": ["10.0.0.5"]})") << "" << "server_trusted_proxies";
        QTest::newRow("mail host as a number") << QByteArray(R"({"smtp_host": 25})") << "" << "smtp_host";
        // null is not taken as "not set", nor is true taken as 1 in the next row: a value of
        // another kind is an error, not something to convert.
        QTest::newRow("administrator as null") << QByteArray(R"({"super_admin_email": null})") << "" << "super_admin_email";
        QTest::newRow("port as true") << QByteArray(R"({"smtp_port": true})") << "" << "smtp_port";
        QTest::newRow("read connections as a word") << QByteArray(R"({"server_read_connections": "muitas"})") << "" << "server_read_connections";
    }

    // No setting is read quietly as empty or as its default: a value of the wrong kind for any
    // key the application reads stops the start, naming that key.
    void everySettingRefusesAValueOfTheWrongKind_data()
    {
        QTest::addColumn<QString>("key");
        // Taken from defaults(), so a setting added there is covered without touching this test.
        // Three further keys are named by hand.
        QStringList keys = Settings::defaults().keys();
        keys << QStringLiteral("server_read_connections") << QStringLiteral("server_files_dir")
             << QStringLiteral("server_signing_key_secret");
        for (const QString &key : keys)
            QTest::newRow(qPrintable(key)) << key;
    }

    void everySettingRefusesAValueOfTheWrongKind()
    {
        QFETCH(QString, key);
        try {
            // A list is the wrong kind for every one of these keys, so a single value serves all
            // rows. Reaching the next line means that it was accepted.
            Settings::fromMap({{key, QJsonArray{QStringLiteral("10.0.0.5")}}});
            QFAIL("a list was taken");
        } catch (const BackendError &e) {
            // Searched with its quotes, so that a longer key containing this one does not count as
            // a match.
            QVERIFY2(e.message().contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(e.message()));
        }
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
        // Splits NAME=value at the first equals sign; the second section takes everything after
        // it, so a value may contain further ones.
        if (!environment.isEmpty())
            env.insert(environment.section(QLatin1Char('='), 0, 0), environment.section(QLatin1Char('='), 1));
        try {
            Settings::load(file, env);
            QFAIL("loaded");
        } catch (const BackendError &e) {
            QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
            // The message has to name the file as well, even when the bad value came from a
            // variable, so the operator knows which installation is meant.
            QVERIFY2(e.message().contains(named) && e.message().contains(file), qPrintable(e.message()));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        // After a refusal the file is as it was: no defaults are written over the operator's text,
        // which can then be corrected.
        QCOMPARE(f.readAll(), content);
    }

    // The per-address bounds count an IPv6 client by its /64: one host is not endless addresses.
    void clientsCountByTheirNetwork_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("network");
        QTest::newRow("IPv4") << "203.0.113.7" << "203.0.113.7";
        // The first four groups are kept and the rest dropped: 2001:db8:1:2:3:4:5:6 counts as
        // 2001:db8:1:2::/64, the same as the next row, while 2001:db8:1:3::1 counts apart.
        QTest::newRow("IPv6") << "2001:db8:1:2:3:4:5:6" << "2001:db8:1:2::/64";
        QTest::newRow("IPv6, another host of the /64") << "2001:db8:1:2:ffff::9" << "2001:db8:1:2::/64";
        QTest::newRow("IPv6, the next /64") << "2001:db8:1:3::1" << "2001:db8:1:3::/64";
        QTest::newRow("IPv6 loopback") << "::1" << "::/64";
        // Reduced to the IPv4 address before counting. Treated as IPv6, the mapped addresses would
        // all share ::/64 and one client could use up the places of the others.
        QTest::newRow("IPv4 mapped into IPv6") << "::ffff:198.51.100.4" << "198.51.100.4";
        // Text that is not an address comes back unchanged and so forms a group of its own.
        QTest::newRow("not an address") << "x" << "x";
    }

    void clientsCountByTheirNetwork()
    {
        QFETCH(QString, address);
        QFETCH(QString, network);
        QCOMPARE(clientNetwork(address), network);
    }

    // One account's unfinished messages stay below the bound of all of them.
    void messageBytesPerAccountStayBelowTheWhole()
    {
        QCOMPARE(Settings::fromMap({}).serverMessageBytesPerAccount(), 64LL * 1024 * 1024);
        // With 32 MiB for all messages the 64 MiB usual for one account would exceed the whole, so
        // the value drops to 16 MiB, half of the total. The explicit 1 MiB in the next check
        // already lies below the bound and stands.
        QCOMPARE(Settings::fromMap({{QStringLiteral("server_message_memory_bytes"), 32 * 1024 * 1024}}).serverMessageBytesPerAccount(),
                 16LL * 1024 * 1024);
        QCOMPARE(Settings::fromMap({{QStringLiteral("server_message_bytes_per_account"), 1024 * 1024}}).serverMessageBytesPerAccount(),
                 1024LL * 1024);
    }

    // A batch export draws on one thread per processor unless a number is set; a negative number
    // is refused.
    void exportThreadsAreOnePerProcessorUnlessSet()
    {
        // The same floor of 1 is applied to the expected value, so that the comparison holds
        // however few processors are reported.
        const int processors = std::max(1, QThread::idealThreadCount());
        QCOMPARE(Settings::fromMap({}).exportWorkerThreads(), processors);
        // Zero means the same as leaving the key out, not an export without threads.
        QCOMPARE(Settings::fromMap({{QStringLiteral("export_worker_threads"), 0}}).exportWorkerThreads(), processors);
        QCOMPARE(Settings::fromMap({{QStringLiteral("export_worker_threads"), 3}}).exportWorkerThreads(), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"export_worker_threads": -1})");
        f.close();
        QVERIFY_THROWS_EXCEPTION(BackendError, Settings::load(file, QProcessEnvironment()));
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
        // The host comes back as it was written: "localhost" is accepted by name and not replaced
        // by an address.
        QCOMPARE(Settings::fromMap({{QStringLiteral("backend_host"), host}}).backendHost(), host);
    }

    void fullDiskLeavesNoHalfWrittenSettings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        // Files may not grow past 16 bytes: the defaults cannot be written.
        struct rlimit before;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error instead, which is what the code under test has to
        // handle.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        // Only the soft limit is lowered. Raising it again up to the untouched hard limit needs no
        // privileges, so it can be restored below.
        small.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // Failing to write the defaults is no reason to stop: the call returns usable settings and
        // does not throw.
        const Settings s = Settings::load(file, QProcessEnvironment());
        // Replacing a file that is there leaves it whole.
        const QString kept = dir.filePath(QStringLiteral("kept.json"));
        QString error;
        // Two bytes fit under the limit of 16; the 4096 of the next call do not, and that failure
        // must leave these two in place.
        QVERIFY(privatefiles::writeAtomically(kept, "{}", &error));
        QVERIFY(!privatefiles::writeAtomically(kept, QByteArray(4096, ' '), &error));
        // The limit holds for the whole process, including anything Qt Test writes to a file, so
        // it is lifted before the remaining checks.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        // The defaults serve this run; no truncated file is left to break the next one.
        QCOMPARE(s.backendPort(), Settings::defaults().value(QStringLiteral("backend_port")).toInt());
        // Hidden files are listed too, so a temporary file left behind by either failed write
        // would show up beside kept.json.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.json")});
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{}"));
        // With the limit gone the next load writes the defaults after all: the failed attempt left
        // nothing that stands in its way.
        Settings::load(file, QProcessEnvironment());
        QVERIFY(QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestBackendServer)
#include "tst_backend_server.moc"
