// Attacks on the real team server program through its doors rather than its rules: sockets that
// never sign in, slow heads, big messages before `auth`, a sign-in flood, slow downloads, account
// e-mails sent to a victim, sessions that should be over, a full disk. Each row of the table is
// one attack on a server of its own; it passes when the attack fails, the server still answers,
// and its resident memory grew by no more than the row allows (support/ServerProcess.h runs the
// program and speaks the protocol by hand). Another loopback address (127.0.0.2 and up) plays the
// attacker's machine; the real client comes from 127.0.0.1.

#include "support/ServerProcess.h"

#include <QCborArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace vindral::test;

namespace {

struct Attack
{
    std::function<QString(ServerProcess &)> run;
    qint64 megabytes = 96; // how much the server's resident memory may grow while it runs
};

QString attacker(int n = 0)
{
    return QStringLiteral("127.0.0.%1").arg(2 + n);
}

std::unique_ptr<QTcpSocket> socketFrom(const QString &address, quint16 port)
{
    auto s = std::make_unique<QTcpSocket>();
    s->bind(QHostAddress(address));
    s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    return s;
}

// A WebSocket over a plain socket bound to a chosen source address (QWebSocket cannot choose
// one): the upgrade, masked binary frames out (a zero mask: the payload goes as it is), and the
// answers to its requests in.
class RawWebSocket
{
public:
    // `before`: bytes sent ahead of the upgrade (a PROXY line); `headers`: more header lines of
    // it, each ending in CR LF.
    RawWebSocket(const QString &from, quint16 port, const QByteArray &before = {}, const QByteArray &headers = {})
        : m_socket(socketFrom(from, port))
    {
        QObject::connect(m_socket.get(), &QTcpSocket::connected, m_socket.get(), [this, before, headers] {
            m_socket->write(before + "GET /v1/socket HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" + headers + "\r\n");
        });
        QObject::connect(m_socket.get(), &QTcpSocket::readyRead, m_socket.get(), [this] { read(); });
    }

    // Upgraded and greeted (hello, welcome); false when that did not happen in time.
    bool open()
    {
        if (!QTest::qWaitFor([this] { return m_upgraded || gone(); }, 10000) || !m_upgraded)
            return false;
        send({{QStringLiteral("t"), QStringLiteral("hello")}, {QStringLiteral("v"), 2}});
        return QTest::qWaitFor([this] { return m_welcomed || gone(); }, 10000) && m_welcomed;
    }
    bool gone() const { return m_socket->state() == QAbstractSocket::UnconnectedState; }
    bool upgraded() const { return m_upgraded; }
    // The server answered the upgrade, either way.
    bool answered() const { return m_upgraded || m_in.startsWith("HTTP/1.1 "); }
    QTcpSocket &socket() { return *m_socket; }

    static QByteArray frameHead(quint64 length)
    {
        QByteArray head(1, char(0x82));
        if (length < 126) {
            head.append(char(0x80 | length));
        } else if (length < 65536) {
            head.append(char(0x80 | 126)).append(char(length >> 8)).append(char(length & 0xff));
        } else {
            head.append(char(0x80 | 127));
            for (int i = 7; i >= 0; --i)
                head.append(char((length >> (8 * i)) & 0xff));
        }
        return head.append(4, '\0');
    }
    void send(const QCborMap &message)
    {
        const QByteArray payload = QCborValue(message).toCbor();
        m_socket->write(frameHead(quint64(payload.size())) + payload);
    }
    qint64 request(const QString &op, const QCborMap &args)
    {
        send({{QStringLiteral("t"), QStringLiteral("req")}, {QStringLiteral("id"), ++m_lastId}, {QStringLiteral("op"), op},
              {QStringLiteral("a"), args}});
        return m_lastId;
    }
    const QHash<qint64, QCborMap> &answers() const { return m_answers; }

private:
    void read()
    {
        m_in += m_socket->readAll();
        if (!m_upgraded) {
            const qsizetype end = m_in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_upgraded = m_in.startsWith("HTTP/1.1 101");
            m_in.remove(0, end + 4);
        }
        // The server's frames: unmasked, each message in one frame.
        while (m_in.size() >= 2) {
            quint64 n = quint8(m_in[1]) & 0x7f;
            qsizetype at = 2;
            const int extra = n == 126 ? 2 : n == 127 ? 8 : 0;
            if (m_in.size() < at + extra)
                return;
            if (extra) {
                n = 0;
                for (int i = 0; i < extra; ++i)
                    n = (n << 8) | quint8(m_in[at + i]);
                at += extra;
            }
            if (quint64(m_in.size()) < at + n)
                return;
            const QCborMap message = QCborValue::fromCbor(m_in.mid(at, qsizetype(n))).toMap();
            m_in.remove(0, at + qsizetype(n));
            const QString t = message.value(QLatin1String("t")).toString();
            if (t == QLatin1String("welcome"))
                m_welcomed = true;
            else if (t == QLatin1String("res"))
                m_answers.insert(message.value(QLatin1String("id")).toInteger(), message);
        }
    }

    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_in;
    bool m_upgraded = false;
    bool m_welcomed = false;
    qint64 m_lastId = 0;
    QHash<qint64, QCborMap> m_answers;
};

// The real client from 127.0.0.1: a password sign-in, a token, `auth`, then a read of its own
// document; "" when every step worked. The sign-in is waited for `signInMs` at most.
QString realClientSignsInAndReads(ServerProcess &server, const ServerAccount &who, int signInMs = 15000)
{
    auto c = server.client();
    const QCborMap signedIn = c->request(QStringLiteral("auth.signIn"),
                                         {{QStringLiteral("email"), who.email}, {QStringLiteral("password"), who.password}}, signInMs);
    if (!WireClient::errorCode(signedIn).isEmpty())
        return QStringLiteral("the real sign-in failed: ") + WireClient::errorCode(signedIn);
    const QCborMap token = c->request(QStringLiteral("auth.refresh"),
                                      {{QStringLiteral("refreshToken"), WireClient::result(signedIn)[QLatin1String("refreshToken")]}});
    if (!c->authenticate(WireClient::result(token)[QLatin1String("token")].toString()))
        return QStringLiteral("the real client's token was refused");
    const QCborMap read = c->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("usuarios/") + who.uid}});
    return WireClient::errorCode(read).isEmpty() ? QString() : QStringLiteral("the real read failed: ") + WireClient::errorCode(read);
}

// Where the server's memory starts to be judged in the running row: at its start, or where the
// attack proper begins (attackStartsHere()).
qint64 &attackBaseKiB()
{
    static qint64 base = 0;
    return base;
}

