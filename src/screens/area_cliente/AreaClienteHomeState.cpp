#include "screens/area_cliente/AreaClienteHomeState.h"

#include "core/ModuleFiles.h"
#include "screens/area_cliente/ClienteController.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

namespace vindral {

AreaClienteHomeState::AreaClienteHomeState(QObject *parent)
    : ScreenState(parent)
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

void AreaClienteHomeState::abrirGaleria()
{
    if (services() && services()->navigator && !m_obraId.isEmpty())
        services()->navigator->push(moduleUrl(u"screens/area_cliente/tabs/galeria/GaleriaMasterScreen.qml"),
                                    {{QStringLiteral("obraId"), m_obraId}});
}

void AreaClienteHomeState::abrirOcorrencias(const QString &nomeObra)
{
    if (services() && services()->navigator && !m_obraId.isEmpty())
        services()->navigator->push(moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml"),
                                    {{QStringLiteral("isCliente"), true},
                                     {QStringLiteral("obraId"), m_obraId},
                                     {QStringLiteral("obraNome"), nomeObra},
                                     {QStringLiteral("embedded"), false}});
}

} // namespace vindral

#include "moc_AreaClienteHomeState.cpp"
