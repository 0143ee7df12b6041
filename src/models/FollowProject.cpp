/*
 * Wraps the live listener of one project document, handing callers plain optional maps and keeping
 * listen errors in the log.
 */
#include "models/FollowProject.h"

#include "backend/Backend.h"
#include "models/Obra.h"

namespace vindral {

docdb::ListenerRegistration followProject(Backend *backend, QObject *context, const QString &obraId,
                                          std::function<void(const std::optional<QVariantMap> &)> onSnapshot,
                                          const QLoggingCategory &(*category)())
{
    if (!backend || obraId.isEmpty())
        return {};
    return backend->db().doc(Obra::caminho(obraId)).addSnapshotListener(
        context,
        [onSnapshot = std::move(onSnapshot)](const docdb::DocumentSnapshot &doc) {
            // An empty callback is tolerated. A missing document arrives as nullopt, which keeps
            // it distinct from an existing document with no fields.
            if (onSnapshot)
                onSnapshot(doc.exists() ? std::optional<QVariantMap>(doc.data()) : std::nullopt);
        },
        [category](const BackendError &e) { qCDebug(category) << "project not followed:" << e.what(); });
}

} // namespace vindral
