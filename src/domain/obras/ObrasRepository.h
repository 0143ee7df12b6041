#pragma once
// The projects, `obras/{id}`, and the paths of their sub-collections. A project is read and
// followed as an `Obra` (the document as stored); it is written whole when created (`Obra::nova`)
// and otherwise by an `ObraPatch`, a partial update of the keys one part owns.

#include "domain/DocumentRepository.h"
#include "domain/obras/AddonPortalObra.h"
#include "domain/obras/Obra.h"

#include <QLoggingCategory>

namespace vindral {

class ObrasRepository : public DocumentRepository
{
public:
    static inline const QString Colecao = QStringLiteral("obras");
    // The key of the project's owner.
    static inline const QString ChaveDono = QStringLiteral("usuario_id");

    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;

    // "obras/{obraId}" and "obras/{obraId}/{sub}".
    static QString caminho(const QString &obraId);
    static QString caminhoSub(const QString &obraId, const QString &sub);

    // The project document; none when it does not exist.
    QCoro::Task<std::optional<Obra>> read(QString obraId, ReadFrom from = ReadFrom::Default) const;
    // Follows the project document: called now and after every change, with none while it does
    // not exist.
    Subscription listen(const QString &obraId, QObject *receiver,
                        std::function<void(const std::optional<Obra> &, ReadInfo)> onNext,
                        OnError onError = {}) const;
    // The same as the schedule views follow it: a refused or failed listen is only logged, at
    // debug level in `category`, as "project not followed: <error>" (the view keeps what it
    // shows).
    Subscription follow(const QString &obraId, QObject *receiver,
                        std::function<void(const std::optional<Obra> &)> onSnapshot,
                        const QLoggingCategory &(*category)()) const;
    // The projects whose owner (`usuario_id`) is `uid`.
    QCoro::Task<QList<Obra>> ownedBy(QString uid, ReadFrom from = ReadFrom::Default) const;
    // Whether `uid` owns a project under `usuario_id` or the older `uid_proprietario` (one read,
    // limited to one project).
    QCoro::Task<bool> ownsAny(QString uid, ReadFrom from = ReadFrom::Default) const;
    // The projects whose owner key `chave` (`uid`, `usuario_id` or `uid_proprietario`) is `uid`.
    QCoro::Task<QList<Obra>> withOwnerKey(QString chave, QString uid) const;
    // The projects whose `membros_emails` holds `email`.
    QCoro::Task<QList<Obra>> withMemberEmail(QString email, ReadFrom from = ReadFrom::Default) const;
    // Follows the projects whose `membros_emails` holds `email`: called now and after every change,
    // in the query's order.
    Subscription listenWithMemberEmail(const QString &email, QObject *receiver,
                                       std::function<void(const QList<Obra> &)> onNext, OnError onError = {}) const;
    // Every project whose `cliente_pode_baixar` is true (the client-portal add-on), as the
    // console's figures read it.
    QCoro::Task<QList<AddonPortalObra>> withClientPortal() const;
    // The projects of a user's home in one query: owned by `uid` or shared with `email` (a
    // project both owned and shared comes back once).
    QCoro::Task<QList<Obra>> ownedOrShared(QString uid, QString email) const;
    // The number of documents of a project's sub-collection (`diarios`: its daily reports); a
    // count aggregation, else, offline, the documents read and counted.
    QCoro::Task<qint64> countSub(QString obraId, QString sub) const;
    // Reads the user's own projects and their daily reports into the local copy, so that they
    // can be opened offline. Reads only.
    QCoro::Task<> warmUpLocalCopy(QString uid) const;

    // An id for a new project.
    QString newId() const;
    // Writes the whole document of the project (a new one, or replacing it) under its id.
    QCoro::Task<> create(Obra obra) const;
    // Changes the keys the patch sets; fails with "not-found" when the project does not exist.
    QCoro::Task<> update(QString obraId, ObraPatch mudanca) const;

    // The hub's save of its stages (ObraPatch::salvamentoEtapas): with stages renamed (each
    // {old name, new name}), the finance entries linked to an old name (`etapa_vinculada`) are
    // linked to the new one in the same write set, all or none; else the project alone is
    // updated.
    QCoro::Task<> saveStages(QString obraId, ObraPatch mudanca, QList<std::pair<QString, QString>> renomeacoes) const;
    // The members' list of the project (`membros`, `membros_emails`): an invitation adds the
    // entry and the address; a grace period replaces the entry by its copy in grace in one write
    // set; a removal takes the entry and the address out and deletes the member's grants
    // (`membros/{uid}` with that address).
    QCoro::Task<> invite(QString obraId, MembroObra membro, QString email) const;
    // Adds the address alone to `membros_emails` (an invitation of someone without an account).
    QCoro::Task<> addMemberEmail(QString obraId, QString email) const;
    QCoro::Task<> startGrace(QString obraId, MembroObra entrada, MembroObra emCarencia) const;
    QCoro::Task<> removeMember(QString obraId, MembroObra entrada, QString email) const;
    // The deletion of a project by the backend: every document of one sub-collection removed,
    // in write sets of at most 500, answering how many; then the project document removed
    // together with the mark that keeps its id from ever being used again (by `uid`).
    QCoro::Task<qint64> removeSub(QString obraId, QString sub) const;
    QCoro::Task<> removeMarkingDeleted(QString obraId, QString uid) const;
    // Adds the automatic daily-report entry of a project going back (`diarios`); answers its id.
    QCoro::Task<QString> addRegressionEntry(QString obraId, RegistroRegresso entrada) const;
};

} // namespace vindral
