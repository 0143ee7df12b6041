#pragma once
// The threads beside the connection of an engine on a file (SQLite): the checkpoints of its
// write-ahead log, and the syncs of that log when commits are durable (Engine::commitDurably()).

#include "backend/docdb/EngineParts.h"
#include "backend/PrivateFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vindral::docdb {

class Engine::Checkpointer
{
public:
    explicit Checkpointer(const QString &filePath)
        : m_thread([this, file = filePath.toUtf8()] { run(file); })
    {
    }
    ~Checkpointer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // Each commit syncs the log itself (Engine::commitDurably()): a copy syncs only the file.
    void commitsSynced() { m_commitsSynced.store(true); }
    // The store's versions are to be noted in `file` (see Engine::commitDurably()), as `instance`.
    void noteIn(const QString &file, qint64 instance)
    {
        const std::lock_guard lock(m_mutex);
        m_noteFile = file;
        m_instance = instance;
    }
    // After a commit of the serving thread: every commit up to `version` is on the disk. The
    // thread notes it when the last note is a second old (the commit pays no system call
    // otherwise).
    void reached(qint64 version)
    {
        m_reachedVersion.store(version, std::memory_order_relaxed);
        const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        if (now - m_notedAt.load(std::memory_order_relaxed) < NoteEveryMs || m_noteAsked.exchange(true))
            return;
        m_notedAt.store(now, std::memory_order_relaxed);
        m_noteWanted.store(true);
        wake();
    }

    // Called by SQLite after each commit of the serving connection with the log's length in pages.
    static int onCommit(void *self, sqlite3 *db, const char *, int pages)
    {
        auto *c = static_cast<Checkpointer *>(self);
        if (pages >= RestartPages) {
            // The log starts over only once all of it was copied, which never happens by itself
            // while commits keep coming during every copy of this thread: the log (and the disk
            // it takes) would grow for as long as they do. The copies so far have taken all but
            // the last pages: this connection copies those (and syncs the log and the file, which
            // the thread has mostly synced already), and its next commit writes the log from its
            // start again. While the
            // thread is still copying this gives way at once and tries again at the next commit.
            if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK
                && sqlite3_errcode(db) != SQLITE_BUSY)
                qCWarning(lcDocDb) << "Checkpoint failed:" << sqlite3_errmsg(db);
            return SQLITE_OK;
        }
        // Until the copy asked for is over, the commits after the one that asked have nothing to
        // add: one commit in a thousand pages of the log wakes the thread, which sleeps otherwise.
        if (pages >= LogPages && !c->m_asked.exchange(true)) {
            c->m_wanted.store(true);
            c->wake();
        }
        return SQLITE_OK;
    }

private:
    // SQLite's own threshold for an automatic checkpoint.
    static constexpr int LogPages = 1000;
    // The log's length past which the serving connection copies the rest itself.
    static constexpr int RestartPages = 8 * LogPages;
    // How often the version reached is noted, at most.
    static constexpr qint64 NoteEveryMs = 1000;

    // A request was set: the thread looks at it (taking the mutex first, so that a thread about to
    // sleep sees the request or gets the notification).
    void wake()
    {
        { const std::lock_guard lock(m_mutex); }
        m_wake.notify_one();
    }

    void run(const QByteArray &file)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            qCWarning(lcDocDb) << "Cannot open the database for checkpoints:" << sqlite3_errmsg(db);
            sqlite3_close_v2(db);
            db = nullptr;
        }
        if (db)
            sqlite3_busy_timeout(db, 1000);
        // A connection opens the write-ahead log only once it has read the file: until then
        // SQLite takes the file for one without a log, and a checkpoint asked of it copies nothing
        // (and says so with a log of -1 frames).
        bool logOpen = false;
        const QByteArray logFile = file + "-wal";
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait(lock, [this] { return m_stop || m_wanted.load() || m_noteWanted.load(); });
            if (m_stop)
                break;
            const bool note = m_noteWanted.exchange(false);
            if (note) {
                const QString noteFile = m_noteFile;
                const qint64 instance = m_instance;
                lock.unlock();
                writeNote(noteFile, instance, m_reachedVersion.load(std::memory_order_relaxed));
                m_noteAsked.store(false);
                lock.lock();
            }
            if (!m_wanted.exchange(false))
                continue;
            lock.unlock();
            if (db && !logOpen)
                logOpen = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
            // Passive: copies what no reader still needs, waiting for no one; the writer goes on
            // appending meanwhile. A copy that reaches the log's end syncs the file itself.
            int logFrames = -1;
            int copiedFrames = -1;
            if (db && logOpen
                && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK
                && sqlite3_errcode(db) != SQLITE_BUSY)
                qCWarning(lcDocDb) << "Checkpoint failed:" << sqlite3_errmsg(db);
            // One that stops short of the end (a reader still needs the rest) leaves its pages
            // unsynced in the file (and the log's latest frames too, unless each commit syncs
            // them: commitDurably()): the copy that reaches the end (maybe the serving
            // connection's, see onCommit()) syncs both, while every client waits. They are synced
            // here, on this thread, so that it finds little left to write out.
            if (db && copiedFrames > 0 && copiedFrames < logFrames)
                syncFiles(db, m_commitsSynced.load() ? QByteArray() : logFile);
            // Commits from now on may ask again.
            m_asked.store(false, std::memory_order_relaxed);
            lock.lock();
        }
        lock.unlock();
        if (db)
            sqlite3_close_v2(db);
    }

    // Syncs the database file, through the connection's own handle of it (closing a descriptor
    // of our own would drop the locks SQLite holds on the file for every connection of this
    // process), and the log, through a descriptor of its own (SQLite keeps no lock on the log
    // file, and this connection holds the log only during a copy).
    static void syncFiles(sqlite3 *db, const QByteArray &logFile)
    {
        sqlite3_file *f = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods
            && f->pMethods->xSync(f, SQLITE_SYNC_NORMAL) != SQLITE_OK)
            qCWarning(lcDocDb) << "Cannot sync the database after a checkpoint";
