#include "domain/MailRepository.h"

#include "backend/docdb/FieldValue.h"

namespace vindral {

QVariantMap EmailSaida::toDocument() const
{
    return {
        {QStringLiteral("to"), para},
        {QStringLiteral("message"), QVariantMap{{QStringLiteral("subject"), assunto}, {QStringLiteral("html"), html}}},
        {QStringLiteral("createdAt"), docdb::FieldValue::serverTimestamp()},
    };
}

QCoro::Task<> MailRepository::enfileirar(EmailSaida email) const
{
    auto gravacao = create(EmailSaida::Colecao, email.toDocument());
    co_await gravacao;
}

} // namespace vindral
