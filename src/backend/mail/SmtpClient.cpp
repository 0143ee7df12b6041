/*
 * Holds one SMTP conversation per message, written as a coroutine that reads like the protocol:
 * connect, greeting, EHLO, optional STARTTLS and login, envelope, then data. Each step sends a
 * line and suspends until the socket or the timer wakes it, then checks again what has arrived.
 * Waking goes through a shared Waiter and the event loop, so Session and its socket can be torn
 * down without a signal handler still on the stack. One timer covers the whole conversation, and
 * failures leave as BackendError.
 */
#include "backend/mail/SmtpClient.h"

#include "backend/BackendError.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSslSocket>
#include <QSysInfo>

#include <coroutine>
#include <memory>

namespace vindral {

// Case and surrounding blanks do not matter, and "ssl" is another word for "tls". Any other text,
// an empty one included, gives nullopt and leaves the decision to the caller.
std::optional<SmtpConfig::Security> SmtpConfig::parseSecurity(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("starttls"))
        return Security::StartTls;
    if (t == QLatin1String("tls") || t == QLatin1String("ssl"))
        return Security::Tls;
    if (t == QLatin1String("none"))
        return Security::None;
    return std::nullopt;
}

namespace {

// The most that may pile up unread while no complete line has arrived.
constexpr qsizetype kMaxReplyBytes = 64 * 1024;

struct Reply
{
    // Taken from the last line of the reply; 0 when that line does not start with a number.
    int code = 0;
    QStringList lines;
    // "550 5.1.1 <x@y>: Recipient address rejected" (several lines joined by blanks).
    QString text() const { return QString::number(code) + QLatin1Char(' ') + lines.join(QLatin1Char(' ')); }
};

// The coroutine waiting for the socket. It is resumed from the event loop, never from inside a
// socket signal, so that the conversation may end (and the socket go) at any step.
struct Waiter
{
    std::coroutine_handle<> handle;

    static void wakeLater(const std::shared_ptr<Waiter> &w)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [w] {
                // Several signals may queue several wakes for one wait. Taking the handle out lets
                // the first one resume the coroutine and leaves the rest nothing to resume twice.
                // A late one may still wake the next wait early, so every wait sits in a loop that
                // tests its condition again.
                if (auto h = std::exchange(w->handle, {}))
                    h.resume();
            },
            Qt::QueuedConnection);
    }
};

struct WaitAwaiter
{
    Waiter *waiter;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { waiter->handle = h; }
    void await_resume() const noexcept {}
};

// Owns the socket and the timer for one conversation. It cannot be copied or moved, as the timer
// callback holds its address.
class Session
{
public:
    Session(const SmtpConfig &config, Clock &clock)
        : m_config(config)
        , m_clock(clock)
        , m_socket(new QSslSocket)
    {
        const std::shared_ptr<Waiter> w = m_waiter;
        // The wake holds the Waiter and not the Session, so one still queued after the Session is
        // gone touches only memory it keeps alive.
        auto wake = [w] { Waiter::wakeLater(w); };
        QObject::connect(m_socket, &QIODevice::readyRead, m_socket, wake);
        QObject::connect(m_socket, &QSslSocket::encrypted, m_socket, wake);
        QObject::connect(m_socket, &QAbstractSocket::stateChanged, m_socket, wake);
        QObject::connect(m_socket, &QAbstractSocket::errorOccurred, m_socket, wake);
        // Started once and not renewed by replies, so timeoutMs limits the conversation as a
        // whole, connecting included.
        m_timer = m_clock.schedule(m_config.timeoutMs, nullptr, [this, w] {
            m_timer = 0;
            // Set before abort(), since waitForSocket looks at it first; otherwise the timeout
            // would be reported as a lost connection.
            m_timedOut = true;
            m_socket->abort();
            Waiter::wakeLater(w);
        });
    }

