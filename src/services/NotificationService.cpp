/*
 * Supplies the desktop's empty notification steps as coroutines, so callers await them as they
 * would real work.
 */
#include "services/NotificationService.h"

namespace vindral {

NotificationService &NotificationService::instance()
{
    // Built at the first call; C++ runs this initialisation once even when several threads arrive
    // together.
    static NotificationService service;
    return service;
}

QCoro::Task<> NotificationService::agendarLembreteLocal(int id, bool repetirDiariamente, QString titulo,
                                                        QString canalNome, QString canalDescricao)
{
    Q_UNUSED(id) Q_UNUSED(repetirDiariamente) Q_UNUSED(titulo) Q_UNUSED(canalNome) Q_UNUSED(canalDescricao)
    co_return;
}

QCoro::Task<> NotificationService::cancelarLembreteLocal(int id)
{
    Q_UNUSED(id)
    co_return;
}

QCoro::Task<> NotificationService::atualizarRegistroDispositivo()
{
    co_return;
}

} // namespace vindral
