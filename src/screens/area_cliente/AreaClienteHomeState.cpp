#include "screens/area_cliente/AreaClienteHomeState.h"

#include "screens/area_cliente/ClienteController.h"

namespace vindral {

AreaClienteHomeState::AreaClienteHomeState(QObject *parent)
    : ControladorTela(parent)
{
}

AreaClienteHomeState::~AreaClienteHomeState() = default;

void AreaClienteHomeState::setObraId(const QString &id)
{
    if (m_obraId == id)
        return;
    m_obraId = id;
    delete m_controller;
    m_controller = new ClienteController(id, this);
    Q_EMIT obraIdChanged();
}

void AreaClienteHomeState::setAba(int aba)
{
    if (aba < Feed || aba > Cronograma || aba == m_aba)
        return;
    m_aba = aba;
    Q_EMIT abaChanged();
}

} // namespace vindral

#include "moc_AreaClienteHomeState.cpp"
