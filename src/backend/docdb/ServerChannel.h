#pragma once
// What a client of the team server's document database needs of its connection (internal to the
// document database): requests as the signed-in user, live queries asked for again whenever the
// connection opens, and the pushes they bring (docs/PROTOCOL.md). remote::RemoteConnection is the
// real one; tests put a scripted one in its place.

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <QCoro/QCoroTask>

#include <functional>

namespace vindral::docdb {

class ServerChannel
{
public:
    struct Events
    {
        // The items of one push message: every change of a commit comes in one.
        std::function<void(const QCborArray &pushes)> pushes;
        std::function<void(bool open)> openChanged;
        // An attempt to open the connection failed (the server is out of reach).
        std::function<void()> unreachable;
    };

    virtual ~ServerChannel() = default;

    // A request as the current user; throws BackendError ("unavailable" offline or when the
    // connection is lost before the answer).
    virtual QCoro::Task<QCborValue> call(QString op, QCborMap args) = 0;
    // Opens the connection now (throws as call()).
    virtual QCoro::Task<> open() = 0;
    virtual bool isOpen() const = 0;
    // The store the server serves, from its welcome (0 until a connection opened).
    virtual qint64 storeId() const = 0;

    virtual qint64 newListenerId() = 0;
    // A live query: `args` go out now (when open) and at every opening, as they stand then.
    virtual void listen(qint64 lid, QCborMap args) = 0;
    virtual void setListenArgs(qint64 lid, QCborMap args) = 0;
    // Asks for a live query again now, with its current arguments.
    virtual void relisten(qint64 lid) = 0;
    virtual void unlisten(qint64 lid) = 0;

    virtual void setEvents(Events events) = 0;
};

} // namespace vindral::docdb
