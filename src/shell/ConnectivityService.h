#pragma once
// Whether the device is online, and the alert that blocks signing out while it is not (signing in
// again would need the network).

#include <QUrl>

#include <QCoro/QCoroTask>

namespace vindral {

class Connectivity;
class DialogHost;

class ConnectivityService
{
public:
    // Asks the application's connectivity checker; its failure reaches the caller.
    static QCoro::Task<bool> isOnline(Connectivity &connectivity);
    // Shows the offline sign-out alert; completes when it closes. Callers show it instead of
    // signing out when isOnline() is false.
    static QCoro::Task<> mostrarAlertaBloqueioLogout(DialogHost &dialogs);
    static QUrl alertaBloqueioLogout();
};

} // namespace vindral
