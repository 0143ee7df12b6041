#include "domain/MailRepository.h"

#include "backend/docdb/FieldValue.h"

namespace vindral {

docdb::Fields EmailSaida::toDocument() const
{
    docdb::Fields d;
    d.setText(QStringLiteral("to"), para);
    d.setFields(QStringLiteral("message"), docdb::Fields().setText(QStringLiteral("subject"), assunto).setText(QStringLiteral("html"), html));
    d.insert(QStringLiteral("createdAt"), docdb::FieldValue::serverTimestamp());
    return d;
}

QCoro::Task<> MailRepository::enfileirar(EmailSaida email) const
{
    auto gravacao = create(EmailSaida::Colecao, email.toDocument());
    co_await gravacao;
}

} // namespace vindral
