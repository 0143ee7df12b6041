/*
 * Runs the server program on a data folder of its own and talks to it as a client would, over a
 * WebSocket carrying CBOR messages and over plain HTTP. ServerProcess launches the program, reads
 * the port from its output and proves with a ping that it serves; the URLs, clients and account
 * helpers depend on that port, so start() comes first. WireClient numbers its requests and files
 * answers by id and pushes by lid as they arrive. The waits on messages and output use
 * QTest::qWaitFor, which keeps the event loop turning, so the handlers run during a wait. The
 * account helpers throw on failure, while the lower calls return false or an empty answer.
 */
#include "support/ServerProcess.h"

#include <QCborArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWebSocket>

#include <stdexcept>

#include <sys/stat.h>

namespace vindral::test {

namespace {

// The key that tells a message's kind: hello and req go out, welcome, res and snaps come in.
const QString kT = QStringLiteral("t");

QString text(const QCborMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

// A protocol failure as an exception for the account helpers.
[[noreturn]] void failed(const QString &step, const QCborMap &answer)
{
    // An empty answer is reported too, since errorCode() has a text for it: a lost refresh reads
    // "auth.refresh failed: (no answer)".
    throw std::runtime_error(QStringLiteral("%1 failed: %2 %3")
                                 .arg(step, WireClient::errorCode(answer),
                                      answer.value(QLatin1String("e"))[QLatin1String("message")].toString())
                                 .toStdString());
}

} // namespace

// ---- WireClient -------------------------------------------------------------------------------

WireClient::WireClient(QUrl socketUrl, QObject *parent)
    : QObject(parent)
    , m_url(std::move(socketUrl))
    , m_socket(std::make_unique<QWebSocket>())
{
    // Messages of tens of megabytes are part of what the tests send.
    m_socket->setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
    QObject::connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this, &WireClient::onMessage);
    // The close code is copied when the connection ends, so it can still be read afterwards.
    QObject::connect(m_socket.get(), &QWebSocket::disconnected, this, [this] { m_closeCode = int(m_socket->closeCode()); });
}

WireClient::~WireClient()
{
    // Dropped without a closing handshake, and while the members still exist, because the handlers
    // connected in the constructor use them.
    m_socket->abort();
}

// Two waits, each with the full timeout: one for the connection, one for the welcome that answers
// the hello. The second also ends when the server closes the socket, so a refusal does not use up
// the time.
bool WireClient::open(int timeoutMs)
{
    m_socket->open(m_url);
    if (!QTest::qWaitFor([this] { return m_socket->state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return false;
    m_socket->sendBinaryMessage(QCborMap{{kT, QStringLiteral("hello")}, {QStringLiteral("v"), 2}}.toCborValue().toCbor());
    return QTest::qWaitFor([this] { return m_welcomed || !isOpen(); }, timeoutMs) && m_welcomed;
}

bool WireClient::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void WireClient::close()
{
    m_socket->close();
    (void)QTest::qWaitFor([this] { return m_socket->state() == QAbstractSocket::UnconnectedState; }, 5000);
}

// Bytes that are no valid CBOR map give an empty type and are ignored. Answers are kept by id, so
// they may arrive in any order. One snaps message can serve several listeners: entries with lid 3,
// 5 and 3 add two pushes to list 3 and one to list 5, in their order.
void WireClient::onMessage(const QByteArray &bytes)
{
    const QCborMap message = QCborValue::fromCbor(bytes).toMap();
    const QString type = message.value(kT).toString();
    if (type == QLatin1String("welcome")) {
        m_welcomed = true;
        m_storeId = message.value(QLatin1String("store")).toInteger();
    } else if (type == QLatin1String("res")) {
        m_answers.insert(message.value(QLatin1String("id")).toInteger(), message);
    } else if (type == QLatin1String("snaps")) {
        for (const QCborValue &push : message.value(QLatin1String("p")).toArray())
            m_pushes[push[QLatin1String("lid")].toInteger()].append(push.toMap());
    }
}

// Returns without waiting, so several requests can be under way before answerTo() collects them.
// The size of the frame is noted for the timeout that depends on it.
qint64 WireClient::send(const QString &op, const QCborMap &args)
{
    const qint64 id = ++m_lastId;
    const QByteArray frame =
        QCborMap{{kT, QStringLiteral("req")}, {QStringLiteral("id"), id}, {QStringLiteral("op"), op}, {QStringLiteral("a"), args}}
            .toCborValue()
            .toCbor();
    m_sentBytes.insert(id, frame.size());
    m_socket->sendBinaryMessage(frame);
    return id;
}

// Gives an empty map when the time runs out or the socket closes first. An answer is removed when
// handed over, so it can be fetched once; one that comes after the timeout stays stored for a
// later call with the same id.
QCborMap WireClient::answerTo(qint64 id, int timeoutMs)
{
    const qsizetype sent = m_sentBytes.take(id);
    // 15 seconds plus 15 for each whole MiB sent: a frame of 2.5 MiB counts as 2 and gets 45
    // seconds, one below 1 MiB gets 15.
    if (timeoutMs == ByItsSize)
        timeoutMs = int(15000 + 15000 * (sent >> 20));
    (void)QTest::qWaitFor([&] { return m_answers.contains(id) || !isOpen(); }, timeoutMs);
    return m_answers.take(id);
}

QCborMap WireClient::request(const QString &op, const QCborMap &args, int timeoutMs)
{
    return answerTo(send(op, args), timeoutMs);
}

// Sends the bytes as they are, without giving them an id or noting their size, so frames that
// send() would not build can be tried.
void WireClient::sendFrame(const QByteArray &bytes)
{
    m_socket->sendBinaryMessage(bytes);
}

// An empty token goes out as CBOR null, not as an empty string.
bool WireClient::authenticate(const QString &idToken)
{
    const QCborMap answer =
        request(QStringLiteral("auth"), {{QStringLiteral("token"), idToken.isEmpty() ? QCborValue(nullptr) : QCborValue(idToken)}});
    return !answer.isEmpty() && errorCode(answer).isEmpty();
}

// The lid given here replaces one in args. It is the key under which onMessage() files the pushes
// and waitPushes() counts them.
QCborMap WireClient::listen(qint64 lid, const QCborMap &args)
{
    QCborMap a = args;
    a.insert(QStringLiteral("lid"), lid);
    return request(QStringLiteral("listen"), a);
}

// Counts all pushes held for this lid, earlier ones included: with two already there, waiting for
// one more takes a count of 3. A closed socket does not end the wait early.
bool WireClient::waitPushes(qint64 lid, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_pushes.value(lid).size() >= count; }, timeoutMs);
}

// An empty string means success. A missing answer gets a text of its own, so a timeout cannot pass
// for a success.
QString WireClient::errorCode(const QCborMap &answer)
{
    if (answer.isEmpty())
        return QStringLiteral("(no answer)");
    return answer.value(QLatin1String("e"))[QLatin1String("code")].toString();
}

QCborValue WireClient::result(const QCborMap &answer)
{
    return answer.value(QLatin1String("r"));
}

// The payload is CBOR inside a byte string, with or without the tag, so it is decoded a second
// time. An entry that is only a string becomes a document with that path, no fields and the flag
// set; any other is read as a pair of path and fields.
QList<WireClient::Document> WireClient::documents(const QCborValue &embedded)
{
    QList<Document> out;
    // Tag 24 around the encoded item.
    const QCborValue inner = QCborValue::fromCbor(embedded.isTag() ? embedded.taggedValue().toByteArray() : embedded.toByteArray());
    for (const QCborValue &entry : inner.toArray()) {
        if (entry.isString())
            out.append(Document{entry.toString(), {}, true});
        else
            out.append(Document{entry[0].toString(), entry[1].toMap(), false});
    }
    return out;
}

QStringList WireClient::paths(const QCborValue &embedded)
{
    QStringList out;
    for (const Document &d : documents(embedded))
        out.append(d.path);
    return out;
}

// ---- ServerProcess ----------------------------------------------------------------------------

ServerProcess::ServerProcess(QString program)
    : m_program(std::move(program))
{
}

ServerProcess::~ServerProcess()
{
    stop();
}

// A subfolder, so that the disk image and the control file lie beside the data and are not met
// when the data folder is walked.
QString ServerProcess::dataDir() const
{
    return m_dir.filePath(QStringLiteral("server"));
}

// Returns true only after the program has printed its address and answered a ping. The timeout
// applies to each wait separately, so the whole can take longer. After a failure the process
// object may remain, with its output and exit code; startExpectingExit() relies on that.
bool ServerProcess::start(int timeoutMs, quint16 port)
{
    QDir().mkpath(dataDir());
    // With no settings nothing is written, and a settings.json already in the folder stays in
    // force.
    if (!m_settings.isEmpty()) {
        QFile f(QDir(dataDir()).filePath(QStringLiteral("settings.json")));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QJsonDocument(QJsonObject::fromVariantMap(m_settings)).toJson());
    }
    // Emptied first, or the address line of an earlier run would match below and give an old port.
    m_output.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    if (!m_diskShim.isEmpty()) {
        // A new record of what reaches the disk: the files as they are now are on it.
        QDir(m_dir.filePath(QStringLiteral("disk-image"))).removeRecursively();
        QDir().mkpath(m_dir.filePath(QStringLiteral("disk-image")));
        QFile control(m_dir.filePath(QStringLiteral("disk-control")));
        if (!control.exists())
            setDiskFull(false);
        // Starts from the system's environment because setProcessEnvironment() replaces the whole
        // of it. LD_PRELOAD makes the dynamic linker load the shim into the server, and the other
        // variables tell it which folders and control file to use.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), m_diskShim);
        env.insert(QStringLiteral("VINDRAL_DISK_SHIM_DIR"), dataDir());
        env.insert(QStringLiteral("VINDRAL_DISK_SHIM_IMAGE"), m_dir.filePath(QStringLiteral("disk-image")));
        env.insert(QStringLiteral("VINDRAL_DISK_SHIM_CONTROL"), control.fileName());
        m_process->setProcessEnvironment(env);
    }
    // The process is also the context object, so the connection goes when the process is replaced
    // or reset.
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this] {
        m_output += m_process->readAllStandardOutput();
        // Only the end is kept: a long run's log stays small.
        if (m_output.size() > 256 * 1024)
            m_output = m_output.right(128 * 1024);
    });
    m_process->start(m_program, {QStringLiteral("--data-dir"), dataDir(), QStringLiteral("--listen"),
                                 QStringLiteral("127.0.0.1:%1").arg(port)});
    // The server says where it listens once it serves.
    static const QRegularExpression listening(QStringLiteral("Servidor da equipe em 127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch match;
    // The wait also ends when the program exits, so a failed start is seen at once. The port comes
    // from the printed line, not from the argument: a line ending in :40123 sets m_port to 40123.
    const bool up = QTest::qWaitFor(
        [&] {
            match = listening.match(QString::fromUtf8(m_output));
            return match.hasMatch() || !running();
        },
        timeoutMs);
    if (!up || !match.hasMatch() || !running())
        return false;
    m_port = quint16(match.captured(1).toUInt());
    return answers(timeoutMs);
}

// The source must be stopped, or its files could change during the copy. Files of the same name
// are replaced, others already here stay, and folders without files are not made. A failure
// returns at once and leaves what was copied so far.
bool ServerProcess::copyDataFrom(const ServerProcess &stopped)
{
    if (stopped.running())
        return false;
    const QDir from(stopped.dataDir());
    QDirIterator it(from.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(dataDir()).filePath(from.relativeFilePath(source));
        // The folders as private as the server keeps them.
        const QString folder = QFileInfo(target).path();
        if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
            return false;
        // QFile::copy() does not overwrite, so the old file has to go first.
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

// For runs that should refuse to serve. Returns the exit code when the program ended by itself,
// and -1 when it served, was still running at the timeout or was never launched; in those cases it
// is stopped.
int ServerProcess::startExpectingExit(int timeoutMs)
{
    if (start(timeoutMs) || running() || !m_process) {
        stop();
        return -1;
    }
    m_output += m_process->readAllStandardOutput();
    return m_process->exitCode();
}

// Ends the program with no chance to finish its work. The last output is taken before the reset,
// because QProcess takes its buffer with it.
void ServerProcess::kill()
{
    if (!m_process)
        return;
    if (running()) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    m_output += m_process->readAllStandardOutput();
    m_process.reset();
}

// The first byte of the control file holds the whole state: F for a full disk, S for held syncs, 0
// for neither. holdSyncs() writes the same byte, so the last call wins, and passing false to
// either clears both. Opening for reading and writing creates a missing file without truncating an
// existing one.
void ServerProcess::setDiskFull(bool full)
{
    QFile control(m_dir.filePath(QStringLiteral("disk-control")));
    // Rewritten in place: the program reads the same page through its mapping.
    if (control.open(QIODevice::ReadWrite)) {
        control.write(full ? "F" : "0", 1);
        control.flush();
    }
}

void ServerProcess::holdSyncs(bool hold)
{
    QFile control(m_dir.filePath(QStringLiteral("disk-control")));
    if (control.open(QIODevice::ReadWrite)) {
        control.write(hold ? "S" : "0", 1);
        control.flush();
    }
}

// Tells by the presence of a file beside the control file, so a test can poll it after
// holdSyncs(true).
bool ServerProcess::syncHeld() const
{
    return QFile::exists(m_dir.filePath(QStringLiteral("disk-control.held")));
}

// Kills the program, then puts back into each data file the content recorded in the disk image.
// Only contents are restored: files created, renamed or deleted since keep that state.
void ServerProcess::cutPower()
{
    kill();
    const QDir image(m_dir.filePath(QStringLiteral("disk-image")));
    QDirIterator files(dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // SQLite rebuilds its shared-memory index from the log.
        if (file.endsWith(QLatin1String("-shm"))) {
            QFile::remove(file);
            continue;
        }
        // Images are named by device and inode, such as 2049_1234, so a file is matched to its
        // image even after it was renamed.
        struct stat st{};
        if (::stat(QFile::encodeName(file).constData(), &st) != 0)
            continue;
        QFile onDisk(image.filePath(QStringLiteral("%1_%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino))));
        // A file the program never wrote keeps what it held.
        if (!onDisk.open(QIODevice::ReadOnly))
            continue;
        QFile f(file);
        // Truncated because the image may be shorter than what the file holds now.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(onDisk.readAll());
    }
}

// Asks with SIGTERM first and kills after 10 seconds without an exit. Calling it again does
// nothing, as the process object is gone by then.
void ServerProcess::stop()
{
    if (!m_process)
        return;
    if (running()) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_output += m_process->readAllStandardOutput();
    m_process.reset();
}

bool ServerProcess::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 ServerProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

// Uses a connection of its own and accepts only a literal CBOR true as the reply, so a timeout or
// an error counts as no answer.
bool ServerProcess::answers(int timeoutMs)
{
    if (!running())
        return false;
    WireClient probe(socketUrl());
    if (!probe.open(timeoutMs))
        return false;
    const QCborMap pong = probe.request(QStringLiteral("ping"), {}, timeoutMs);
    return WireClient::result(pong) == QCborValue(true);
}

QUrl ServerProcess::httpUrl(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QUrl ServerProcess::socketUrl() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/socket").arg(m_port));
}

// The empty piece after a final newline counts as a line: for "a\nb\n" and 2 lines the result is
// "b\n". It reaches back no further than the end of the log that start() keeps.
QString ServerProcess::output(int lines) const
{
    const QStringList all = QString::fromUtf8(m_output).split(QLatin1Char('\n'));
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n'));
}

ServerProcess::Memory ServerProcess::memory() const
{
    Memory m;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!running() || !status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Takes the first word after the colon: "VmRSS:   123456 kB" gives 123456.
        const auto value = [&] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong(); };
        if (line.startsWith("VmRSS:"))
            m.residentKiB = value();
        else if (line.startsWith("VmHWM:"))
            m.peakKiB = value();
    }
    return m;
}

// Writing 5 to clear_refs sets the kernel's peak back to the present resident size, so the next
// peakKiB covers only what happens after this call.
bool ServerProcess::resetPeak() const
{
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid()));
    return running() && clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Hands over an open connection, signed in only when the account has an ID token. Failures throw,
// so the pointer is not null.
std::unique_ptr<WireClient> ServerProcess::client(const ServerAccount &account)
{
    auto c = std::make_unique<WireClient>(socketUrl());
    if (!c->open())
        throw std::runtime_error("the server did not greet a new connection");
    if (!account.idToken.isEmpty() && !c->authenticate(account.idToken))
        throw std::runtime_error(("the server refused the token of " + account.email).toStdString());
    return c;
}

// The refresh token is the credential here, so the connection itself is not signed in. Only
// idToken changes, and a failure throws before touching it.
void ServerProcess::renewToken(ServerAccount &account)
{
    WireClient c(socketUrl());
    if (!c.open())
        throw std::runtime_error("the server did not greet a new connection");
    const QCborMap answer = c.request(QStringLiteral("auth.refresh"), {{QStringLiteral("refreshToken"), account.refreshToken}});
    if (!WireClient::errorCode(answer).isEmpty())
        failed(QStringLiteral("auth.refresh"), answer);
    account.idToken = text(WireClient::result(answer).toMap(), "token");
}

// Signs up, gets an ID token and, if asked, goes through e-mail verification as a user would:
// request the mail, find the link in the outbox, open the page. Each step throws on failure, so a
// returned account is complete.
ServerAccount ServerProcess::createAccount(const QString &email, const QString &password, bool verify)
{
    ServerAccount a;
    a.email = email;
    a.password = password;
    {
        WireClient c(socketUrl());
        if (!c.open())
            throw std::runtime_error("the server did not greet a new connection");
        const QCborMap answer = c.request(QStringLiteral("auth.signUp"),
                                          {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}, 60000);
        if (!WireClient::errorCode(answer).isEmpty())
            failed(QStringLiteral("auth.signUp ") + email, answer);
        const QCborMap session = WireClient::result(answer).toMap();
        a.refreshToken = text(session, "refreshToken");
        a.uid = session.value(QLatin1String("user"))[QLatin1String("uid")].toString();
    }
    renewToken(a);
    if (!verify)
        return a;
    std::unique_ptr<WireClient> c = client(a);
    const QCborMap asked = c->request(
        QStringLiteral("fn.call"),
        {{QStringLiteral("name"), QStringLiteral("customVerifyEmail")},
         {QStringLiteral("data"), QCborMap{{QStringLiteral("email"), email}, {QStringLiteral("lang"), QStringLiteral("pt")}}}});
    if (!WireClient::errorCode(asked).isEmpty())
        failed(QStringLiteral("customVerifyEmail ") + email, asked);
    const QString link = linkInMail(email);
    if (link.isEmpty())
        throw std::runtime_error(("no verification e-mail reached the outbox for " + email).toStdString());
    const HttpAnswer page = http("GET", link);
    if (page.status != 200)
        throw std::runtime_error(QStringLiteral("the verification page answered %1").arg(page.status).toStdString());
    // The first token was issued before the verification, so a new one is fetched after it.
    renewToken(a);
    a.verified = true;
    return a;
}

// Rereads the whole outbox until a mail for this address holds a link of the wanted mode, and
// returns an empty string at the timeout. Later files overwrite the find, so the newest match
// wins. A link already there ends the wait at once.
QString ServerProcess::linkInMail(const QString &email, const QString &mode, int timeoutMs) const
{
    static const QRegularExpression bodies(QStringLiteral("Content-Transfer-Encoding: base64\\r\\n\\r\\n([A-Za-z0-9+/=\\r\\n]+)"));
    static const QRegularExpression links(QStringLiteral("(https?://[^\"'<\\s]+oobCode=[A-Za-z0-9_-]+[^\"'<\\s]*)"));
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            const QDir outbox(QDir(dataDir()).filePath(QStringLiteral("outbox")));
            // Named by time: the newest last.
            const QStringList files = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
            for (const QString &name : files) {
                QFile f(outbox.filePath(name));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray mail = f.readAll();
                // The address is looked for in the headers only, with both sides in lower case.
                const QByteArray head = mail.left(mail.indexOf("\r\n\r\n")).toLower();
                if (!head.contains(email.toLower().toUtf8()))
                    continue;
                auto it = bodies.globalMatch(QString::fromLatin1(mail));
                while (it.hasNext()) {
                    QString html = QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
                    // In HTML the ampersands of a link are escaped; undone here, or the returned
                    // URL would carry broken parameters.
                    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                    const QRegularExpressionMatch link = links.match(html);
                    if (link.hasMatch() && link.captured(1).contains(QStringLiteral("mode=") + mode))
                        found = link.captured(1);
                }
            }
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

// Takes a full URL or a path on this server. A timeout returns an answer with nothing filled in,
// and HTTP errors such as 404 come back as an ordinary status. Header names are stored in lower
// case, so look them up as "content-type".
HttpAnswer ServerProcess::http(const QByteArray &method, const QString &target, const QByteArray &body,
                               const QHash<QByteArray, QByteArray> &headers, int timeoutMs) const
{
    const QUrl url = target.startsWith(QLatin1String("http")) ? QUrl(target) : httpUrl(target);
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
    // HEAD through its own call: sent as a custom method, its answer would be read as if the body
    // it announces were coming.
    QNetworkReply *reply = method == "HEAD" ? nam.head(request) : nam.sendCustomRequest(request, method, body);
    HttpAnswer answer;
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, timeoutMs)) {
        reply->abort();
        delete reply;
        return answer;
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    answer.body = reply->readAll();
    delete reply;
    return answer;
}

HttpAnswer ServerProcess::httpAs(const ServerAccount &account, const QByteArray &method, const QString &target,
                                 const QByteArray &body, QHash<QByteArray, QByteArray> headers, int timeoutMs) const
{
    // The headers were passed by value, so the caller's own set does not gain the token.
    headers.insert("Authorization", "Bearer " + account.idToken.toUtf8());
    return http(method, target, body, headers, timeoutMs);
}

} // namespace vindral::test
