#include "screens/inicio/InicioState.h"

#include "app_router/Navigator.h"

namespace vindral {

InicioState::InicioState(QObject *parent)
    : QObject(parent)
{
}

InicioState::InicioState(InicioDependencies deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::make_shared<const InicioDependencies>(std::move(deps)))
{
}

InicioState::~InicioState() = default;

void InicioState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    if (app)
        m_deps = std::make_shared<const InicioDependencies>(InicioDependencies::fromApp(*app));
    Q_EMIT appChanged();
}

bool InicioState::mostrada() const
{
    return m_deps && m_deps->navigator->isShown(m_pageId);
}

} // namespace vindral
