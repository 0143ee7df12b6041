/*
 * Hands out the shared instance and logs that monitoring is off; no thread or timer is started.
 */
#include "services/SyncService.h"

Q_LOGGING_CATEGORY(lcSync, "vindral.sync")

namespace vindral {

SyncService &SyncService::instance()
{
    static SyncService service;
    return service;
}

void SyncService::startMonitoring()
{
    qCInfo(lcSync).noquote() << QStringLiteral("🖥️ [Windows] SyncService automático desativado.");
}

} // namespace vindral
