// The team server program (vindral-server) under load from another machine, played by another
// loopback address (127.0.0.2), while a real client signs in and queries from 127.0.0.1:
//
//   server_signin_under_load ratio=R   a client's sign-in (password sign-in, token, auth) while
//                                      2,000 idle sockets and a flood of sign-ins with random
//                                      addresses come from 127.0.0.2, against the same sign-in on
//                                      the idle server (medians)
//   server_query_under_load ratio=R    the same client's document read under that load, against
//                                      the idle server
//   server_memory_<phase> ratio=R      the server's peak resident memory during a phase against
//                                      its memory before it: five slow downloads of a 100 MiB
//                                      file, 40 connections each sending a 31 MiB message before
//                                      signing in, 150 sign-ins with random addresses
//
// and the figures behind each ratio (milliseconds, MiB). Every connection is to this machine's
// loopback addresses; every loop is bounded in count and time.

#include "backend/remote/Protocol.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

using namespace vindral;

namespace {

// Ends the whole program with status 1, so code after a call may rely on the checked condition.
void fail(const char *what)
{
    std::fprintf(stderr, "bench_server_load: %s\n", what);
    std::exit(1);
}

// Runs the event loop until `done` holds or `ms` pass; whether it held.
bool waitFor(const std::function<bool()> &done, int ms)
{
    // The condition is tested before the clock, so one that already holds succeeds at once. A
    // condition that is always false turns this into a pause during which sockets and timers keep
    // working.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The server program on a data folder of its own.
struct Server
{
    // Declared before the process, so the folder is removed only after the destructor has waited
    // for the server and the process object is gone.
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    QByteArray log;

    void start()
    {
        // With both output streams merged, the line naming the port is found whichever one it is
        // written to.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Output is appended, so a line that arrives in two pieces can still be matched.
        QObject::connect(&process, &QProcess::readyRead, [this] { log += process.readAll(); });
        // Port 0 lets the system choose a free port, which is then read from the server's output.
        process.start(QStringLiteral(VINDRAL_SERVER),
                      {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("data")), QStringLiteral("--listen"),
                       QStringLiteral("127.0.0.1:0")});
        const QRegularExpression listening(QStringLiteral("127\\.0\\.0\\.1:(\\d+) \\("));
        if (!waitFor([&] { return listening.match(QString::fromUtf8(log)).hasMatch(); }, 30000))
            fail("the server did not start");
        port = quint16(listening.match(QString::fromUtf8(log)).captured(1).toUInt());
    }
    ~Server()
    {
        // Asks the server to stop and gives it ten seconds before killing it.
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
    // Resident memory now, in MiB.
    double rssMiB() const
    {
        // Reads the figure from Linux's /proc. An unreadable file or a missing VmRSS line gives 0;
        // 204800 kB gives 200 MiB.
        QFile f(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
        return rss.match(QString::fromLatin1(f.readAll())).captured(1).toDouble() / 1024.0;
    }
    bool alive() const { return process.state() == QProcess::Running; }
};

// A WebSocket client written by hand over a socket bound to a chosen loopback address: the
// handshake, masked binary frames out, and the server's frames in.
class WsClient
{
public:
    // The constructor only starts the connection. The caller has to run the event loop until
    // open() or gone() holds, because the handshake is sent and answered from signal handlers.
    WsClient(quint16 port, const QString &from)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { onData(); });
        // Binding before connecting fixes the source address the server sees; the local port is
        // left to the system.
        socket.bind(QHostAddress(from));
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
        // Sixteen random bytes, as the handshake requires.
        QByteArray nonce(16, '\0');
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), 4);
        const QByteArray key = nonce.toBase64();
        QObject::connect(&socket, &QTcpSocket::connected, [this, key] {
            socket.write("GET " + QByteArray(remote::SocketPath) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                         "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " + key + "\r\n\r\n");
        });
    }
    // A TCP connection alone is not enough: frames may be sent only after the server has answered
    // the upgrade with 101.
    bool open() const { return m_upgraded && socket.state() == QAbstractSocket::ConnectedState; }
    bool gone() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    void sendFrame(const QByteArray &payload)
    {
        QByteArray frame;
        // The first byte marks a final frame (0x80) with binary content (opcode 2), so each
        // message travels as one frame.
        frame.append(char(0x82));
        const quint64 n = quint64(payload.size());
        // The second byte carries the mask bit and the length. Up to 125 the length fits there;
        // 126 announces two length bytes and 127 announces eight, high byte first. A payload of
        // 300 is sent as 126 followed by 0x01 0x2C.
        if (n < 126) {
            frame.append(char(0x80 | n));
        } else if (n < 65536) {
            frame.append(char(0x80 | 126));
            frame.append(char(n >> 8)).append(char(n & 0xff));
        } else {
            frame.append(char(0x80 | 127));
            for (int i = 7; i >= 0; --i)
                frame.append(char((n >> (8 * i)) & 0xff));
        }
        // WebSocket requires clients to mask their frames. Each payload byte is XORed with one of
        // the four key bytes in turn, and the key goes ahead of the payload so the server can undo
        // it.
        const quint32 mask = QRandomGenerator::global()->generate();
        const char m[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
        frame.append(m, 4);
        const qsizetype at = frame.size();
        frame.append(payload);
        for (qsizetype i = 0; i < payload.size(); ++i)
            frame[at + i] = char(frame[at + i] ^ m[i % 4]);
        socket.write(frame);
    }
    void send(const QCborMap &message) { sendFrame(remote::encode(message)); }
    qint64 request(const QString &op, const QCborMap &args)
    {
        // Ids count from 1 on each connection and are what ties an answer to its request, so
        // several requests may be pending at once.
        const qint64 id = ++m_lastId;
        send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), id}, {QStringLiteral("op"), op},
              {QStringLiteral("a"), args}});
        return id;
    }
    // The answer to request `id`, once it came.
    std::optional<QCborMap> answer(qint64 id) const
    {
        // Answers stay in the map after being read, so asking again for the same id gives the same
        // result; awaitAnswer relies on this.
        const auto it = m_answers.find(id);
        return it == m_answers.end() ? std::nullopt : std::optional<QCborMap>(it->second);
    }
    int answers() const { return int(m_answers.size()); }
    bool welcomed() const { return m_welcomed; }

    // Public because main also writes raw bytes to it and watches how much is still unsent.
    QTcpSocket socket;

