#include "backend/docdb/ReadPool.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/Engine.h"
#include "backend/docdb/ServedDocuments.h"
#include "backend/docdb/Storage.h"
#include "device/Connectivity.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDocDb)

namespace vindral::docdb {

ReadPool::ReadPool(DocumentStore &store, int threads, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_writer(Access::engine(store))
    , m_clock(clock)
    , m_online(std::make_unique<Connectivity>())
    , m_openReader(m_writer->readerOpener())
{
    // (A store in memory has no other connection to give.)
    if (!m_openReader)
        return;
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { run(); });
    if (!m_threads.empty())
        m_writer->setHelpers([this](size_t count, const std::function<void(Engine &, size_t)> &work, const std::string &snapshot) {
            runBatch(count, work, snapshot);
        });
}

ReadPool::~ReadPool()
{
    m_writer->setHelpers({});
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

bool ReadPool::serves(const QString &op)
{
    return op == QLatin1String("doc.get") || op == QLatin1String("query.get") || op == QLatin1String("query.count");
}

void ReadPool::setRuleTime(std::function<QDateTime()> now)
{
    m_ruleTime = std::move(now);
}

void ReadPool::Batch::take(Engine &engine)
{
    size_t taken = 0;
    std::exception_ptr failed;
    for (size_t i = next++; i < count; i = next++) {
        try {
            (*work)(engine, i);
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
        ++taken;
    }
    if (taken == 0)
        return;
    const std::lock_guard lock(mutex);
    if (failed && !failure)
        failure = failed;
    done += taken;
    if (done == count)
        finished.notify_all();
}

void ReadPool::runBatch(size_t count, const std::function<void(Engine &, size_t)> &work, const std::string &snapshot)
{
    const Rules &rules = m_writer->rules();
    if (!m_rules || m_rules->stamp() != rules.stamp())
        m_rules = std::make_shared<const Rules>(rules);
    auto batch = std::make_shared<Batch>();
    batch->work = &work;
    batch->count = count;
    batch->snapshot = snapshot;
    batch->rules = m_rules;
    batch->now = m_ruleTime ? m_ruleTime() : QDateTime::currentDateTimeUtc();
    {
        const std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < std::min(count, m_threads.size()); ++i) {
            auto job = std::make_shared<Job>();
            job->batch = batch;
            // Ahead of the reads waiting: the serving thread waits for these.
            m_jobs.push_front(std::move(job));
        }
    }
    m_wake.notify_all();
    {
        const Rules::FixedTime at(batch->now);
        batch->take(*m_writer);
    }
    std::unique_lock lock(batch->mutex);
    batch->finished.wait(lock, [&batch] { return batch->done == batch->count; });
    if (batch->failure)
        std::rethrow_exception(batch->failure);
}

void ReadPool::setBeforeRead(std::function<void(const QString &)> hook)
{
    const std::lock_guard lock(m_mutex);
    m_beforeRead = std::move(hook);
}

size_t ReadPool::waiting()
{
    const std::lock_guard lock(m_mutex);
    return size_t(std::count_if(m_jobs.begin(), m_jobs.end(), [](const std::shared_ptr<Job> &job) { return !job->batch; }));
}

ReadPool::Reading ReadPool::read(QString op, QCborMap args, Identity caller, bool admin, QDateTime now,
                                std::function<QByteArray(const QCborValue &)> encodeAnswer)
{
    // The rules as they are now, copied once for every read connection until they change.
    const Rules &rules = m_writer->rules();
    if (!m_rules || m_rules->stamp() != rules.stamp())
        m_rules = std::make_shared<const Rules>(rules);
    Reading reading;
    reading.m_pool = this;
    reading.m_job = std::make_shared<Job>();
    Job &job = *reading.m_job;
    job.op = std::move(op);
    job.args = std::move(args);
    job.caller = std::move(caller);
    job.admin = admin;
    job.now = std::move(now);
    job.rules = m_rules;
    job.encodeAnswer = std::move(encodeAnswer);
    return reading;
}

void ReadPool::Reading::await_suspend(std::coroutine_handle<> h)
{
    m_job->waiting = h;
    if (m_pool->m_threads.empty()) {
        // No read connection: the serving thread answers (on a later turn, as a read would).
        m_job->outcome.writerNeeded = true;
        QMetaObject::invokeMethod(m_pool, [h] { h.resume(); }, Qt::QueuedConnection);
        return;
    }
    {
        const std::lock_guard lock(m_pool->m_mutex);
        m_job->number = m_pool->m_handedOver++;
        m_pool->m_jobs.push_back(m_job);
    }
    m_pool->m_wake.notify_one();
}

std::shared_ptr<Engine> ReadPool::openConnection()
{
    try {
        return std::make_shared<Engine>(Engine::ReadOnly{}, m_openReader(), m_clock, *m_online);
    } catch (const BackendError &e) {
        // Every read this thread takes then goes back to the serving thread, until a connection
        // can be made again.
        qCWarning(lcDocDb).noquote() << "Cannot open a read connection:" << e.message();
    }
    return nullptr;
}

void ReadPool::run()
{
    std::shared_ptr<Engine> engine = openConnection();
    std::shared_ptr<const Rules> rulesInUse;
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return m_stop || !m_jobs.empty(); };
    for (;;) {
        // The last read's COMMIT goes with the next read; when none comes soon, alone (the
        // database keeps no snapshot of an idle connection).
        ++m_idle;
        if (engine && engine->holdsReadCommit()) {
            if (!m_wake.wait_for(lock, IdleCommit, ready)) {
                --m_idle;
                lock.unlock();
                engine->sendReadCommit();
                lock.lock();
                continue;
            }
        } else {
            m_wake.wait(lock, ready);
        }
        --m_idle;
        if (m_stop)
            break;
        std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // A connection that could not be made before (a database server out of reach) may be
        // now (tried for a read: the serving thread waits for a batch, not for a connection).
        const bool connect = !engine;
        if (job->batch) {
            lock.unlock();
            shareOf(*job->batch, engine.get(), rulesInUse);
            job.reset();
            lock.lock();
            continue;
        }
        std::function<void(const QString &)> hook = m_beforeRead;
        // The reads handed over before this read's snapshot begins.
        const quint64 before = m_handedOver;
        lock.unlock();
        if (connect) {
            engine = openConnection();
            rulesInUse.reset();
        }
        if (hook)
            hook(job->op);
        // Resumed on the serving thread; a pool gone by then (the server closing) drops it.
        const auto resume = [this](std::shared_ptr<Job> done) {
            QMetaObject::invokeMethod(this, [done] { done->waiting.resume(); }, Qt::QueuedConnection);
        };
        bool open = false;
        if (engine)
            answer(*job, *engine, rulesInUse, open);
        else
            job->outcome.writerNeeded = true;
        resume(std::move(job));
        // On a database server, a read that was already waiting when that snapshot began is
        // answered from it too, while every read connection is busy (an idle one would answer it
        // beside this one): the snapshot holds every commit answered before it was handed over,
        // as one of its own would, and the database is spared a transaction's statements (its
        // BEGIN, the versions' read, its COMMIT). A read handed over later waits for a snapshot
        // of its own, which holds the commits answered meanwhile.
        for (int shared = 1; open && shared < SharedSnapshot; ++shared) {
            std::shared_ptr<Job> next;
            lock.lock();
            if (!m_stop && m_idle == 0 && !m_jobs.empty() && !m_jobs.front()->batch && m_jobs.front()->number < before) {
                next = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            hook = m_beforeRead;
            lock.unlock();
            if (!next)
                break;
            if (hook)
                hook(next->op);
            answer(*next, *engine, rulesInUse, open);
            resume(std::move(next));
        }
        if (open)
            engine->endRead();
        lock.lock();
    }
    lock.unlock();
    engine.reset();
}

void ReadPool::shareOf(Batch &batch, Engine *engine, std::shared_ptr<const Rules> &rulesInUse)
{
    // Without a connection, or without a snapshot, this thread leaves the work to the others.
    if (!engine || batch.next >= batch.count)
        return;
    if (rulesInUse != batch.rules) {
        engine->rules() = *batch.rules;
        rulesInUse = batch.rules;
    }
    const Rules::FixedTime at(batch.now);
    try {
        engine->beginRead(batch.snapshot);
    } catch (...) {
        return;
    }
    batch.take(*engine);
    engine->endRead();
}

void ReadPool::answer(Job &job, Engine &engine, std::shared_ptr<const Rules> &rulesInUse, bool &open)
{
    if (rulesInUse != job.rules) {
        engine.rules() = *job.rules;
        rulesInUse = job.rules;
    }
    const Rules::FixedTime at(job.now);
    auto client = std::make_shared<ClientState>();
    client->admin = job.admin;
    client->identity = [caller = job.caller] { return caller; };
    try {
        if (!open)
            engine.beginAnswer();
        open = true;
        try {
            try {
                job.outcome.result = ServedDocuments::answerRead(engine, client, job.op, job.args);
            } catch (const Engine::WriterNeeded &) {
                // What a catalog older than the read's snapshot did not know may be in it.
                if (!engine.catalogMovedForRead())
                    throw;
                job.outcome.result = ServedDocuments::answerRead(engine, client, job.op, job.args);
            }
        } catch (...) {
            // (A read that did not go well ends its snapshot: its transaction may have failed.)
            open = false;
            engine.endRead();
            throw;
        }
        // Unless reads waiting now may share it, the read's snapshot ends with its answer.
        if (!engine.sharesReadSnapshots()) {
            open = false;
            engine.endRead();
        }
        // The answer's message is encoded here too, off the serving thread.
        if (job.encodeAnswer) {
            job.outcome.encoded = job.encodeAnswer(job.outcome.result);
            job.outcome.result = QCborValue();
        }
    } catch (const Engine::WriterNeeded &) {
        job.outcome.writerNeeded = true;
    } catch (const BackendError &e) {
        // The connection's own failures (busy, out of memory, a statement that would not
        // compile) are not the caller's answer: the serving thread gives that one.
        if (e.code() == QLatin1String("internal") || e.code() == QLatin1String("unavailable")
            || e.code() == QLatin1String("data-loss"))
            job.outcome.writerNeeded = true;
        else
            job.outcome.error = e;
    } catch (...) {
        job.outcome.writerNeeded = true;
    }
}

} // namespace vindral::docdb

#include "moc_ReadPool.cpp"
