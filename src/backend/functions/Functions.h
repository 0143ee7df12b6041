#pragma once
// Backend functions: callable functions that clients run by name with a data value, and HTTPS
// functions served on the local server under /functions/<name>. In the embedded mode callables
// run in-process; both kinds see who calls them.

#include "backend/IdTokenVerifier.h"
#include "backend/LocalServer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>

namespace vindral {

class Clock;

// What an HTTPS function receives besides its caller.
struct HttpsFunctionRequest
{
    QByteArray method; // "GET", "POST", ...
    QVariant body;     // the JSON body as maps, lists and values; invalid when the body is empty
    QUrlQuery query;
    HttpRequest http;  // headers and the raw body
};

// The functions the backend offers, by name.
class FunctionRegistry
{
public:
    // Answers a value or throws BackendError ("not-found", "permission-denied",
    // "invalid-argument", "unauthenticated", ...). An anonymous caller has an empty uid.
    using Callable = std::function<QCoro::Task<QVariant>(Identity caller, QVariant data)>;
    // The caller's ID token is checked before the handler runs. A BackendError thrown here becomes
    // an error answer with the matching HTTP status.
    using HttpsHandler = std::function<QCoro::Task<HttpResponse>(Identity caller, HttpsFunctionRequest request)>;

    static constexpr const char *defaultPrefix = "/functions";

    // Who may call a callable through the team server: a signed-in user (the default), or anyone
    // (the few that serve people who cannot sign in, such as the password-reset e-mail).
    enum class Access { SignedIn, Anyone };

    void addCallable(const QString &name, Callable handler, Access access = Access::SignedIn);
    void addHttps(const QString &name, HttpsHandler handler);
    bool hasCallable(const QString &name) const { return m_callables.contains(name); }
    bool hasHttps(const QString &name) const { return m_https.contains(name); }
    bool isOpenToAnyone(const QString &name) const { return m_openCallables.contains(name); }

    // Runs a callable for caller: "not-found" for an unknown name; an error other than a
    // BackendError reaches the caller as "internal", as it would over the network.
    QCoro::Task<QVariant> invoke(QString name, Identity caller, QVariant data) const;
    // The same for a client at a network address (the team server's callers); a callable reads
    // it with callerAddress() before it first waits.
    QCoro::Task<QVariant> invoke(QString name, Identity caller, QVariant data, QString address) const;
    QString callerAddress() const { return m_callerAddress; }

    // Serves the HTTPS functions at <prefix>/<name> for GET, POST, PUT, PATCH and DELETE; a
    // request without a valid bearer ID token gets 401. The registry must outlive the server.
    void serve(LocalServer &server, IdTokenVerifier verifyIdToken, const QString &prefix = QLatin1String(defaultPrefix));

    // The HTTP status for an error code ("not-found" 404, "permission-denied" 403, ...).
    static int httpStatusFor(const QString &code);

private:
    QCoro::Task<HttpResponse> serveHttps(QString prefix, IdTokenVerifier verify, HttpRequest request) const;

    QHash<QString, Callable> m_callables;
    QSet<QString> m_openCallables;
    QHash<QString, HttpsHandler> m_https;
    mutable QString m_callerAddress;
};

// The client side of callable functions: runs them as the user signed in at the time of the call,
// in this process (embedded mode) or on the team server.
class FunctionsClient
{
public:
    // As long as a hosted call waits before giving up.
    static constexpr qint64 defaultTimeoutMs = 70000;
    // Runs a function by name and gives its answer (or throws its BackendError).
    using Transport = std::function<QCoro::Task<QVariant>(QString name, QVariant data)>;

    FunctionsClient(const FunctionRegistry &registry, std::function<Identity()> currentCaller, Clock &clock);
    FunctionsClient(Transport transport, Clock &clock);

    // The function's answer; throws its BackendError, or "deadline-exceeded" when timeoutMs pass
    // first (0: no limit).
    QCoro::Task<QVariant> call(QString name, QVariant data = {}, qint64 timeoutMs = defaultTimeoutMs) const;

private:
    Transport m_transport;
    Clock &m_clock;
};

} // namespace vindral
