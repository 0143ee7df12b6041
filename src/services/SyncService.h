#pragma once
// Background synchronisation of pending offline work. The desktop build runs none: the document
// database keeps and sends its own queue, so monitoring only says that it is off.

#include <QLoggingCategory>

namespace vindral {

class SyncService
{
public:
    // The one instance, created on first use.
    static SyncService &instance();

    // Logs that automatic synchronisation is off in this build; the flag stays false.
    void startMonitoring();
    bool isMonitoring() const { return m_monitoring; }

private:
    SyncService() = default;
    bool m_monitoring = false;
};

} // namespace vindral
