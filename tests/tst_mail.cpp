// Delivery of mail documents: .eml files in the outbox read back as a mail client would, and
// SMTP against a scripted server on loopback.

#include "backend/Settings.h"

#include "core/VirtualClock.h"
#include "backend/mail/MailDelivery.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"
#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Runs MailDelivery end to end and reads back what it produced. With no SMTP host set, a document
// becomes an .eml file in a temporary outbox; with one set, it goes to FakeSmtp, which answers
// from a script and records commands and message bytes. Both paths end in parse(), which undoes
// header folding, encoded words and base64, so the checks compare decoded text. The returned
// delivery map supplies state, error, attempts and info. Time comes from a VirtualClock, so
// timestamps and the timeout are exact. The password below holds a non-ASCII letter, so its UTF-8
// form matters in the AUTH lines.
const QString kPassword = QStringLiteral("s3cr3t-pässword");

// --- reading a message back ---

QString decodeWords(QByteArray value)
{
    // Blanks between two encoded words are folding, not text.
    static const QRegularExpression between(QStringLiteral(R"((\?=)\s+(=\?))"));
    // Header bytes outside the encoded words are expected to be ASCII, so Latin-1 maps them one to
    // one.
    QString v = QString::fromLatin1(value);
    v.replace(between, QStringLiteral("\\1\\2"));
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    QString out;
    qsizetype at = 0;
    // Holds the bytes of adjacent encoded words until plain text or the end is reached. Decoding
    // word by word would break a character whose UTF-8 bytes are split over two words.
    QByteArray pending;
    for (auto it = word.globalMatch(v); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Plain text lies between the last word and this one, so the collected bytes are complete
        // and go out before it.
        if (m.capturedStart() > at) {
            out += QString::fromUtf8(pending) + v.mid(at, m.capturedStart() - at);
            pending.clear();
        }
        pending += QByteArray::fromBase64(m.captured(1).toLatin1());
        at = m.capturedEnd();
    }
    // Flushes the last run of words, then the plain tail. A value without encoded words comes back
    // unchanged, as at is still 0.
    return out + QString::fromUtf8(pending) + v.mid(at);
}

struct Parsed
{
    // The headers of the outermost message; those of nested parts never replace them. A repeated
    // name keeps its last value.
    QHash<QByteArray, QByteArray> headers; // lower-case names, unfolded raw values
    QString subject;
    QString html;
    QString text;
    bool wellFormed = true; // CRLF everywhere, no line over 78 characters
};

// Declared ahead because parse() calls it and it calls itself for nested parts.
void readPart(const QByteArray &raw, Parsed &p);

Parsed parse(const QByteArray &raw)
{
    Parsed p;
    // The two counts are equal just when every LF has a CR before it.
    p.wellFormed = raw.count("\r\n") == raw.count('\n');
    // Splitting at LF leaves the CR on the line, so the limit is 79: 78 characters plus the CR.
    for (const QByteArray &line : raw.split('\n'))
        p.wellFormed = p.wellFormed && line.size() <= 79;
    readPart(raw, p);
    // Needs the headers that readPart() has just stored. They stay raw there, so callers decode
    // other fields, such as the sender, themselves.
    p.subject = decodeWords(p.headers.value("subject"));
    return p;
}

