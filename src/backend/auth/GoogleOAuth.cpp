/*
 * Signs a user in with the OAuth authorization-code flow and PKCE. authorize() sends the browser
 * to the provider and waits for its redirect on a loopback listener, then exchange() trades the
 * returned code for an access token and reads the user's profile with it. signIn() chains the two,
 * but they can also run in different processes, since GoogleAuthorization carries the code,
 * verifier and redirect address between them. While authorize() is suspended it shares one
 * RedirectWait with the listener's handler and a timer, and whichever of these comes first wakes
 * it. Failures leave as BackendError.
 */
#include "backend/auth/GoogleOAuth.h"

#include "backend/BackendError.h"
#include "backend/LocalServer.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoroNetworkReply>

#include <sodium.h>

#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcGoogle, "vindral.backend.auth.google")

namespace vindral {

namespace {

// The unpadded text is longer than the byte count: 16 bytes give 22 characters. sodium_init() has
// to have succeeded before, which authorize() checks ahead of its first call.
QByteArray randomUrlToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

BackendError canceled()
{
    return BackendError(QStringLiteral("canceled"), QStringLiteral("Login com Google cancelado pelo usuário."));
}

BackendError refused(const QString &why)
{
    return BackendError(QStringLiteral("invalid-credential"), QStringLiteral("Login com Google recusado: %1").arg(why));
}

// Encoding keys and values keeps characters with a meaning in forms from splitting or altering a
// field: the code 4/a+b is sent as 4%2Fa%2Bb, where a bare + would be read as a space.
QByteArray formEncode(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// Both texts go into the HTML unescaped, so callers pass fixed wording, not anything taken from
// the request. The two-argument arg() fills both places of %1 and the %2 in one pass.
QString page(const QString &title, const QString &text)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif;text-align:center;margin-top:15vh\"><h1>%1</h1><p>%2</p>"
                          "</body></html>")
        .arg(title, text);
}

// What the browser brought back to the listener, or the end of the wait.
struct RedirectWait
{
    // At most one of query and timedOut gets set: the handler ignores requests once either is, and
    // the timer does nothing once a query is stored.
    std::optional<QUrlQuery> query;
    bool timedOut = false;
    // Empty until the coroutine suspends, and emptied again when its resumption is queued.
    std::coroutine_handle<> waiter;

