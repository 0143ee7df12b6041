#pragma once
// The outgoing e-mail, `mail`: a message queued for the backend's mail outbox, which sends it and
// records how that went on the same document.

#include "domain/DocumentRepository.h"
#include "domain/RecordCodec.h"

#include <QDateTime>

namespace vindral {

// A message's subject and body, as the outbox reads them.
struct MensagemEmail
{
    Q_GADGET
    Q_PROPERTY(QString subject MEMBER assunto)
    Q_PROPERTY(QString html MEMBER html)

public:
    QString assunto;
    QString html;
};

// A message to send: {to, message {subject, html}, createdAt (the server's time)}.
struct EmailSaida
{
    Q_GADGET
    Q_PROPERTY(QString to MEMBER para)
    Q_PROPERTY(vindral::MensagemEmail message READ mensagem)
    Q_PROPERTY(QDateTime createdAt MEMBER criadoEm)
    Q_CLASSINFO("createdAt", "server-time")

public:
    static inline const QString Colecao = QStringLiteral("mail");

    QString para;
    QString assunto;
    QString html;
    QDateTime criadoEm{}; // invalid: the server's time of the write

    MensagemEmail mensagem() const { return {assunto, html}; }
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
