#pragma once
// Whether the network is reachable. A check that cannot tell counts as online (the backend
// calls then fail on their own); forceOffline() lets tests and users work as if disconnected.

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

namespace vindral {

class Connectivity : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool online READ isOnline NOTIFY onlineChanged)
    Q_PROPERTY(bool forcedOffline READ isForcedOffline WRITE setForcedOffline NOTIFY onlineChanged)

public:
    explicit Connectivity(QObject *parent = nullptr);

    bool isOnline() const { return !m_forcedOffline && systemOnline(); }
    // The asynchronous check the screens await before going to the network.
    virtual QCoro::Task<bool> check();

    bool isForcedOffline() const { return m_forcedOffline; }
    void setForcedOffline(bool offline);

Q_SIGNALS:
    void onlineChanged(bool online);

protected:
    virtual bool systemOnline() const { return true; }
    void notifySystemChange();

private:
    bool m_forcedOffline = false;
    bool m_lastOnline = true;
};

// The system's network state. On Linux it is read from the kernel: the network counts as
// reachable while an interface other than loopback is up, running and has an address (a local
// network without a way out still reaches a team server), and a routing socket tells when that
// may have changed. Elsewhere it follows QNetworkInformation when a backend for it exists (its
// plugins load libraries of their own, which the Linux path avoids).
class SystemConnectivity final : public Connectivity
{
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject *parent = nullptr);
    ~SystemConnectivity() override;

    // Starts following the system's network state; the application calls this once its first
    // frame is drawn. Until then (and where nothing can tell) the network counts as reachable.
    void startMonitoring();

    // One network interface as the decision sees it.
    struct Interface
    {
        bool up = false;
        bool running = false;
        bool loopback = false;
        QList<QHostAddress> addresses;
    };
    // Whether any of them connects this machine to a network: up, running, not loopback, with an
    // IPv4 address or an IPv6 address beyond its link.
    static bool anyConnected(const QList<Interface> &interfaces);

protected:
    bool systemOnline() const override;

private:
    void readInterfaces();

    bool m_available = false;
    bool m_started = false;
    bool m_online = true;
    int m_routingSocket = -1;
};

} // namespace vindral
