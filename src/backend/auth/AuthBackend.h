#pragma once
// The accounts engine: e-mail/password and Google accounts in <data>/accounts.db, sessions,
// ID tokens signed with the backend's key, verification and password-reset codes and the pages
// that use them. One per data folder. Clients reach it through `Auth`; backend code (functions,
// HTTPS endpoints, the database's access rules) calls the admin part directly.
//
// Every failure throws BackendError with a stable code: "invalid-email", "weak-password",
// "email-already-in-use", "user-not-found", "wrong-password", "invalid-credential",
// "too-many-requests", "requires-recent-login", "user-token-expired", "invalid-id-token",
// "id-token-expired", "id-token-revoked", "invalid-action-code", "expired-action-code", "operation-not-allowed",
// "canceled", "network-request-failed", "internal".

#include "backend/Identity.h"
#include "backend/Settings.h"
#include "backend/auth/AuthApi.h"
#include "backend/auth/AuthUser.h"
#include "backend/auth/GoogleOAuth.h"

#include <QCoro/QCoroTask>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace vindral {

class Clock;

class AccountStore;
namespace docdb {
class ServerDatabase;
}
class PasswordHashQueue;
class IdTokenSigner;
class LocalServer;
struct HttpRequest;
struct HttpResponse;

// The texts of the pages the verification and password-reset links open, in one language.
// Texts marked (HTML) are inserted as they are; %1 is an e-mail address, already escaped.
struct ActionPageTexts
{
    QString htmlLang = QStringLiteral("pt-BR");
    QString verifiedTitle = QStringLiteral("E-mail verificado");
    QString verifiedBody = QStringLiteral("<p>O endereço <b>%1</b> foi verificado com sucesso.</p>"
                                          "<p>Você já pode voltar ao Vindral e continuar.</p>"); // (HTML)
    QString resetTitle = QStringLiteral("Redefinir senha");
    QString resetAccount = QStringLiteral("Conta: <b>%1</b>"); // (HTML)
    QString newPasswordLabel = QStringLiteral("Nova senha");
    QString passwordRule = QStringLiteral("Pelo menos 6 caracteres."); // under the label, line by line
    QString saveButton = QStringLiteral("Salvar nova senha");
    QString weakPassword = QStringLiteral("A senha deve ter pelo menos 6 caracteres.");
    QString changedTitle = QStringLiteral("Senha alterada");
    QString changedBody = QStringLiteral("<p>Sua senha foi alterada.</p>"
                                         "<p>Você já pode entrar no Vindral com a nova senha.</p>"); // (HTML)
    QString failedTitle = QStringLiteral("Não foi possível concluir");
    QString invalidLink = QStringLiteral("Este link é inválido ou já foi usado. Peça um novo no aplicativo.");
    QString expiredLink = QStringLiteral("Este link expirou. Peça um novo no aplicativo.");
    QString accountGone = QStringLiteral("A conta deste link não existe mais.");
    QString genericFailure = QStringLiteral("Não foi possível concluir a operação. Tente novamente mais tarde.");
};

// How the application words and checks what its action links ask: the page texts for the
// language a link carries ("lang", the language its e-mail was written in), and the rule a new
// password must meet. Without one the pages are in Portuguese and only the minimum length holds.
struct ActionPagePolicy
{
    std::function<ActionPageTexts(const QString &language)> texts;
    std::function<bool(const QString &password)> acceptsPassword;
};

// Sessions of an account that just ended (a password reset or change, the account deleted, a
// sign-out): every session of uid but `keepSession`, or only `onlySession` when it is set.
struct AccountRevocation
{
    QString uid;
    QString keepSession;
    QString onlySession;

    // Whether a token of session `sid` (empty: a token that names none) of `who` is revoked.
    bool ends(const QString &who, const QString &sid) const
    {
        if (who != uid)
            return false;
        if (!onlySession.isEmpty())
            return sid == onlySession;
        return keepSession.isEmpty() || sid != keepSession;
    }
};

