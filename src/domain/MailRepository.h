#pragma once
// The outgoing e-mail, `mail`: a message queued for the backend's mail outbox, which sends it and
// records how that went on the same document.

#include "domain/DocumentRepository.h"

namespace vindral {

// A message to send: {to, message {subject, html}, createdAt (the server's time)}.
struct EmailSaida
{
    static inline const QString Colecao = QStringLiteral("mail");

    QString para;
    QString assunto;
    QString html;

    docdb::Fields toDocument() const;
};

class MailRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // Queues the message under a generated id.
    QCoro::Task<> enfileirar(EmailSaida email) const;
    // Queues every message, each under a generated id, in write sets of 500 (each all or none).
    QCoro::Task<> enfileirarTodos(QList<EmailSaida> emails) const;
};

} // namespace vindral
