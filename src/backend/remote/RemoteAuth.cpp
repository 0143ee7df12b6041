/*
 * Runs the account operations as named requests over the shared RemoteConnection and builds
 * sessions, users and ID tokens from the CBOR answers. Requests that sign in, renew a token or
 * sign out go as Caller::Anyone, so the connection does not authenticate before sending them; the
 * others leave the caller at the default of request(). No session is kept here: the refresh token
 * comes in with each call that needs one.
 */
#include "backend/remote/RemoteAuth.h"

#include "backend/remote/RemoteConnection.h"
#include "core/Clock.h"

namespace vindral::remote {

namespace {

using Caller = RemoteConnection::Caller;

// A missing refresh token reads as an empty string and becomes an "internal" error, so no caller
// receives a session it could not renew. The user is converted before that check, so an error from
// userFromWire() comes first.
AuthSession sessionFromWire(const QCborValue &v)
{
    AuthSession session{v[QLatin1String("refreshToken")].toString(), userFromWire(v[QLatin1String("user")])};
    if (session.refreshToken.isEmpty())
        throw BackendError(QStringLiteral("internal"), QStringLiteral("The server answered without a session"));
    return session;
}

} // namespace

RemoteAuth::RemoteAuth(RemoteConnection &connection, const Settings &settings, Clock &clock)
    : m_connection(connection)
    , m_clock(clock)
    , m_google(settings, clock)
{
}

QCoro::Task<AuthSession> RemoteAuth::createUser(QString email, QString password)
{
    auto asking = m_connection.request(QStringLiteral("auth.signUp"),
                                       QCborMap{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
                                       Caller::Anyone);
    co_return sessionFromWire(co_await asking);
}

QCoro::Task<AuthSession> RemoteAuth::signInWithPassword(QString email, QString password)
{
    auto asking = m_connection.request(QStringLiteral("auth.signIn"),
                                       QCborMap{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
                                       Caller::Anyone);
    co_return sessionFromWire(co_await asking);
}

QCoro::Task<AuthSession> RemoteAuth::signInWithGoogle(GoogleOAuth::BrowserOpener openBrowser)
{
    // The server says which Google client it redeems codes for.
    auto opening = m_connection.open();
    co_await opening;
    // Filled in by the server's welcome, so the connection has to be open before this is read. The
    // id is copied, so a reconnect during the browser step does not change it.
    const QString clientId = m_connection.serverInfo() ? m_connection.serverInfo()->googleClientId : QString();
    if (clientId.isEmpty())
        throw BackendError(QStringLiteral("operation-not-allowed"),
                           QStringLiteral("O login com Google não está disponível neste servidor."));
    auto authorizing = m_google.authorize(std::move(openBrowser), clientId);
    const GoogleAuthorization authorization = co_await authorizing;
    // The code verifier and the redirect URI go along because the OAuth code exchange must match
    // the authorization request. If the connection dropped while the browser was open, request()
    // opens it again.
    auto asking = m_connection.request(QStringLiteral("auth.google"),
                                       QCborMap{{QStringLiteral("code"), authorization.code},
                                                {QStringLiteral("codeVerifier"), authorization.codeVerifier},
                                                {QStringLiteral("redirectUri"), authorization.redirectUri}},
                                       Caller::Anyone);
    co_return sessionFromWire(co_await asking);
}

QCoro::Task<AuthUser> RemoteAuth::sessionUser(QString refreshToken)
{
    auto asking = m_connection.request(QStringLiteral("auth.user"), QCborMap{{QStringLiteral("refreshToken"), refreshToken}});
    co_return userFromWire(co_await asking);
}

QCoro::Task<IdToken> RemoteAuth::issueIdToken(QString refreshToken)
{
    // As Caller::Current this request would first wait for a token from the connection's token
    // source.
    auto asking = m_connection.request(QStringLiteral("auth.refresh"), QCborMap{{QStringLiteral("refreshToken"), refreshToken}},
                                       Caller::Anyone);
    // A ttl of 3600000 ms received at 12:00 here gives an expiry of 13:00 here, even if the
    // server's clock says 12:05. A missing ttl reads as 0 and gives a token that expires now.
    const QCborValue answer = co_await asking;
    // The token's remaining lifetime, counted on this machine's clock: the two clocks may differ.
    co_return IdToken{answer[QLatin1String("token")].toString(),
                      m_clock.now().addMSecs(answer[QLatin1String("ttl")].toInteger())};
}

QCoro::Task<AuthUser> RemoteAuth::updateProfile(QString refreshToken, std::optional<QString> displayName,
                                                std::optional<QString> photoURL)
{
    QCborMap args{{QStringLiteral("refreshToken"), refreshToken}};
    // An unset value is left out of the arguments, while a set but empty one is sent, so the two
    // stay distinct on the wire.
    if (displayName)
        args.insert(QStringLiteral("displayName"), *displayName);
    if (photoURL)
        args.insert(QStringLiteral("photoURL"), *photoURL);
    auto asking = m_connection.request(QStringLiteral("auth.profile"), args);
    co_return userFromWire(co_await asking);
}

QCoro::Task<AuthUser> RemoteAuth::updatePassword(QString refreshToken, QString newPassword)
{
    auto asking = m_connection.request(QStringLiteral("auth.password"),
                                       QCborMap{{QStringLiteral("refreshToken"), refreshToken},
                                                {QStringLiteral("password"), newPassword}});
    co_return userFromWire(co_await asking);
}

QCoro::Task<> RemoteAuth::deleteUser(QString refreshToken)
{
    auto asking = m_connection.request(QStringLiteral("auth.delete"), QCborMap{{QStringLiteral("refreshToken"), refreshToken}});
    co_await asking;
}

QCoro::Task<> RemoteAuth::signOut(QString refreshToken)
{
    // The client has already forgotten the session: a token of it is asked for, to end it with.
    IdToken token;
    try {
        auto issuing = issueIdToken(refreshToken);
        token = co_await issuing;
    } catch (const BackendError &e) {
        if (e.code() == QLatin1String("user-token-expired"))
            co_return; // nothing left to end
        throw;
    }
    // The ID token travels in the arguments because, as Caller::Anyone, the request does not make
    // the connection take on this user's identity.
    auto asking = m_connection.request(QStringLiteral("auth.signOut"),
                                       QCborMap{{QStringLiteral("refreshToken"), refreshToken},
                                                {QStringLiteral("idToken"), token.token}},
                                       Caller::Anyone);
    co_await asking;
}

} // namespace vindral::remote