class AuthBackend : public AuthApi
{
public:
    // Cost of the argon2id password hashes. Interactive: 64 MiB and 2 passes, about a tenth of a
    // second, run off the UI thread. Minimal: for tests only.
    enum class HashCost { Interactive, Minimal };

    static constexpr int kMinPasswordLength = 6;
    // Failed sign-ins to one address within kFailureWindowMs lock it for kLockoutMs: from one
    // source (a network), that source; from every source together, every source the address has
    // not signed in from within kKnownSourceMs.
    static constexpr int kMaxFailedSignIns = 5;
    static constexpr int kMaxFailedSignInsAllSources = 50;
    static constexpr qint64 kFailureWindowMs = 15 * 60 * 1000;
    static constexpr qint64 kLockoutMs = 15 * 60 * 1000;
    static constexpr qint64 kKnownSourceMs = 30LL * 24 * 60 * 60 * 1000;
    static constexpr qint64 kIdTokenLifetimeMs = 60 * 60 * 1000;
    static constexpr qint64 kVerifyEmailCodeLifetimeMs = 24 * 60 * 60 * 1000;
    static constexpr qint64 kPasswordResetCodeLifetimeMs = 60 * 60 * 1000;

    // Opens (or creates) <dataDir>/accounts.db, or the accounts in `accounts` (a team server's
    // database server), and <dataDir>/auth_signing.key. Throws BackendError.
    AuthBackend(const QString &dataDir, const Settings &settings, Clock &clock, HashCost cost = HashCost::Interactive);
    AuthBackend(const QString &dataDir, const Settings &settings, Clock &clock, HashCost cost,
                std::unique_ptr<docdb::ServerDatabase> accounts);
    ~AuthBackend() override;
    // Measures, in the background, how long a password check takes: a sign-in for an address
    // without an account (or without a password) is answered after as long, without a hash of
    // its own. A password hash is costly in time and memory: it is started once the application
    // is up, not while its window is being made; a sign-in before it is measured waits what a
    // check usually takes at this cost.
    void prepareDecoy();
    AuthBackend(const AuthBackend &) = delete;
    AuthBackend &operator=(const AuthBackend &) = delete;

    Clock &clock() const override;

    // E-mail addresses are compared trimmed and in lower case.
    static QString normalizeEmail(const QString &email);
    static bool isValidEmail(const QString &normalizedEmail);

