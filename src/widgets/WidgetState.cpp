/*
 * Keeps the application and the page a component acts in, and derives its services, catalogue and
 * messages from them. setApp prepares the services, lets the subclass react, then signals.
 * Messages go out only while the navigator still shows the page.
 */
#include "widgets/WidgetState.h"

#include "l10n/SupportedLocales.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

namespace vindral {

WidgetState::WidgetState(QObject *parent)
    : QObject(parent)
{
}

WidgetState::~WidgetState() = default;

AppContext *WidgetState::app() const
{
    return m_app;
}

void WidgetState::setApp(AppContext *app)
{
    if (app == m_app)
        return;
    m_app = app;
    // Services given through setServices are kept; otherwise another application brings its own.
    if (app && (!m_services || !m_ownServices))
        m_services = std::make_shared<const AppServices>(AppServices::fromApp(*app, this));
    // Runs after the services are in place, so an override can use them.
    aoTrocarApp();
    Q_EMIT appChanged();
}

void WidgetState::setPageId(int id)
{
    if (id == m_pageId)
        return;
    m_pageId = id;
    Q_EMIT pageIdChanged();
}

void WidgetState::setServices(AppServices services)
{
    m_services = std::make_shared<const AppServices>(std::move(services));
    m_ownServices = true;
}

bool WidgetState::aindaMostrada() const
{
    // Page id 0 means no page was set, so nothing counts as shown.
    return m_services && m_services->navigator && m_pageId != 0 && m_services->navigator->isShown(m_pageId);
}

const AppLocalizations &WidgetState::catalogo() const
{
    return m_services && m_services->textos ? m_services->textos() : SupportedLocales::catalogueFor({});
}

Backend *WidgetState::backend() const
{
    return m_app ? m_app->backend() : nullptr;
}

void WidgetState::mostrarErro(const QString &texto) const
{
    // aindaMostrada is true only with m_services set, which leaves just messages to check.
    if (aindaMostrada() && m_services->messages)
        m_services->messages->showError(texto);
}

void WidgetState::mostrarSucesso(const QString &texto) const
{
    if (aindaMostrada() && m_services->messages)
        m_services->messages->showSuccess(texto);
}

} // namespace vindral

#include "moc_WidgetState.cpp"
