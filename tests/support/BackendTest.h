#pragma once
// Helpers for backend tests: waiting for a task, and HTTP requests to the loopback server.

#include "backend/BackendError.h"
#include "backend/Identity.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vindral::test {

namespace detail {
template<typename T>
struct AwaitState
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template<typename T>
QCoro::Task<> runToEnd(QCoro::Task<T> task, std::shared_ptr<AwaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}
} // namespace detail

// Runs the event loop until the task finishes (real time: for loopback sockets and tasks that
// never suspend) and hands back its value or rethrows its error. Tasks that wait on a virtual
// clock use test::start() and advance the clock instead.
template<typename T>
T await(QCoro::Task<T> task, int timeoutMs = 10000)
{
    auto state = std::make_shared<detail::AwaitState<T>>();
    detail::runToEnd<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
        if (!state->done)
            throw std::runtime_error("the task did not finish in time");
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// The code of the BackendError the task ends with; empty when it succeeds.
template<typename T>
QString failureCode(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const BackendError &e) {
        return e.code();
    }
    return {};
}

// An ID-token check that knows two tokens: "good-token" of the user u1 and "other-token" of u2.
inline QCoro::Task<Identity> verifyTestToken(QString token)
{
    if (token == QLatin1String("other-token"))
        co_return Identity::user(QStringLiteral("u2"), QStringLiteral("u2@example.com"));
    if (token != QLatin1String("good-token"))
        throw BackendError(QStringLiteral("invalid-id-token"));
    co_return Identity::user(QStringLiteral("u1"), QStringLiteral("u1@example.com"));
}

struct HttpReply
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

inline HttpReply fetch(QNetworkAccessManager &nam, const QNetworkRequest &request, const QByteArray &verb = "GET",
                       const QByteArray &body = {})
{
    QNetworkReply *reply = nam.sendCustomRequest(request, verb, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(5000);
    HttpReply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Content-Type"),
                reply->readAll()};
    reply->deleteLater();
    return r;
}

// Sends a request line exactly as given (no client-side normalisation of "..") and reads the answer.
inline HttpReply rawRequest(quint16 port, const QByteArray &method, const QByteArray &target, const QByteArray &body = {})
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    auto complete = [&] {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QByteArray head = received.left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        return received.size() >= end + 4 + length;
    };
    (void)QTest::qWaitFor(complete, 5000);
    HttpReply r;
    r.status = received.mid(9, 3).toInt(); // "HTTP/1.1 200 ..."
    const qsizetype end = received.indexOf("\r\n\r\n");
    r.body = end < 0 ? QByteArray() : received.mid(end + 4);
    return r;
}

} // namespace vindral::test
