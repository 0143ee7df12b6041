#pragma once
// An outgoing e-mail as an RFC 5322 / MIME message: UTF-8 headers as encoded words, the HTML (and
// optional plain-text) body in base64, CRLF line ends. Built from a document of the `mail`
// collection.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include "backend/docdb/Fields.h"

#include <optional>

namespace vindral {

struct MailAddress
{
    QString name;    // display name, may be empty
    QString address; // local@domain

    // "ana@example.com", " Ana <ana@example.com> ", "\"Silva, Ana\" <ana@example.com>"; surrounding
    // blanks are dropped. Throws BackendError "invalid-argument" for anything that is not one
    // plain address (line breaks, several addresses, characters an address cannot hold).
    static MailAddress parse(const QString &text);
    // The header form: the display name quoted or encoded as needed, then <address>.
    QByteArray toHeader() const;
};

struct MailMessage
{
    MailAddress from;
    QList<MailAddress> to;
    std::optional<MailAddress> replyTo;
    QString subject;
    QString html;
    QString text; // optional plain-text alternative
    QDateTime date;
    QString messageId; // "<...@domain>"

    // Reads `to` (text or list of texts), `message` {`subject`, `html`, `text`}, `from` and
    // `replyTo` of a mail document; `from` defaults to defaultFrom. Throws BackendError
    // "invalid-argument" with a readable message when the document cannot be sent.
    static MailMessage fromDocument(const docdb::Fields &doc, const QString &defaultFrom, const QDateTime &date);

    // A fresh identifier on the sender's domain.
    static QString newMessageId(const QString &domain, const QDateTime &date);

    QByteArray toBytes() const;
};

// "=?UTF-8?B?...?=" words (folded) for text that is not plain short ASCII; the text as is otherwise.
QByteArray encodeHeaderText(const QString &text);

} // namespace vindral