// Called by an attack once what it set up is done (accounts, whose sign-ups each hash a password
// in 64 MiB, beside the hash the server makes as it starts): the row's bound is on what the attack
// itself makes the server hold.
void attackStartsHere(ServerProcess &server)
{
    attackBaseKiB() = server.memory().residentKiB;
    if (!server.resetPeak())
        throw std::runtime_error("the server's peak memory could not be reset");
}

// An upload over a plain socket (the network access manager sends a body of megabytes slowly):
// the answer's status and body.
HttpAnswer upload(ServerProcess &server, const ServerAccount &who, const QString &path, const QByteArray &bytes)
{
    QTcpSocket s;
    QByteArray in;
    QObject::connect(&s, &QTcpSocket::readyRead, &s, [&] { in += s.readAll(); });
    s.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), server.port());
    if (!s.waitForConnected(5000))
        return {};
    s.write("POST /v0/b/vindral.local/o?name=" + QUrl::toPercentEncoding(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Authorization: Bearer " + who.idToken.toUtf8() + "\r\nContent-Type: application/octet-stream\r\n"
            "Content-Length: " + QByteArray::number(bytes.size()) + "\r\nConnection: close\r\n\r\n");
    constexpr qsizetype piece = 1024 * 1024;
    const auto connected = [&] { return s.state() == QAbstractSocket::ConnectedState; };
    for (qsizetype at = 0; at < bytes.size() && connected(); at += piece) {
        s.write(bytes.constData() + at, std::min(piece, bytes.size() - at));
        (void)QTest::qWaitFor([&] { return s.bytesToWrite() < 4 * piece || !connected(); }, 30000);
    }
    // The server closes the connection once it has answered.
    (void)QTest::qWaitFor([&] { return !connected(); }, 60000);
    in += s.readAll();
    HttpAnswer answer;
    answer.status = in.startsWith("HTTP/1.1 ") ? in.mid(9, 3).toInt() : 0;
    answer.body = in.mid(in.indexOf("\r\n\r\n") + 4);
    return answer;
}

QString downloadTarget(const HttpAnswer &uploaded, const QString &path)
{
    const QString token = QString::fromUtf8(uploaded.body).section(QStringLiteral("\"downloadTokens\":\""), 1).section(QLatin1Char('"'), 0, 0);
    return QStringLiteral("/v0/b/vindral.local/o/%1?alt=media&token=%2").arg(QString::fromUtf8(QUrl::toPercentEncoding(path)), token);
}

// ---- the attacks ----

// 2,000 sockets from one address that never send a byte, while the real client signs in and reads.
QString idleSockets(ServerProcess &server)
{
    const ServerAccount ana = server.createAccount(QStringLiteral("ana.idle@obra.test"));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 2000; ++i)
        idle.push_back(socketFrom(attacker(), server.port()));
    const auto settled = [&] {
        return std::none_of(idle.begin(), idle.end(), [](const auto &s) { return s->state() == QAbstractSocket::ConnectingState; });
    };
    if (!QTest::qWaitFor(settled, 20000))
        return QStringLiteral("the idle sockets never settled");
    for (int i = 0; i < 3; ++i)
        if (const QString e = realClientSignsInAndReads(server, ana); !e.isEmpty())
            return e + QStringLiteral(" (2,000 idle sockets open)");
    // What one address may hold before signing in (32 by default); the rest were answered and closed.
    const auto held = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; });
    };
    return QTest::qWaitFor([&] { return held() <= 32; }, 10000) ? QString()
                                                                 : QStringLiteral("one address holds %1 idle sockets").arg(held());
}

// Eight WebSocket upgrades from one address, each opened with what a load balancer would say of
// another client (`forged`: a PROXY line, or a forwarded header, naming 203.0.113.<n>). From a
// peer the server does not list as its balancer, neither counts: the address holds no more
// unsigned-in connections than the bound (4 here), and a PROXY line is no HTTP at all. How many
// of them were upgraded.
int forgedUpgrades(ServerProcess &server, const QString &from, bool proxyLine)
{
    std::vector<std::unique_ptr<RawWebSocket>> sockets;
    for (int n = 1; n <= 8; ++n) {
        const QByteArray client = QByteArray("203.0.113.") + QByteArray::number(n);
        if (proxyLine)
            sockets.push_back(std::make_unique<RawWebSocket>(
                from, server.port(), "PROXY TCP4 " + client + " 127.0.0.1 4" + QByteArray::number(1000 + n) + " 443\r\n"));
        else
            sockets.push_back(std::make_unique<RawWebSocket>(from, server.port(), QByteArray(), "X-Forwarded-For: " + client + "\r\n"));
        // One at a time: each is counted before the next comes.
        (void)QTest::qWaitFor([&] { return sockets.back()->answered() || sockets.back()->gone(); }, 10000);
    }
    return int(std::count_if(sockets.begin(), sockets.end(), [](const auto &s) { return s->upgraded(); }));
}

QString forgedForwardedHeaders(ServerProcess &server)
{
    const int upgraded = forgedUpgrades(server, attacker(), false);
    return upgraded <= 4 ? QString() : QStringLiteral("forwarded headers from an unlisted peer let %1 sockets in").arg(upgraded);
}

QString forgedProxyLines(ServerProcess &server)
{
    const int upgraded = forgedUpgrades(server, attacker(), true);
    return upgraded == 0 ? QString() : QStringLiteral("PROXY lines from an unlisted peer let %1 sockets in").arg(upgraded);
}

// 64 sockets from one address sending their heads a byte at a time, reopened as the server closes
// them: the real client gets every one of 14 downloads, and the slow ones are closed in time.
QString slowHeads(ServerProcess &server)
{
    const ServerAccount ana = server.createAccount(QStringLiteral("ana.slow@obra.test"));
    const QString path = QStringLiteral("uploads/%1/x/a.txt").arg(ana.uid);
    const QString target = downloadTarget(upload(server, ana, path, "conteudo"), path);
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    int closedWhileSlow = 0;
    const auto open = [&](std::unique_ptr<QTcpSocket> &s) {
        s = socketFrom(attacker(), server.port());
        QTcpSocket *raw = s.get();
        // A socket that sent part of a head and was closed without an answer (not one refused
        // at once with 503) was closed for its slowness.
        QObject::connect(raw, &QTcpSocket::disconnected, raw, [raw, &closedWhileSlow] {
            if (raw->property("sent").toInt() > 1 && raw->peek(12).isEmpty())
                ++closedWhileSlow;
        });
    };
    slow.resize(64);
    for (auto &s : slow)
        open(s);
    const QByteArray head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Devagar: ";
    QTimer dribble;
    QObject::connect(&dribble, &QTimer::timeout, [&] {
        for (auto &s : slow) {
            if (s->state() == QAbstractSocket::UnconnectedState) {
                open(s);
            } else if (s->state() == QAbstractSocket::ConnectedState) {
                const int sent = s->property("sent").toInt();
                s->write(sent < head.size() ? head.mid(sent, 1) : QByteArray("a"));
                s->setProperty("sent", sent + 1);
            }
        }
    });
    dribble.start(100);
    int served = 0;
    for (int round = 0; round < 14; ++round) {
        served += server.http("GET", target, {}, {}, 10000).status == 200 ? 1 : 0;
        // Half way, the server's time for a head (one second here) runs out for the slow ones.
        if (round == 6 && !QTest::qWaitFor([&] { return closedWhileSlow >= 16; }, 10000))
            return QStringLiteral("slow heads were not closed in time (%1 were)").arg(closedWhileSlow);
    }
    return served == 14 ? QString() : QStringLiteral("the real client was served %1 of 14 times").arg(served);
}

