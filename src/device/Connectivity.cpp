/*
 * Combines a forced-offline switch with the system's state into one online answer, and emits a
 * signal when that answer differs from the last one announced. On Linux a netlink socket wakes a
 * notifier, which rereads the interfaces into m_online before comparing. If that socket cannot be
 * opened or bound, and on other platforms, QNetworkInformation's reachability signal drives the
 * same comparison. The system counts as online until startMonitoring() has found a source.
 */
#include "device/Connectivity.h"

#include <QNetworkInformation>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <QHash>

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>
#else
#include <QNetworkInterface>
#endif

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

// Compares the combined state, so a system change while forced offline emits nothing: isOnline()
// is false before and after it.
void Connectivity::notifySystemChange()
{
    const bool now = isOnline();
    if (now != m_lastOnline) {
        // Stored before the signal, so a slot that leads back here compares against the new state
        // and does not announce it again.
        m_lastOnline = now;
        Q_EMIT onlineChanged(now);
    }
}

SystemConnectivity::SystemConnectivity(QObject *parent)
    : Connectivity(parent)
{
}

SystemConnectivity::~SystemConnectivity()
{
#ifdef Q_OS_LINUX
    if (m_routingSocket >= 0)
        ::close(m_routingSocket);
#endif
}

bool SystemConnectivity::anyConnected(const QList<Interface> &interfaces)
{
    for (const Interface &i : interfaces) {
        if (!i.up || !i.running || i.loopback)
            continue;
        for (const QHostAddress &address : i.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return true;
            // A link-local IPv6 address is not enough, since an interface can give itself one
            // without any network answering.
            if (address.protocol() == QAbstractSocket::IPv6Protocol && !address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}

void SystemConnectivity::readInterfaces()
{
    QList<Interface> interfaces;
#ifdef Q_OS_LINUX
    // Read through the C library: QNetworkInterface's own reading of the kernel's tables kept some
    // half a megabyte of QtNetwork's pages resident for this one look.
    ifaddrs *list = nullptr;
    // After a failure the pointer is not to be relied on; null skips both the loop and the free,
    // and the empty list makes m_online false.
    if (::getifaddrs(&list) != 0)
        list = nullptr;
    // getifaddrs() returns an entry per address, so names repeat: a link entry, an IPv4 and an
    // IPv6 entry for eth0 become one Interface with two addresses.
    QHash<QByteArray, qsizetype> byName;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        const QByteArray name(entry->ifa_name);
        qsizetype index = byName.value(name, -1);
        if (index < 0) {
            index = interfaces.size();
            byName.insert(name, index);
            Interface i;
            i.up = entry->ifa_flags & IFF_UP;
            i.running = entry->ifa_flags & IFF_RUNNING;
            i.loopback = entry->ifa_flags & IFF_LOOPBACK;
            interfaces.append(std::move(i));
        }
        // ifa_addr may be null, and link-layer entries carry no IP address; both still register
        // the interface above.
        if (entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6))
            interfaces[index].addresses.append(QHostAddress(entry->ifa_addr));
    }
    if (list)
        ::freeifaddrs(list);
#else
    for (const QNetworkInterface &system : QNetworkInterface::allInterfaces()) {
        Interface i;
        i.up = system.flags().testFlag(QNetworkInterface::IsUp);
        i.running = system.flags().testFlag(QNetworkInterface::IsRunning);
        i.loopback = system.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : system.addressEntries())
            i.addresses.append(entry.ip());
        interfaces.append(std::move(i));
    }
#endif
    m_online = anyConnected(interfaces);
}

void SystemConnectivity::startMonitoring()
{
    // A second run would open another socket and connect the handlers twice.
    if (m_started)
        return;
    m_started = true;
#ifdef Q_OS_LINUX
    // The kernel announces changes of links, addresses and routes on a routing socket; each
    // announcement only says "look again".
    m_routingSocket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_routingSocket >= 0) {
        sockaddr_nl local{};
        local.nl_family = AF_NETLINK;
        local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
        if (::bind(m_routingSocket, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0) {
            m_available = true;
            auto *notifier = new QSocketNotifier(m_routingSocket, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this] {
                char buffer[8192];
                // Reads until the non-blocking socket has nothing left, so a burst of
                // announcements costs one reread; unread data would fire the notifier again.
                while (::recv(m_routingSocket, buffer, sizeof buffer, 0) > 0) {
                }
                readInterfaces();
                notifySystemChange();
            });
            // The first look comes after the bind, so a change between the two still arrives as an
            // announcement.
            readInterfaces();
            notifySystemChange();
            return;
        }
        ::close(m_routingSocket);
        // The value -1 tells systemOnline() and the destructor that there is no socket, so the
        // closed descriptor is not used or closed again.
        m_routingSocket = -1;
    }
#endif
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
    // An open socket means m_online is kept current; otherwise m_available was set only because
    // instance() exists.
    if (m_routingSocket >= 0)
        return m_online;
    // Only a positive "disconnected" counts as offline; an unknown state is treated as online.
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace vindral

#include "moc_Connectivity.cpp"
