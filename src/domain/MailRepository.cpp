/*
 * Queues outgoing messages as documents with generated ids, singly or in batches.
 */
#include "domain/MailRepository.h"

#include <algorithm>

namespace vindral {

QCoro::Task<> MailRepository::enfileirar(EmailSaida email) const
{
    auto gravacao = create(EmailSaida::Colecao, records::encode(email));
    co_await gravacao;
}

QCoro::Task<> MailRepository::enfileirarTodos(QList<EmailSaida> emails) const
{
    // A copy sharing the context, used across the waits in place of this object, which may be gone
    // by then.
    const MailRepository repositorio(sharedContext());
    constexpr qsizetype PorLote = 500;
    for (qsizetype inicio = 0; inicio < emails.size(); inicio += PorLote) {
        // A write set commits once, so each round makes its own: 1,200 messages go as 500, 500 and
        // 200. If a commit throws, the earlier batches stay written and the later ones are not
        // tried.
        WriteSet lote(repositorio.context());
        const qsizetype fim = std::min(emails.size(), inicio + PorLote);
        for (qsizetype i = inicio; i < fim; ++i)
            repositorio.replaceIn(lote, EmailSaida::Colecao + QLatin1Char('/') + repositorio.newId(EmailSaida::Colecao), records::encode(emails.at(i)));
        auto gravacao = lote.commit();
        co_await gravacao;
    }
}

} // namespace vindral
