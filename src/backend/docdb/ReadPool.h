#pragma once
// The team server's read connections (internal to the document database): a few threads, each
// with a read-only engine over the store's file or database server (its own SQLite or PostgreSQL
// connection, statements and copy of the catalog), answering document reads (doc.get,
// query.get, query.count) beside the serving thread, so that one slow query, or a database
// server's round trips, hold no other client's commits and reads.
//
// A read is answered there exactly as the serving engine would answer it: the same rules (a copy,
// taken again whenever the store's rules change), whose lookups read through the same read
// connection, deciding at the time the serving thread took the request; one snapshot of the file
// for the whole read (a read-only transaction on a database server), taken after the read left
// the serving thread (so it holds every commit answered before); and the version of that snapshot. What it cannot answer unchanged, because
// the answer needs a change of the file first (the first query on a field adds its key column,
// a new query shape its index), or because the read connection failed, comes back as
// `writerNeeded` and is the serving thread's, as before. Per-connection order is the caller's
// (TeamServer: a connection's requests behind such a read wait for its answer).
//
// The same threads evaluate the live queries a commit touched (Engine::setHelpers()): the serving
// thread hands out the evaluations and takes part, each read connection takes them one at a time
// over one snapshot of the file, and the serving thread waits until all are done before anything
// is pushed. No commit comes in between, so every snapshot is at the version the pushes carry. (On
// a database server, which other instances write meanwhile, each read connection takes the
// serving connection's snapshot, exported for the delivery.)

#include "backend/BackendError.h"
#include "backend/Identity.h"

#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vindral {
class Clock;
class Connectivity;
}

namespace vindral::docdb {

class DocumentStore;
class Engine;
class Rules;
class Storage;

class ReadPool : public QObject
{
    Q_OBJECT
public:
    // `threads` read connections over the file of `store` (none for a store in memory).
    ReadPool(DocumentStore &store, int threads, Clock &clock, QObject *parent = nullptr);
    ~ReadPool() override;

    // The operations of the protocol a read connection may answer.
    static bool serves(const QString &op);
    bool isRunning() const { return !m_threads.empty(); }

    struct Outcome
    {
        QCborValue result;
        std::optional<BackendError> error;
        // Not answered: the serving thread answers it.
        bool writerNeeded = false;
        // The message answering with the result, when the read was asked to encode it (the
        // result is then left empty).
        QByteArray encoded;
    };

private:
    // Work the serving thread shares out and waits for (Engine::Helpers).
    struct Batch
    {
        const std::function<void(Engine &, size_t)> *work = nullptr;
        size_t count = 0;
        // On a database server: the snapshot the serving connection exported, which every read
        // connection evaluates in.
        std::string snapshot;
        std::atomic<size_t> next{0};
        std::shared_ptr<const Rules> rules;
        QDateTime now;
        std::mutex mutex;
        std::condition_variable finished;
        size_t done = 0;
        // The first failure of a piece of work, thrown again on the serving thread.
        std::exception_ptr failure;
        // Takes the next pieces of work and runs them on `engine` until none is left.
        void take(Engine &engine);
    };
    void runBatch(size_t count, const std::function<void(Engine &, size_t)> &work, const std::string &snapshot);
    // A read connection's share of a batch.
    void shareOf(Batch &batch, Engine *engine, std::shared_ptr<const Rules> &rulesInUse);

    struct Job
    {
        QString op;
        QCborMap args;
        Identity caller;
        bool admin = false;
        QDateTime now;
        std::shared_ptr<const Rules> rules;
        std::function<QByteArray(const QCborValue &)> encodeAnswer;
        Outcome outcome;
        std::coroutine_handle<> waiting;
        // Instead of a read: a share of a batch.
        std::shared_ptr<Batch> batch;
        // The order the reads were handed over in (m_handedOver when it was queued).
        quint64 number = 0;
    };

public:
    class Reading
    {
    public:
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h);
        Outcome await_resume() { return std::move(m_job->outcome); }

    private:
        friend class ReadPool;
        ReadPool *m_pool = nullptr;
        std::shared_ptr<Job> m_job;
    };
    // Answers the read on a read connection as `caller` (an administrator with `admin`), with
    // the rules deciding at `now`; resumes the awaiting coroutine on this object's thread.
    // `encodeAnswer`, when given, encodes the answer's message there too (Outcome::encoded).
    Reading read(QString op, QCborMap args, Identity caller, bool admin, QDateTime now,
                 std::function<QByteArray(const QCborValue &)> encodeAnswer = {});

    // For tests: runs on the read connection's thread before each read.
    void setBeforeRead(std::function<void(const QString &op)> hook);
    // For tests: the reads handed over and not taken yet.
    size_t waiting();
    // The time the rules decide by on the read connections when they evaluate live queries, read
    // on the serving thread at each commit's delivery (the current time by default).
    void setRuleTime(std::function<QDateTime()> now);

private:
    void run();
    // How long a read connection waits for the next read before it sends the last one's COMMIT
    // alone.
    static constexpr std::chrono::milliseconds IdleCommit{5};
    // On a database server, the reads a read connection answers from one snapshot at most: the
    // first, and after it reads that were waiting before that snapshot began while no read
    // connection stood idle (see run()).
    static constexpr int SharedSnapshot = 4;
    // A read connection: to the store's file, or to its database server.
    std::shared_ptr<Engine> openConnection();
    // Answers `job` in the connection's snapshot, begun first unless `open`; `open` says after
    // it whether the snapshot is still open (the answer went well), for another read to share.
    void answer(Job &job, Engine &engine, std::shared_ptr<const Rules> &rulesInUse, bool &open);

    std::shared_ptr<Engine> m_writer;
    Clock &m_clock;
    // The read connections' network: always there (the serving thread checks the real one).
    std::unique_ptr<Connectivity> m_online;
    // Opens a read connection to the store's tables.
    std::function<std::unique_ptr<Storage>()> m_openReader;
    std::shared_ptr<const Rules> m_rules;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
    // Reads handed over so far, and the read connections waiting for work.
    quint64 m_handedOver = 0;
    int m_idle = 0;
    bool m_stop = false;
    std::function<void(const QString &)> m_beforeRead;
    std::function<QDateTime()> m_ruleTime;
    std::vector<std::thread> m_threads;
};

} // namespace vindral::docdb
