#pragma once
// The application's side of accounts: who is signed in (kept across runs in <data>/auth_session.json),
// sign-up, sign-in with e-mail or Google, sign-out, the current user's changes and ID tokens. All
// failures are BackendError with the codes listed in AuthBackend.h, plus "no-current-user" when an
// operation needs a signed-in user and there is none. When the backend says the session has ended
// ("user-token-expired"), the user is signed out here too.

#include "backend/Identity.h"
#include "backend/auth/AuthApi.h"
#include "backend/auth/AuthUser.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class Auth : public QObject
{
    Q_OBJECT
public:
    // dataDir holds the session file; openBrowser serves Google sign-in (none: not available).
    // sessionScope names the backend the kept sign-in belongs to (the team server's address;
    // empty for the embedded backend): a session kept for another one is not restored.
    Auth(AuthApi &backend, const QString &dataDir, GoogleOAuth::BrowserOpener openBrowser = {},
         QString sessionScope = {}, QObject *parent = nullptr);

    // The signed-in user as last read (restored at construction from the session file).
    const std::optional<AuthUser> &currentUser() const { return m_user; }
    // The caller for the database's access rules: the current user, or anonymous.
    Identity identity() const;

    QCoro::Task<AuthUser> createUserWithEmailAndPassword(QString email, QString password);
    QCoro::Task<AuthUser> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<AuthUser> signInWithGoogle();
    // Never fails.
    QCoro::Task<> signOut();
    // Reads the user's fields again from the backend (e-mail verified, names...).
    QCoro::Task<AuthUser> reload();
    QCoro::Task<AuthUser> updateDisplayName(QString displayName);
    QCoro::Task<AuthUser> updatePhotoURL(QString photoURL);
    // Both need a recent sign-in ("requires-recent-login").
    QCoro::Task<> updatePassword(QString newPassword);
    QCoro::Task<> deleteUser();
    // A signed ID token of the current user, valid for an hour; the kept one unless it is about
    // to expire or forceRefresh is set. Empty when nobody is signed in.
    QCoro::Task<QString> getIdToken(bool forceRefresh = false);

Q_SIGNALS:
    // Someone signed in, signed out, or another user took the place of the previous one.
    void authStateChanged();
    // Any change of currentUser(), including its fields.
    void userChanged();

private:
    void setSession(const AuthSession &session);
    void clearSession();
    void setUser(const AuthUser &user, quint64 generation);
    void saveSession() const;
    QString requireSession() const;
    // Runs a backend call on the current session and takes the user it answers with.
    QCoro::Task<AuthUser> callWithSession(std::function<QCoro::Task<AuthUser>(QString)> call);
    // Signs out locally when the backend no longer knows the session, then rethrows.
    [[noreturn]] void handleFailure(quint64 generation);

    AuthApi &m_backend;
    QString m_sessionFile;
    QString m_sessionScope;
    GoogleOAuth::BrowserOpener m_openBrowser;
    std::optional<AuthUser> m_user;
    QString m_refreshToken;
    IdToken m_idToken;
    // Changes with every sign-in and sign-out, so that an answer for an earlier session is not
    // applied to a later one.
    quint64 m_generation = 0;
};

} // namespace vindral
