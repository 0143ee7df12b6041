#pragma once
// Delivery of the documents of the `mail` collection: each becomes an RFC 5322 message, written
// as an .eml file to the outbox folder, or sent over SMTP when the settings name a server
// (smtp_host, smtp_port, smtp_security, smtp_user, smtp_password, smtp_from,
// smtp_timeout_seconds).

#include "backend/Settings.h"

#include <QString>
#include "backend/docdb/Fields.h"

#include <QCoro/QCoroTask>

namespace vindral {

class Clock;

class MailDelivery
{
public:
    MailDelivery(Settings settings, QString outboxDir, Clock &clock);

    // Delivers one mail document and answers the state to merge into it:
    // {"delivery": {"state": "SUCCESS" | "ERROR", "error": <message> | null, "attempts": <n>,
    //               "endTime": <UTC QDateTime>, "info": {"messageId", "accepted", "rejected",
    //               and "response" (SMTP) or "file" (outbox)}}}.
    // attempts counts on from the document's own delivery.attempts. Never throws.
    QCoro::Task<docdb::Fields> deliver(QString docId, docdb::Fields doc);

private:
    docdb::Fields writeToOutbox(const QString &docId, const QByteArray &message) const;

    Settings m_settings;
    QString m_outboxDir;
    Clock &m_clock;
};

} // namespace vindral
