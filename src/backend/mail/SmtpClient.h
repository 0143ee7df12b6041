#pragma once
// Sending one message over SMTP: plain, STARTTLS or implicit TLS, AUTH PLAIN or LOGIN, the whole
// conversation bounded by one time-out on the application clock.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include "backend/docdb/Fields.h"

#include <optional>

#include <QCoro/QCoroTask>

namespace vindral {

class Clock;

struct SmtpConfig
{
    enum class Security { None, StartTls, Tls };

    QString host;
    quint16 port = 587;
    Security security = Security::StartTls;
    QString user;     // empty: no authentication
    QString password; // never logged
    QString heloName; // empty: this machine's name
    qint64 timeoutMs = 60000;

    // "starttls", "tls" (or "ssl"), "none"; nullopt for anything else.
    static std::optional<Security> parseSecurity(const QString &text);
};

class SmtpClient
{
public:
    // Sends data (a complete message with CRLF line ends) from envelopeFrom to the recipients.
    // Answers {"accepted": [...], "rejected": [...], "response": "<the server's final reply>"}.
    // Throws BackendError: "unavailable" (no connection, connection lost, TLS failure),
    // "deadline-exceeded" (time-out), "smtp-error" with the server's reply as the message
    // ("550 5.1.1 <x@y>: Recipient address rejected") when the server refuses a step, or
    // "failed-precondition" when STARTTLS or authentication is configured but not offered.
    static QCoro::Task<docdb::Fields> send(SmtpConfig config, Clock &clock, QString envelopeFrom, QStringList recipients,
                                         QByteArray data);
};

} // namespace vindral
