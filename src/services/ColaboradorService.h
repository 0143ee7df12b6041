#pragma once
// The managers' collaborators (usuarios/{uid}/equipe): the live list a daily report's labour
// panel follows, the save of one collaborator, and the home's fresh copy in the offline cache so
// that the daily-report screens find the team without a network, through EquipeRepository.

#include "backend/auth/AuthUser.h"
#include "domain/DocumentRepository.h"
#include "domain/equipe/Colaborador.h"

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

private:
    std::function<std::optional<AuthUser>()> m_usuario;
    std::shared_ptr<const DataContext> m_data;
};

} // namespace vindral