// Reads one MIME entity into p and calls itself for each part of a multipart body. It has to
// return void, because QVERIFY leaves the function with a bare return. A failed check therefore
// ends this call and marks the test failed, while the caller goes on.
void readPart(const QByteArray &raw, Parsed &p)
{
    // The first empty line ends the headers; the 4 skipped below are the two CRLF pairs.
    const qsizetype split = raw.indexOf("\r\n\r\n");
    QByteArray head = raw.left(split);
    const QByteArray body = raw.mid(split + 4);
    // Unfolds continuation lines that begin with a space, so that each header is one line for the
    // split below.
    head.replace("\r\n ", " ");
    QHash<QByteArray, QByteArray> headers;
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // trimmed() also removes the CR that the split at LF left behind.
        headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // True for the outermost entity, which is read first. Its parts find the headers filled and
    // leave them alone.
    if (p.headers.isEmpty())
        p.headers = headers;
    const QByteArray type = headers.value("content-type");
    if (type.startsWith("multipart/")) {
        // Skips the 10 characters of boundary=" and chops the closing quote, so boundary="b1"
        // gives --b1. This works while the boundary is the last parameter of the header.
        const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=\"") + 10).chopped(1);
        const QList<QByteArray> parts = body.split('\n');
        QByteArray current;
        // False until the first boundary, so text in front of it is collected but never read as a
        // part.
        bool inPart = false;
        for (const QByteArray &line : parts) {
            if (line.startsWith(boundary)) {
                // A boundary line also ends the part before it, which is complete now.
                if (inPart)
                    readPart(current, p);
                current.clear();
                // The closing boundary has two more dashes, as in --b1--, and opens no further
                // part.
                inPart = !line.startsWith(boundary + "--");
                continue;
            }
            // Puts back the LF taken by the split. The part then has its CRLF pairs again, which
            // the search for the empty line needs.
            current += line + '\n';
        }
        return;
    }
    QVERIFY(headers.value("content-transfer-encoding") == "base64");
    // fromBase64() skips characters outside its alphabet by default, so the line breaks in the
    // body do no harm.
    const QString content = QString::fromUtf8(QByteArray::fromBase64(body));
    if (type.startsWith("text/html; charset=UTF-8"))
        p.html = content;
    else if (type.startsWith("text/plain; charset=UTF-8"))
        p.text = content;
}

// Builds the smallest document used here. The recipient is a QVariant so that rows can pass a
// text, a list or nothing at all.
QVariantMap mailDoc(const QVariant &to, const QString &subject, const QString &html)
{
    // The creation time is one minute before the noon that outboxMessage() expects in the Date
    // header and file name. A mix-up of creation and sending time would show.
    return {{QStringLiteral("to"), to},
            {QStringLiteral("message"), QVariantMap{{QStringLiteral("subject"), subject}, {QStringLiteral("html"), html}}},
            {QStringLiteral("createdAt"), QDateTime(QDate(2026, 1, 15), QTime(11, 59), Qt::UTC)}};
}

// A result without a delivery map gives an empty map, so the state comparison fails instead of the
// test crashing.
QVariantMap deliveryOf(const QVariantMap &result)
{
    return result.value(QStringLiteral("delivery")).toMap();
}

// --- a scripted SMTP server ---

class FakeSmtp : public QObject
{
public:
    // Tests read the port from here to fill in the settings.
    QTcpServer server;
    // The latest connection. It turns null by itself when the socket is destroyed, and while it is
    // null nobody has connected yet.
    QPointer<QTcpSocket> client;
    // Sent on connection, so a test must change it before the client connects. Empty means a
    // server that stays silent.
    QByteArray greeting = "220 fake.example ESMTP\r\n";
    // A dash after the code announces another line, a blank marks the last one. The client knows
    // by this when the list of extensions ends.
    QByteArray ehlo = "250-fake.example\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
    // Written to the socket as they are, so a value must bring its own CRLF.
    QHash<QByteArray, QByteArray> replies; // by command: "RCPT", "AUTH", "DATA", "END" (end of data)
    // Lines received outside the message data, without CRLF and in their original case. The two
    // answers of an AUTH LOGIN exchange are in here too.
    QList<QByteArray> commands;
    // The message as the client meant it: doubled leading dots are undone and the final dot line
    // is left out.
    QByteArray data;

    FakeSmtp()
    {
        // With no port given the system picks a free one, so parallel runs do not collide.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            client = server.nextPendingConnection();
            client->write(greeting);
            connect(client, &QTcpSocket::readyRead, this, [this] { read(); });
        });
    }

