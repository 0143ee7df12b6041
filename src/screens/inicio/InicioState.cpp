/*
 * Holds the operations shared by the start-up states, either handed to the constructor or rebuilt
 * when the application changes.
 */
#include "screens/inicio/InicioState.h"

#include "services/Navigator.h"

namespace vindral {

InicioState::InicioState(QObject *parent)
    : ControladorTela(parent)
{
}

InicioState::InicioState(InicioDependencies deps, QObject *parent)
    : ControladorTela(parent)
    , m_deps(std::make_shared<const InicioDependencies>(std::move(deps)))
{
}

InicioState::~InicioState() = default;

void InicioState::aoTrocarApp()
{
    // Without an application the earlier operations stay in place.
    if (app())
        m_deps = std::make_shared<const InicioDependencies>(InicioDependencies::fromApp(*app()));
}

bool InicioState::mostrada() const
{
    // Without operations the screen counts as not shown.
    return m_deps && m_deps->navigator->isShown(pageId());
}

} // namespace vindral

#include "moc_InicioState.cpp"