// 40 connections from four addresses that have not signed in each send a 31 MiB message, fed as
// fast as the server takes it: every one is closed.
QString bigMessagesBeforeAuth(ServerProcess &server)
{
    constexpr qint64 size = 31 * 1024 * 1024;
    const QByteArray piece(1024 * 1024, 'x');
    std::vector<std::unique_ptr<RawWebSocket>> clients;
    for (int i = 0; i < 40; ++i) {
        auto c = std::make_unique<RawWebSocket>(attacker(i % 4), server.port());
        if (!c->open())
            return QStringLiteral("connection %1 was not greeted").arg(i);
        QTcpSocket &s = c->socket();
        s.setProperty("left", size);
        s.write(RawWebSocket::frameHead(quint64(size)));
        const auto feed = [&s, &piece] {
            const qint64 left = s.property("left").toLongLong();
            if (left > 0 && s.bytesToWrite() < piece.size()) {
                s.write(piece.left(qsizetype(std::min<qint64>(left, piece.size()))));
                s.setProperty("left", left - std::min<qint64>(left, piece.size()));
            }
        };
        QObject::connect(&s, &QTcpSocket::bytesWritten, &s, feed);
        feed();
        clients.push_back(std::move(c));
    }
    const auto open = [&] { return std::count_if(clients.begin(), clients.end(), [](const auto &c) { return !c->gone(); }); };
    return QTest::qWaitFor([&] { return open() == 0; }, 30000)
               ? QString()
               : QStringLiteral("%1 connections still open after a 31 MiB message before auth").arg(open());
}

// 150 sign-ins with random addresses from one machine, all at once; the real client signs in
// and reads meanwhile, and every sign-in of the flood is answered.
QString signInFlood(ServerProcess &server)
{
    const ServerAccount ana = server.createAccount(QStringLiteral("ana.flood@obra.test"));
    std::vector<std::unique_ptr<RawWebSocket>> flood;
    for (int i = 0; i < 10; ++i) {
        auto c = std::make_unique<RawWebSocket>(attacker(), server.port());
        if (!c->open())
            return QStringLiteral("no connection for the flood");
        for (int k = 0; k < 15; ++k)
            c->request(QStringLiteral("auth.signIn"), {{QStringLiteral("email"), QStringLiteral("x%1.%2@invasor.test").arg(i).arg(k)},
                                                       {QStringLiteral("password"), QStringLiteral("qualquer1")}});
        flood.push_back(std::move(c));
    }
    if (const QString e = realClientSignsInAndReads(server, ana); !e.isEmpty())
        return e + QStringLiteral(" (during a sign-in flood)");
    const auto answered = [&] {
        qsizetype n = 0;
        for (const auto &c : flood)
            n += c->answers().size();
        return n;
    };
    if (!QTest::qWaitFor([&] { return answered() == 150; }, 60000))
        return QStringLiteral("%1 of 150 sign-ins of the flood were answered").arg(answered());
    for (const auto &c : flood)
        for (const QCborMap &a : c->answers())
            if (WireClient::errorCode(a).isEmpty())
                return QStringLiteral("a sign-in with a made-up address succeeded");
    return {};
}

// Five downloads of a 100 MiB file whose readers read nothing; HEAD and a range on the way.
QString slowDownloads(ServerProcess &server)
{
    const ServerAccount ana = server.createAccount(QStringLiteral("ana.dl@obra.test"));
    const QString path = QStringLiteral("uploads/%1/x/grande.bin").arg(ana.uid);
    const HttpAnswer uploaded = upload(server, ana, path, QByteArray(100 * 1024 * 1024, 'd'));
    if (uploaded.status != 200)
        return QStringLiteral("the upload answered %1").arg(uploaded.status);
    const QString target = downloadTarget(uploaded, path);
    const HttpAnswer head = server.http("HEAD", target);
    if (head.status != 200 || !head.body.isEmpty() || head.headers.value("content-length") != "104857600")
        return QStringLiteral("HEAD answered %1 with %2 bytes").arg(head.status).arg(head.body.size());
    const HttpAnswer range = server.http("GET", target, {}, {{"Range", "bytes=10-19"}});
    if (range.status != 206 || range.body != QByteArray(10, 'd'))
        return QStringLiteral("a range answered %1 with %2 bytes").arg(range.status).arg(range.body.size());

    server.resetPeak();
    const qint64 before = server.memory().residentKiB;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 5; ++i) {
        auto s = socketFrom(QStringLiteral("127.0.0.1"), server.port());
        s->setReadBufferSize(64 * 1024);
        QTcpSocket *raw = s.get();
        QObject::connect(raw, &QTcpSocket::connected, raw,
                         [raw, target] { raw->write("GET " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); });
        slow.push_back(std::move(s));
    }
    // Every reader has had its first bytes: a server that loads the whole file has done so by then.
    if (!QTest::qWaitFor([&] { return std::all_of(slow.begin(), slow.end(), [](const auto &s) { return s->bytesAvailable() > 0; }); }, 20000))
        return QStringLiteral("a download never started");
    const qint64 grownMiB = (server.memory().peakKiB - before) / 1024;
    std::printf("five slow downloads of 100 MiB: the server grew by %lld MiB\n", static_cast<long long>(grownMiB));
    return grownMiB > 48 && !underSanitizer ? QStringLiteral("five slow downloads grew the server by %1 MiB").arg(grownMiB) : QString();
}

// The e-mails to `email` in the server's outbox (written as they are sent).
int mailsTo(ServerProcess &server, const QString &email)
{
    const QDir outbox(server.dataDir() + QStringLiteral("/outbox"));
    int n = 0;
    for (const QString &name : outbox.entryList(QDir::Files)) {
        QFile f(outbox.filePath(name));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(email.toUtf8()))
            ++n;
    }
    return n;
}