private:
    QByteArray reply(const QByteArray &verb, const QByteArray &fallback) const { return replies.value(verb, fallback); }

    // Answers each complete line in turn. An incomplete line stays in the socket's buffer until
    // more bytes arrive, and the pointer is checked on every round because the connection can go
    // away meanwhile.
    void read()
    {
        while (client && client->canReadLine()) {
            QByteArray line = client->readLine();
            // Comes before any command matching, since a message line may look like a command.
            if (m_inData) {
                if (line == ".\r\n") {
                    m_inData = false;
                    client->write(reply("END", "250 2.0.0 Ok: queued as 4F2A\r\n"));
                } else {
                    // SMTP doubles a dot at the start of a line so that it cannot pass for the end
                    // mark; "..x" is stored as ".x".
                    data += line.startsWith("..") ? line.mid(1) : line;
                }
                continue;
            }
            line.chop(2);
            commands << line;
            // Commands are matched without regard to case; the recorded line keeps its own.
            const QByteArray verb = line.split(' ').first().toUpper();
            // The answers to AUTH LOGIN are bare base64, not commands, so these steps are tested
            // before the verbs.
            if (m_loginStep == 1) {
                m_loginStep = 2;
                client->write("334 UGFzc3dvcmQ6\r\n");
            } else if (m_loginStep == 2) {
                m_loginStep = 0;
                client->write(reply("AUTH", "235 2.7.0 Authentication successful\r\n"));
            } else if (verb == "EHLO") {
                client->write(ehlo);
            } else if (line.toUpper() == "AUTH LOGIN") {
                m_loginStep = 1;
                client->write("334 VXNlcm5hbWU6\r\n");
            } else if (verb == "AUTH") {
                client->write(reply("AUTH", "235 2.7.0 Authentication successful\r\n"));
            } else if (verb == "DATA") {
                const QByteArray r = reply("DATA", "354 End data with <CR><LF>.<CR><LF>\r\n");
                // A refused DATA leaves the server in command mode; otherwise it would swallow the
                // client's next commands as message text.
                m_inData = r.startsWith("354");
                client->write(r);
            } else if (verb == "QUIT") {
                client->write("221 Bye\r\n");
                // Closes after the pending reply has been written, so the client still gets the
                // 221.
                client->disconnectFromHost();
            } else {
                // Other verbs, such as MAIL and RCPT, are accepted unless the test scripted a
                // reply.
                client->write(reply(verb, "250 2.1.0 Ok\r\n"));
            }
        }
    }

    // This and the login step are not reset for a new connection, so one object serves one
    // conversation.
    bool m_inData = false;
    // 0: no login running, 1: the user name is awaited, 2: the password is awaited.
    int m_loginStep = 0;
};

// Every message logged while alive, at every level.
struct LogCapture
{
    // Static because Qt takes a plain function as message handler, which cannot carry an object.
    // Two captures must therefore not overlap.
    static inline QStringList messages;
    QtMessageHandler previous;
    LogCapture()
    {
        messages.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("vindral.*=true"));
        // Messages are not passed on to the previous handler, so QTest does not see them and
        // ignoreMessage() cannot be met during a capture.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { messages << m; });
    }
    ~LogCapture()
    {
        // Runs on an early return from a failed check too, so later tests get their handler back.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
};

} // namespace

