#pragma once
// A manager's team, `usuarios/{uid}/equipe`: the collaborators followed live or read once, ordered
// by `nome` by the database, and one collaborator saved with all its keys.

#include "domain/DocumentRepository.h"
#include "domain/equipe/Colaborador.h"

namespace vindral {

class EquipeRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // Follows the team of `uid`: every change delivers the whole list, inactive members included.
    // A refused or failed query, or a document that cannot be read, arrives in onError.
    Subscription listen(const QString &uid, QObject *owner, std::function<void(const QList<Colaborador> &)> onNext,
                        std::function<void(const QString &)> onError) const;
    // The team of `uid`, read once; throws on a failed read or a document that cannot be read.
    QCoro::Task<QList<Colaborador>> readAll(QString uid, ReadFrom from = ReadFrom::Default) const;
    // Reads the whole team again from the server, so that the local copy holds it offline.
    QCoro::Task<> refreshCache(QString uid) const;
    // Updates the collaborator's document with its twelve keys when it has an id (failing with
    // "not-found" when it was deleted), else adds a new one; `agora` is its `data_atualizacao`.
    QCoro::Task<> save(QString uid, Colaborador colaborador, QDateTime agora) const;
};

} // namespace vindral