// Someone asks for 40 password-reset e-mails to one victim: each answer is the usual success,
// five e-mails reach the inbox.
QString emailsToAVictim(ServerProcess &server)
{
    const ServerAccount victim = server.createAccount(QStringLiteral("vitima@obra.test"), ServerProcess::defaultPassword(), false);
    auto stranger = server.client();
    for (int i = 0; i < 40; ++i) {
        const QCborMap a = stranger->request(QStringLiteral("fn.call"),
                                             {{QStringLiteral("name"), QStringLiteral("customPasswordResetEmail")},
                                              {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), victim.email}}}});
        if (!WireClient::errorCode(a).isEmpty() || !WireClient::result(a)[QLatin1String("success")].toBool())
            return QStringLiteral("request %1 answered %2 (the screens expect success)").arg(i).arg(WireClient::errorCode(a));
    }
    // The count is read once five are in.
    const auto toVictim = [&] { return mailsTo(server, victim.email); };
    (void)QTest::qWaitFor([&] { return toVictim() >= 5; }, 15000);
    return toVictim() == 5 ? QString() : QStringLiteral("%1 e-mails reached the victim").arg(toVictim());
}

// Sessions that end while a connection of theirs has a live query open: the query ends within
// seconds. `how`: "reset" (through the e-mail link), "delete" (the account, from another
// session), "password" (changed in the application on another session, which goes on).
QString liveQueryAfter(ServerProcess &server, const QString &how)
{
    ServerAccount ana = server.createAccount(QStringLiteral("ana.sessao@obra.test"));
    const QCborMap doc{{QStringLiteral("doc"), QStringLiteral("usuarios/") + ana.uid}};
    auto listening = server.client(ana);
    if (!WireClient::errorCode(listening->listen(1, doc)).isEmpty() || !listening->waitPushes(1, 1))
        return QStringLiteral("the live query did not start");

    // The second session, on a device of its own.
    auto other = server.client();
    const QCborMap signedIn = other->request(QStringLiteral("auth.signIn"),
                                             {{QStringLiteral("email"), ana.email}, {QStringLiteral("password"), ana.password}});
    ServerAccount second = ana;
    second.refreshToken = WireClient::result(signedIn)[QLatin1String("refreshToken")].toString();
    server.renewToken(second);
    if (!other->authenticate(second.idToken) || !WireClient::errorCode(other->listen(1, doc)).isEmpty() || !other->waitPushes(1, 1))
        return QStringLiteral("the second session did not start");

    if (how == QLatin1String("reset")) {
        auto anonymous = server.client();
        anonymous->request(QStringLiteral("fn.call"), {{QStringLiteral("name"), QStringLiteral("customPasswordResetEmail")},
                                                       {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), ana.email}}}});
        const QUrl link(server.linkInMail(ana.email, QStringLiteral("resetPassword")));
        const QByteArray form = "mode=resetPassword&oobCode=" + QUrlQuery(link).queryItemValue(QStringLiteral("oobCode")).toUtf8()
                                + "&newPassword=Outra%23Senha9";
        const int status = server.http("POST", QStringLiteral("/auth/action"), form, {{"Content-Type", "application/x-www-form-urlencoded"}}).status;
        if (status != 200)
            return QStringLiteral("the reset page answered %1").arg(status);
    } else {
        QCborMap args{{QStringLiteral("refreshToken"), second.refreshToken}};
        if (how == QLatin1String("password"))
            args.insert(QStringLiteral("password"), QStringLiteral("Outra#Senha9"));
        const QCborMap done = other->request(how == QLatin1String("delete") ? QStringLiteral("auth.delete") : QStringLiteral("auth.password"), args);
        if (!WireClient::errorCode(done).isEmpty())
            return QStringLiteral("%1 failed: %2").arg(how, WireClient::errorCode(done));
    }

    const auto ended = [](const WireClient &c) {
        const QList<QCborMap> pushes = c.pushes(1);
        return std::any_of(pushes.begin(), pushes.end(), [](const QCborMap &p) {
            return p.value(QLatin1String("e"))[QLatin1String("code")].toString() == QLatin1String("id-token-revoked");
        });
    };
    if (!QTest::qWaitFor([&] { return ended(*listening); }, 5000))
        return QStringLiteral("the live query went on");
    // The session that changed the password goes on: its ping is answered after the revocation,
    // and its live query was not ended.
    if (how == QLatin1String("password")
        && (WireClient::result(other->request(QStringLiteral("ping"))) != QCborValue(true) || ended(*other)))
        return QStringLiteral("the session that changed the password was ended too");
    return {};
}

// ---- doors of signed-in connections ----

// A socket from `from` greeted and signed in as `who`: the answer of its `auth` ({} when none came).
QCborMap signedInSocket(std::unique_ptr<RawWebSocket> &socket, const QString &from, ServerProcess &server, const ServerAccount &who)
{
    socket = std::make_unique<RawWebSocket>(from, server.port());
    if (!socket->open())
        return {};
    const qint64 id = socket->request(QStringLiteral("auth"), {{QStringLiteral("token"), who.idToken}});
    (void)QTest::qWaitFor([&] { return socket->answers().contains(id) || socket->gone(); }, 10000);
    return socket->answers().value(id);
}

// One account opens 40 signed-in connections, then others from the same address open more: the
// ones past each bound are told why (the account's, then the address's); the real client from
// another address signs in and reads, and so does another account from the attacker's address.
QString connectionsOfOneAccount(ServerProcess &server)
{
    const ServerAccount ana = server.createAccount(QStringLiteral("ana.conexoes@obra.test"));
    std::vector<ServerAccount> accounts;
    for (int i = 0; i < 3; ++i)
        accounts.push_back(server.createAccount(QStringLiteral("invasor%1.conexoes@obra.test").arg(i)));
    attackStartsHere(server);
    std::vector<std::unique_ptr<RawWebSocket>> held;
    const auto open = [&](const ServerAccount &who, int count, int &refused, QString &why) {
        for (int i = 0; i < count; ++i) {
            held.emplace_back();
            const QCborMap answer = signedInSocket(held.back(), attacker(), server, who);
            if (answer.isEmpty())
                throw std::runtime_error("a connection got no answer to its auth");
            if (!WireClient::errorCode(answer).isEmpty()) {
                ++refused;
                why = WireClient::errorCode(answer) + QLatin1Char(' ') + answer.value(QLatin1String("e"))[QLatin1String("message")].toString();
            }
        }
    };
    int refused = 0;
    QString why;
    open(accounts[0], 40, refused, why);
    if (refused != 8 || !why.startsWith(QLatin1String("resource-exhausted")) || !why.contains(QLatin1String("conta")))
        return QStringLiteral("40 connections of one account: %1 refused (%2)").arg(refused).arg(why);
    if (const QString e = realClientSignsInAndReads(server, ana); !e.isEmpty())
        return e + QStringLiteral(" (one account at its bound)");
    // Two other accounts from the same address, up to the address's bound (48 here).
    refused = 0;
    open(accounts[1], 16, refused, why);
    if (refused != 0)
        return QStringLiteral("another account of the address was refused: ") + why;
    open(accounts[2], 4, refused, why);
    if (refused != 4 || !why.contains(QStringLiteral("endereço")))
        return QStringLiteral("past the address's bound: %1 refused (%2)").arg(refused).arg(why);
    for (int i = 0; i < 3; ++i)
        if (const QString e = realClientSignsInAndReads(server, ana); !e.isEmpty())
            return e + QStringLiteral(" (the attacker's address at its bound)");
    return {};
}

