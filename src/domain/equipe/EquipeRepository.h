#pragma once
// A manager's team, `usuarios/{uid}/equipe`: the collaborators followed live or read once, ordered
// by `nome` by the database, one collaborator saved with all its keys, deleted or switched on and
// off; and the guests the manager lets edit the team (`emails_permitidos_equipe` of the manager's
// own user document) with the guests of the manager's projects to choose them from.

#include "domain/DocumentRepository.h"
#include "domain/equipe/Colaborador.h"
#include "domain/equipe/FolhaPagamentoModel.h"

#include <QHash>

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
    // The pay basis and rate of each collaborator of `uid`'s team, by id, as payroll reads them
    // (a document without a name or with a rate that is not a number still counts).
    QCoro::Task<QHash<QString, folha::RegistroEquipe>> basesDePagamento(QString uid) const;
    // Reads the whole team again from the server, so that the local copy holds it offline.
    QCoro::Task<> refreshCache(QString uid) const;
    // Updates the collaborator's document with its twelve keys when it has an id (failing with
    // "not-found" when it was deleted), else adds a new one; `agora` is its `data_atualizacao`.
    QCoro::Task<> save(QString uid, Colaborador colaborador, QDateTime agora) const;
    // Deletes the collaborator's document.
    QCoro::Task<> remove(QString uid, QString id) const;
    // Writes `ativo` alone (the save time is left as it was).
    QCoro::Task<> setAtivo(QString uid, QString id, bool ativo) const;

    // Follows `emails_permitidos_equipe` of the user document of `uid`, in stored order; a missing
    // document or key gives an empty list.
    Subscription listenPermitidos(const QString &uid, QObject *owner, std::function<void(const QStringList &)> onNext,
                                  std::function<void(const QString &)> onError = {}) const;
    // What a guest's team screen follows of the manager's user document: the guests allowed to
    // edit the team, in stored order, and the manager's country (`pais`, empty when absent).
    struct Direito
    {
        QStringList emailsPermitidos;
        QString pais;
    };
    // Follows them for the user document of `uid`; a missing document arrives as none, a refused
    // read in onError.
    Subscription listenDireito(const QString &uid, QObject *owner, std::function<void(const std::optional<Direito> &)> onNext,
                               std::function<void(const QString &)> onError) const;
    // Adds the address to (array union) or removes it from (array removal) the list of `uid`.
    // An addition to a user document that does not exist yet creates it with the list, by a merge
    // that is a union too, so no other address already stored is lost.
    QCoro::Task<> permitir(QString uid, QString email, bool permitido) const;

    // A guest of the manager's projects: the member's address (lower case, trimmed) and role label
    // ("Convidado" when the member has none).
    struct Convidado
    {
        QString email;
        QString funcao;
    };
    // The members of the projects `uid` owns (`usuario_id`, else `uid_proprietario`), the first
    // entry of each address, `excetoEmail` (the manager's own) left out, sorted by address.
    QCoro::Task<QList<Convidado>> convidados(QString uid, QString excetoEmail) const;
};

} // namespace vindral
