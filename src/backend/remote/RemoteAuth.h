#pragma once
// Accounts of the remote mode: the operations of the accounts client (`Auth`) run on the team
// server. Google sign-in opens the browser here and has the server redeem the code (it holds the
// client secret).

#include "backend/auth/AuthApi.h"
#include "backend/auth/GoogleOAuth.h"

namespace vindral::remote {

class RemoteConnection;

class RemoteAuth : public AuthApi
{
public:
    RemoteAuth(RemoteConnection &connection, const Settings &settings, Clock &clock);

    Clock &clock() const override { return m_clock; }
    QCoro::Task<AuthSession> createUser(QString email, QString password) override;
    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password) override;
    QCoro::Task<AuthSession> signInWithGoogle(GoogleOAuth::BrowserOpener openBrowser) override;
    QCoro::Task<AuthUser> sessionUser(QString refreshToken) override;
    QCoro::Task<IdToken> issueIdToken(QString refreshToken) override;
    QCoro::Task<AuthUser> updateProfile(QString refreshToken, std::optional<QString> displayName,
                                        std::optional<QString> photoURL) override;
    QCoro::Task<AuthUser> updatePassword(QString refreshToken, QString newPassword) override;
    QCoro::Task<> deleteUser(QString refreshToken) override;
    QCoro::Task<> signOut(QString refreshToken) override;

private:
    RemoteConnection &m_connection;
    Clock &m_clock;
    GoogleOAuth m_google;
};

} // namespace vindral::remote
