#pragma once
// The in-app notifications, `notificacoes` and `notificacoes_obra`: a user's newest notifications
// of either collection followed live, a notification's marks changed, and new notifications
// written together.

#include "domain/DocumentRepository.h"
#include "domain/notificacoes/Notificacao.h"

#include <QStringList>

namespace vindral {

class NotificacoesRepository : public DocumentRepository
{
public:
    // The marks a recipient sets on a notification; none leaves a mark as stored.
    struct Marcas
    {
        std::optional<bool> lida;
        std::optional<bool> downloadUsado;
    };

    using DocumentRepository::DocumentRepository;

    // Follows the `limite` newest notifications of `colecao` addressed to `uid` (by `data`
    // descending; a notification without `data` is left out by the order).
    Subscription listen(const QString &colecao, const QString &uid, int limite, QObject *owner,
                        std::function<void(const QList<Notificacao> &)> onNext, OnError onError = {}) const;
    // Follows whether `uid` has notifications of `notificacoes` not read yet (`lida` false).
    Subscription listenNaoLidas(const QString &uid, QObject *owner, std::function<void(bool existem)> onNext,
                                OnError onError = {}) const;
    // Follows every notification of `colecao` addressed to `uid`, read or not, in no order.
    Subscription listenTodas(const QString &colecao, const QString &uid, QObject *owner,
                             std::function<void(const QList<Notificacao> &)> onNext, OnError onError = {}) const;
    // Follows whether `uid` has notifications of `colecao` not read yet.
    Subscription listenNaoLidas(const QString &colecao, const QString &uid, QObject *owner,
                                std::function<void(bool existem)> onNext, OnError onError = {}) const;
    // Marks read every notification of `notificacoes` addressed to `uid` and not read yet, in
    // write sets of at most 500 (each all or none). The caller keeps the repository until it ends.
    QCoro::Task<> marcarTodasLidas(QString uid) const;
    // The same over each of `colecoes`: the unread of all of them read first, then marked in
    // write sets of at most 500; answers how many were marked.
    QCoro::Task<qsizetype> marcarTodasLidas(QString uid, QStringList colecoes) const;
    // Changes the marks of a notification (`lida`, `download_usado`), the only keys its
    // recipient may change.
    QCoro::Task<> marcar(QString colecao, QString id, Marcas marcas) const;
    // New notifications of `notificacoes`, each with a generated id, all of them or none.
    QCoro::Task<> enviar(QList<Notificacao> notificacoes) const;
    // Stores one notification at `id` (replacing one stored there), for a notice that may be
    // sent again (an order run again) and must not be doubled.
    QCoro::Task<> enviarComo(QString id, Notificacao notificacao) const;
};

} // namespace vindral
