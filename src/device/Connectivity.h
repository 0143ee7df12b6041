#pragma once
// Whether the network is reachable. A check that cannot tell counts as online (the backend
// calls then fail on their own); forceOffline() lets tests and users work as if disconnected.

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

// Follows QNetworkInformation when a backend for it is available on this system.
class SystemConnectivity final : public Connectivity
{
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject *parent = nullptr);

    // Starts following the system's network state. Its backend loads plugins and libraries of
    // its own, so the application calls this once its first frame is drawn; until then (and
    // where no backend exists) the network counts as reachable.
    void startMonitoring();

protected:
    bool systemOnline() const override;

private:
    bool m_available = false;
    bool m_started = false;
};

} // namespace vindral
