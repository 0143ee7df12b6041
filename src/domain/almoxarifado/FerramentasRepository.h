#pragma once
// The tools of a manager's company store, `usuarios/{ownerUid}/almoxarifado`: the newest tools
// followed live, the tools at one project's site followed live, one tool, the whole store, a new
// tool, an edit, a delete. Lists are delivered as records.

#include "domain/DocumentRepository.h"
#include "domain/almoxarifado/Ferramenta.h"

namespace vindral {

class FerramentasRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;
    using OnFerramentas = std::function<void(const QList<Ferramenta> &, ReadInfo)>;

    // "usuarios/{ownerUid}/almoxarifado"
    static QString colecao(const QString &ownerUid);

    // The `limite` newest tools by `criado_em` (a tool without one is not listed).
    Subscription listen(const QString &ownerUid, int limite, QObject *receiver, OnFerramentas onNext, OnError onError) const;
    // The tools of the store at a project's site, in the two shapes the access rules let a
    // project member read: tools whose `obra_id` is the project, and tools with units allocated
    // there.
    Subscription listenPorObraId(const QString &ownerUid, const QString &obraId, QObject *receiver, OnFerramentas onNext,
                                 OnError onError) const;
    Subscription listenComUnidadesNaObra(const QString &ownerUid, const QString &obraId, QObject *receiver,
                                         OnFerramentas onNext, OnError onError) const;

    // Every tool of the store.
    QCoro::Task<QList<Ferramenta>> all(QString ownerUid, ReadFrom from = ReadFrom::Default) const;
    // The tool; none when it does not exist.
    QCoro::Task<std::optional<Ferramenta>> read(QString ownerUid, QString id, ReadFrom from = ReadFrom::Default) const;
    // A new tool (Ferramenta::toDocument); answers its id.
    QCoro::Task<QString> add(QString ownerUid, Ferramenta ferramenta) const;
    // The edit of a tool (Ferramenta::camposDaEdicao over the tool as it was loaded); fails with
    // "not-found" when it was deleted meanwhile.
    QCoro::Task<> saveEdit(QString ownerUid, Ferramenta editada, Ferramenta carregada) const;
    QCoro::Task<> remove(QString ownerUid, QString id) const;
};

} // namespace vindral