private:
    void onData()
    {
        // TCP does not keep message borders, so bytes collect here until a whole header or frame
        // is present.
        m_in += socket.readAll();
        if (!m_upgraded) {
            const qsizetype end = m_in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_upgraded = m_in.startsWith("HTTP/1.1 101");
            // Only the response head is removed. Bytes after the blank line may already belong to
            // the first frame and are parsed below.
            m_in.remove(0, end + 4);
        }
        while (m_in.size() >= 2) {
            // The low seven bits hold the length or the marker 126 or 127. Server frames are not
            // masked, so the payload starts right after the length bytes.
            quint64 n = quint8(m_in[1]) & 0x7f;
            qsizetype at = 2;
            if (n == 126) {
                if (m_in.size() < 4)
                    return;
                n = (quint64(quint8(m_in[2])) << 8) | quint8(m_in[3]);
                at = 4;
            } else if (n == 127) {
                if (m_in.size() < 10)
                    return;
                n = 0;
                for (int i = 0; i < 8; ++i)
                    n = (n << 8) | quint8(m_in[2 + i]);
                at = 10;
            }
            // An incomplete frame is left untouched in the buffer, and its header is parsed again
            // when more data arrives.
            if (quint64(m_in.size()) < at + n)
                return;
            const int opcode = quint8(m_in[0]) & 0x0f;
            const QByteArray payload = m_in.mid(at, qsizetype(n));
            m_in.remove(0, at + qsizetype(n));
            // Frames that are not binary are skipped only after their bytes have been removed,
            // which keeps the buffer at a frame border.
            if (opcode != 2)
                continue;
            if (const std::optional<QCborMap> map = remote::decode(payload)) {
                const QString t = map->value(QLatin1String("t")).toString();
                if (t == QLatin1String("welcome"))
                    m_welcomed = true;
                else if (t == QLatin1String("res"))
                    m_answers[map->value(QLatin1String("id")).toInteger()] = *map;
            }
        }
    }

    QByteArray m_in;
    bool m_upgraded = false;
    bool m_welcomed = false;
    qint64 m_lastId = 0;
    std::map<qint64, QCborMap> m_answers;
};