#ifdef Q_OS_UNIX
        if (logFile.isEmpty())
            return;
        if (const int log = ::open(logFile.constData(), O_RDONLY | O_CLOEXEC); log >= 0) {
            ::fdatasync(log);
            ::close(log);
        }
#else
        Q_UNUSED(logFile);
#endif
    }

    static void writeNote(const QString &file, qint64 instance, qint64 version)
    {
        if (file.isEmpty())
            return;
        QString error;
        if (!privatefiles::writeAtomically(file, QByteArray::number(instance) + ' ' + QByteArray::number(version) + '\n', &error))
            qCWarning(lcDocDb).noquote() << "Cannot note the version reached in" << file << error;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Where the version reached is noted, and the store's identity (under m_mutex).
    QString m_noteFile;
    qint64 m_instance = 0;
    std::atomic<qint64> m_reachedVersion{0};
    // When the last note was asked for (steady clock, ms).
    std::atomic<qint64> m_notedAt{0};
    // A note was asked for and not yet begun; asked for and not yet written.
    std::atomic<bool> m_noteWanted{false};
    std::atomic<bool> m_noteAsked{false};
    std::atomic<bool> m_commitsSynced{false};
    // A copy was asked for and not yet begun.
    std::atomic<bool> m_wanted{false};
    // A copy was asked for and is not over.
    std::atomic<bool> m_asked{false};
    bool m_stop = false;
    std::thread m_thread;
};

// Syncs the write-ahead log on a thread of its own, so that the serving thread goes on with the
// next commits while the disk takes the last ones: the commits are written to the log without a
// sync (synchronous=NORMAL) and a version counts as on the disk once a sync that began after its
// commit has returned. One sync covers every commit made before it began, so syncs follow one
// another as fast as the disk allows and each takes all that came meanwhile.
class Engine::LogSyncer
{
public:
    // `synced` runs on this thread after each sync, with the version it covers.
    LogSyncer(QByteArray logFile, std::function<void(qint64)> synced)
        : m_logFile(std::move(logFile))
        , m_synced(std::move(synced))
        , m_thread([this] { run(); })
    {
    }
    ~LogSyncer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // Every commit up to `version` is in the log: it is to be synced.
    void request(qint64 version)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (version <= m_wanted)
                return;
            m_wanted = version;
        }
        m_wake.notify_one();
    }

    // Syncs what was asked for and not synced yet, on the calling thread (the engine closing).
    void finish()
    {
        qint64 wanted = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_syncing; });
            if (m_wanted <= m_done)
                return;
            wanted = m_wanted;
            m_syncing = true;
        }
        const bool ok = syncLog();
        const std::lock_guard lock(m_mutex);
        m_syncing = false;
        if (ok)
            m_done = wanted;
    }

private:
    bool syncLog() const
    {
#ifdef Q_OS_UNIX
        // A descriptor of its own: SQLite keeps no lock on the log, and a sync through any
        // descriptor of a file writes out all of it.
        const int log = ::open(m_logFile.constData(), O_RDONLY | O_CLOEXEC);
        if (log < 0)
            return errno == ENOENT;
        const int rc = ::fdatasync(log);
        ::close(log);
        return rc == 0;
#else
        return true;
#endif
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || (m_wanted > m_done && !m_syncing); });
            if (m_stop)
                return;
            const qint64 target = m_wanted;
            m_syncing = true;
            lock.unlock();
            if (!syncLog()) {
                // What the disk says it could not keep may already be gone from memory: nothing
                // written since the last good sync may be answered as stored, and a sync that
                // succeeds later would not bring it back. The server stops, as a database server
                // does, and its restart finds what the disk kept.
                qFatal("O disco recusou gravar o registro de escritas do banco (%s): o servidor para para não "
                       "responder como guardada uma escrita perdida.",
                       std::strerror(errno));
            }
            lock.lock();
            m_syncing = false;
            m_done = std::max(m_done, target);
            m_wake.notify_all();
            lock.unlock();
            m_synced(target);
            lock.lock();
        }
    }

    const QByteArray m_logFile;
    const std::function<void(qint64)> m_synced;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_wanted = 0;
    qint64 m_done = 0;
    bool m_syncing = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace vindral::docdb
