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

    // The support desk's pages, each followed by a query of its own (newest first, at most
    // LimiteMesa requests), so that a page's requests are never crowded out by the other pages':
    // the open requests (`status` "aberto"), the suggestions (`tipo` "sugestao"), and the newest
    // requests of any kind, among which the closed tickets are found.
    enum class PaginaMesa { Abertos, Sugestoes, Todos };
    static constexpr int LimiteMesa = 400;
    Subscription listenMesa(PaginaMesa pagina, QObject *owner, std::function<void(const QList<TicketSuporte> &)> onNext,
                            OnError onError = {}) const;
    // Sets the request's `status`, its only key the support desk changes.
    QCoro::Task<> definirStatus(QString id, QString status) const;

    // The support desk's bells: whether any request is open (`status` "aberto"), and whether any
    // message of `suporte_mensagens` is not read by the administrator yet.
    Subscription listenAbertos(QObject *owner, std::function<void(bool existem)> onNext, OnError onError = {}) const;
    Subscription listenMensagensNaoLidas(QObject *owner, std::function<void(bool existem)> onNext,
                                         OnError onError = {}) const;
};

} // namespace vindral
