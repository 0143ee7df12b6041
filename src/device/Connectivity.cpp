#include "device/Connectivity.h"

#include <QNetworkInformation>

namespace vindral {

Connectivity::Connectivity(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<bool> Connectivity::check()
{
    co_return isOnline();
}

void Connectivity::setForcedOffline(bool offline)
{
    if (m_forcedOffline == offline)
        return;
    m_forcedOffline = offline;
    notifySystemChange();
}

void Connectivity::notifySystemChange()
{
    const bool now = isOnline();
    if (now != m_lastOnline) {
        m_lastOnline = now;
        Q_EMIT onlineChanged(now);
    }
}

SystemConnectivity::SystemConnectivity(QObject *parent)
    : Connectivity(parent)
{
}

void SystemConnectivity::startMonitoring()
{
    if (m_started)
        return;
    m_started = true;
    m_available = QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance();
    if (m_available) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this] { notifySystemChange(); });
        notifySystemChange();
    }
}

bool SystemConnectivity::systemOnline() const
{
    if (!m_available)
        return true;
    // Only a positive "disconnected" counts as offline; an unknown state is treated as online.
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace vindral

#include "moc_Connectivity.cpp"