    // --- Client operations (through `Auth`) ------------------------------------------------
    QCoro::Task<AuthSession> createUser(QString email, QString password) override;
    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password) override;
    // The same for a client at a network address (the team server's callers; an IPv6 client by
    // its /64): the password hash waits for its turn among those of every client, shared fairly
    // between them, and one address holds only a few turns; failed sign-ins lock the address
    // they were made from first.
    QCoro::Task<AuthSession> createUser(QString email, QString password, QString clientAddress);
    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password, QString clientAddress);
    QCoro::Task<AuthUser> updatePassword(QString refreshToken, QString newPassword, QString clientAddress);
    QCoro::Task<AuthSession> signInWithGoogle(GoogleOAuth::BrowserOpener openBrowser) override;
    // The second half of a Google sign-in whose browser step ran on a client of the team server.
    QCoro::Task<AuthSession> signInWithGoogle(GoogleAuthorization authorization);
    QCoro::Task<AuthUser> sessionUser(QString refreshToken) override;
    QCoro::Task<IdToken> issueIdToken(QString refreshToken) override;
    QCoro::Task<AuthUser> updateProfile(QString refreshToken, std::optional<QString> displayName,
                                        std::optional<QString> photoURL) override;
    QCoro::Task<AuthUser> updatePassword(QString refreshToken, QString newPassword) override;
    QCoro::Task<> deleteUser(QString refreshToken) override;
    QCoro::Task<> signOut(QString refreshToken) override;

    // The Google client id of this deployment (empty: Google sign-in is not available).
    QString googleClientId() const;

    // --- Backend operations ------------------------------------------------------------------
    // The caller of a request, from its ID token: refused once the account is gone or its
    // password was reset after the token was issued.
    Identity verifyIdToken(const QString &token) const;
    // The same, with the time the token stops being valid.
    VerifiedIdToken checkIdToken(const QString &token) const;
    // The same, the accounts read without holding the caller's thread (on a database server).
    QCoro::Task<VerifiedIdToken> checkIdTokenAsync(QString token);
    // The public id of the session that issued a token of this server (empty for a forged one,
    // or one that names none).
    QString sessionOfToken(const QString &token) const;
    QCoro::Task<std::optional<AuthUser>> getUser(QString uid);
    // Removes the account of `uid` and ends its sessions (the backend's own work: an
    // administrator's deletion of a user); false when there was none.
    QCoro::Task<bool> removeUser(QString uid);
    QCoro::Task<std::optional<AuthUser>> getUserByEmail(QString email);
    // The verified addresses of these accounts, by uid: an account whose address is not verified
    // (or that is gone) is left out. At most 500 uids a call.
    QCoro::Task<QHash<QString, QString>> verifiedEmails(QStringList uids);
    // How many account e-mails (verification, password reset) an hour may send: to one inbox
    // asked by one caller, asked by one caller, and to one inbox from everyone who is not its
    // owner together (the owner has as many again of its own).
    struct EmailLimits
    {
        int perAddress = 5;
        int perCaller = 10;
        int perInbox = 10;
    };
    // One more account e-mail to `to`, asked by the account `callerUid` (empty: nobody signed in)
    // from the network `address` (empty: this process), within the hour's limits; counted when it
    // fits. The inbox's owner is its account once verified, asking signed in, or without an
    // account from a network it signed in from with its password within kKnownSourceMs, or this
    // process (the embedded application): strangers who fill the inbox's ceiling leave the
    // owner's own e-mails untouched. Kept with the accounts, so that every instance on one
    // database counts together.
    QCoro::Task<bool> takeEmailBudget(QString to, QString callerUid, QString address, EmailLimits limits);
    static constexpr qint64 EmailBudgetWindowMs = 60 * 60 * 1000;
    // http://<host>:<port>/auth/action?mode=verifyEmail&oobCode=... (one use, 24 h).
    QCoro::Task<QString> generateEmailVerificationLink(QString email);
    // http://<host>:<port>/auth/action?mode=resetPassword&oobCode=... (one use, 1 h).
    QCoro::Task<QString> generatePasswordResetLink(QString email);
    // Uses a verification code: the address becomes verified.
    QCoro::Task<AuthUser> applyActionCode(QString code);
    // The address a reset code is for, without using it.
    QCoro::Task<QString> verifyPasswordResetCode(QString code);
    // Uses a reset code: sets the password and ends every session of the account.
    QCoro::Task<> confirmPasswordReset(QString code, QString newPassword);

    // Tells `listener` (on this object's thread) of every revocation from now on: the live
    // connections of the account then end what they serve in the name of those sessions.
    using RevocationListener = std::function<void(const AccountRevocation &)>;
    int subscribeRevocations(RevocationListener listener);
    void unsubscribeRevocations(int subscription);

    // The password hashes waiting and running (diagnostics, tests).
    const PasswordHashQueue &hashQueue() const;

    // Serves GET/POST /auth/action on the backend's server; links then point at that server
    // (at linkBase when given: the team server's public address).
    void registerRoutes(LocalServer &server, const QUrl &linkBase = {});
    void setActionPagePolicy(ActionPagePolicy policy);

private:
    QCoro::Task<AuthSession> sessionForGoogleProfile(GoogleProfile profile);
    QCoro::Task<HttpResponse> actionPage(HttpRequest request);
    QCoro::Task<HttpResponse> submitNewPassword(HttpRequest request);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vindral