// Returns a client ready for requests, or null if the connection, the upgrade or the greeting
// fails. Both waits also end when the socket closes, so a refusal does not cost the full ten
// seconds.
std::unique_ptr<WsClient> connectClient(quint16 port, const QString &from)
{
    auto c = std::make_unique<WsClient>(port, from);
    if (!waitFor([&] { return c->open() || c->gone(); }, 10000) || !c->open())
        return nullptr;
    c->send({{QStringLiteral("t"), QStringLiteral("hello")}, {QStringLiteral("v"), remote::ProtocolVersion}});
    if (!waitFor([&] { return c->welcomed() || c->gone(); }, 10000) || !c->welcomed())
        return nullptr;
    return c;
}

QCborMap awaitAnswer(WsClient &c, qint64 id, int ms = 60000)
{
    // An answer that is already there counts even if the connection has closed since. The returned
    // map may still be an error under "e", which is left to the caller to check.
    if (!waitFor([&] { return c.answer(id).has_value() || c.gone(); }, ms) || !c.answer(id))
        fail("a request of the real client went unanswered");
    return *c.answer(id);
}

// One fixed account: main signs it up once, and every later sign-in of the real client uses it.
const QString kEmail = QStringLiteral("cliente@obra.test");
const QString kPassword = QStringLiteral("Senha#forte1");

// The real client: a new connection, a password sign-in, a token, `auth`. Milliseconds.
double signIn(quint16 port, std::unique_ptr<WsClient> &client, QString &uid)
{
    // The clock starts before connecting, so the result covers the TCP connection, upgrade and
    // greeting as well as the sign-in requests. The previous client is replaced, which closes its
    // connection, and the new one is left signed in for query().
    QElapsedTimer t;
    t.start();
    client = connectClient(port, QStringLiteral("127.0.0.1"));
    if (!client)
        fail("the real client could not connect");
    const QCborMap signedIn = awaitAnswer(*client, client->request(QStringLiteral("auth.signIn"),
                                                                    {{QStringLiteral("email"), kEmail},
                                                                     {QStringLiteral("password"), kPassword}}));
    if (signedIn.contains(QLatin1String("e")))
        fail(qPrintable(QStringLiteral("the real client's sign-in failed: ")
                        + signedIn.value(QLatin1String("e"))[QLatin1String("code")].toString()));
    const QCborValue result = signedIn.value(QLatin1String("r"));
    uid = result[QLatin1String("user")][QLatin1String("uid")].toString();
    // The sign-in yields a refresh token, which is exchanged here for the token that `auth` then
    // presents on this same connection.
    const QCborMap token = awaitAnswer(*client, client->request(QStringLiteral("auth.refresh"),
                                                                 {{QStringLiteral("refreshToken"),
                                                                   result[QLatin1String("refreshToken")]}}));
    const QCborMap authed = awaitAnswer(*client, client->request(QStringLiteral("auth"),
                                                                  {{QStringLiteral("token"),
                                                                    token.value(QLatin1String("r"))[QLatin1String("token")]}}));
    if (authed.contains(QLatin1String("e")))
        fail("the real client's token was refused");
    return double(t.nsecsElapsed()) / 1e6;
}

