#include "backend/auth/PasswordHashQueue.h"

#include "backend/BackendError.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <deque>

namespace vindral {

struct PasswordHashQueue::Turn::State
{
    struct Waiter
    {
        QString client;
        std::coroutine_handle<> handle;
        // Set when the waiter got its turn; or when it was let go: its place went to another
        // client, or the queue closed.
        bool granted = false;
        bool displaced = false;
        bool closed = false;
    };

    Limits limits;
    int running = 0;
    QHash<QString, int> perClient; // turns held, waiting or running
    // The waiting turns of each client, in the order they came, and the clients with waiting
    // turns in the order their next turn comes.
    QHash<QString, std::deque<std::shared_ptr<Waiter>>> waiting;
    std::deque<QString> rotation;
    int waitingCount = 0;
    bool closed = false;
    // Resumes waiters on a later turn of the event loop of the queue's thread.
    QObject context;

    void release(const QString &client)
    {
        --running;
        forget(client);
        startNext();
    }

    void forget(const QString &client)
    {
        if (client.isEmpty())
            return;
        auto it = perClient.find(client);
        if (it != perClient.end() && --it.value() <= 0)
            perClient.erase(it);
    }

    void resume(const std::shared_ptr<Waiter> &w)
    {
        QMetaObject::invokeMethod(&context, [w] { w->handle.resume(); }, Qt::QueuedConnection);
    }

    void enqueue(const std::shared_ptr<Waiter> &w)
    {
        std::deque<std::shared_ptr<Waiter>> &own = waiting[w->client];
        if (own.empty())
            rotation.push_back(w->client);
        own.push_back(w);
        ++waitingCount;
    }

    // The client whose turn is next gives its oldest waiting turn to the next free place.
    void startNext()
    {
        while (waitingCount > 0 && running < limits.running) {
            const QString client = rotation.front();
            rotation.pop_front();
            auto own = waiting.find(client);
            std::shared_ptr<Waiter> next = own->front();
            own->pop_front();
            if (own->empty())
                waiting.erase(own);
            else
                rotation.push_back(client);
            --waitingCount;
            ++running;
            next->granted = true;
            resume(next);
        }
    }

    // A full queue makes room for `client` when another client holds more waiting turns than
    // `client` would: that client's newest waiting turn is refused.
    bool makeRoomFor(const QString &client)
    {
        const qsizetype own = waiting.value(client).size();
        QString busiest;
        qsizetype most = 0;
        for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
            if (qsizetype(it->size()) > most) {
                most = qsizetype(it->size());
                busiest = it.key();
            }
        }
        if (most <= own + 1)
            return false;
        auto queue = waiting.find(busiest);
        std::shared_ptr<Waiter> displaced = queue->back();
        queue->pop_back();
        --waitingCount;
        forget(busiest);
        displaced->displaced = true;
        resume(displaced);
        return true;
    }
};

PasswordHashQueue::Turn::Turn(Turn &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_client(std::move(other.m_client))
{
}

PasswordHashQueue::Turn &PasswordHashQueue::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        if (m_state)
            m_state->release(m_client);
        m_state = std::move(other.m_state);
        m_client = std::move(other.m_client);
    }
    return *this;
}

PasswordHashQueue::Turn::~Turn()
{
    if (m_state)
        m_state->release(m_client);
}

PasswordHashQueue::PasswordHashQueue(Limits limits)
    : m_state(std::make_shared<Turn::State>())
{
    m_state->limits = limits;
    m_state->limits.running = std::max(1, limits.running);
}

PasswordHashQueue::~PasswordHashQueue()
{
    // Waiters still queued are let go with an error.
    m_state->closed = true;
    auto waiting = std::move(m_state->waiting);
    m_state->rotation.clear();
    m_state->waitingCount = 0;
    for (const auto &own : std::as_const(waiting)) {
        for (const auto &w : own) {
            w->closed = true;
            w->handle.resume();
        }
    }
}

int PasswordHashQueue::runningNow() const
{
    return m_state->running;
}

int PasswordHashQueue::waitingNow() const
{
    return m_state->waitingCount;
}

namespace {

BackendError busy()
{
    return BackendError(QStringLiteral("too-many-requests"),
                        QStringLiteral("Muitas tentativas ao mesmo tempo. Aguarde alguns segundos e tente novamente."));
}

struct WaitForTurn
{
    std::shared_ptr<PasswordHashQueue::Turn::State> state;
    std::shared_ptr<PasswordHashQueue::Turn::State::Waiter> waiter;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        waiter->handle = h;
        state->enqueue(waiter);
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<PasswordHashQueue::Turn> PasswordHashQueue::take(QString client)
{
    std::shared_ptr<Turn::State> state = m_state;
    if (!client.isEmpty() && state->perClient.value(client) >= state->limits.perClient)
        throw busy();
    if (state->running >= state->limits.running || state->waitingCount > 0) {
        if (state->waitingCount >= state->limits.waiting && !state->makeRoomFor(client))
            throw busy();
        if (!client.isEmpty())
            ++state->perClient[client];
        auto waiter = std::make_shared<Turn::State::Waiter>();
        waiter->client = client;
        WaitForTurn wait{state, waiter};
        co_await wait;
        if (waiter->displaced)
            throw busy();
        if (waiter->closed) {
            state->forget(client);
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("O servidor está encerrando."));
        }
    } else {
        ++state->running;
        if (!client.isEmpty())
            ++state->perClient[client];
    }
    Turn turn;
    turn.m_state = state;
    turn.m_client = client;
    co_return turn;
}

} // namespace vindral
