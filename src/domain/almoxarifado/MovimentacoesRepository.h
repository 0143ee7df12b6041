#pragma once
// The movement log of a manager's company store, `usuarios/{ownerUid}/movimentacoes_almoxarifado`:
// the newest movements followed live (of the whole store, or of one project), and a movement
// registered together with the change of its tool. Lists are delivered as records.

#include "domain/DocumentRepository.h"
#include "domain/almoxarifado/Movimentacao.h"

namespace vindral {

class MovimentacoesRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;
    using OnMovimentacoes = std::function<void(const QList<Movimentacao> &, ReadInfo)>;
    // What a movement writes, worked out from the tool as stored at the time of the write; it
    // throws Movimentacao::Recusada when that tool no longer allows the movement.
    using Escrever = std::function<Movimentacao::Escrita(const Ferramenta &)>;

    // "usuarios/{ownerUid}/movimentacoes_almoxarifado"
    static QString colecao(const QString &ownerUid);

    // The `limite` newest movements by `data_movimentacao`.
    Subscription listen(const QString &ownerUid, int limite, QObject *receiver, OnMovimentacoes onNext, OnError onError) const;
    // The same, of the movements whose `obra_id` is the project.
    Subscription listenDaObra(const QString &ownerUid, const QString &obraId, int limite, QObject *receiver,
                              OnMovimentacoes onNext, OnError onError) const;

    // In one transaction: reads the tool, asks `escrever` what to write (a refusal writes
    // nothing), then adds the log entry and updates the tool together. A missing tool fails with
    // BackendError "not-found".
    QCoro::Task<> registrar(QString ownerUid, QString ferramentaId, Escrever escrever) const;
};

} // namespace vindral
