#pragma once
// Device notifications: push registration and local reminders. The desktop build shows none, so
// every operation completes at once without doing anything. The service also keeps the root
// navigator for services that navigate without a screen of their own.

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace vindral {

class NotificationService
{
public:
    // The one instance, created on first use.
    static NotificationService &instance();

    // The root navigator, given by the root application at start-up (null before). It is the
    // shell's Navigator, held as an object: services below the shell do not know its type.
    static QObject *navigatorKey() { return instance().m_navigator; }
    static void setNavigatorKey(QObject *navigator) { instance().m_navigator = navigator; }

    // A local reminder of a project note; repeated daily when asked.
    QCoro::Task<> agendarLembreteLocal(int id, bool repetirDiariamente, QString titulo, QString canalNome,
                                       QString canalDescricao);
    QCoro::Task<> cancelarLembreteLocal(int id);
    // Registers or removes this device for push messages; called by the authentication service at
    // sign-up, sign-in, account deletion and sign-out.
    QCoro::Task<> atualizarRegistroDispositivo();

private:
    NotificationService() = default;
    QPointer<QObject> m_navigator;
};

} // namespace vindral
