#pragma once
// The one instance of an application-wide service, kept as a child of the application context:
// made on first use and destroyed with the context, before the backend and the device services
// it works with.

#include "shell/AppContext.h"

namespace vindral {

// T is constructible from (AppContext &, QObject *parent).
template<typename T>
T &sharedInstance(AppContext &app)
{
    if (T *existing = app.findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new T(app, &app);
}

} // namespace vindral