// A signed-in socket of `who` from attacker address `address`, in the middle of a message of
// `size` bytes that never ends (all but its last byte sent).
void stallMessage(std::vector<std::unique_ptr<RawWebSocket>> &stalled, ServerProcess &server, const ServerAccount &who,
                  int address, qint64 size)
{
    stalled.emplace_back();
    if (!WireClient::errorCode(signedInSocket(stalled.back(), attacker(address), server, who)).isEmpty())
        throw std::runtime_error("an attacker's auth was refused");
    QTcpSocket &s = stalled.back()->socket();
    s.write(RawWebSocket::frameHead(quint64(size)) + QByteArray(int(size - 1), 'x'));
    (void)QTest::qWaitFor([&] { return s.bytesToWrite() == 0 || stalled.back()->gone(); }, 20000);
}

// One account's third socket in the middle of a 16 MiB message goes past the account's bound on
// unfinished messages (32 MiB, half the server's 64 MiB here): it is closed, the first two are not.
QString unfinishedMessagesOfOneAccount(ServerProcess &server)
{
    const ServerAccount greedy = server.createAccount(QStringLiteral("guloso@obra.test"));
    attackStartsHere(server);
    std::vector<std::unique_ptr<RawWebSocket>> stalled;
    for (int i = 0; i < 3; ++i)
        stallMessage(stalled, server, greedy, 0, 16 * 1024 * 1024);
    if (!QTest::qWaitFor([&] { return stalled.back()->gone(); }, 10000))
        return QStringLiteral("an account held three unfinished messages of 16 MiB");
    if (stalled[0]->gone() || stalled[1]->gone())
        return QStringLiteral("the account's first two messages were cut though within its bound");
    return {};
}

// Nine accounts each hold a signed-in socket in the middle of a 16 MiB message that never ends
// (the server's message memory is 64 MiB here): the slowest senders are closed, and the real
// client's commits all go through meanwhile.
QString unfinishedMessagesOfNineAccounts(ServerProcess &server)
{
    const ServerAccount ana = server.createAccount(QStringLiteral("ana.mensagens@obra.test"));
    std::vector<ServerAccount> slow;
    for (int i = 0; i < 9; ++i)
        slow.push_back(server.createAccount(QStringLiteral("lento%1@obra.test").arg(i)));
    attackStartsHere(server);
    std::vector<std::unique_ptr<RawWebSocket>> stalled;
    for (int i = 0; i < 9; ++i)
        stallMessage(stalled, server, slow[i], i % 4, 16 * 1024 * 1024);
    // The real client commits while the memory is full of the attackers' unfinished messages.
    auto c = server.client(ana);
    for (int i = 0; i < 5; ++i) {
        const QCborMap written = c->request(QStringLiteral("commit"),
                                            {{QStringLiteral("w"), QCborArray{QCborArray{QStringLiteral("set"), QStringLiteral("usuarios/") + ana.uid,
                                                                                          QCborMap{{QStringLiteral("uid"), ana.uid}, {QStringLiteral("nome"), QStringLiteral("Ana %1").arg(i)}}}}}});
        if (!WireClient::errorCode(written).isEmpty())
            return QStringLiteral("the real client's commit %1 failed: %2").arg(i).arg(WireClient::errorCode(written));
        if (!c->isOpen())
            return QStringLiteral("the real client's connection was closed");
    }
    const auto open = std::count_if(stalled.begin(), stalled.end(), [](const auto &s) { return !s->gone(); });
    return open <= 4 ? QString() : QStringLiteral("%1 unfinished messages of 16 MiB are still held").arg(open);
}

// Five addresses keep eight sign-ups each waiting for a password hash (each answered one asked
// again at once): the real client's sign-in, sign-up and password change still get their turn.
// Its turn is counted in the flood's hashes, not in seconds (a hash takes a tenth of a second on
// a quiet machine and seconds on a crowded one): while its sign-in waits and runs, the flood gets
// the places running when it came, one turn per address ahead of it and what runs beside its own
// hash (seven or eight), where a queue served in the order of arrival would run the 32 waiting
// first: more than twice the addresses and places running fails.
QString hashQueueFlood(ServerProcess &server)
{
    const ServerAccount ana = server.createAccount(QStringLiteral("ana.fila@obra.test"));
    std::vector<std::unique_ptr<RawWebSocket>> flood;
    int made = 0;
    const auto ask = [&made](RawWebSocket &c) {
        c.request(QStringLiteral("auth.signUp"), {{QStringLiteral("email"), QStringLiteral("fila%1@invasor.test").arg(++made)},
                                                  {QStringLiteral("password"), QStringLiteral("qualquer1")}});
    };
    for (int address = 0; address < 5; ++address) {
        for (int i = 0; i < 8; ++i) {
            auto c = std::make_unique<RawWebSocket>(attacker(address), server.port());
            if (!c->open())
                return QStringLiteral("no connection for the flood");
            ask(*c);
            flood.push_back(std::move(c));
        }
    }
    // Each answer is followed by another request on the same socket.
    QTimer again;
    std::vector<qsizetype> answered(flood.size(), 0);
    QObject::connect(&again, &QTimer::timeout, [&] {
        for (size_t i = 0; i < flood.size(); ++i) {
            if (flood[i]->answers().size() > answered[i]) {
                answered[i] = flood[i]->answers().size();
                ask(*flood[i]);
            }
        }
    });
    again.start(5);
    (void)QTest::qWaitFor([&] { return made > 80; }, 30000);
    // The flood's answers that took a hash (a sign-up done; a refused one took none).
    const auto hashed = [&] {
        int n = 0;
        for (const auto &c : flood)
            for (const QCborMap &a : c->answers())
                n += WireClient::errorCode(a).isEmpty() ? 1 : 0;
        return n;
    };
    constexpr int FloodAddresses = 5, Running = 2;
    for (int i = 0; i < 3; ++i) {
        const int before = hashed();
        if (const QString e = realClientSignsInAndReads(server, ana, 120000); !e.isEmpty())
            return e + QStringLiteral(" (five addresses flooding the hash queue)");
        if (const int meanwhile = hashed() - before; meanwhile > 2 * (FloodAddresses + Running))
            return QStringLiteral("the real sign-in waited for %1 of the flood's hashes").arg(meanwhile);
    }
    auto c = server.client();
    if (const QString e = WireClient::errorCode(c->request(QStringLiteral("auth.signUp"), {{QStringLiteral("email"), QStringLiteral("bia.fila@obra.test")},
                                                                                           {QStringLiteral("password"), QStringLiteral("Senha#Forte1")}},
                                                        60000));
        !e.isEmpty())
        return QStringLiteral("the real sign-up failed: ") + e;
    ServerAccount fresh = ana;
    const QCborMap signedIn = c->request(QStringLiteral("auth.signIn"), {{QStringLiteral("email"), ana.email}, {QStringLiteral("password"), ana.password}});
    fresh.refreshToken = WireClient::result(signedIn)[QLatin1String("refreshToken")].toString();
    server.renewToken(fresh);
    auto own = server.client(fresh);
    const QCborMap changed = own->request(QStringLiteral("auth.password"), {{QStringLiteral("refreshToken"), fresh.refreshToken},
                                                                            {QStringLiteral("password"), QStringLiteral("Outra#Senha9")}},
                                          60000);
    if (!WireClient::errorCode(changed).isEmpty())
        return QStringLiteral("the real password change failed: ") + WireClient::errorCode(changed);
    return {};
}

