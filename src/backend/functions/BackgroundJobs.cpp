/*
 * Limits how many jobs run and wait by counting places. admit queues a ticket, started suspends
 * its caller until that ticket is first and a slot is free, and the ticket's destructor calls
 * release. Both started and release end in announce, which wakes the suspended coroutines to check
 * again.
 */
#include "backend/functions/BackgroundJobs.h"

#include "backend/BackendError.h"


namespace vindral {

// Shared by the copies of a Place. The QPointer turns null when the BackgroundJobs object goes
// first, so a late ticket then gives nothing back.
struct BackgroundJobs::Place::Ticket
{
    QPointer<BackgroundJobs> jobs;
    quint64 id = 0;
    QString owner;
    bool running = false;

    ~Ticket()
    {
        if (jobs)
            jobs->release(id, owner, running);
    }
};

// co_await Turn{jobs}: suspends until the places change.
struct BackgroundJobs::Turn
{
    BackgroundJobs *jobs;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { jobs->m_waiting.append(h); }
    void await_resume() const noexcept {}
};

BackgroundJobs::BackgroundJobs(Limits limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
{
    m_workers.setMaxThreadCount(std::max(1, limits.workerThreads));
    m_workers.setObjectName(QStringLiteral("background-jobs"));
}

BackgroundJobs::~BackgroundJobs()
{
    m_workers.waitForDone();
}

BackgroundJobs::Place BackgroundJobs::admit(const QString &owner)
{
    if (m_places.value(owner) >= m_limits.perUser)
        throw BackendError(QStringLiteral("resource-exhausted"),
                           QStringLiteral("Você já tem %1 exportação(ões) sendo preparada(s). Aguarde a notificação de que "
                                          "ficou pronta antes de pedir outra.")
                               .arg(m_places.value(owner)));
    // A new place joins the queue even when a slot is free, so the sum is what counts: with limits
    // of 2 and 8, the 11th place is refused.
    if (m_running + m_queue.size() >= m_limits.running + m_limits.waiting)
        throw BackendError(QStringLiteral("resource-exhausted"),
                           QStringLiteral("O servidor está ocupado com outras exportações. Tente de novo em alguns minutos."));
    Place place;
    place.m_ticket = std::make_shared<Place::Ticket>();
    place.m_ticket->jobs = this;
    place.m_ticket->id = ++m_lastId;
    place.m_ticket->owner = owner;
    ++m_places[owner];
    m_queue.append(place.m_ticket->id);
    return place;
}

QCoro::Task<> BackgroundJobs::started(Place place)
{
    if (!place.m_ticket || place.m_ticket->running)
        co_return;
    const quint64 id = place.m_ticket->id;
    // A wake resumes all the waiters, hence the loop: with one free slot and ids 4 and 5 queued, 4
    // goes on and 5 suspends again.
    while (m_running >= m_limits.running || m_queue.isEmpty() || m_queue.first() != id) {
        co_await Turn{this};
    }
    m_queue.removeFirst();
    ++m_running;
    place.m_ticket->running = true;
    // The next in line may start too.
    announce();
}

void BackgroundJobs::run(Place place, std::function<QCoro::Task<>()> job)
{
    QMetaObject::invokeMethod(
        this,
        [this, place, job = std::move(job)] {
            // The captures die with the outer lambda, so they go in as parameters, which the
            // coroutine's frame keeps until it ends.
            [](QPointer<BackgroundJobs> self, Place place, std::function<QCoro::Task<>()> job) -> QCoro::Task<> {
                auto turn = self->started(place);
                co_await turn;
                if (!self)
                    co_return;
                auto work = job();
                co_await work;
            }(this, place, job);
        },
        Qt::QueuedConnection);
}

void BackgroundJobs::release(quint64 id, const QString &owner, bool running)
{
    // A place dropped before its turn must leave the queue, or the ids behind it would never
    // become first.
    if (running)
        --m_running;
    else
        m_queue.removeOne(id);
    if (--m_places[owner] <= 0)
        m_places.remove(owner);
    announce();
}

void BackgroundJobs::announce()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Emptied before resuming, because a coroutine that must keep waiting appends itself
            // to m_waiting during this loop.
            const QList<std::coroutine_handle<>> waiting = std::exchange(m_waiting, {});
            for (std::coroutine_handle<> h : waiting)
                h.resume();
        },
        Qt::QueuedConnection);
}

} // namespace vindral

#include "moc_BackgroundJobs.cpp"
