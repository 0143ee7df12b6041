#pragma once
// Following one project document live, as the schedule views and the client's tabs do: each
// snapshot of obras/{obraId} delivered as the document's map, or none when it does not exist.

#include "backend/docdb/Database.h"

#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QObject;

namespace vindral {

class Backend;

// Follows obras/{obraId}: every snapshot reaches `onSnapshot`. A refused or failed listen is only
// logged, at debug level in `category`, as "project not followed: <error>" (the view keeps what
// it shows). Without a backend or an id nothing is followed and the registration is inactive. The
// listener ends with `context`, or when the registration is removed.
docdb::ListenerRegistration followProject(Backend *backend, QObject *context, const QString &obraId,
                                          std::function<void(const std::optional<QVariantMap> &)> onSnapshot,
                                          const QLoggingCategory &(*category)());

} // namespace vindral
