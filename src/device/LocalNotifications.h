#pragma once
// Local reminders. The desktop build shows none: every call completes at once and does nothing.

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

namespace vindral {

class LocalNotifications
{
public:
    virtual ~LocalNotifications() = default;
    virtual QCoro::Task<> schedule(int id, const QString &title, const QString &body, const QDateTime &when)
    {
        Q_UNUSED(id) Q_UNUSED(title) Q_UNUSED(body) Q_UNUSED(when) co_return;
    }
    virtual QCoro::Task<> cancel(int id)
    {
        Q_UNUSED(id) co_return;
    }
};

} // namespace vindral
