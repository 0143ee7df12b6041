#pragma once
// The heavy work the backend's functions start once they have answered (the batch export of
// report PDFs, the archive of a project's album). It runs on worker threads of its own, apart from
// the password hashes and from Qt's global pool, so no export holds a sign-in. Each job takes a
// place first: an account holds at most `perUser` places (running or waiting), the backend runs
// at most `running` jobs at once and keeps at most `waiting` more behind them, in the order they
// came. A request past these bounds is refused at once ("resource-exhausted"), never queued
// without end.
//
// Places are taken and given back on the backend's thread.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>

namespace vindral {

class BackgroundJobs : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        int workerThreads = 2;
        int perUser = 2;
        int running = 2;
        int waiting = 8;
    };

    explicit BackgroundJobs(Limits limits, QObject *parent = nullptr);
    ~BackgroundJobs() override;

    // The threads the jobs' work runs on (drawing PDFs, writing archives).
    QThreadPool *workers() { return &m_workers; }

    // One job's place; given back when its last copy goes.
    class Place
    {
    public:
        Place() = default;
        bool isValid() const { return m_ticket != nullptr; }

    private:
        friend class BackgroundJobs;
        struct Ticket;
        std::shared_ptr<Ticket> m_ticket;
    };

    // A place for a job of `owner` (an account's uid); throws BackendError "resource-exhausted"
    // with a message for the user when the account or the backend has no room.
    Place admit(const QString &owner);
    // Completes when the job may run: at once when fewer than `running` jobs run and none waits
    // ahead of it.
    QCoro::Task<> started(Place place);
    // Runs `job` from the event loop (never before the caller has answered) once the place's turn
    // has come; the place is given back when the job ends. Nothing runs when this object goes
    // first.
    void run(Place place, std::function<QCoro::Task<>()> job);

    int runningCount() const { return m_running; }
    int waitingCount() const { return int(m_queue.size()); }

private:
    friend struct Place::Ticket;
    struct Turn;
    void release(quint64 id, const QString &owner, bool running);
    // Has the waiting jobs look again, from the event loop (never from inside a release).
    void announce();

    Limits m_limits;
    QThreadPool m_workers;
    QHash<QString, int> m_places; // per owner, running or waiting
    QList<quint64> m_queue;       // waiting, first come first
    int m_running = 0;
    quint64 m_lastId = 0;
    QList<std::coroutine_handle<>> m_waiting; // the jobs waiting for a change of the places
};

} // namespace vindral
