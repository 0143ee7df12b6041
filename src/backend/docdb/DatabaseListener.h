#pragma once
// Hears a notification channel of a database server (several team server instances on one
// database announce their commits and ended sessions there) on a connection and a thread
// of its own, so that no wait of it holds the thread that made it.
//
// After each (re)connection, which listens to the channel first, and after every notification or
// every `pollMs` without one (a notification sent while the connection was down is not heard:
// the work reads what it needs from the tables), `work` runs on the listener's thread with the
// connection and the payloads heard. A failure (a BackendError thrown by the work, a lost
// connection) drops the connection; a new one is tried `pollMs` later.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vindral::docdb {

class ServerDatabase;

class DatabaseListener
{
public:
    // `fresh`: the connection is new (statements prepared on the last one are gone).
    using Work = std::function<void(ServerDatabase &db, const std::vector<std::string> &payloads, bool fresh)>;

    // `what` names the listener in the log.
    DatabaseListener(std::function<std::unique_ptr<ServerDatabase>()> connect, std::string channel, int pollMs, Work work,
                     QString what);
    // Stops the thread and waits for it (a work under way finishes first).
    ~DatabaseListener();
    DatabaseListener(const DatabaseListener &) = delete;
    DatabaseListener &operator=(const DatabaseListener &) = delete;

private:
    void run();
    // Waits pollMs; true when asked to stop meanwhile.
    bool restOrStop();

    std::function<std::unique_ptr<ServerDatabase>()> m_connect;
    std::string m_channel;
    int m_pollMs;
    Work m_work;
    QString m_what;
    std::atomic<bool> m_stop{false};
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace vindral::docdb