class TestMail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outboxMessage_data()
    {
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");

        // Too long for one 78-character line once encoded, so this row covers folding and the
        // joining of several encoded words.
        const QString subject = QStringLiteral("🏗️ Você foi convidado para gerir a obra: Residência Ávila & Filhos — fase 2");
        const QString html = QStringLiteral("<h2>Olá! Você foi adicionado à equipe de gestão técnica.</h2><p>Ação: <b>ACEITAR</b></p>");
        // Blanks around the address go and its case stays. Without a sender in the document the
        // default one is used.
        QTest::newRow("invitation") << mailDoc(QStringLiteral("  Ana.Silva@Example.com "), subject, html)
                                    << QByteArray("<Ana.Silva@Example.com>") << QStringLiteral("\"Vindral\" <no-reply@vindral.app>")
                                    << QString();
        QVariantMap full = mailDoc(QStringList{QStringLiteral("a@x.com"), QStringLiteral("b@y.com.br")}, QStringLiteral("Hello"), html);
        full.insert(QStringLiteral("from"), QStringLiteral("Obra Ávila <obra@vindral.app>"));
        full.insert(QStringLiteral("replyTo"), QStringLiteral("gestor@example.com"));
        // toMap() gives a copy, so the changed message has to be inserted again below.
        QVariantMap message = full.value(QStringLiteral("message")).toMap();
        message.insert(QStringLiteral("text"), QStringLiteral("Olá, texto simples."));
        full.insert(QStringLiteral("message"), message);
        QTest::newRow("list, sender, reply-to and text") << full << QByteArray("<a@x.com>, <b@y.com.br>")
                                                         << QStringLiteral("Obra Ávila <obra@vindral.app>")
                                                         << QStringLiteral("Olá, texto simples.");
        // CR and LF each become a blank, which leaves two blanks between "Oi" and "Bcc". The rest
        // stays part of the subject and starts no header of its own.
        QTest::newRow("line break in the subject") << mailDoc(QStringLiteral("a@x.com"), QStringLiteral("Oi\r\nBcc: evil@x.com"), html)
                                                   << QByteArray("<a@x.com>") << QStringLiteral("\"Vindral\" <no-reply@vindral.app>")
                                                   << QString();
    }

    void outboxMessage()
    {
        QFETCH(QVariantMap, doc);
        QFETCH(QByteArray, to);
        QFETCH(QString, from);
        QFETCH(QString, text);
        QTemporaryDir dir;
        VirtualClock clock;
        // Empty settings name no SMTP host, which selects the outbox. The folder does not exist
        // yet; delivery has to create it.
        MailDelivery mail(Settings::fromMap({}), dir.filePath(QStringLiteral("outbox")), clock);

        const QVariantMap delivery = deliveryOf(await(mail.deliver(QStringLiteral("doc/1"), doc)));
        QCOMPARE(delivery.value(QStringLiteral("state")).toString(), QStringLiteral("SUCCESS"));
        QVERIFY(delivery.value(QStringLiteral("error")).isNull());
        // The document has no earlier delivery map, so counting starts at 1.
        QCOMPARE(delivery.value(QStringLiteral("attempts")).toLongLong(), 1);
        QCOMPARE(delivery.value(QStringLiteral("endTime")).toDateTime(), clock.now());
        const QVariantMap info = delivery.value(QStringLiteral("info")).toMap();
        const QString file = info.value(QStringLiteral("file")).toString();
        // Time to the millisecond, then the document id with its slash replaced, as "doc/1" would
        // otherwise name a subfolder.
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("20260115-120000-000-doc_1.eml"));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("outbox"))).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Parsed p = parse(f.readAll());
        QVERIFY(p.wellFormed);
        const QVariantMap message = doc.value(QStringLiteral("message")).toMap();
        QString subject = message.value(QStringLiteral("subject")).toString();
        // replace() changes the string in place, hence the local copy; the chain turns CR and LF
        // into one blank each.
        QCOMPARE(p.subject, subject.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        QVERIFY(!p.headers.contains("bcc"));
        QCOMPARE(p.html, message.value(QStringLiteral("html")).toString());
        // Rows without a text expect an empty one, which parse() also gives when there is no plain
        // part.
        QCOMPARE(p.text, text);
        QCOMPARE(p.headers.value("to"), to);
        QCOMPARE(decodeWords(p.headers.value("from")), from);
        // A missing header reads as an empty array, so this also proves that no Reply-To is
        // written unasked.
        QCOMPARE(p.headers.value("reply-to"), doc.contains(QStringLiteral("replyTo")) ? QByteArray("<gestor@example.com>") : QByteArray());
        QCOMPARE(p.headers.value("date"), QByteArray("Thu, 15 Jan 2026 12:00:00 +0000"));
        QCOMPARE(p.headers.value("mime-version"), QByteArray("1.0"));
        QCOMPARE(QString::fromLatin1(p.headers.value("message-id")), info.value(QStringLiteral("messageId")).toString());
        // The part after the "@" still has the sender's closing bracket, so the id must end in the
        // sender's domain and ">".
        QVERIFY(info.value(QStringLiteral("messageId")).toString().endsWith(QLatin1Char('@') + from.section(QLatin1Char('@'), 1)));
    }

    void unsendableDocuments_data()
    {
        QTest::addColumn<QVariantMap>("doc");
        const QString html = QStringLiteral("<p>x</p>");
        QTest::newRow("no recipient") << mailDoc(QVariant(), QStringLiteral("s"), html);
        QTest::newRow("empty list") << mailDoc(QStringList(), QStringLiteral("s"), html);
        QTest::newRow("not an address") << mailDoc(QStringLiteral("ana arroba x"), QStringLiteral("s"), html);
        QTest::newRow("header injection") << mailDoc(QStringLiteral("ana@x.com\r\nBcc: evil@x.com"), QStringLiteral("s"), html);
        // Two recipients need a list; one text with a comma is refused as a single bad address.
        QTest::newRow("two in one text") << mailDoc(QStringLiteral("ana@x.com, bia@y.com"), QStringLiteral("s"), html);
        QVariantMap noMessage = mailDoc(QStringLiteral("ana@x.com"), QStringLiteral("s"), html);
        noMessage.insert(QStringLiteral("message"), QStringLiteral("<p>x</p>"));
        QTest::newRow("message is not a map") << noMessage;
        QVariantMap badFrom = mailDoc(QStringLiteral("ana@x.com"), QStringLiteral("s"), html);
        badFrom.insert(QStringLiteral("from"), QStringLiteral("Vindral <no-reply@vindral.app>\r\nBcc: evil@x.com"));
        QTest::newRow("sender injection") << badFrom;
    }

    void unsendableDocuments()
    {
        QFETCH(QVariantMap, doc);
        // Two attempts are already on record, so the refusal must count as the third although
        // nothing was sent.
        doc.insert(QStringLiteral("delivery"), QVariantMap{{QStringLiteral("state"), QStringLiteral("ERROR")},
                                                           {QStringLiteral("attempts"), 2}});
        QTemporaryDir dir;
        VirtualClock clock;
        MailDelivery mail(Settings::fromMap({}), dir.filePath(QStringLiteral("outbox")), clock);
        // Must be registered before the delivery starts. QTest also fails the test if the warning
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Falha na entrega do e-mail d1 - .+")));
        const QVariantMap delivery = deliveryOf(await(mail.deliver(QStringLiteral("d1"), doc)));
        QCOMPARE(delivery.value(QStringLiteral("state")).toString(), QStringLiteral("ERROR"));
        QVERIFY(!delivery.value(QStringLiteral("error")).toString().isEmpty());
        QCOMPARE(delivery.value(QStringLiteral("attempts")).toLongLong(), 3);
        // A folder that was never created lists as empty too, so both outcomes pass.
        QVERIFY(QDir(dir.filePath(QStringLiteral("outbox"))).entryList(QDir::Files).isEmpty());
    }

    void smtp_data()
    {
        QTest::addColumn<QString>("security");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("ehlo");
        QTest::addColumn<QByteArray>("greeting");
        // Key into FakeSmtp::replies. Empty while refusal is set means that delivery stops for
        // another reason: the greeting, TLS or a missing extension.
        QTest::addColumn<QByteArray>("refusedCommand");
        // Text that the delivery error must contain; empty means success is expected.
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<QList<QByteArray>>("authLines"); // what the server must have received

        const QByteArray both = "250-fake.example\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
        // Some servers announce the login methods with an equals sign; this form must be
        // understood too.
        const QByteArray loginOnly = "250-fake.example\r\n250 AUTH=LOGIN\r\n";
        const QByteArray bare = "250 fake.example\r\n";
        const QByteArray hello = "220 fake.example ESMTP\r\n";
        // PLAIN joins an empty identity, the user and the password with NUL bytes. The first NUL
        // is built by length, because a literal would end at it.
        const QByteArray plain = "AUTH PLAIN " + (QByteArray(1, '\0') + "mailer" + '\0' + kPassword.toUtf8()).toBase64();
        using L = QList<QByteArray>;
        QTest::newRow("auth plain") << "none" << "mailer" << both << hello << QByteArray() << QByteArray() << L{plain};
        QTest::newRow("auth login") << "none" << "mailer" << loginOnly << hello << QByteArray() << QByteArray()
                                    << L{"AUTH LOGIN", QByteArray("mailer").toBase64(), kPassword.toUtf8().toBase64()};
        // No user means no login, even though smtp() always sets a password.
        QTest::newRow("no auth") << "none" << "" << bare << hello << QByteArray() << QByteArray() << L{};
        QTest::newRow("recipient refused") << "none" << "" << bare << hello << QByteArray("RCPT")
                                           << QByteArray("550 5.1.1 <ana@example.com>: Recipient address rejected") << L{};
        QTest::newRow("message refused") << "none" << "" << bare << hello << QByteArray("END")
                                         << QByteArray("552 5.3.4 Message size exceeds fixed limit") << L{};
        QTest::newRow("greeting refused") << "none" << "" << bare << QByteArray("554 5.7.1 Go away\r\n") << QByteArray()
                                          << QByteArray("554 5.7.1 Go away") << L{};
        QTest::newRow("auth refused") << "none" << "mailer" << both << hello << QByteArray("AUTH")
                                      << QByteArray("535 5.7.8 Authentication credentials invalid") << L{plain};
        // The connection must be given up before any AUTH, rather than continue unencrypted.
        QTest::newRow("starttls not offered") << "starttls" << "mailer" << both << hello << QByteArray()
                                              << QByteArray("STARTTLS") << L{};
        // The server answers in plain text, so no TLS session can come about.
        QTest::newRow("tls handshake fails") << "tls" << "mailer" << both << hello << QByteArray()
                                             << QByteArray("Falha ao conectar ao servidor SMTP") << L{};
        QTest::newRow("auth not offered") << "none" << "mailer" << bare << hello << QByteArray() << QByteArray("PLAIN nem LOGIN")
                                          << L{};
    }

    void smtp()
    {
        QFETCH(QString, security);
        QFETCH(QString, user);
        QFETCH(QByteArray, ehlo);
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, refusedCommand);
        QFETCH(QByteArray, refusal);
        QFETCH(QList<QByteArray>, authLines);

        FakeSmtp server;
        server.ehlo = ehlo;
        server.greeting = greeting;
        // The line end is added here because the error is compared with the bare refusal text.
        if (!refusedCommand.isEmpty())
            server.replies.insert(refusedCommand, refusal + "\r\n");
        VirtualClock clock;
        QTemporaryDir dir;
        const Settings settings = Settings::fromMap({{QStringLiteral("smtp_host"), QStringLiteral("127.0.0.1")},
                                                     {QStringLiteral("smtp_port"), server.server.serverPort()},
                                                     {QStringLiteral("smtp_security"), security},
                                                     {QStringLiteral("smtp_user"), user},
                                                     {QStringLiteral("smtp_password"), kPassword}});
        MailDelivery mail(settings, dir.filePath(QStringLiteral("outbox")), clock);
        // The middle line is a lone dot, which would end the message early if it were sent raw.
        const QString html = QStringLiteral("<p>Olá, Ávila!</p>\r\n.\r\n<p>fim</p>");
        QVariantMap delivery;
        {
            // The inner block ends the capture before the remaining checks, while delivery
            // outlives it.
            LogCapture logs;
            delivery = deliveryOf(await(mail.deliver(QStringLiteral("d1"), mailDoc(QStringLiteral("ana@example.com"), QStringLiteral("Convite ✓"), html))));
            for (const QString &m : std::as_const(LogCapture::messages))
                QVERIFY2(!m.contains(kPassword), qPrintable(m));
        }

        for (const QByteArray &line : std::as_const(authLines))
            QVERIFY2(server.commands.contains(line), line.constData());
        // Rows without expected AUTH lines demand that no login of any kind was tried.
        if (authLines.isEmpty()) {
            for (const QByteArray &c : std::as_const(server.commands))
                QVERIFY(!c.startsWith("AUTH"));
        }
        const bool refused = !refusal.isEmpty();
        QCOMPARE(delivery.value(QStringLiteral("state")).toString(), refused ? QStringLiteral("ERROR") : QStringLiteral("SUCCESS"));
        // With SMTP configured nothing goes to the outbox, not even after a failure.
        QVERIFY(QDir(dir.filePath(QStringLiteral("outbox"))).entryList(QDir::Files).isEmpty());
        if (refused) {
            QVERIFY2(delivery.value(QStringLiteral("error")).toString().contains(QString::fromUtf8(refusal)),
                     qPrintable(delivery.value(QStringLiteral("error")).toString()));
            // A refused RCPT or END comes after MAIL FROM, so those rows are left out here.
            if (refusedCommand.isEmpty() || refusedCommand == "AUTH") // refused before the envelope
                QVERIFY(!server.commands.contains("MAIL FROM:<no-reply@vindral.app>"));
            return;
        }
        QVERIFY(delivery.value(QStringLiteral("error")).isNull());
        const QVariantMap info = delivery.value(QStringLiteral("info")).toMap();
        QCOMPARE(info.value(QStringLiteral("response")).toString(), QStringLiteral("250 2.0.0 Ok: queued as 4F2A"));
        QCOMPARE(info.value(QStringLiteral("accepted")).toStringList(), QStringList{QStringLiteral("ana@example.com")});
        QVERIFY(server.commands.contains("MAIL FROM:<no-reply@vindral.app>"));
        QVERIFY(server.commands.contains("RCPT TO:<ana@example.com>"));
        const Parsed p = parse(server.data);
        QCOMPARE(p.subject, QStringLiteral("Convite ✓"));
        QCOMPARE(p.html, html);
        QCOMPARE(QString::fromLatin1(p.headers.value("message-id")), info.value(QStringLiteral("messageId")).toString());
    }

    void smtpSilentServerTimesOut()
    {
        FakeSmtp server;
        // Works because the greeting is read when the connection is handled, which needs the event
        // loop.
        server.greeting.clear(); // accepts the connection and says nothing
        VirtualClock clock;
        QTemporaryDir dir;
        const Settings settings = Settings::fromMap({{QStringLiteral("smtp_host"), QStringLiteral("127.0.0.1")},
                                                     {QStringLiteral("smtp_port"), server.server.serverPort()},
                                                     {QStringLiteral("smtp_security"), QStringLiteral("none")},
                                                     {QStringLiteral("smtp_timeout_seconds"), 30}});
        MailDelivery mail(settings, dir.filePath(QStringLiteral("outbox")), clock);
        // Started without waiting, since the test itself has to move the clock while the delivery
        // is pending.
        auto result = start(mail.deliver(QStringLiteral("d1"), mailDoc(QStringLiteral("ana@example.com"), QStringLiteral("s"), QStringLiteral("h"))));
        QTRY_VERIFY(server.client);
        // One millisecond short of the 30 seconds; the single step further down reaches the limit
        // exactly.
        clock.advance(29999);
        // Lets queued events run, so that a timeout firing too early would be noticed by the next
        // check.
        QTest::qWait(0);
        QVERIFY(!result.done());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Falha na entrega do e-mail d1 - Tempo esgotado")));
        clock.advance(1);
        QTRY_VERIFY(result.done());
        const QVariantMap delivery = deliveryOf(result.value());
        QCOMPARE(delivery.value(QStringLiteral("state")).toString(), QStringLiteral("ERROR"));
        QCOMPARE(delivery.value(QStringLiteral("endTime")).toDateTime(), clock.now());
    }
};

// Sockets need an event loop but no display, so a core application is enough. The moc include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
