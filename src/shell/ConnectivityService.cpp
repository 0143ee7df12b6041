/*
 * Passes the online check on to the given checker and opens the offline sign-out alert through the
 * dialog host, dropping its result, so a caller learns no more than that it closed.
 */
#include "shell/ConnectivityService.h"

#include "core/ModuleFiles.h"
#include "device/Connectivity.h"
#include "shell/DialogHost.h"

namespace vindral {

QCoro::Task<bool> ConnectivityService::isOnline(Connectivity &connectivity)
{
    auto verificacao = connectivity.check();
    co_return co_await verificacao;
}

QUrl ConnectivityService::alertaBloqueioLogout()
{
    return moduleUrl(u"widgets/AlertaBloqueioLogout.qml");
}

QCoro::Task<> ConnectivityService::mostrarAlertaBloqueioLogout(DialogHost &dialogs)
{
    auto dialogo = dialogs.open(alertaBloqueioLogout());
    co_await dialogo;
}

} // namespace vindral
