/*
 * Wraps a direct message as a notification and waits for the repository to store it.
 */
#include "services/AdminService.h"

#include "domain/notificacoes/NotificacoesRepository.h"

namespace vindral {

AdminService::AdminService(std::shared_ptr<const DataContext> data)
    : m_data(std::move(data))
{
}

QCoro::Task<> AdminService::enviarNotificacao(QString mensagem, QString titulo, QString uid) const
{
    const NotificacoesRepository notificacoes(m_data);
    // The factory takes the recipient first, the reverse of this method's parameters.
    auto escrita = notificacoes.enviar({Notificacao::mensagemDireta(uid, titulo, mensagem)});
    co_await escrita;
}

} // namespace vindral