    ~Session()
    {
        if (m_timer)
            m_clock.cancel(m_timer);
        // Cut off before abort(), whose state change would otherwise queue another wake.
        QObject::disconnect(m_socket, nullptr, nullptr, nullptr);
        m_socket->abort();
        m_socket->deleteLater();
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QCoro::Task<docdb::Fields> run(QString envelopeFrom, QStringList recipients, QByteArray data)
    {
        using Security = SmtpConfig::Security;
        co_await connect();
        const Reply greeting = co_await readReply();
        expect(greeting, 2);
        QStringList caps = co_await ehlo();
        if (m_config.security == Security::StartTls) {
            // A server without STARTTLS ends the delivery here, before login or message go out in
            // the clear.
            if (!caps.contains(QStringLiteral("STARTTLS")))
                throw BackendError(QStringLiteral("failed-precondition"),
                                   QStringLiteral("O servidor SMTP não oferece STARTTLS; a mensagem não foi enviada sem criptografia."));
            co_await command("STARTTLS", 2);
            m_socket->startClientEncryption();
            while (!m_socket->isEncrypted())
                co_await waitForSocket(QStringLiteral("Falha na negociação TLS com o servidor SMTP"));
            // Capabilities learned before encryption no longer count, and many servers offer AUTH
            // only once TLS is on.
            caps = co_await ehlo();
        }
        // An empty user means a server that wants no login.
        if (!m_config.user.isEmpty())
            co_await authenticate(caps);

        co_await command("MAIL FROM:<" + envelopeFrom.toLatin1() + '>', 2);
        QStringList accepted;
        QStringList rejected;
        Reply lastRefusal;
        for (const QString &r : std::as_const(recipients)) {
            // Any reply is taken, so one refused recipient does not stop the others: with answers
            // 250, 550 and 250 the mail goes to two and the second is listed as rejected.
            const Reply reply = co_await command("RCPT TO:<" + r.toLatin1() + '>', 0);
            if (reply.code / 100 == 2) {
                accepted << r;
            } else {
                rejected << r;
                lastRefusal = reply;
            }
        }
        if (accepted.isEmpty())
            throw BackendError(QStringLiteral("smtp-error"), lastRefusal.text());
        // A 3xx reply asks for the message; only after it may the content be sent.
        co_await command("DATA", 3);
        // The lone dot ends the message and must stand on its own line, which dotStuffed ensures
        // by closing the data with CRLF.
        m_socket->write(dotStuffed(data) + ".\r\n");
        const Reply done = co_await readReply();
        expect(done, 2);
        // The message is accepted; the server's answer to QUIT changes nothing.
        m_socket->write("QUIT\r\n");
        m_socket->disconnectFromHost();
        co_return docdb::Fields{{QStringLiteral("accepted"), accepted},
                                {QStringLiteral("rejected"), rejected},
                                {QStringLiteral("response"), done.text()}};
    }

private:
    // A line holding one dot would end the message early, so each leading dot is doubled and the
    // server strips it again: "a", CRLF, ".b" becomes "a", CRLF, "..b", CRLF. The first line has
    // no CRLF before it and is handled apart.
    static QByteArray dotStuffed(QByteArray data)
    {
        if (!data.endsWith("\r\n"))
            data += "\r\n";
        if (data.startsWith('.'))
            data.prepend('.');
        data.replace("\r\n.", "\r\n..");
        return data;
    }

    // Suspends for one wake only and promises nothing about what happened; callers loop on their
    // own condition. The checks come before suspending because a socket that is already closed may
    // send no further signal, and the coroutine would then sleep until the timeout.
    QCoro::Task<> waitForSocket(const QString &failure)
    {
        if (m_timedOut)
            throw BackendError(QStringLiteral("deadline-exceeded"),
                               QStringLiteral("Tempo esgotado na conversa com o servidor SMTP %1.").arg(m_config.host));
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("%1 %2:%3: %4")
                                                                  .arg(failure, m_config.host)
                                                                  .arg(m_config.port)
                                                                  .arg(m_socket->errorString()));
        WaitAwaiter awaiter{m_waiter.get()};
        co_await awaiter;
    }

    QCoro::Task<> connect()
    {
        if (m_config.security == SmtpConfig::Security::Tls)
            m_socket->connectToHostEncrypted(m_config.host, m_config.port);
        else
            m_socket->connectToHost(m_config.host, m_config.port);
        const QString failure = QStringLiteral("Falha ao conectar ao servidor SMTP");
        // With direct TLS a plain connection is not enough: the greeting comes only after the
        // handshake.
        while (m_config.security == SmtpConfig::Security::Tls ? !m_socket->isEncrypted()
                                                              : m_socket->state() != QAbstractSocket::ConnectedState)
            co_await waitForSocket(failure);
    }

