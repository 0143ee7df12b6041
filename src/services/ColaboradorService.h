#pragma once
// The managers' collaborators (usuarios/{uid}/equipe), through EquipeRepository: the live list a
// daily report's labour panel and the team screen follow, one-shot reads, the save, deletion and
// active switch of one collaborator, the home's fresh copy in the offline cache so that the
// daily-report screens find the team without a network; and the guests a manager lets edit the
// team (`emails_permitidos_equipe`) with the guests of the manager's projects to pick them from.

#include "backend/auth/AuthUser.h"
#include "domain/DocumentRepository.h"
#include "domain/equipe/Colaborador.h"
#include "domain/equipe/EquipeRepository.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vindral {

class Backend;
class DataContext;

class ColaboradorService
{
public:
    explicit ColaboradorService(Backend &backend);
    // Over a data context, with the signed-in user as `usuario` tells (none: nobody).
    ColaboradorService(std::shared_ptr<const DataContext> data, std::function<std::optional<AuthUser>()> usuario);

    // The owner of the team: `uid`, else the signed-in user; none with neither.
    std::optional<QString> dono(const std::optional<QString> &uid) const;

    // Follows the team of `uid` (else the signed-in user's), ordered by `nome` by the database:
    // every change delivers the whole list, inactive members included. A refused or failed query,
    // or a document that cannot be read, arrives in onError. Without any uid nothing is delivered
    // and the registration is inactive. Ends with `context`.
    Subscription streamColaboradores(QObject *context, const std::optional<QString> &uid,
                                                    std::function<void(const QList<Colaborador> &)> onNext,
                                                    std::function<void(const QString &)> onError) const;

    // The signed-in user's team, read once, ordered by `nome` by the database. Empty when nobody
    // is signed in, and on any failure (a refused or failed read, a document that cannot be read),
    // which is logged as "Erro ao buscar lista de colaboradores: ".
    QCoro::Task<QList<Colaborador>> getColaboradores() const;

    // Adds the collaborator (empty id) or updates its document with the twelve keys. Throws
    // "Usuário não logado" without a collection; the database's failures reach the caller.
    QCoro::Task<> salvarColaborador(Colaborador colaborador, std::optional<QString> uid = std::nullopt);

    // Reads the signed-in manager's collaborators again from the server. Nothing happens without a
    // signed-in user; a failure is only logged ("⚠️ Falha ao sincronizar colaboradores: ").
    QCoro::Task<> forcarAtualizacaoCache();

    // Deletes the collaborator's document, or writes its `ativo` alone, in the team of `uid`
    // (else the signed-in user's); nothing without either. The database's failures reach the
    // caller.
    QCoro::Task<> deletarColaborador(QString id, std::optional<QString> uid = std::nullopt);
    QCoro::Task<> toggleStatus(QString id, bool ativo, std::optional<QString> uid = std::nullopt);

    // Follows the signed-in user's `emails_permitidos_equipe`; one empty list when nobody is
    // signed in.
    Subscription streamPermissoesConvidados(QObject *context, std::function<void(const QStringList &)> onNext) const;
    // Allows (array union) or withdraws (array removal) a guest's address on the signed-in user's
    // document. A failed withdrawal is ignored; a failed allowance reaches the caller.
    QCoro::Task<> togglePermissaoConvidado(QString email, bool permitir);
    // The guests of the signed-in user's projects (address and function), sorted by address. Empty
    // when nobody is signed in and on a failure (logged as "Erro ao buscar convidados para
    // permissão: ").
    QCoro::Task<QList<EquipeRepository::Convidado>> getConvidadosGestao() const;

    // The base rate as money text in the locale `localeName` ("pt" as pt_BR, "es" as es_MX, "en"
    // as en_US, any other locale name as it stands).
    static QString formatarValor(const Colaborador &colaborador, const QString &localeName);

private:
    std::function<std::optional<AuthUser>()> m_usuario;
    std::shared_ptr<const DataContext> m_data;
};

} // namespace vindral
