#pragma once
// The manager's collaborators (usuarios/{uid}/equipe). What the home needs of them: a fresh copy
// in the offline cache, so that the daily-report screens find the team without a network.

#include <QCoro/QCoroTask>

namespace vindral {

class Backend;

class ColaboradorService
{
public:
    explicit ColaboradorService(Backend &backend);

    // Reads the signed-in manager's collaborators again from the server. Nothing happens without a
    // signed-in user; a failure is only logged ("⚠️ Falha ao sincronizar colaboradores: ").
    QCoro::Task<> forcarAtualizacaoCache();

private:
    Backend &m_backend;
};

} // namespace vindral
