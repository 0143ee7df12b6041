/*
 * Keeps named handlers and runs them for an identified caller, either directly in the process or
 * as HTTP requests. A callable goes from FunctionsClient::call through a transport to invoke,
 * which looks it up, lends it the caller's address and turns unexpected exceptions into
 * "internal". An HTTPS function is reached through the routes set by serve; serveHttps then finds
 * the handler, checks the token and parses the body, in that order. Both paths signal failure with
 * BackendError, whose code httpStatusFor maps to a status for HTTP answers.
 */
#include "backend/functions/Functions.h"

#include "backend/BackendError.h"
#include "core/Timeout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFunctions, "vindral.backend.functions")

namespace vindral {

namespace {

HttpResponse errorAnswer(const QString &code, const QString &message)
{
    // The code doubles as the machine-readable reason: "not-found" is sent as "NOT_FOUND" with
    // status 404.
    QString reason = code.toUpper();
    reason.replace(QLatin1Char('-'), QLatin1Char('_'));
    return HttpResponse::error(FunctionRegistry::httpStatusFor(code), message, reason);
}

} // namespace

void FunctionRegistry::addCallable(const QString &name, Callable handler, Access access)
{
    // Registering a name again replaces its handler, so the access set is updated both ways: a
    // name once open to anyone and now added as SignedIn must leave m_openCallables.
    m_callables.insert(name, std::move(handler));
    if (access == Access::Anyone)
        m_openCallables.insert(name);
    else
        m_openCallables.remove(name);
}

void FunctionRegistry::addHttps(const QString &name, HttpsHandler handler)
{
    m_https.insert(name, std::move(handler));
}

int FunctionRegistry::httpStatusFor(const QString &code)
{
    static const QHash<QString, int> statuses{
        {QStringLiteral("invalid-argument"), 400}, {QStringLiteral("failed-precondition"), 400},
        {QStringLiteral("out-of-range"), 400},     {QStringLiteral("unauthenticated"), 401},
        {QStringLiteral("permission-denied"), 403}, {QStringLiteral("not-found"), 404},
        {QStringLiteral("already-exists"), 409},   {QStringLiteral("aborted"), 409},
        {QStringLiteral("resource-exhausted"), 429}, {QStringLiteral("cancelled"), 499},
        {QStringLiteral("unimplemented"), 501},    {QStringLiteral("unavailable"), 503},
        {QStringLiteral("deadline-exceeded"), 504},
    };
    // A code outside the table, "internal" among them, is answered as 500.
    return statuses.value(code, 500);
}

QCoro::Task<QVariant> FunctionRegistry::invoke(QString name, Identity caller, QVariant data) const
{
    return invoke(std::move(name), std::move(caller), std::move(data), QString());
}

QCoro::Task<QVariant> FunctionRegistry::invoke(QString name, Identity caller, QVariant data, QString address) const
{
    const auto it = m_callables.constFind(name);
    if (it == m_callables.constEnd())
        throw BackendError(QStringLiteral("not-found"), QStringLiteral("Função não encontrada: %1").arg(name));
    const Callable handler = it.value(); // a copy: the handler may be replaced while it runs
    try {
        // The handler runs up to its first wait within this call: the address is its for that long.
        m_callerAddress = address;
        auto running = handler(std::move(caller), std::move(data));
        // Cleared before the wait below, because other calls may run while this one is suspended
        // and must not read this caller's address.
        m_callerAddress.clear();
        co_return co_await running;
    } catch (const BackendError &) {
        // Passed on unchanged, so the caller sees the code and message the handler chose.
        throw;
    } catch (const std::exception &e) {
        // The exception's text goes to the log only; the caller gets the bare "internal" thrown
        // below.
        qCWarning(lcFunctions).noquote() << "Erro interno na função" << name << "-" << e.what();
    }
    throw BackendError(QStringLiteral("internal"), QStringLiteral("INTERNAL"));
}

void FunctionRegistry::serve(LocalServer &server, IdTokenVerifier verifyIdToken, const QString &prefix)
{
    for (const char *method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        // The lambda is no coroutine itself: it hands prefix and verifier by value to serveHttps,
        // whose frame keeps its own copies across waits.
        server.route(method, prefix, [this, prefix, verifyIdToken](HttpRequest request) {
            return serveHttps(prefix, verifyIdToken, std::move(request));
        });
    }
}

QCoro::Task<HttpResponse> FunctionRegistry::serveHttps(QString prefix, IdTokenVerifier verify, HttpRequest request) const
{
    // With prefix "/functions", the path "/functions/report/2" loses 11 characters and leaves
    // "report/2", of which "report" is the name. The handler still sees the full path in the
    // request.
    const QString name = request.path.mid(prefix.size() + 1).section(QLatin1Char('/'), 0, 0);
    const auto it = m_https.constFind(name);
    if (name.isEmpty() || it == m_https.constEnd())
        co_return errorAnswer(QStringLiteral("not-found"), QStringLiteral("Function not found."));
    // Copied before the first wait, since the iterator may no longer be valid once other code has
    // run.
    const HttpsHandler handler = it.value();

    const std::optional<Identity> caller = co_await authenticateRequest(request, verify);
    if (!caller)
        co_return errorAnswer(QStringLiteral("unauthenticated"), QStringLiteral("Invalid or missing ID token."));

    HttpsFunctionRequest call{request.method, QVariant(), request.query, request};
    // A blank body is no error: call.body then stays an invalid QVariant.
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &err);
        if (err.error != QJsonParseError::NoError)
            co_return errorAnswer(QStringLiteral("invalid-argument"), QStringLiteral("Invalid JSON body: %1").arg(err.errorString()));
        call.body = doc.isArray() ? QVariant(doc.array().toVariantList()) : QVariant(doc.object().toVariantMap());
    }
    try {
        co_return co_await handler(*caller, std::move(call));
    } catch (const BackendError &e) {
        co_return errorAnswer(e.code(), e.message());
    }
}

FunctionsClient::FunctionsClient(const FunctionRegistry &registry, std::function<Identity()> currentCaller, Clock &clock)
    : m_transport([&registry, currentCaller = std::move(currentCaller)](QString name, QVariant data) {
        // Asked anew on each call, so a sign-in or sign-out takes effect at once. The registry is
        // held by reference and must outlive this client.
        const Identity caller = currentCaller ? currentCaller() : Identity::anonymous();
        return registry.invoke(std::move(name), caller, std::move(data));
    })
    , m_clock(clock)
{
}

FunctionsClient::FunctionsClient(Transport transport, Clock &clock)
    : m_transport(std::move(transport))
    , m_clock(clock)
{
}

QCoro::Task<QVariant> FunctionsClient::call(QString name, QVariant data, qint64 timeoutMs) const
{
    // The name is copied rather than moved because the timeout message below still needs it.
    QCoro::Task<QVariant> run = m_transport(name, std::move(data));
    // Negative limits count as no limit too.
    if (timeoutMs <= 0)
        co_return co_await std::move(run);
    std::optional<QVariant> answer = co_await withTimeout(m_clock, std::move(run), timeoutMs);
    if (!answer)
        throw BackendError(QStringLiteral("deadline-exceeded"), QStringLiteral("A função %1 não respondeu a tempo.").arg(name));
    co_return std::move(*answer);
}

} // namespace vindral
