#include "domain/MailRepository.h"

#include "backend/docdb/FieldValue.h"

#include <algorithm>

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

QCoro::Task<> MailRepository::enfileirarTodos(QList<EmailSaida> emails) const
{
    const MailRepository repositorio(sharedContext());
    constexpr qsizetype PorLote = 500;
    for (qsizetype inicio = 0; inicio < emails.size(); inicio += PorLote) {
        WriteSet lote(repositorio.context());
        const qsizetype fim = std::min(emails.size(), inicio + PorLote);
        for (qsizetype i = inicio; i < fim; ++i)
            repositorio.replaceIn(lote, EmailSaida::Colecao + QLatin1Char('/') + repositorio.newId(EmailSaida::Colecao), emails.at(i).toDocument());
        auto gravacao = lote.commit();
        co_await gravacao;
    }
}

} // namespace vindral
