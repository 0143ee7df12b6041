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
        // Set when the waiter got its turn, or was let go because the queue closed.
        bool granted = false;
        bool closed = false;
    };

    Limits limits;
    int running = 0;
    QHash<QString, int> perClient; // turns held, waiting or running
    std::deque<std::shared_ptr<Waiter>> waiting;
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

    void startNext()
    {
        while (!waiting.empty() && running < limits.running) {
            std::shared_ptr<Waiter> next = waiting.front();
            waiting.pop_front();
            ++running;
            next->granted = true;
            QMetaObject::invokeMethod(&context, [next] { next->handle.resume(); }, Qt::QueuedConnection);
        }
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
    for (const auto &w : waiting) {
        w->closed = true;
        w->handle.resume();
    }
}

int PasswordHashQueue::runningNow() const
{
    return m_state->running;
}

int PasswordHashQueue::waitingNow() const
{
    return int(m_state->waiting.size());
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
        state->waiting.push_back(waiter);
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<PasswordHashQueue::Turn> PasswordHashQueue::take(QString client)
{
    std::shared_ptr<Turn::State> state = m_state;
    if (!client.isEmpty() && state->perClient.value(client) >= state->limits.perClient)
        throw busy();
    if (state->running >= state->limits.running) {
        if (int(state->waiting.size()) >= state->limits.waiting)
            throw busy();
        if (!client.isEmpty())
            ++state->perClient[client];
        auto waiter = std::make_shared<Turn::State::Waiter>();
        waiter->client = client;
        WaitForTurn wait{state, waiter};
        co_await wait;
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
