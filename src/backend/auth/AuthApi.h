#pragma once
// The accounts operations the application's accounts client (`Auth`) runs: on the embedded
// accounts engine (AuthBackend) or, in the remote mode, on the team server (RemoteAuth). Every
// failure is a BackendError with the codes listed in AuthBackend.h.

#include "backend/auth/AuthUser.h"
#include "backend/auth/GoogleOAuth.h"

#include <QDateTime>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class Clock;

// A signed-in session: the secret that names it (kept by the client, stored by the accounts
// engine only as a hash) and the user it belongs to.
struct AuthSession
{
    QString refreshToken;
    AuthUser user;
};

struct IdToken
{
    QString token;
    QDateTime expirationTime; // UTC
};

class AuthApi
{
public:
    virtual ~AuthApi() = default;

    virtual Clock &clock() const = 0;

    // Creates the account with provider "password" and signs it in.
    virtual QCoro::Task<AuthSession> createUser(QString email, QString password) = 0;
    virtual QCoro::Task<AuthSession> signInWithPassword(QString email, QString password) = 0;
    // Finds the account by the Google address, or creates it (provider "google.com", verified).
    virtual QCoro::Task<AuthSession> signInWithGoogle(GoogleOAuth::BrowserOpener openBrowser) = 0;
    // The session's user as stored now ("user-token-expired" once the session is gone).
    virtual QCoro::Task<AuthUser> sessionUser(QString refreshToken) = 0;
    virtual QCoro::Task<IdToken> issueIdToken(QString refreshToken) = 0;
    virtual QCoro::Task<AuthUser> updateProfile(QString refreshToken, std::optional<QString> displayName,
                                                std::optional<QString> photoURL) = 0;
    // Needs a sign-in more recent than `recent_login_max_age_seconds`; ends the user's other sessions.
    virtual QCoro::Task<AuthUser> updatePassword(QString refreshToken, QString newPassword) = 0;
    // Needs a recent sign-in; removes the account, its sessions and its codes.
    virtual QCoro::Task<> deleteUser(QString refreshToken) = 0;
    virtual QCoro::Task<> signOut(QString refreshToken) = 0;
};

} // namespace vindral
