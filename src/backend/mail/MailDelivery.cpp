/*
 * Turns one mail document into a message, hands it to an SMTP server or stores it as a file, and
 * reports the outcome as fields. deliver builds the message first, so a bad document fails before
 * anything is sent or written. The settings then choose the route, and both routes fill the same
 * info fields. A BackendError from any of these steps ends up as text in the answer instead of
 * reaching the caller.
 */
#include "backend/mail/MailDelivery.h"

#include "backend/BackendError.h"
#include "backend/PrivateFiles.h"
#include "backend/mail/MailMessage.h"
#include "backend/mail/SmtpClient.h"
#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcMail, "vindral.backend.mail")

namespace vindral {

MailDelivery::MailDelivery(Settings settings, QString outboxDir, Clock &clock)
    : m_settings(std::move(settings))
    , m_outboxDir(std::move(outboxDir))
    , m_clock(clock)
{
}

docdb::Fields MailDelivery::writeToOutbox(const QString &docId, const QByteArray &message) const
{
    if (!privatefiles::makeDir(m_outboxDir))
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Não foi possível criar a pasta %1").arg(m_outboxDir));
    // Named by time first, so that a listing of the folder reads in the order mails were sent.
    QString id = docId;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    // The id becomes part of a file name, so a character such as a slash must not survive: "a/b"
    // turns into "a_b".
    id.replace(unsafe, QStringLiteral("_"));
    // Gives names like "20240305-140709-042-a_b.eml". The time is in UTC, so the order does not
    // jump with daylight saving, and the id is cut to 64 characters to bound the length.
    const QString name = m_clock.now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-')
                         + id.left(64) + QStringLiteral(".eml");
    const QString path = QDir(m_outboxDir).filePath(name);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial .eml under the final name.
    QSaveFile out(path);
    // An e-mail may hold a password-reset link: only the owner reads the outbox.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(message) != message.size() || !out.commit())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Não foi possível gravar %1: %2").arg(path, out.errorString()));
    // A full disk may cut the file short without the write reporting it.
    if (QFileInfo(path).size() != message.size()) {
        QFile::remove(path);
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Não foi possível gravar %1: disco cheio?").arg(path));
    }
    return {{QStringLiteral("file"), path}};
}

QCoro::Task<docdb::Fields> MailDelivery::deliver(QString docId, docdb::Fields doc)
{
    // A stored count of 2 makes this the third attempt; a value that does not read as a number
    // counts as 0.
    const qint64 attempts = doc.fields(QStringLiteral("delivery")).value(QStringLiteral("attempts")).toLongLong() + 1;
    docdb::Fields info;
    QString error;
    try {
        const MailMessage message = MailMessage::fromDocument(doc, m_settings.string(QStringLiteral("smtp_from")), m_clock.now());
        QStringList recipients;
        for (const MailAddress &a : message.to)
            recipients << a.address;
        const QByteArray bytes = message.toBytes();
        if (m_settings.smtpConfigured()) {
            SmtpConfig config;
            config.host = m_settings.string(QStringLiteral("smtp_host"));
            config.port = quint16(m_settings.integer(QStringLiteral("smtp_port"), 587));
            const auto security = SmtpConfig::parseSecurity(m_settings.string(QStringLiteral("smtp_security")));
            // An unknown word stops the delivery rather than falling back to some mode, which
            // could send the password unencrypted.
            if (!security)
                throw BackendError(QStringLiteral("invalid-argument"),
                                   QStringLiteral("smtp_security deve ser \"starttls\", \"tls\" ou \"none\"."));
            config.security = *security;
            config.user = m_settings.string(QStringLiteral("smtp_user"));
            config.password = m_settings.string(QStringLiteral("smtp_password"));
            // The setting is in seconds and the client takes milliseconds: the default 60 becomes
            // 60000.
            config.timeoutMs = qint64(m_settings.integer(QStringLiteral("smtp_timeout_seconds"), 60)) * 1000;
            // The envelope takes the bare sender address, without the display name that the From
            // header carries.
            info = co_await SmtpClient::send(config, m_clock, message.from.address, recipients, bytes);
        } else {
            info = writeToOutbox(docId, bytes);
            // No server judges the recipients here, so all of them are listed as accepted, in the
            // shape the SMTP route answers.
            info.insert(QStringLiteral("accepted"), recipients);
            info.insert(QStringLiteral("rejected"), QStringList());
        }
        // Reached only after a successful delivery; when something throws, info stays empty.
        info.insert(QStringLiteral("messageId"), message.messageId);
    } catch (const BackendError &e) {
        error = e.message();
    }

    if (error.isEmpty())
        qCDebug(lcMail).noquote() << "E-mail entregue:" << docId << info.value(QStringLiteral("messageId")).toString();
    else
        qCWarning(lcMail).noquote() << "Falha na entrega do e-mail" << docId << "-" << error;
    const docdb::Fields delivery{{QStringLiteral("state"), error.isEmpty() ? QStringLiteral("SUCCESS") : QStringLiteral("ERROR")},
                                 {QStringLiteral("error"), error.isEmpty() ? QVariant() : QVariant(error)},
                                 {QStringLiteral("attempts"), attempts},
                                 {QStringLiteral("endTime"), m_clock.now().toUTC()},
                                 {QStringLiteral("info"), info.toValue()}};
    co_return docdb::Fields{{QStringLiteral("delivery"), delivery.toValue()}};
}

} // namespace vindral
