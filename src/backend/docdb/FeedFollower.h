#pragma once
// The feed follower's thread (Engine::Follower): on a database server several instances write,
// the others' commits heard of and read on a connection of its own.

#include "backend/docdb/EngineParts.h"
#include "backend/docdb/DatabaseListener.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vindral::docdb {

class Engine::Follower
{
public:
    Follower(Engine &engine, std::function<std::unique_ptr<ServerDatabase>()> connect, qint64 after)
        : m_after(after)
        , m_listener(std::move(connect), FeedChannel, FollowPollMs,
                     [this, target = &engine](ServerDatabase &db, const std::vector<std::string> &payloads, bool fresh) {
                         read(db, payloads, fresh, target);
                     },
                     QStringLiteral("The feed of the database's commits"))
    {
    }

    // The engine is committing versions `first` to `last`: its announcement may be heard before
    // the engine hears that the commit went through (settle()).
    void expect(qint64 first, qint64 last)
    {
        const std::lock_guard lock(m_ownMutex);
        m_expected = {first, last};
    }
    // Whether the commit expected went through (not when its outcome is unknown).
    void settle(bool stored)
    {
        {
            const std::lock_guard lock(m_ownMutex);
            if (stored && m_expected)
                m_own.push_back(*m_expected);
            // (Kept while the feed's connection is down, without end: past this many the oldest
            // go, whose announcements are then read.)
            if (m_own.size() > MaxOwn)
                m_own.pop_front();
            m_expected.reset();
        }
        m_settled.notify_all();
    }
    quint64 reads() const { return m_reads; }
    // The engine found the database behind the versions read: reading goes on from `version`.
    void rewind(qint64 version)
    {
        const std::lock_guard lock(m_ownMutex);
        if (version < m_after) {
            m_after = version;
            m_own.clear();
        }
    }

private:
    // Whether the versions announced in `payloads` were read already, or are all the engine's
    // own commits following the last version read without a gap: then no other writer
    // committed in between and there is nothing to read (the engine knows those commits). The
    // versions read then go past them.
    bool ownOnly(const std::vector<std::string> &payloads)
    {
        // (A wait that heard nothing reads, should an announcement have been lost.)
        if (payloads.empty())
            return false;
        qint64 announced = 0;
        for (const std::string &p : payloads) {
            qint64 v = 0;
            const auto [end, error] = std::from_chars(p.data(), p.data() + p.size(), v);
            if (error != std::errc() || end != p.data() + p.size())
                return false;
            announced = std::max(announced, v);
        }
        std::unique_lock lock(m_ownMutex);
        forgetOwn();
        // Read already (with the rows of another writer's commit announced before).
        if (announced <= m_after)
            return true;
        qint64 reached = m_after;
        const auto covered = [&] {
            reached = m_after;
            for (const auto &[first, last] : m_own) {
                if (first != reached + 1 || last > announced)
                    break;
                reached = last;
            }
            return reached >= announced;
        };
        if (!covered()) {
            // The announcement of the commit the engine is finishing: whether it went through is
            // known in a moment. (Should the engine take longer, the rows are read.)
            if (!m_expected || m_expected->first != reached + 1 || m_expected->second != announced)
                return false;
            m_settled.wait_for(lock, SettleWait, [this] { return !m_expected; });
            if (!covered())
                return false;
        }
        m_after = announced;
        forgetOwn();
        return true;
    }
    // Drops the ranges the versions read passed; m_ownMutex is held.
    void forgetOwn()
    {
        while (!m_own.empty() && m_own.front().second <= m_after)
            m_own.pop_front();
    }

    // The version the database's commits reached, with the catalog's and the paths the commits
    // after the last version read changed (one statement, so one state of the database), handed
    // to the engine's thread when it moved past the last one read (a connection lost meanwhile
    // reads it on the next one). The engine's delivery reads them again in its own snapshot: these
    // only tell it whether they may touch its listeners.
    void read(ServerDatabase &db, const std::vector<std::string> &payloads, bool fresh, Engine *engine)
    {
        if (!fresh && ownOnly(payloads))
            return;
        if (!payloads.empty())
            ++m_reads;
        // Prepared for this read: a statement kept would outlive its connection, which the
        // listener's thread drops when it is lost and when it stops.
        const std::unique_ptr<ServerStatement> statement = db.prepare(changesAfter("followed"));
        qint64 from;
        {
            const std::lock_guard lock(m_ownMutex);
            from = m_after;
        }
        statement->bindInt(1, from);
        int rc = statement->step();
        const qint64 version = rc == SQLITE_ROW ? statement->integer(0) : 0;
        const qint64 catalog = rc == SQLITE_ROW ? statement->integer(1) : 0;
        const qint64 mark = rc == SQLITE_ROW ? statement->integer(2) : 0;
        QStringList paths;
        for (; rc == SQLITE_ROW; rc = statement->step()) {
            if (statement->isNull(3))
                continue;
            const std::string_view p = statement->bytes(4);
            paths.append(QString::fromUtf8(p.data(), qsizetype(p.size())));
        }
        if (rc != SQLITE_DONE)
            throw BackendError(QStringLiteral("unavailable"), db.errorMessage());
        {
            const std::lock_guard lock(m_ownMutex);
            if (version < m_after) {
                // The database went back behind what was read (restored, or another server took
                // over without the last commits): the engine hears of it.
                m_after = version;
                m_own.clear();
                QMetaObject::invokeMethod(
                    engine, [engine, version, mark] { engine->checkBehind(version, mark); }, Qt::QueuedConnection);
                return;
            }
            if (version == m_after)
                return;
            m_after = version;
            forgetOwn();
        }
        // (Past the rows read at once, what changed is not known here.)
        const bool complete = version - from <= DeliveryWindow;
        QMetaObject::invokeMethod(
            engine,
            [engine, from, version, mark, catalog, paths = std::move(paths), complete] {
                engine->takeOthersCommits(from, version, mark, catalog, complete ? &paths : nullptr);
            },
            Qt::QueuedConnection);
    }

    // Only the listener's thread writes these (it stops before they go).
    qint64 m_after = 0;
    std::atomic<quint64> m_reads{0};
    // The engine's own commits after m_after, in version order, and the one it is finishing.
    std::mutex m_ownMutex;
    std::condition_variable m_settled;
    std::deque<std::pair<qint64, qint64>> m_own;
    std::optional<std::pair<qint64, qint64>> m_expected;
    static constexpr std::chrono::milliseconds SettleWait{200};
    static constexpr size_t MaxOwn = 10000;
    DatabaseListener m_listener;
};

} // namespace vindral::docdb
