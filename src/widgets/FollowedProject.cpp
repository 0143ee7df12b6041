/*
 * Keeps at most one live listener on a project document and replaces it on demand. The setters
 * only store the application and the id, so an open listener goes on with the old values until
 * restart() is called.
 */
#include "widgets/FollowedProject.h"

#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"

namespace vindral {

FollowedProject::FollowedProject(QObject *owner, const QLoggingCategory &(*category)(), OnSnapshot onSnapshot)
    : m_owner(owner)
    , m_category(category)
    , m_onSnapshot(std::move(onSnapshot))
{
}

FollowedProject::~FollowedProject()
{
    m_listener.remove();
}

AppContext *FollowedProject::app() const
{
    return m_app;
}

bool FollowedProject::setApp(AppContext *app)
{
    if (m_app == app)
        return false;
    m_app = app;
    // The data is looked up only when the application changes; setting the same one again returns
    // above.
    m_data = app ? AppServices::fromApp(*app, m_owner).data : nullptr;
    return true;
}

bool FollowedProject::setObraId(const QString &id)
{
    if (m_obraId == id)
        return false;
    m_obraId = id;
    return true;
}

void FollowedProject::restart()
{
    // Removed before the check, so a cleared id or missing data also ends the old listener.
    m_listener.remove();
    if (!m_data || !m_data->available() || m_obraId.isEmpty())
        return;
    m_listener = ObrasRepository(m_data).follow(m_obraId, m_owner, m_onSnapshot, m_category);
}

void FollowedProject::stop()
{
    m_listener.remove();
}

} // namespace vindral