    // A hyphen in the fourth place announces more lines: "250-mail.example.com", "250-STARTTLS",
    // "250 OK" give three lines and code 250. Complete lines already buffered are read before
    // waiting, so a reply sent just before the server hangs up still counts.
    QCoro::Task<Reply> readReply()
    {
        Reply reply;
        for (;;) {
            while (m_socket->canReadLine()) {
                const QByteArray line = m_socket->readLine().trimmed();
                reply.lines << QString::fromUtf8(line.mid(4));
                // A bare "250" without text is shorter than four characters and also ends the
                // reply.
                if (line.size() < 4 || line.at(3) != '-') {
                    reply.code = line.left(3).toInt();
                    co_return reply;
                }
            }
            if (m_socket->bytesAvailable() > kMaxReplyBytes)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Resposta SMTP longa demais."));
            co_await waitForSocket(QStringLiteral("Conexão encerrada pelo servidor SMTP"));
        }
    }

    // Throws the server's reply unless its first digit is the expected one.
    static void expect(const Reply &reply, int expectedClass)
    {
        // Integer division leaves the first digit: 250 gives 2 and 354 gives 3, while an
        // unreadable code gives 0 and fails.
        if (reply.code / 100 != expectedClass)
            throw BackendError(QStringLiteral("smtp-error"), reply.text());
    }

    // Sends a command and reads the reply; expectedClass 0 takes any reply.
    QCoro::Task<Reply> command(QByteArray line, int expectedClass)
    {
        m_socket->write(line + "\r\n");
        Reply reply = co_await readReply();
        if (expectedClass != 0)
            expect(reply, expectedClass);
        co_return reply;
    }

    // EHLO, answering the capabilities in capitals ("STARTTLS", "AUTH PLAIN LOGIN", ...).
    QCoro::Task<QStringList> ehlo()
    {
        QString name = m_config.heloName.isEmpty() ? QSysInfo::machineHostName() : m_config.heloName;
        static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9.-]+$"));
        // Machine names can hold characters that a host name may not, such as the underscore in
        // "my_pc"; those are announced as "localhost", and so is an empty name.
        if (!hostName.match(name).hasMatch())
            name = QStringLiteral("localhost");
        const Reply reply = co_await command("EHLO " + name.toLatin1(), 2);
        QStringList caps;
        // The first line is the server's own greeting, so capabilities start at the second.
        // Replacing "=" lets the older form "AUTH=PLAIN LOGIN" read like "AUTH PLAIN LOGIN".
        for (qsizetype i = 1; i < reply.lines.size(); ++i)
            caps << reply.lines.at(i).toUpper().replace(QLatin1Char('='), QLatin1Char(' '));
        co_return caps;
    }

    QCoro::Task<> authenticate(const QStringList &caps)
    {
        QStringList mechanisms;
        // Mechanisms are gathered from every AUTH line, as a server may announce more than one.
        for (const QString &c : caps)
            if (c.startsWith(QLatin1String("AUTH ")))
                mechanisms << c.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QByteArray user = m_config.user.toUtf8();
        const QByteArray password = m_config.password.toUtf8();
        // PLAIN is preferred, needing a single exchange: a NUL, the user, another NUL and the
        // password, all in one base64 text. The empty field before the first NUL means acting as
        // the user who logs in.
        if (mechanisms.contains(QStringLiteral("PLAIN"))) {
            co_await command("AUTH PLAIN " + (QByteArray(1, '\0') + user + '\0' + password).toBase64(), 2);
        } else if (mechanisms.contains(QStringLiteral("LOGIN"))) {
            // LOGIN asks for user and password in turn, each prompt a 3xx reply; only the answer
            // to the password is a 2xx.
            co_await command("AUTH LOGIN", 3);
            co_await command(user.toBase64(), 3);
            co_await command(password.toBase64(), 2);
        } else {
            throw BackendError(QStringLiteral("failed-precondition"),
                               QStringLiteral("O servidor SMTP não oferece autenticação PLAIN nem LOGIN."));
        }
    }

    SmtpConfig m_config;
    Clock &m_clock;
    QSslSocket *m_socket;
    std::shared_ptr<Waiter> m_waiter = std::make_shared<Waiter>();
    // 0 means that no timer is pending, so the destructor has nothing to cancel.
    Clock::TimerId m_timer = 0;
    bool m_timedOut = false;
};

} // namespace

QCoro::Task<docdb::Fields> SmtpClient::send(SmtpConfig config, Clock &clock, QString envelopeFrom, QStringList recipients,
                                          QByteArray data)
{
    // Lives in this coroutine's frame until run ends or throws, and its destructor then cancels
    // the timer and drops the socket. The clock is only referenced and must outlive the send.
    Session session(config, clock);
    co_return co_await session.run(std::move(envelopeFrom), std::move(recipients), std::move(data));
}

} // namespace vindral