    // Resumed from the event loop, never from inside the listener's request handler: the sign-in
    // may finish and destroy the listener as soon as it resumes.
    void finish()
    {
        // Taking the handle out means a second call cannot resume the coroutine twice. With no
        // waiter yet, nothing is queued and nothing is lost, because await_ready() then finds the
        // result already stored.
        if (auto h = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};

struct RedirectAwaiter
{
    std::shared_ptr<RedirectWait> wait;
    // True when the redirect or the timeout came while openBrowser was still being awaited;
    // suspending then would wait for a wake-up that has already passed.
    bool await_ready() const noexcept { return wait->query || wait->timedOut; }
    void await_suspend(std::coroutine_handle<> h) noexcept { wait->waiter = h; }
    void await_resume() const noexcept {}
};

// Defers destruction to the event loop, because the owning coroutine can be resumed from a signal
// of the very object it is about to release.
struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

// The JSON object of a finished reply. A refusal by the provider is "invalid-credential", no answer
// at all is "network-request-failed".
QJsonObject readJson(QNetworkReply *reply, const QString &step)
{
    // A reply that got no HTTP response has no status attribute, which reads as 0; this covers
    // failed connections and timeouts before the headers.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (status == 0)
        throw BackendError(QStringLiteral("network-request-failed"),
                           QStringLiteral("Sem conexão com o Google (%1): %2").arg(step, reply->errorString()));
    // A body that is not a JSON object becomes an empty object, so callers see its fields as
    // missing instead of getting a parse error.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    if (status != 200) {
        const QString error = object.value(QStringLiteral("error")).toString();
        throw refused(QStringLiteral("%1 respondeu %2 %3").arg(step).arg(status).arg(error));
    }
    return object;
}

} // namespace

// The client id is trimmed, so one made of spaces counts as not configured.
GoogleOAuth::GoogleOAuth(const Settings &settings, Clock &clock)
    : m_clientId(settings.googleClientId().trimmed())
    , m_clientSecret(settings.googleClientSecret())
    , m_authorizationEndpoint(settings.string(QStringLiteral("google_authorization_endpoint")))
    , m_tokenEndpoint(settings.string(QStringLiteral("google_token_endpoint")))
    , m_userinfoEndpoint(settings.string(QStringLiteral("google_userinfo_endpoint")))
    , m_clock(clock)
{
}

QCoro::Task<GoogleProfile> GoogleOAuth::signIn(BrowserOpener openBrowser)
{
    auto authorizing = authorize(std::move(openBrowser));
    GoogleAuthorization authorization = co_await authorizing;
    auto exchanging = exchange(std::move(authorization));
    co_return co_await exchanging;
}

// A given clientId replaces the configured one for this step. A code can be redeemed only by the
// client it was issued to, and exchange() uses the configured id, so the process that runs it must
// be configured with the same client.
QCoro::Task<GoogleAuthorization> GoogleOAuth::authorize(BrowserOpener openBrowser, QString clientId)
{
    if (clientId.isEmpty())
        clientId = m_clientId;
    if (clientId.isEmpty())
        throw BackendError(QStringLiteral("operation-not-allowed"),
                           QStringLiteral("O login com Google não está disponível: nenhum cliente OAuth foi configurado "
                                          "(google_client_id nas configurações)."));
    if (!openBrowser)
        throw BackendError(QStringLiteral("operation-not-allowed"),
                           QStringLiteral("O login com Google não está disponível: não há navegador para abri-lo."));
    if (sodium_init() < 0)
        throw BackendError(QStringLiteral("internal"), QStringLiteral("libsodium indisponível"));

    const QByteArray verifier = randomUrlToken(32); // 43 characters, as RFC 7636 asks at least
    // The hash covers the verifier's base64url text, not the 32 raw bytes, as S256 requires. Only
    // this hash passes through the browser; the verifier itself first goes to the provider in
    // exchange().
    const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QString state = QString::fromLatin1(randomUrlToken(16));

    // Port 0 lets the system pick a free port, so the redirect address can be built only after
    // start() has succeeded.
    std::unique_ptr<LocalServer, DeleteLater> listener(new LocalServer);
    if (!listener->start(QStringLiteral("127.0.0.1"), 0))
        throw BackendError(QStringLiteral("internal"), QStringLiteral("Não foi possível abrir a porta local do login com Google."));
    const QString redirectUri = listener->baseUrl().toString() + QLatin1Char('/');

    // Shared ownership keeps the state valid for the handler and the timer callback even if one of
    // them outlives this coroutine.
    auto wait = std::make_shared<RedirectWait>();
    listener->route("GET", QStringLiteral("/"), [wait, state](HttpRequest request) -> QCoro::Task<HttpResponse> {
        // Other paths, such as a browser's favicon request, must not use up the single answer, and
        // a reload cannot replace the stored one.
        if (request.path != QLatin1String("/") || wait->query || wait->timedOut)
            co_return HttpResponse::html(page(QStringLiteral("Página não encontrada"), QString()), 404);
        wait->query = request.query;
        // This only picks the page the browser shows; the coroutine checks the stored query again
        // and decides the outcome. A declined consent carries no code and so gets the 400 page.
        const bool ok = request.query.queryItemValue(QStringLiteral("state")) == state
                        && request.query.hasQueryItem(QStringLiteral("code"));
        wait->finish();
        if (ok)
            co_return HttpResponse::html(page(QStringLiteral("Login com Google concluído"),
                                              QStringLiteral("Você já pode fechar esta janela e voltar ao Vindral.")));
        co_return HttpResponse::html(page(QStringLiteral("Login com Google não concluído"),
                                          QStringLiteral("Feche esta janela e tente novamente no Vindral.")),
                                     400);
    });
    // Started before the browser is opened, so the time openBrowser takes counts against the wait.
    const Clock::TimerId timer = m_clock.schedule(kRedirectWaitMs, nullptr, [wait] {
        if (wait->query)
            return;
        wait->timedOut = true;
        wait->finish();
    });

    QUrl authorize = m_authorizationEndpoint;
    // Starting from the endpoint's own query keeps parameters already present in the configured
    // address.
    QUrlQuery params(authorize);
    params.addQueryItem(QStringLiteral("client_id"), clientId);
    params.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    params.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    params.addQueryItem(QStringLiteral("scope"), QStringLiteral("email profile"));
    params.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    params.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    params.addQueryItem(QStringLiteral("state"), state);
    params.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account")); // always choose an account
    authorize.setQuery(params);

    // Without the cancel the timer would stay scheduled, holding the wait state, after the sign-in
    // has failed.
    if (!co_await openBrowser(authorize)) {
        m_clock.cancel(timer);
        throw BackendError(QStringLiteral("operation-not-allowed"),
                           QStringLiteral("O login com Google não está disponível: o navegador não pôde ser aberto."));
    }
    RedirectAwaiter redirected{wait}; // named: g++ 12 destroys temporaries of co_await expressions twice
    co_await redirected;
    m_clock.cancel(timer);
    // Must come before the query is read: after a timeout there is none to dereference.
    if (wait->timedOut)
        throw canceled();

    const QUrlQuery &answer = *wait->query;
    // A redirect that does not carry our state was not started by this sign-in: refuse it.
    if (answer.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
        throw refused(QStringLiteral("resposta de autorização com state inválido"));
    const QString error = answer.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    if (error == QLatin1String("access_denied"))
        throw canceled();
    // Full decoding matters because formEncode() encodes the code again: 4%2Fab becomes 4/ab here
    // and 4%2Fab in the form, while an undecoded value would be sent as 4%252Fab.
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (!error.isEmpty() || code.isEmpty())
        throw refused(error.isEmpty() ? QStringLiteral("resposta de autorização sem código") : error);
    co_return GoogleAuthorization{code, QString::fromLatin1(verifier), redirectUri};
}

// Needs nothing from an earlier authorize() on this object; the argument holds all that the
// exchange takes from the browser step.
QCoro::Task<GoogleProfile> GoogleOAuth::exchange(GoogleAuthorization authorization)
{
    if (m_clientId.isEmpty())
        throw BackendError(QStringLiteral("operation-not-allowed"),
                           QStringLiteral("O login com Google não está disponível: nenhum cliente OAuth foi configurado "
                                          "(google_client_id nas configurações)."));
    if (authorization.code.isEmpty() || authorization.codeVerifier.isEmpty())
        throw refused(QStringLiteral("resposta de autorização sem código"));
    QNetworkAccessManager nam;
    QNetworkRequest tokenRequest(m_tokenEndpoint);
    tokenRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    tokenRequest.setTransferTimeout(30000);
    // The redirect address must be the one sent in the authorization request, and the provider
    // hashes code_verifier to compare it with the challenge it received then.
    QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                              {QStringLiteral("code"), authorization.code},
                                              {QStringLiteral("redirect_uri"), authorization.redirectUri},
                                              {QStringLiteral("client_id"), m_clientId},
                                              {QStringLiteral("code_verifier"), authorization.codeVerifier}};
    // Left out when not configured, rather than sent empty.
    if (!m_clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), m_clientSecret});
    std::unique_ptr<QNetworkReply, DeleteLater> tokenReply(nam.post(tokenRequest, formEncode(fields)));
    co_await tokenReply.get();
    // A 200 reply without a usable JSON object also ends up here as an empty token and is refused.
    const QString accessToken = readJson(tokenReply.get(), QStringLiteral("token")).value(QStringLiteral("access_token")).toString();
    if (accessToken.isEmpty())
        throw refused(QStringLiteral("resposta sem access_token"));

    QNetworkRequest infoRequest(m_userinfoEndpoint);
    infoRequest.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    infoRequest.setTransferTimeout(30000);
    std::unique_ptr<QNetworkReply, DeleteLater> infoReply(nam.get(infoRequest));
    co_await infoReply.get();
    const QJsonObject info = readJson(infoReply.get(), QStringLiteral("userinfo"));

    GoogleProfile profile;
    profile.email = info.value(QStringLiteral("email")).toString();
    const QJsonValue verified = info.value(QStringLiteral("email_verified"));
    // Accepts a JSON boolean or the string "true". A missing field or any other value, such as 1
    // or "True", counts as not verified.
    profile.emailVerified = verified.isBool() ? verified.toBool() : verified.toString() == QLatin1String("true");
    profile.name = info.value(QStringLiteral("name")).toString();
    profile.picture = info.value(QStringLiteral("picture")).toString();
    qCInfo(lcGoogle) << "Login com Google autorizado.";
    co_return profile;
}

} // namespace vindral
