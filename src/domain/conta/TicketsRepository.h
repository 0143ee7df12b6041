#pragma once
// The support requests, `tickets_suporte`: a user's own requests newest first, ten a page, and a
// new request filed.

#include "domain/DocumentRepository.h"
#include "domain/conta/TicketSuporte.h"

namespace vindral {

class TicketsRepository : public DocumentRepository
{
public:
    static constexpr int TamanhoPagina = 10;

    using DocumentRepository::DocumentRepository;

    // The requests whose `id_usuario` is `uid`, by `data_criacao` descending, after the cursor.
    QCoro::Task<RecordPage<TicketSuporte>> page(QString uid, PageCursor after = {}) const;
    // Files a new request with a generated id; answers the id.
    QCoro::Task<QString> save(TicketSuporte ticket) const;

    // The support desk's bells: whether any request is open (`status` "aberto"), and whether any
    // message of `suporte_mensagens` is not read by the administrator yet.
    Subscription listenAbertos(QObject *owner, std::function<void(bool existem)> onNext, OnError onError = {}) const;
    Subscription listenMensagensNaoLidas(QObject *owner, std::function<void(bool existem)> onNext,
                                         OnError onError = {}) const;
};

} // namespace vindral
