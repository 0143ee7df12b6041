/*
 * Keeps the signed-in user, the refresh token and the last ID token in memory, and mirrors the
 * first two to a JSON session file. Sign-in calls hand the backend's answer to setSession, which
 * replaces all of that state, saves it and emits the signals; clearSession undoes it. Calls on an
 * existing session copy the token and m_generation before they suspend, because a sign-in or
 * sign-out can happen while they wait. When they resume, the copied number is compared with the
 * current one, so a late answer cannot alter a newer session. Backend errors of these calls pass
 * through handleFailure, which may end the local session before rethrowing.
 */
#include "backend/auth/Auth.h"

#include "backend/BackendError.h"
#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcAuthClient, "vindral.backend.auth.client")

namespace vindral {

namespace {

// An ID token this close to its expiry is replaced before it is handed out.
constexpr qint64 kTokenRefreshMarginMs = 5 * 60 * 1000;

// The keys must match those userFromJson reads. Both times are written as milliseconds since the
// epoch.
QJsonObject userToJson(const AuthUser &u)
{
    return QJsonObject{{QStringLiteral("uid"), u.uid},
                       {QStringLiteral("email"), u.email},
                       {QStringLiteral("emailVerified"), u.emailVerified},
                       {QStringLiteral("displayName"), u.displayName},
                       {QStringLiteral("photoURL"), u.photoURL},
                       {QStringLiteral("providers"), QJsonArray::fromStringList(u.providers)},
                       {QStringLiteral("creationTime"), u.creationTime.toMSecsSinceEpoch()},
                       {QStringLiteral("lastSignInTime"), u.lastSignInTime.toMSecsSinceEpoch()},
                       {QStringLiteral("superAdmin"), u.superAdmin}};
}

// Absent or wrongly typed members become empty strings, false or the epoch instead of failing, so
// callers must check uid to learn whether a user was really read.
AuthUser userFromJson(const QJsonObject &o)
{
    AuthUser u;
    u.uid = o.value(QStringLiteral("uid")).toString();
    u.email = o.value(QStringLiteral("email")).toString();
    u.emailVerified = o.value(QStringLiteral("emailVerified")).toBool();
    u.displayName = o.value(QStringLiteral("displayName")).toString();
    u.photoURL = o.value(QStringLiteral("photoURL")).toString();
    for (const QJsonValue &p : o.value(QStringLiteral("providers")).toArray())
        u.providers.append(p.toString());
    u.creationTime = QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("creationTime")).toDouble()), Qt::UTC);
    u.lastSignInTime = QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("lastSignInTime")).toDouble()), Qt::UTC);
    u.superAdmin = o.value(QStringLiteral("superAdmin")).toBool();
    return u;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// Each early return leaves nobody signed in and the file untouched. A restored session emits no
