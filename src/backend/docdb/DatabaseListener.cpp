/*
 * Keeps one background thread listening on a server channel and calls the given work after
 * connecting and after each wait that ends in a notification or a timeout. The constructor makes a
 * pipe and then starts the thread; run() connects, works and waits, and a BackendError on the way
 * sends it through restOrStop() to a new connection. The destructor sets m_stop and writes to the
 * pipe to cut a wait short, then joins.
 */
#include "backend/docdb/DatabaseListener.h"

#include "backend/BackendError.h"
#include "backend/docdb/ServerDatabase.h"

#include <QLoggingCategory>

#include <sqlite3.h>

#include <chrono>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcListener, "vindral.docdb.listener")

namespace vindral::docdb {

DatabaseListener::DatabaseListener(std::function<std::unique_ptr<ServerDatabase>()> connect, std::string channel,
                                   int pollMs, Work work, QString what)
    : m_connect(std::move(connect))
    , m_channel(std::move(channel))
    , m_pollMs(pollMs)
    , m_work(std::move(work))
    , m_what(std::move(what))
{
#ifdef Q_OS_UNIX
    // Both ends are non-blocking, so the drain in restOrStop() ends once the pipe is empty and the
    // destructor's write cannot hang. If pipe() fails the ends stay -1 and restOrStop() sleeps its
    // full time.
    if (::pipe(m_wake) == 0) {
        ::fcntl(m_wake[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(m_wake[1], F_SETFD, FD_CLOEXEC);
        ::fcntl(m_wake[0], F_SETFL, O_NONBLOCK);
        ::fcntl(m_wake[1], F_SETFL, O_NONBLOCK);
    }
#endif
    // Started last, because run() reads m_wake and the other members at once.
    m_thread = std::thread([this] { run(); });
}

DatabaseListener::~DatabaseListener()
{
    // Set before the byte is written, so that a thread woken by it already sees the flag.
    m_stop = true;
#ifdef Q_OS_UNIX
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
    }
#endif
    m_thread.join();
#ifdef Q_OS_UNIX
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
#endif
}

bool DatabaseListener::restOrStop()
{
#ifdef Q_OS_UNIX
    if (m_wake[0] >= 0) {
        // (Stopping ends the rest early.)
        pollfd p{m_wake[0], POLLIN, 0};
        if (::poll(&p, 1, m_pollMs) > 0) {
            char bytes[64];
            while (::read(m_wake[0], bytes, sizeof bytes) > 0) {
            }
        }
        return m_stop;
    }
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(m_pollMs));
    return m_stop;
}

void DatabaseListener::run()
{
    std::unique_ptr<ServerDatabase> db;
    std::vector<std::string> payloads;
    bool reported = false;
    bool rest = false;
#ifdef Q_OS_UNIX
    const int wakeFd = m_wake[0];
#else
    const int wakeFd = -1;
#endif
    while (!m_stop) {
        if (std::exchange(rest, false) && restOrStop())
            return;
        try {
            bool fresh = false;
            if (!db) {
                db = m_connect();
                // Listening before the work reads: what is committed after its read is announced.
                if (!db->listen(m_channel))
                    throw BackendError(QStringLiteral("unavailable"), db->errorMessage());
                fresh = true;
                if (std::exchange(reported, false))
                    qCInfo(lcListener).noquote() << QStringLiteral("%1: listening again").arg(m_what);
            }
            m_work(*db, payloads, fresh);
            payloads.clear();
            switch (db->awaitNotification(m_pollMs, wakeFd, &payloads)) {
            // Only the destructor writes to the pipe, so a wake means stop.
            case ServerDatabase::Wait::Woken:
                return;
            case ServerDatabase::Wait::Lost:
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("the connection was lost"));
            case ServerDatabase::Wait::Notified:
            case ServerDatabase::Wait::TimedOut:
                break;
            }
        } catch (const BackendError &error) {
            db.reset();
            // The payloads of a failed round are dropped: the next work call has `fresh` set and
            // an empty list.
            payloads.clear();
            rest = true;
            // One warning per outage: further failures stay silent until a listen succeeds and
            // resets the flag.
            if (!std::exchange(reported, true))
                qCWarning(lcListener).noquote() << QStringLiteral("%1: cannot listen for now: %2").arg(m_what, error.message());
        }
    }
}

} // namespace vindral::docdb
