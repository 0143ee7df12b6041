/*
 * Encodes a broadcast and stores it in its queue collection; the task yields the new id.
 */
#include "domain/configuracoes/FilaPushGlobalRepository.h"

namespace vindral {

QCoro::Task<QString> FilaPushGlobalRepository::enfileirar(PushGlobal push) const
{
    return create(PushGlobal::Colecao, records::encode(push));
}

} // namespace vindral