// signal, so its state has to be read through currentUser().
Auth::Auth(AuthApi &backend, const QString &dataDir, GoogleOAuth::BrowserOpener openBrowser, QString sessionScope,
           QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_sessionFile(QDir(dataDir).filePath(QStringLiteral("auth_session.json")))
    , m_sessionScope(std::move(sessionScope))
    , m_openBrowser(std::move(openBrowser))
{
    QFile f(m_sessionFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Malformed JSON gives an empty object here. With an empty session scope it passes the scope
    // check and ends in the warning below; with a non-empty one it is skipped silently.
    const QJsonObject saved = QJsonDocument::fromJson(f.readAll()).object();
    // A sign-in kept for another backend (the embedded one, another server) means nothing here.
    if (saved.value(QStringLiteral("scope")).toString() != m_sessionScope)
        return;
    const QString token = saved.value(QStringLiteral("refreshToken")).toString();
    const AuthUser user = userFromJson(saved.value(QStringLiteral("user")).toObject());
    if (token.isEmpty() || user.uid.isEmpty()) {
        qCWarning(lcAuthClient).noquote() << "Sessão salva ilegível em" << m_sessionFile << "- nenhum usuário conectado.";
        return;
    }
    m_refreshToken = token;
    m_user = user;
}

Identity Auth::identity() const
{
    return m_user ? m_user->identity() : Identity::anonymous();
}

// A failed write is only logged: the session goes on in memory.
void Auth::saveSession() const
{
    QDir().mkpath(QFileInfo(m_sessionFile).absolutePath());
    // The file holds a credential: create it owner-only before QSaveFile (which keeps the mode).
    if (!QFile::exists(m_sessionFile)) {
        QFile create(m_sessionFile);
        create.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
    }
    QSaveFile out(m_sessionFile);
    QJsonObject saved{{QStringLiteral("refreshToken"), m_refreshToken},
                      {QStringLiteral("user"), m_user ? userToJson(*m_user) : QJsonObject()}};
    // A missing scope reads back as an empty string, which matches an empty m_sessionScope at the
    // next start.
    if (!m_sessionScope.isEmpty())
        saved.insert(QStringLiteral("scope"), m_sessionScope);
    // The data replaces the old file only at commit(), so a failed write does not leave a
    // half-written session behind.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(saved).toJson(QJsonDocument::Compact)) < 0 || !out.commit())
        qCWarning(lcAuthClient).noquote() << "Não foi possível salvar a sessão em" << m_sessionFile << "-" << out.errorString();
    // QSaveFile keeps the mode of a file that already existed, so a wider one is narrowed here.
    QFile::setPermissions(m_sessionFile, kOwnerOnly);
}

// All fields and the file are updated before the signals, so slots already see the new user. The
// ID token is dropped because it was issued for the previous session.
void Auth::setSession(const AuthSession &session)
{
    ++m_generation;
    m_refreshToken = session.refreshToken;
    m_user = session.user;
    m_idToken = {};
    saveSession();
    Q_EMIT authStateChanged();
    Q_EMIT userChanged();
}

// The generation rises and the file is removed even when nobody was signed in, but the signals are
// emitted only if there was a user, so a repeated call stays quiet.
void Auth::clearSession()
{
    ++m_generation;
    const bool hadUser = m_user.has_value();
    m_refreshToken.clear();
    m_user.reset();
    m_idToken = {};
    QFile::remove(m_sessionFile);
    if (hadUser) {
        Q_EMIT authStateChanged();
        Q_EMIT userChanged();
    }
}

// Takes changed fields within the same session, so neither the generation nor the refresh token
// changes. For example, a reload begun at generation 4 and answered after a sign-out made it 5 is
// ignored.
void Auth::setUser(const AuthUser &user, quint64 generation)
{
    if (generation != m_generation || !m_user || m_user == user)
        return;
    // An ID token names the address and whether it is verified: once they change, the next one
    // is a new token (a server that reads them from the token then sees the change at once).
    if (m_user->email != user.email || m_user->emailVerified != user.emailVerified)
        m_idToken = {};
    m_user = user;
    saveSession();
    Q_EMIT userChanged();
}

QString Auth::requireSession() const
{
    if (!m_user)
        throw BackendError(QStringLiteral("no-current-user"), QStringLiteral("Nenhum usuário conectado."));
    return m_refreshToken;
}

// Call it only inside a catch block: the bare throw rethrows the exception being handled, and
// without one the program terminates. Exceptions other than BackendError leave through it
// unchanged.
void Auth::handleFailure(quint64 generation)
{
    try {
        throw;
    } catch (const BackendError &e) {
        if (e.code() == QLatin1String("user-token-expired") && generation == m_generation) {
            qCInfo(lcAuthClient) << "Sessão encerrada pelo servidor; usuário desconectado.";
            clearSession();
        }
        throw;
    }
}

// When the backend call throws, setSession is not reached and any earlier session stays as it was.
QCoro::Task<AuthUser> Auth::createUserWithEmailAndPassword(QString email, QString password)
{
    // Each task is named, not a temporary of its co_await: g++ 12 destroys such temporaries twice
    // when the task suspends (as it does over the network).
    auto creating = m_backend.createUser(email, password);
    const AuthSession session = co_await creating;
    setSession(session);
    co_return session.user;
}

QCoro::Task<AuthUser> Auth::signInWithEmailAndPassword(QString email, QString password)
{
    auto signingIn = m_backend.signInWithPassword(email, password);
    const AuthSession session = co_await signingIn;
    setSession(session);
    co_return session.user;
}

QCoro::Task<AuthUser> Auth::signInWithGoogle()
{
    auto signingIn = m_backend.signInWithGoogle(m_openBrowser);
    const AuthSession session = co_await signingIn;
    setSession(session);
    co_return session.user;
}

QCoro::Task<> Auth::signOut()
{
    // Copied first, since clearSession empties the member. The local sign-out comes before the
    // backend call, so it holds even when the server cannot be reached.
    const QString token = m_refreshToken;
    clearSession();
    if (token.isEmpty())
        co_return;
    try {
        auto ending = m_backend.signOut(token);
        co_await ending;
    } catch (const std::exception &e) {
        qCWarning(lcAuthClient).noquote() << "Falha ao encerrar a sessão no servidor:" << e.what();
    }
}

// The function is taken by value so that it and its captures live in the coroutine frame while the
// call is suspended. The caller gets the backend's answer even when setUser ignores it as
// outdated.
QCoro::Task<AuthUser> Auth::callWithSession(std::function<QCoro::Task<AuthUser>(QString)> call)
{
    const QString token = requireSession();
    const quint64 generation = m_generation;
    AuthUser user;
    try {
        auto calling = call(token);
        user = co_await calling;
    } catch (...) {
        handleFailure(generation);
    }
    setUser(user, generation);
    co_return user;
}

QCoro::Task<AuthUser> Auth::reload()
{
    return callWithSession([this](QString token) { return m_backend.sessionUser(token); });
}

QCoro::Task<AuthUser> Auth::updateDisplayName(QString displayName)
{
    return callWithSession([this, displayName](QString token) {
        return m_backend.updateProfile(token, displayName, std::nullopt);
    });
}

QCoro::Task<AuthUser> Auth::updatePhotoURL(QString photoURL)
{
    return callWithSession([this, photoURL](QString token) {
        return m_backend.updateProfile(token, std::nullopt, photoURL);
    });
}

QCoro::Task<> Auth::updatePassword(QString newPassword)
{
    // Started outside the co_await expression: g++ 12 destroys a lambda temporary there twice.
    auto call = callWithSession([this, newPassword](QString token) { return m_backend.updatePassword(token, newPassword); });
    co_await call;
}

QCoro::Task<> Auth::deleteUser()
{
    const QString token = requireSession();
    const quint64 generation = m_generation;
    try {
        auto deleting = m_backend.deleteUser(token);
        co_await deleting;
    } catch (...) {
        handleFailure(generation);
    }
    // If another sign-in happened during the deletion, the session now held is not the deleted
    // account's and must stay.
    if (generation == m_generation)
        clearSession();
}

QCoro::Task<QString> Auth::getIdToken(bool forceRefresh)
{
    if (!m_user)
        co_return QString();
    const QDateTime now = m_backend.clock().now();
    // With the margin of 300000 ms, a token with six minutes left is reused, while one with
    // exactly five is replaced.
    if (!forceRefresh && !m_idToken.token.isEmpty() && now.msecsTo(m_idToken.expirationTime) > kTokenRefreshMarginMs) {
        // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return, which would empty
        // the kept token.
        const QString kept = m_idToken.token;
        co_return kept;
    }
    const QString token = m_refreshToken;
    const quint64 generation = m_generation;
    IdToken fresh;
    try {
        auto issuing = m_backend.issueIdToken(token);
        fresh = co_await issuing;
    } catch (...) {
        handleFailure(generation);
    }
    // A token issued for an earlier session is still returned to its caller but not kept, or later
    // calls would hand it out for the new user.
    if (generation == m_generation)
        m_idToken = fresh;
    co_return fresh.token;
}

} // namespace vindral

#include "moc_Auth.cpp"