double query(WsClient &client, const QString &uid)
{
    QElapsedTimer t;
    t.start();
    // Reads the signed-in user's own document, so `uid` must come from the signIn() that opened
    // this client.
    const QCborMap got = awaitAnswer(client, client.request(QStringLiteral("doc.get"),
                                                            {{QStringLiteral("p"), QStringLiteral("usuarios/") + uid}}));
    if (got.contains(QLatin1String("e")))
        fail("the real client's read failed");
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    // The vector is a copy, so the caller's order is kept. Five values give the one at index 2 and
    // twenty-five the one at index 12; an empty list gives 0.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Samples the server's memory while `phase` runs its course; the peak in MiB.
double peakDuring(Server &server, const std::function<bool()> &phaseDone, int ms)
{
    // Memory is sampled before, during and after the phase, so even one that is over at once has a
    // reading. Reaching the time limit is not an error: the peak so far is returned.
    double peak = server.rssMiB();
    QElapsedTimer t;
    t.start();
    while (!phaseDone() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, server.rssMiB());
    }
    return std::max(peak, server.rssMiB());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Raises the soft limit on open files to the hard one, since this process holds over 2,000
    // sockets. The server inherits the limit as a child process, so this must precede its start.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    Server server;
    server.start();

    // The account of the real client.
    {
        // The block closes the sign-up connection before anything is measured.
        auto c = connectClient(server.port, QStringLiteral("127.0.0.1"));
        if (!c)
            fail("no first connection");
        const QCborMap made = awaitAnswer(*c, c->request(QStringLiteral("auth.signUp"),
                                                         {{QStringLiteral("email"), kEmail}, {QStringLiteral("password"), kPassword}}));
        if (made.contains(QLatin1String("e")))
            fail("sign-up failed");
    }

    // The idle server.
    std::vector<double> idleSignIn, idleQuery;
    std::unique_ptr<WsClient> client;
    QString uid;
    // Each round signs in on a new connection and reads five times over it, giving 5 sign-in and
    // 25 read times.
    for (int i = 0; i < 5; ++i) {
        idleSignIn.push_back(signIn(server.port, client, uid));
        for (int q = 0; q < 5; ++q)
            idleQuery.push_back(query(*client, uid));
    }
    // Taken after the idle rounds, so memory the server needs for ordinary requests is already
    // part of the baseline.
    const double baseMiB = server.rssMiB();

    // Under load from 127.0.0.2: the connections of a flood of sign-ins with random addresses,
    // then 2,000 idle sockets; the flood goes on while the real client signs in and reads.
    std::vector<std::unique_ptr<WsClient>> flood;
    // A connection that cannot be made is left out, so the flood may have fewer than twenty; the
    // number is printed with the results.
    for (int i = 0; i < 20; ++i)
        if (auto c = connectClient(server.port, QStringLiteral("127.0.0.2")))
            flood.push_back(std::move(c));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 2000; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->bind(QHostAddress(QStringLiteral("127.0.0.2")));
        s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), server.port);
        idle.push_back(std::move(s));
        // Lets the event loop advance the pending connections after every hundred, instead of
        // leaving all 2,000 to the end.
        if (i % 100 == 99)
            QCoreApplication::processEvents();
    }
    waitFor([] { return false; }, 500);
    // Counts the sockets connected at this moment, half a second after the last one was started
    // and before the flood begins.
    const auto heldIdle = std::count_if(idle.begin(), idle.end(), [](const auto &s) {
        return s->state() == QAbstractSocket::ConnectedState;
    });
    int floodSent = 0;
    const auto floodOnce = [&] {
        // The cap is tested once per pass, so the last pass may go slightly over it: 19 open
        // connections stop at 3,002, while 20 stop at exactly 3,000.
        if (floodSent >= 3000)
            return;
        for (auto &c : flood) {
            if (!c->open())
                continue;
            // A random 64-bit number makes each address practically unique, so the attempts do not
            // gather on one account. Their answers are not awaited.
            const QString random = QStringLiteral("x%1@invasor.test").arg(QRandomGenerator::global()->generate64());
            c->request(QStringLiteral("auth.signIn"), {{QStringLiteral("email"), random}, {QStringLiteral("password"), QStringLiteral("qualquer1")}});
            ++floodSent;
        }
    };
    QTimer floodTimer;
    QObject::connect(&floodTimer, &QTimer::timeout, floodOnce);
    // The timer fires only while the event loop runs, which happens inside the waits of the real
    // client's own requests. The following second lets the load build up before the first
    // measurement.
    floodTimer.start(20);
    waitFor([] { return false; }, 1000);
    std::vector<double> loadSignIn, loadQuery;
    double peakFlood = server.rssMiB();
    for (int i = 0; i < 5; ++i) {
        loadSignIn.push_back(signIn(server.port, client, uid));
        for (int q = 0; q < 5; ++q)
            loadQuery.push_back(query(*client, uid));
        peakFlood = std::max(peakFlood, server.rssMiB());
    }
    // The real client may finish early, so sampling goes on until at least 150 flood sign-ins were
    // sent or thirty seconds have passed.
    peakFlood = std::max(peakFlood, peakDuring(server, [&] { return floodSent >= 150; }, 30000));
    // The flood has to end here so that the later phases measure only their own load. The
    // connection count is taken before the vector is cleared.
    floodTimer.stop();
    const int floodConnections = int(flood.size());
    flood.clear();
    idle.clear();

    std::printf("real client sign-in: idle %.1f ms, under load %.1f ms (median of 5); read: idle %.2f ms, under load "
                "%.2f ms (median of 25); idle sockets from 127.0.0.2 still open: %d of 2000; sign-ins sent by the flood: "
                "%d over %d connections\n",
                median(idleSignIn), median(loadSignIn), median(idleQuery), median(loadQuery), int(heldIdle), floodSent,
                floodConnections);
    // Medians keep one slow attempt from deciding the ratio: 40 ms idle and 60 ms under load print
    // 1.50.
    std::printf("server_signin_under_load ratio=%.2f\n", median(loadSignIn) / median(idleSignIn));
    std::printf("server_query_under_load ratio=%.2f\n", median(loadQuery) / median(idleQuery));
    std::printf("server memory: before %.0f MiB, peak under the sign-in flood %.0f MiB\n", baseMiB, peakFlood);
    std::printf("server_memory_signin_flood ratio=%.2f\n", peakFlood / baseMiB);

    // 40 connections, each sending a 31 MiB message before signing in.
    {
        const double before = server.rssMiB();
        std::vector<std::unique_ptr<WsClient>> big;
        for (int i = 0; i < 40; ++i)
            if (auto c = connectClient(server.port, QStringLiteral("127.0.0.%1").arg(3 + i % 4)))
                big.push_back(std::move(c));
        // The head of a 31 MiB frame and its first 2 MiB: what the server reads of it before it
        // decides.
        QByteArray head("\x82\xff", 2);
        // The head announces 32,505,856 bytes in the eight-byte length form, with the mask bit
        // set.
        const quint64 n = 31ULL * 1024 * 1024;
        for (int i = 7; i >= 0; --i)
            head.append(char((n >> (8 * i)) & 0xff));
        // Any four bytes can serve as the mask key. The payload needs no real masking because the
        // frame is never completed.
        head.append("mask");
        const QByteArray part(2 * 1024 * 1024, 'x');
        // Written straight to the socket, because sendFrame() always announces exactly the payload
        // it is given.
        for (auto &c : big)
            c->socket.write(head + part);
        // The phase is over once each connection has either been closed or handed all its bytes to
        // the system.
        const double peak = peakDuring(server, [&] {
            return std::all_of(big.begin(), big.end(), [](const auto &c) { return c->gone() || c->socket.bytesToWrite() == 0; });
        }, 30000);
        const auto closed = std::count_if(big.begin(), big.end(), [](const auto &c) { return c->gone(); });
        std::printf("40 x 31 MiB messages before auth: before %.0f MiB, peak %.0f MiB, connections closed %d of %d\n",
                    before, peak, int(closed), int(big.size()));
        std::printf("server_memory_big_messages ratio=%.2f\n", peak / before);
    }

    // Five slow downloads of a 100 MiB file (read by nobody: the server's sending stalls).
    {
        std::unique_ptr<WsClient> owner;
        signIn(server.port, owner, uid);
        // signIn() keeps its tokens to itself, so the owner signs in once more to obtain one for
        // the HTTP upload.
        const QCborMap tokenAnswer = awaitAnswer(*owner, owner->request(QStringLiteral("auth.signIn"),
                                                                         {{QStringLiteral("email"), kEmail},
                                                                          {QStringLiteral("password"), kPassword}}));
        const QCborMap refreshed = awaitAnswer(*owner, owner->request(QStringLiteral("auth.refresh"),
                                                                       {{QStringLiteral("refreshToken"),
                                                                         tokenAnswer.value(QLatin1String("r"))[QLatin1String("refreshToken")]}}));
        const QByteArray token = refreshed.value(QLatin1String("r"))[QLatin1String("token")].toString().toUtf8();
        // The path lies under the user's own id, matching the token sent with the upload.
        const QString path = QStringLiteral("uploads/%1/bench/grande.bin").arg(uid);
        QTcpSocket upload;
        upload.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), server.port);
        if (!upload.waitForConnected(5000))
            fail("no upload connection");
        const qint64 size = 100LL * 1024 * 1024;
        upload.write("POST /v0/b/vindral.local/o?name=" + QUrl::toPercentEncoding(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Authorization: Bearer " + token + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                     + QByteArray::number(size) + "\r\nConnection: close\r\n\r\n");
        const QByteArray chunk(1024 * 1024, 'd');
        for (int i = 0; i < 100; ++i) {
            // The hundred chunks of 1 MiB add up to the announced Content-Length. Waiting until
            // less than 8 MiB is queued keeps this program from buffering the whole file.
            upload.write(chunk);
            waitFor([&] { return upload.bytesToWrite() < 8 * 1024 * 1024; }, 30000);
        }
        QByteArray answer;
        QObject::connect(&upload, &QTcpSocket::readyRead, [&] { answer += upload.readAll(); });
        if (!waitFor([&] { return answer.contains("downloadTokens") || upload.state() == QAbstractSocket::UnconnectedState; }, 60000))
            fail("the upload went unanswered");
        // The download token is cut out of the upload's JSON answer and goes into the address of
        // each download below.
        const QRegularExpression tokens(QStringLiteral("\"downloadTokens\":\"([^\"]+)\""));
        const QString downloadToken = tokens.match(QString::fromUtf8(answer)).captured(1);
        if (downloadToken.isEmpty())
            fail("the upload failed");
        // Measured after the upload, so memory the server still holds from receiving the file
        // counts as part of the starting point.
        const double before = server.rssMiB();
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 5; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            // Qt stops reading from the system once 64 KiB are waiting unread. The system's
            // buffers then fill up and the server can send no more.
            s->setReadBufferSize(64 * 1024);
            s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), server.port);
            s->waitForConnected(5000);
            s->write("GET /v0/b/vindral.local/o/" + QUrl::toPercentEncoding(path) + "?alt=media&token="
                     + downloadToken.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            slow.push_back(std::move(s));
        }
        // The condition never holds, so memory is sampled for the full three seconds while the
        // sockets in `slow` stay open.
        const double peak = peakDuring(server, [] { return false; }, 3000);
        std::printf("5 slow downloads of 100 MiB: before %.0f MiB, peak %.0f MiB\n", before, peak);
        std::printf("server_memory_slow_downloads ratio=%.2f\n", peak / before);
    }

    // The ratios mean little if the server fell over on the way, so its survival decides the exit
    // status.
    if (!server.alive())
        fail("the server died");
    return 0;
}