// A stranger asks five password-reset e-mails for the victim: they go, and the victim's own
// request from home still sends one; the stranger's sixth sends none.
QString strangerUsesUpTheVictimsEmails(ServerProcess &server)
{
    const ServerAccount victim = server.createAccount(QStringLiteral("vitima2@obra.test"), ServerProcess::defaultPassword(), false);
    RawWebSocket stranger(attacker(), server.port());
    if (!stranger.open())
        return QStringLiteral("the stranger got no connection");
    const QCborMap reset{{QStringLiteral("name"), QStringLiteral("customPasswordResetEmail")},
                         {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), victim.email}}}};
    const auto toVictim = [&] { return mailsTo(server, victim.email); };
    for (int i = 0; i < 5; ++i)
        stranger.request(QStringLiteral("fn.call"), reset);
    if (!QTest::qWaitFor([&] { return stranger.answers().size() == 5 && toVictim() == 5; }, 15000))
        return QStringLiteral("the stranger's requests sent %1 e-mails").arg(toVictim());
    auto own = server.client();
    const QCborMap answer = own->request(QStringLiteral("fn.call"), reset);
    if (!WireClient::errorCode(answer).isEmpty())
        return QStringLiteral("the victim's request answered ") + WireClient::errorCode(answer);
    if (!QTest::qWaitFor([&] { return toVictim() == 6; }, 15000))
        return QStringLiteral("the victim's own request sent no e-mail");
    stranger.request(QStringLiteral("fn.call"), reset);
    (void)QTest::qWaitFor([&] { return stranger.answers().size() == 6; }, 15000);
    // The victim asks once more after it: the e-mails go out in order, so the victim's second
    // one comes after the stranger's sixth would have.
    own->request(QStringLiteral("fn.call"), reset);
    (void)QTest::qWaitFor([&] { return toVictim() >= 7; }, 15000);
    return toVictim() == 7 ? QString() : QStringLiteral("%1 e-mails reached the victim (7 expected)").arg(toVictim());
}

// Fourteen addresses ask five password-reset e-mails each for the victim, all at once: no more
// than the inbox's ceiling (ten an hour from everyone who is not its owner) reach it, and the
// victim's own request from home, where she signed in, still sends one.
QString manyAddressesFloodOneInbox(ServerProcess &server)
{
    const ServerAccount victim = server.createAccount(QStringLiteral("vitima3@obra.test"));
    if (const QString e = realClientSignsInAndReads(server, victim); !e.isEmpty())
        return e;
    const auto toVictim = [&] { return mailsTo(server, victim.email); };
    // Her verification e-mail, asked before the address was verified, is one of the ten.
    if (!QTest::qWaitFor([&] { return toVictim() == 1; }, 15000))
        return QStringLiteral("the verification e-mail did not go out");
    const QCborMap reset{{QStringLiteral("name"), QStringLiteral("customPasswordResetEmail")},
                         {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), victim.email}}}};
    std::vector<std::unique_ptr<RawWebSocket>> flood;
    for (int address = 0; address < 14; ++address) {
        auto c = std::make_unique<RawWebSocket>(attacker(address), server.port());
        if (!c->open())
            return QStringLiteral("no connection from %1").arg(attacker(address));
        for (int i = 0; i < 5; ++i)
            c->request(QStringLiteral("fn.call"), reset);
        flood.push_back(std::move(c));
    }
    const auto answered = [&] {
        return std::all_of(flood.begin(), flood.end(), [](const auto &c) { return c->answers().size() == 5; });
    };
    if (!QTest::qWaitFor(answered, 30000))
        return QStringLiteral("the flood's requests were not all answered");
    for (const auto &c : flood)
        for (const QCborMap &a : c->answers())
            if (!WireClient::errorCode(a).isEmpty())
                return QStringLiteral("a request answered %1 (the screens expect success)").arg(WireClient::errorCode(a));
    // The count is read once ten are in.
    (void)QTest::qWaitFor([&] { return toVictim() >= 10; }, 15000);
    if (toVictim() != 10)
        return QStringLiteral("%1 e-mails reached the victim from fourteen addresses").arg(toVictim() - 1);
    auto home = server.client();
    const QCborMap own = home->request(QStringLiteral("fn.call"), reset);
    if (!WireClient::errorCode(own).isEmpty())
        return QStringLiteral("the victim's request answered ") + WireClient::errorCode(own);
    return QTest::qWaitFor([&] { return toVictim() == 11; }, 15000) ? QString()
                                                                     : QStringLiteral("the victim's own request sent no e-mail");
}

