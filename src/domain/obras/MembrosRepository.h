#pragma once
// The access grants of a project's members with an account, `obras/{obraId}/membros/{uid}`, as
// far as the tool store needs them: the grants followed live (all of a project, or one member's)
// and the tool-store right merged into a member's grant, as AcessoMembro records.

#include "domain/DocumentRepository.h"
#include "domain/obras/AcessoMembro.h"

namespace vindral {

class MembrosRepository : public DocumentRepository
{
public:
    static inline const QString Colecao = QStringLiteral("membros");
    // The tool-store right, written only by the tool store.
    static inline const QString PermissaoAlmoxarifado = QStringLiteral("permissao_almoxarifado");

    using DocumentRepository::DocumentRepository;
    using DocumentRepository::OnError;

    Subscription listen(const QString &obraId, QObject *receiver,
                        std::function<void(const QList<AcessoMembro> &, ReadInfo)> onNext, OnError onError) const;
    // onNext receives none while the member has no grant.
    Subscription listenMembro(const QString &obraId, const QString &uid, QObject *receiver,
                              std::function<void(const std::optional<AcessoMembro> &, ReadInfo)> onNext,
                              OnError onError) const;
    // Every grant of the project, once.
    QCoro::Task<QList<AcessoMembro>> grants(QString obraId) const;
    // Every grant of the user across all projects (the collection group `membros` by `uid`).
    QCoro::Task<QList<AcessoMembro>> grantsDoUsuario(QString uid) const;
    // Every grant of the given users (at most 30) across all projects (the collection group),
    // once: the console's read of the roles of a page of users.
    QCoro::Task<QList<AcessoMembro>> grantsOfUsers(QStringList uids) const;
    // Merges the grant (AcessoMembro::toDocument) into the member's document at `acesso.uid`,
    // keeping the keys it does not write (the tool-store right).
    QCoro::Task<> grant(QString obraId, AcessoMembro acesso) const;
    // Merges `permissao_almoxarifado` into the member's grant, keeping its other keys.
    QCoro::Task<> setPermissaoAlmoxarifado(QString obraId, QString uid, bool permitido) const;
};

} // namespace vindral
