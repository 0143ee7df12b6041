#pragma once
// Turns to run a password hash (argon2id: a tenth of a second and 64 MiB each). A few run at once
// and the rest wait, so that a flood of sign-ins holds a bounded amount of memory instead of a
// hash per request. The waiting turns are shared fairly among the clients (network addresses):
// each client's turns wait in the order they came, and the clients take turns one after the
// other, so that a client asking for many waits behind itself, not in front of everyone else.
// Each client may hold only a few turns, waiting or running; when the queue is full, a client
// holding fewer waiting turns than the busiest one takes the busiest one's last place (that turn
// is refused). A request that finds no place is refused at once with "too-many-requests".

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>

namespace vindral {

class PasswordHashQueue
{
public:
    struct Limits
    {
        int running = 2;    // hashes at once
        int waiting = 32;   // turns waiting behind them
        int perClient = 8;  // turns (waiting or running) of one client (people behind one office address)
    };

    // Held while a hash runs; the next waiting turn starts when it goes.
    class Turn
    {
    public:
        Turn() = default;
        Turn(Turn &&other) noexcept;
        Turn &operator=(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn();

        // The queue's state, shared with the turns it handed out (defined in the source).
        struct State;

    private:
        friend class PasswordHashQueue;
        std::shared_ptr<State> m_state;
        QString m_client;
    };

    explicit PasswordHashQueue(Limits limits);
    ~PasswordHashQueue();
    PasswordHashQueue(const PasswordHashQueue &) = delete;
    PasswordHashQueue &operator=(const PasswordHashQueue &) = delete;

    // Waits for a turn. `client` empty: a caller of this process (no per-client bound; its turns
    // share as one client's).
    QCoro::Task<Turn> take(QString client);

    int runningNow() const;
    int waitingNow() const;

private:
    std::shared_ptr<Turn::State> m_state;
};

} // namespace vindral