// Six wrong passwords for the victim from the attacker's address lock that address, not the
// victim at home; fifty from ten addresses lock every address the victim never signed in from,
// not the victim's own.
QString wrongPasswordsFromElsewhere(ServerProcess &server)
{
    const ServerAccount victim = server.createAccount(QStringLiteral("vitima.senha@obra.test"));
    const auto tryFrom = [&](const QString &address, const QString &password) {
        RawWebSocket s(address, server.port());
        if (!s.open())
            return QStringLiteral("no connection");
        const qint64 id = s.request(QStringLiteral("auth.signIn"), {{QStringLiteral("email"), victim.email}, {QStringLiteral("password"), password}});
        if (!QTest::qWaitFor([&] { return s.answers().contains(id); }, 30000))
            return QStringLiteral("no answer");
        return WireClient::errorCode(s.answers().value(id));
    };
    for (int i = 0; i < 5; ++i)
        if (const QString code = tryFrom(attacker(), QStringLiteral("errada%1").arg(i)); code != QLatin1String("wrong-password"))
            return QStringLiteral("wrong password %1 answered %2").arg(i).arg(code);
    if (const QString code = tryFrom(attacker(), victim.password); code != QLatin1String("too-many-requests"))
        return QStringLiteral("the attacker's address was not locked: ") + code;
    if (const QString e = realClientSignsInAndReads(server, victim); !e.isEmpty())
        return e + QStringLiteral(" (after six wrong passwords from another address)");
    // Ten more addresses, five each: every source together.
    for (int address = 1; address <= 10; ++address)
        for (int i = 0; i < 5; ++i)
            if (const QString code = tryFrom(attacker(address), QStringLiteral("errada%1").arg(i)); code != QLatin1String("wrong-password")
                                                                                                   && code != QLatin1String("too-many-requests"))
                return QStringLiteral("a wrong password answered ") + code;
    if (const QString code = tryFrom(attacker(11), victim.password); code != QLatin1String("too-many-requests"))
        return QStringLiteral("an address the victim never used was not locked: ") + code;
    return realClientSignsInAndReads(server, victim);
}

// The files under a folder larger than `bytes`.
QStringList filesLargerThan(const QString &folder, qint64 bytes)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (it.fileInfo().size() > bytes)
            found.append(file);
    }
    return found;
}

} // namespace

Q_DECLARE_METATYPE(Attack)

class TestAttacksNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Thousands of sockets at once.
        rlimit files{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &files), 0);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < 2500)
            QSKIP("this machine lets a process open too few sockets");
    }

    void attacksOnTheDoorsFail_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::addColumn<QVariantMap>("settings");
        QTest::newRow("2,000 idle sockets from one address") << Attack{idleSockets} << QVariantMap{};
        QTest::newRow("64 slow heads reopened as they close")
            << Attack{slowHeads} << QVariantMap{{QStringLiteral("http_request_head_timeout_seconds"), 1}};
        QTest::newRow("40 messages of 31 MiB before auth") << Attack{bigMessagesBeforeAuth} << QVariantMap{};
        // A password hash takes 64 MiB for its time; two run at once.
        QTest::newRow("150 sign-ins with random addresses") << Attack{signInFlood, 2 * 64 + 32} << QVariantMap{};
        QTest::newRow("five slow downloads of 100 MiB") << Attack{slowDownloads} << QVariantMap{};
        // The victim's sign-up hashes a password; on a busy machine the server's start-up hash may
        // still be running beside it.
        QTest::newRow("40 reset e-mails to one victim") << Attack{emailsToAVictim, 2 * 64 + 32} << QVariantMap{};
        // 127.0.0.9 is the listed balancer; the attacker is another address.
        const QVariantMap behindABalancer{{QStringLiteral("http_unauthenticated_per_address"), 4},
                                          {QStringLiteral("server_trusted_proxies"), QStringLiteral("127.0.0.9")}};
        QTest::newRow("forwarded headers from an unlisted peer") << Attack{forgedForwardedHeaders} << behindABalancer;
        QTest::newRow("PROXY lines from an unlisted peer") << Attack{forgedProxyLines} << behindABalancer;
        for (const char *how : {"reset", "delete", "password"})
            QTest::addRow("a live query after %s", how)
                << Attack{[how](ServerProcess &s) { return liveQueryAfter(s, QLatin1String(how)); }} << QVariantMap{};
    }

    // The doors of signed-in connections: what one account or one address may hold, the hash
    // queue shared by address, e-mails and locks that one user's requests cannot spend for
    // another.
    void attacksOnSignedInDoorsFail_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::addColumn<QVariantMap>("settings");
        QTest::newRow("one account opens 40 connections, its address more")
            << Attack{connectionsOfOneAccount} << QVariantMap{{QStringLiteral("server_connections_per_address"), 48}};
        QTest::newRow("one account's sockets hold three unfinished messages")
            << Attack{unfinishedMessagesOfOneAccount, 64 + 64} << QVariantMap{{QStringLiteral("server_message_memory_bytes"), 64 * 1024 * 1024}};
        QTest::newRow("nine accounts hold unfinished messages while the real client commits")
            << Attack{unfinishedMessagesOfNineAccounts, 64 + 64} << QVariantMap{{QStringLiteral("server_message_memory_bytes"), 64 * 1024 * 1024}};
        // Two password hashes of 64 MiB run at once.
        QTest::newRow("five addresses keep the hash queue full") << Attack{hashQueueFlood, 2 * 64 + 32} << QVariantMap{};
        QTest::newRow("a stranger asks the victim's reset e-mails") << Attack{strangerUsesUpTheVictimsEmails} << QVariantMap{};
        QTest::newRow("fourteen addresses ask the victim's reset e-mails") << Attack{manyAddressesFloodOneInbox} << QVariantMap{};
        QTest::newRow("wrong passwords from other addresses") << Attack{wrongPasswordsFromElsewhere, 2 * 64 + 32} << QVariantMap{};
    }

    void attacksOnSignedInDoorsFail() { attacksOnTheDoorsFail(); }

    void attacksOnTheDoorsFail()
    {
        QFETCH(Attack, attack);
        QFETCH(QVariantMap, settings);
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            server.setSetting(it.key(), it.value());
        QVERIFY2(server.start(), qPrintable(server.output()));
        attackBaseKiB() = server.memory().residentKiB;
        QVERIFY(server.resetPeak());
        QString through;
        try {
            through = attack.run(server);
        } catch (const std::exception &e) {
            through = QString::fromUtf8(e.what());
        }
        QVERIFY2(through.isEmpty(), qPrintable(through));
        QVERIFY2(server.answers(), qPrintable(server.output()));
        const qint64 grownMiB = (server.memory().peakKiB - attackBaseKiB()) / 1024;
        std::printf("%s: the server grew by %lld MiB at most\n", QTest::currentDataTag(), static_cast<long long>(grownMiB));
        QVERIFY2(grownMiB <= attack.megabytes || underSanitizer, qPrintable(QStringLiteral("the server grew by %1 MiB").arg(grownMiB)));
    }

    // The listed balancer names each connection's client, by a PROXY line or a forwarded header:
    // each client has its own bound, so eight clients behind it are all let in where one address
    // would hold four.
    void aListedBalancerNamesItsClients_data()
    {
        QTest::addColumn<bool>("proxyLine");
        QTest::newRow("PROXY line") << true;
        QTest::newRow("forwarded header") << false;
    }

    void aListedBalancerNamesItsClients()
    {
        QFETCH(bool, proxyLine);
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        server.setSetting(QStringLiteral("http_unauthenticated_per_address"), 4);
        server.setSetting(QStringLiteral("server_trusted_proxies"), QStringLiteral("127.0.0.9, 10.0.0.0/8"));
        QVERIFY2(server.start(), qPrintable(server.output()));
        QCOMPARE(forgedUpgrades(server, QStringLiteral("127.0.0.9"), proxyLine), 8);
        QVERIFY(server.answers());
    }

    // An audit record keeps the client's address as the server knows it, whatever the record
    // says: the client a listed balancer names, or the peer itself when an unlisted one forges
    // the balancer's header.
    void theAuditTrailKeepsTheClientsAddress_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("stored");
        QTest::newRow("behind the listed balancer") << "127.0.0.9" << "203.0.113.7";
        QTest::newRow("a forged header from another peer") << attacker() << attacker();
    }

    void theAuditTrailKeepsTheClientsAddress()
    {
        QFETCH(QString, from);
        QFETCH(QString, stored);
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        server.setSetting(QStringLiteral("server_trusted_proxies"), QStringLiteral("127.0.0.9"));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const ServerAccount dona = server.createAccount(QStringLiteral("dona.auditoria@obra.test"));
        const QCborArray obra{QStringLiteral("set"), QStringLiteral("obras/casa"),
                              QCborMap{{QStringLiteral("usuario_id"), dona.uid}, {QStringLiteral("uid"), dona.uid},
                                       {QStringLiteral("nome"), QStringLiteral("Casa")}}};
        QVERIFY(WireClient::errorCode(server.client(dona)->request(QStringLiteral("commit"), {{QStringLiteral("w"), QCborArray{obra}}})).isEmpty());

        RawWebSocket c(from, server.port(), QByteArray(), "X-Forwarded-For: 203.0.113.7\r\n");
        QVERIFY(c.open());
        const auto answer = [&](qint64 id) {
            (void)QTest::qWaitFor([&] { return c.answers().contains(id); }, 15000);
            return c.answers().value(id);
        };
        QVERIFY(WireClient::errorCode(answer(c.request(QStringLiteral("auth"), {{QStringLiteral("token"), dona.idToken}}))).isEmpty());
        const QCborMap registro{{QStringLiteral("usuario_uid"), dona.uid},        {QStringLiteral("usuario_email"), dona.email},
                                {QStringLiteral("obra_id"), QStringLiteral("casa")}, {QStringLiteral("tipo_acao"), QStringLiteral("download_rdo_pdf")},
                                {QStringLiteral("arquivo"), QStringLiteral("RDO.pdf")}, {QStringLiteral("detalhe"), QStringLiteral("PDF")},
                                {QStringLiteral("ip_address"), QStringLiteral("198.51.100.1")}, {QStringLiteral("plataforma"), QStringLiteral("WINDOWS")},
                                {QStringLiteral("is_web"), false},                  {QStringLiteral("mes_ano"), QStringLiteral("3/2025")}};
        const QCborArray escrita{QStringLiteral("set"), QStringLiteral("logs_consumo_digital/r1"), registro};
        QVERIFY(WireClient::errorCode(answer(c.request(QStringLiteral("commit"), {{QStringLiteral("w"), QCborArray{escrita}}}))).isEmpty());
        const QCborMap lido = server.client(dona)->request(QStringLiteral("doc.get"), {{QStringLiteral("p"), QStringLiteral("logs_consumo_digital/r1")}});
        const QCborValue d = WireClient::result(lido)[QLatin1String("d")];
        const QCborMap doc = QCborValue::fromCbor(d.isTag() ? d.taggedValue().toByteArray() : d.toByteArray()).toMap();
        QCOMPARE(doc.value(QLatin1String("ip_address")).toString(), stored);
    }

    // A setting written as a value of another kind is never read as empty: balancers listed as a
    // JSON list would otherwise count everyone behind them as one address (whose wrong passwords
    // then lock them all out). The server refuses to start and names the key.
    void aSettingOfTheWrongKindStopsTheServer_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("balancers as a JSON list") << "server_trusted_proxies" << QVariant(QVariantList{QStringLiteral("127.0.0.9")});
        QTest::newRow("balancers as a number") << "server_trusted_proxies" << QVariant(10);
        QTest::newRow("connections per address as a word") << "server_connections_per_address" << QVariant(QStringLiteral("muitas"));
        QTest::newRow("e-mails per address as true") << "account_emails_per_address_per_hour" << QVariant(true);
    }

    void aSettingOfTheWrongKindStopsTheServer()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        server.setSetting(key, value);
        QVERIFY(server.startExpectingExit() > 0);
        QVERIFY2(server.output().contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(server.output()));
    }

    // An upload that meets a full disk (here: the server may write no file past 8 MiB) is answered
    // 507 and leaves no part file; the next upload that fits is stored.
    void anUploadOnAFullDiskIsAnsweredAndLeavesNothing()
    {
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        // The limit is inherited by the program started under it.
        rlimit size{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &size), 0);
        const rlimit full{8 * 1024 * 1024, size.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
        const bool started = server.start();
        ::setrlimit(RLIMIT_FSIZE, &size);
        QVERIFY2(started, qPrintable(server.output()));
        const ServerAccount ana = server.createAccount(QStringLiteral("ana.disco@obra.test"));
        QCOMPARE(upload(server, ana, QStringLiteral("uploads/%1/x/grande.bin").arg(ana.uid), QByteArray(16 * 1024 * 1024, 'b')).status, 507);
        QCOMPARE(QDir(server.dataDir() + QStringLiteral("/tmp")).entryList(QDir::Files), QStringList());
        // Nothing of the 8 MiB written before the disk was full stays anywhere.
        QCOMPARE(filesLargerThan(server.dataDir(), 4 * 1024 * 1024), QStringList());
        QCOMPARE(upload(server, ana, QStringLiteral("uploads/%1/x/pequeno.bin").arg(ana.uid), "pequeno").status, 200);
        QVERIFY(server.answers());
    }

    // The lock of the data folder is the owner's alone.
    void theLockFileIsTheOwnersAlone()
    {
        ServerProcess server{QStringLiteral(VINDRAL_SERVER)};
        QVERIFY2(server.start(), qPrintable(server.output()));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(server.dataDir() + QStringLiteral("/vindral-server.lock")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }
};

QTEST_GUILESS_MAIN(TestAttacksNetwork)
#include "tst_attacks_network.moc"
