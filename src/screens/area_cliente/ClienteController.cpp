#include "screens/area_cliente/ClienteController.h"

namespace vindral {

ClienteController::ClienteController(const QString &obraId, QObject *parent)
    : QObject(parent)
    , m_obraId(obraId)
{
}

} // namespace vindral

#include "moc_ClienteController.cpp"
