#pragma once
// Job turns among the server instances of one PostgreSQL database (see JobTurns.h), through the
// database's session advisory locks: an instance runs a job while its own connection holds the
// job's lock. PostgreSQL lets the lock go when that session ends, so an instance killed, cut off
// from the database or stopped hands its jobs over: another one, which tries again every
// `retry`, takes it within that time.
//
// The connection and its round trips live on a thread of this object's own; the owner's thread
// (the serving thread) only hears of changes, through changed().

#include "backend/JobTurns.h"
#include "backend/pg/Pq.h"

#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vindral::pq {

class AdvisoryTurns : public JobTurns
{
public:
    AdvisoryTurns(Address address, std::chrono::milliseconds retry, QObject *parent = nullptr);
    // Ends the connection, which lets every turn held go.
    ~AdvisoryTurns() override;

    void want(const QString &job) override;
    void forget(const QString &job) override;
    bool holds(const QString &job) const override { return m_held.contains(job); }

    // The lock's key for a job: the same number in every instance and every release.
    static qint64 keyOf(const QString &job);

private:
    void run();
    // From the thread: a turn taken or lost, told on the owner's thread.
    void report(const QString &job, bool held);

    const Address m_address;
    const std::chrono::milliseconds m_retry;
    QSet<QString> m_held; // on the owner's thread

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QSet<QString> m_wanted;    // under m_mutex
    QSet<QString> m_forgotten; // under m_mutex: turns to let go of at the next pass
    bool m_stop = false;    // under m_mutex
    bool m_askedAgain = false;
    std::thread m_thread;
};

} // namespace vindral::pq
