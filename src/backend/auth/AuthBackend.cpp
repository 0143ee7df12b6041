#include "backend/auth/AuthBackend.h"
#include "backend/AccessRules.h"

#include "backend/BackendError.h"
#include "backend/LocalServer.h"
#include "backend/StoreDatabase.h"
#include "backend/auth/AccountStore.h"
#include "backend/auth/IdTokenSigner.h"
#include "backend/auth/PasswordHashQueue.h"
#include "backend/docdb/DatabaseListener.h"
#include "backend/docdb/ServerDatabase.h"
#include "core/Clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <mutex>

#include <sodium.h>

#include <QCoro/QCoroTimer>

Q_LOGGING_CATEGORY(lcAuth, "vindral.backend.auth")

namespace vindral {

namespace {

const QString kVerifyEmail = QStringLiteral("verifyEmail");
const QString kResetPassword = QStringLiteral("resetPassword");
const QString kActionPath = QStringLiteral("/auth/action");

BackendError error(const char *code, const QString &message)
{
    return BackendError(QString::fromLatin1(code), message);
}

BackendError userNotFound()
{
    return error("user-not-found", QStringLiteral("Não há conta com este e-mail."));
}

BackendError sessionExpired()
{
    return error("user-token-expired", QStringLiteral("A sessão terminou. Entre novamente."));
}

QByteArray randomUrlToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Session tokens and action codes are stored by this hash only.
QByteArray secretHash(const QString &secret)
{
    const QByteArray bytes = secret.toUtf8();
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char *>(bytes.constData()), quint64(bytes.size()), nullptr, 0);
    return out;
}

QString newUid()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString uid;
    uid.reserve(28);
    for (int i = 0; i < 28; ++i)
        uid.append(QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]));
    return uid;
}

void checkPassword(const QString &password)
{
    if (password.toUcs4().size() < AuthBackend::kMinPasswordLength)
        throw error("weak-password", QStringLiteral("A senha deve ter pelo menos 6 caracteres."));
}

// The threads of the password hashes, theirs alone: the functions' exports and archives run on
// threads of their own (BackgroundJobs) and Qt's global pool serves anything else, so no other
// work delays a sign-in. How many hashes run at once is the hash queue's to say.
QThreadPool &hashThreads()
{
    static QThreadPool pool;
    return pool;
}

// co_await OffThread<T>{work}: runs work on the hashes' threads (argon2id takes a tenth of a
// second and 64 MiB) and resumes the caller on its own thread.
template<typename T>
struct OffThread
{
    std::function<T()> work;
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        auto *home = new QObject; // lives in the awaiting thread
        hashThreads().start([work = work, result = result, home, h] {
            *result = work();
            QMetaObject::invokeMethod(home, [home, h] {
                home->deleteLater();
                h.resume();
            }, Qt::QueuedConnection);
        });
    }
    T await_resume() { return std::move(**result); }
};

// The argon2id string of a password; empty when memory ran out. Slow on purpose.
QByteArray computeHash(QByteArray pw, AuthBackend::HashCost cost)
{
    const bool cheap = cost == AuthBackend::HashCost::Minimal;
    char out[crypto_pwhash_STRBYTES];
    QByteArray result;
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()),
                          cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        == 0)
        result = QByteArray(out);
    sodium_memzero(pw.data(), size_t(pw.size()));
    return result;
}

QCoro::Task<QByteArray> hashPassword(QString password, AuthBackend::HashCost cost)
{
    // Named, not a temporary of the co_await expression: g++ 12 destroys such temporaries twice.
    OffThread<QByteArray> hashing{[pw = password.toUtf8(), cost]() mutable { return computeHash(std::move(pw), cost); }};
    const QByteArray hash = co_await hashing;
    if (hash.isEmpty())
        throw error("internal", QStringLiteral("Não foi possível proteger a senha (memória insuficiente)."));
    co_return hash;
}

QCoro::Task<bool> checkPasswordHash(QByteArray hash, QString password)
{
    OffThread<bool> checking{[hash, pw = password.toUtf8()]() mutable {
        const bool ok = crypto_pwhash_str_verify(hash.constData(), pw.constData(), quint64(pw.size())) == 0;
        sodium_memzero(pw.data(), size_t(pw.size()));
        return ok;
    }};
    co_return co_await checking;
}

// --- Pages of the action links ---------------------------------------------------------------

QString page(const ActionPageTexts &t, const QString &title, const QString &body)
{
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"%3\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>%1 - Vindral</title>"
               "<style>body{font-family:sans-serif;background:#f4f6f8;color:#1c2430;margin:0}"
               "main{max-width:420px;margin:12vh auto;background:#fff;padding:32px;border-radius:12px}"
               "h1{font-size:1.4em}.erro{color:#c62828}.regra{font-size:.9em;color:#555}"
               "input{width:100%;padding:10px;margin:8px 0 16px;"
               "box-sizing:border-box}button{padding:10px 20px;background:#0056d2;color:#fff;border:0;"
               "border-radius:6px}</style></head><body><main><h1>%1</h1>%2</main></body></html>")
        .arg(title.toHtmlEscaped(), body, t.htmlLang.toHtmlEscaped());
}

HttpResponse errorPage(const ActionPageTexts &t, const BackendError &e)
{
    QString text;
    if (e.code() == QLatin1String("invalid-action-code"))
        text = t.invalidLink;
    else if (e.code() == QLatin1String("expired-action-code"))
        text = t.expiredLink;
    else if (e.code() == QLatin1String("user-not-found"))
        text = t.accountGone;
    else
        text = t.genericFailure;
    return HttpResponse::html(page(t, t.failedTitle, QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped())), 400);
}

HttpResponse resetForm(const ActionPageTexts &t, const QString &language, const QString &code, const QString &email,
                       const QString &problem = {})
{
    QString body = QStringLiteral("<p>%1</p>").arg(t.resetAccount.arg(email.toHtmlEscaped()));
    if (!problem.isEmpty())
        body += QStringLiteral("<p class=\"erro\">%1</p>").arg(problem.toHtmlEscaped());
    body += QStringLiteral("<form method=\"post\" action=\"%1\">"
                           "<input type=\"hidden\" name=\"mode\" value=\"%2\">"
                           "<input type=\"hidden\" name=\"oobCode\" value=\"%3\">"
                           "<input type=\"hidden\" name=\"lang\" value=\"%4\">"
                           "<label for=\"senha\">%5</label><p class=\"regra\">%6</p>"
                           "<input id=\"senha\" type=\"password\" name=\"newPassword\" required autocomplete=\"new-password\">"
                           "<button type=\"submit\">%7</button></form>")
                .arg(kActionPath, kResetPassword, code.toHtmlEscaped(), language.toHtmlEscaped(),
                     t.newPasswordLabel.toHtmlEscaped(),
                     t.passwordRule.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                     t.saveButton.toHtmlEscaped());
    return HttpResponse::html(page(t, t.resetTitle, body), problem.isEmpty() ? 200 : 400);
}

} // namespace

// The ID tokens' key: in the database every instance shares when its settings hold the secret
// that seals it there, else in the data folder (tokens then verify on this instance only).
static std::unique_ptr<IdTokenSigner> makeSigner(const QString &dataDir, const Settings &settings, AccountStore &store)
{
    const QString secret = settings.serverSigningKeySecret();
    if (store.database().onServer() && !secret.isEmpty())
        return std::make_unique<IdTokenSigner>(
            [&store](const QByteArray &sealed) { return store.sharedKey(QStringLiteral("id_token_signing"), sealed); }, secret);
    if (store.database().onServer())
        qCInfo(lcAuth).noquote() << QStringLiteral("As chaves dos tokens de ID ficam na pasta de dados: só esta instância os "
                                                   "aceita. Para várias instâncias no mesmo banco, dê a todas o mesmo "
                                                   "server_signing_key_secret.");
    return std::make_unique<IdTokenSigner>(QDir(dataDir).filePath(QStringLiteral("auth_signing.key")));
}

struct AuthBackend::Private
{
    Private(const QString &dataDir, const Settings &s, Clock &c, HashCost h, std::unique_ptr<docdb::ServerDatabase> accounts)
        : settings(s)
        , clock(c)
        , cost(h)
        , store(accounts ? std::make_unique<AccountStore>(std::move(accounts))
                         : std::make_unique<AccountStore>(QDir(dataDir).filePath(QStringLiteral("accounts.db"))))
        , signer(makeSigner(dataDir, s, *store))
        , google(s, c)
        , hashes(PasswordHashQueue::Limits{s.passwordHashConcurrency(), s.passwordHashQueue(), s.passwordHashPerAddress()})
    {
    }

    // How long a password check takes, in nanoseconds (0: not known yet): a sign-in for an
    // address without an account (or without a password) is answered after as long, without a
    // hash, so that every attempt takes the same time whatever the address. Measured in the
    // background at start-up, then kept from the checks made.
    struct CheckTime
    {
        std::atomic<qint64> nanos{0};
    };

    Settings settings;
    Clock &clock;
    HashCost cost;
    std::shared_ptr<CheckTime> checkTime = std::make_shared<CheckTime>();
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<IdTokenSigner> signer;
    GoogleOAuth google;
    QUrl linkBase;
    ActionPagePolicy policy;
    PasswordHashQueue hashes;
    std::map<int, RevocationListener> revocationListeners;
    int nextSubscription = 0;

    // The signed-in account's own record as its client receives it: whether it is the super
    // administrator is judged here, by this backend's own setting, as the access rules judge it.
    AuthUser own(AuthUser user) const
    {
        AccessPolicy policy;
        policy.superAdminEmail = settings.superAdminEmail();
        user.superAdmin = access::isSuperAdmin(user.identity(), policy);
        return user;
    }

    // Inside the write that ends the sessions (`now`: the clock read before it), on a database
    // server several instances may share: the other instances read it there and end the same
    // sessions' connections.
    void record(const AccountRevocation &revocation, qint64 now)
    {
        store->recordRevocation(AccountStore::Revocation{0, revocation.uid, revocation.keepSession, revocation.onlySession,
                                                         instanceTag},
                                now, now - 2 * AuthBackend::kIdTokenLifetimeMs);
    }

    // After that write: this instance's own connections end them.
    void revoke(const AccountRevocation &revocation)
    {
        // A listener may unsubscribe (its connection closing) while told.
        const auto listeners = revocationListeners;
        for (const auto &[id, listener] : listeners)
            listener(revocation);
    }

    // On a database server: the sessions the other instances ended are read from the database
    // on a connection and a thread of their own, after the last one read, whenever one is
    // announced and every second (an announcement sent while that connection was down is not
    // heard), and told here on the thread that made the backend.
    void followRevocations(std::function<std::unique_ptr<docdb::ServerDatabase>()> connect)
    {
        context = std::make_unique<QObject>();
        // Those recorded before this instance started concern none of its connections.
        lastRevocationRead = store->lastRevocation();
        revocations = std::make_unique<docdb::DatabaseListener>(
            std::move(connect), AccountStore::kRevocationChannel, 1000,
            [this, target = context.get()](docdb::ServerDatabase &db, const std::vector<std::string> &, bool) {
                for (AccountStore::Revocation &r : AccountStore::revocationsAfter(db, lastRevocationRead)) {
                    lastRevocationRead = r.seq;
                    if (r.instance == instanceTag)
                        continue;
                    AccountRevocation revocation{std::move(r.uid), std::move(r.keepSession), std::move(r.onlySession)};
                    QMetaObject::invokeMethod(target, [this, revocation] { revoke(revocation); }, Qt::QueuedConnection);
                }
            },
            QStringLiteral("Ended sessions of the other instances"));
    }
    const QString instanceTag = QString::number(QRandomGenerator::system()->generate64(), 16);
    std::unique_ptr<QObject> context;
    // Read and written on the listener's thread only, once it runs.
    qint64 lastRevocationRead = 0;
    // Last: it stops before what its work reaches goes.
    std::unique_ptr<docdb::DatabaseListener> revocations;

    // A password hash in its turn among every client's.
    QCoro::Task<QByteArray> hash(QString password, QString client)
    {
        auto taking = hashes.take(client);
        const PasswordHashQueue::Turn turn = co_await taking;
        auto hashing = hashPassword(std::move(password), cost);
        co_return co_await hashing;
    }

    QCoro::Task<bool> check(QByteArray hash, QString password, QString client)
    {
        auto taking = hashes.take(client);
        const PasswordHashQueue::Turn turn = co_await taking;
        auto checking = checkPasswordHash(std::move(hash), std::move(password));
        co_return co_await checking;
    }

    ActionPageTexts texts(const QString &language) const { return policy.texts ? policy.texts(language) : ActionPageTexts(); }
    bool acceptsPassword(const QString &password) const
    {
        return policy.acceptsPassword ? policy.acceptsPassword(password)
                                      : password.toUcs4().size() >= AuthBackend::kMinPasswordLength;
    }

    qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }

    static QByteArray decoyPassword() { return randomUrlToken(16); }
    static QString newSessionId() { return QString::fromLatin1(randomUrlToken(12)); }

    void prepareDecoy()
    {
        hashThreads().start([checkTime = checkTime, cost = cost] {
            QElapsedTimer timer;
            timer.start();
            computeHash(decoyPassword(), cost);
            qint64 unknown = 0;
            checkTime->nanos.compare_exchange_strong(unknown, timer.nsecsElapsed());
        });
    }

    // A check just took `nanos`: the estimate follows the recent checks.
    void noteCheck(qint64 nanos)
    {
        const qint64 before = checkTime->nanos.load();
        checkTime->nanos.store(before > 0 ? (before * 7 + nanos) / 8 : nanos);
    }

    // Waits as long as a password check takes (before any is known: what one takes at this cost).
    QCoro::Task<> likeACheck()
    {
        qint64 nanos = checkTime->nanos.load();
        if (nanos <= 0)
            nanos = cost == HashCost::Minimal ? 1000000 : 100000000;
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(std::max<qint64>(1, nanos / 1000000)));
        co_await pause;
    }

    // Work on the accounts' database: on a database server it runs on that database's thread,
    // and the caller (the team server's serving thread) goes on meanwhile. The clock is read on
    // the caller's thread, before the work goes.
    template<typename Work>
    StoreDatabase::Apart<Work> apart(Work work)
    {
        return store->database().apart(std::move(work));
    }

    // A sign-in to `email` from `source` is refused for now: that source failed too often with
    // that address, or every source together did and this one never signed in to it lately.
    QCoro::Task<bool> locked(QString email, QString source)
    {
        const qint64 now = nowMs();
        auto reading = apart([&] {
            if (store->failuresFrom(email, source).lockedUntilMs > now)
                return true;
            return store->failures(email).lockedUntilMs > now && !store->signedInFrom(email, source, now - kKnownSourceMs);
        });
        co_return co_await reading;
    }

    struct Resolved
    {
        AccountStore::Session session;
        AccountStore::Account account;
    };

    QCoro::Task<Resolved> resolve(QString refreshToken)
    {
        auto reading = apart([&]() -> Resolved {
            const QByteArray tokenHash = secretHash(refreshToken);
            auto session = store->session(tokenHash);
            if (!session)
                throw sessionExpired();
            auto account = store->accountByUid(session->uid);
            if (!account)
                throw sessionExpired();
            if (session->sid.isEmpty()) {
                // A session from before tokens named theirs.
                session->sid = newSessionId();
                store->setSessionId(tokenHash, session->sid);
            }
            return Resolved{*session, std::move(*account)};
        });
        co_return co_await reading;
    }

    void requireRecentLogin(const AccountStore::Session &session) const
    {
        if (nowMs() - session.signedInAtMs > qint64(settings.recentLoginMaxAgeSeconds()) * 1000)
            throw error("requires-recent-login",
                        QStringLiteral("Esta operação exige um login recente. Saia, entre novamente e tente de novo."));
    }

    QCoro::Task<AuthSession> openSession(AccountStore::Account account, bool isNew)
    {
        const qint64 now = nowMs();
        account.user.lastSignInTime = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC);
        const QString token = QString::fromLatin1(randomUrlToken(32));
        auto writing = apart([&] {
            store->transaction([&] {
                if (isNew)
                    store->insertAccount(account);
                else
                    store->updateAccount(account);
                store->insertSession(secretHash(token), account.user.uid, now, newSessionId());
            });
        });
        co_await writing;
        co_return AuthSession{token, own(account.user)};
    }

    // A failed sign-in to `email` from `source`, counted for that source and for every source.
    QCoro::Task<> recordFailure(QString email, QString source)
    {
        const qint64 now = nowMs();
        const auto counted = [now](AccountStore::Failures f, int bound) {
            if (now - f.windowStartMs > kFailureWindowMs)
                f = AccountStore::Failures{0, now, 0};
            if (++f.count >= bound)
                f = AccountStore::Failures{0, now, now + kLockoutMs};
            return f;
        };
        auto writing = apart([&] {
            store->transaction([&] {
                store->setFailuresFrom(email, source, counted(store->failuresFrom(email, source), kMaxFailedSignIns));
                store->setFailures(email, counted(store->failures(email), kMaxFailedSignInsAllSources));
                store->pruneFailures(now - kFailureWindowMs, now);
            });
        });
        co_await writing;
    }

    // The owner of `email` signed in from `source`: that source's failures are forgotten (those
    // of every source together run out with their window), and the source is known to the
    // address from now on.
    QCoro::Task<> recordSuccess(QString email, QString source)
    {
        const qint64 now = nowMs();
        auto writing = apart([&] {
            store->transaction([&] {
                store->clearFailuresFrom(email, source);
                store->rememberSignIn(email, source, now, now - kKnownSourceMs);
            });
        });
        co_await writing;
    }

    // The action code `code` of `mode`, valid at `now`. Runs on the accounts' database.
    AccountStore::ActionCode validCode(const QString &code, const QString &mode, qint64 now) const
    {
        const auto found = store->actionCode(secretHash(code));
        if (code.isEmpty() || !found || found->mode != mode)
            throw error("invalid-action-code", QStringLiteral("Este link é inválido ou já foi usado."));
        if (now >= found->expiresAtMs)
            throw error("expired-action-code", QStringLiteral("Este link expirou."));
        return *found;
    }

    QCoro::Task<QString> createLink(QString email, QString mode, qint64 lifetimeMs)
    {
        const qint64 now = nowMs();
        const QString code = QString::fromLatin1(randomUrlToken(32));
        auto writing = apart([&] {
            const auto account = store->accountByEmail(normalizeEmail(email));
            if (!account)
                throw userNotFound();
            store->removeExpiredActionCodes(now - 7LL * 24 * 60 * 60 * 1000);
            store->insertActionCode(secretHash(code), AccountStore::ActionCode{mode, account->user.uid, now + lifetimeMs});
        });
        co_await writing;
        QUrl url = linkBase.isValid() ? linkBase
                                      : QUrl(QStringLiteral("http://%1:%2").arg(settings.backendHost()).arg(settings.backendPort()));
        url.setPath(kActionPath);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("mode"), mode);
        query.addQueryItem(QStringLiteral("oobCode"), code);
        url.setQuery(query);
        co_return url.toString(QUrl::FullyEncoded);
    }

    // What a signed ID token says, checked without the accounts (its signature, its form, its
    // expiry), and what the accounts then say of it.
    struct TokenClaims
    {
        QString uid;
        QString sid;
        qint64 generation = 0;
        QJsonObject payload;
        qint64 exp = 0;
    };
    TokenClaims claims(const QString &token) const
    {
        const QJsonObject payload = signer->verify(token);
        const QString uid = payload.value(QStringLiteral("uid")).toString();
        const QJsonValue exp = payload.value(QStringLiteral("exp"));
        if (uid.isEmpty() || payload.value(QStringLiteral("sub")).toString() != uid || !exp.isDouble())
            throw error("invalid-id-token", QStringLiteral("Token de ID inválido: conteúdo."));
        if (nowMs() / 1000 >= qint64(exp.toDouble()))
            throw error("id-token-expired", QStringLiteral("O token de ID expirou."));
        return TokenClaims{uid, payload.value(QStringLiteral("sid")).toString(),
                           qint64(payload.value(QStringLiteral("gen")).toDouble()), payload, qint64(exp.toDouble())};
    }
    // A password reset (or the account's deletion) ends every token issued before it at once.
    // So does the end of the session that issued it (a sign-out, a password changed elsewhere).
    // Runs on the accounts' database.
    void requireCurrent(const TokenClaims &c) const
    {
        const auto account = store->accountByUid(c.uid);
        if (!account || c.generation != account->tokenGeneration || (!c.sid.isEmpty() && !store->hasSession(c.uid, c.sid)))
            throw error("id-token-revoked", QStringLiteral("O token de ID foi revogado. Entre novamente."));
    }
    static VerifiedIdToken verified(const TokenClaims &c)
    {
        return VerifiedIdToken{Identity::user(c.uid, c.payload.value(QStringLiteral("email")).toString(),
                                              c.payload.value(QStringLiteral("email_verified")).toBool()),
                               QDateTime::fromSecsSinceEpoch(c.exp, Qt::UTC)};
    }
};

AuthBackend::AuthBackend(const QString &dataDir, const Settings &settings, Clock &clock, HashCost cost)
    : AuthBackend(dataDir, settings, clock, cost, nullptr)
{
}

AuthBackend::AuthBackend(const QString &dataDir, const Settings &settings, Clock &clock, HashCost cost,
                         std::unique_ptr<docdb::ServerDatabase> accounts)
{
    if (sodium_init() < 0)
        throw error("internal", QStringLiteral("libsodium indisponível"));
    auto connect = accounts ? accounts->connector() : nullptr;
    d = std::make_unique<Private>(dataDir, settings, clock, cost, std::move(accounts));
    if (connect)
        d->followRevocations(std::move(connect));
}

void AuthBackend::prepareDecoy()
{
    d->prepareDecoy();
}

AuthBackend::~AuthBackend() = default;

Clock &AuthBackend::clock() const
{
    return d->clock;
}

QString AuthBackend::normalizeEmail(const QString &email)
{
    return email.trimmed().toLower();
}

bool AuthBackend::isValidEmail(const QString &email)
{
    // Lenient on purpose (international addresses pass); refuses blanks, several '@', markup and
    // a domain without a dot.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[^\s@<>()\[\]\\,;:"]+@(?:[^\s@<>()\[\]\\,;:".]+\.)+[^\s@<>()\[\]\\,;:".]+$)"));
    // Characters that show nothing (zero-width spaces and joiners, direction marks, soft hyphens,
    // byte-order marks), any blank or control character: an address holding one looks like
    // another and would open a second account under the same-looking address.
    for (const char32_t u : email.toUcs4()) {
        switch (QChar::category(u)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
        // Fillers that draw nothing though they count as letters, and the invisible joiner.
        if (u == 0x034F || u == 0x115F || u == 0x1160 || u == 0x3164 || u == 0xFFA0)
            return false;
    }
    return email.size() <= 254 && pattern.match(email).hasMatch();
}

QCoro::Task<AuthSession> AuthBackend::createUser(QString email, QString password)
{
    return createUser(std::move(email), std::move(password), QString());
}

QCoro::Task<AuthSession> AuthBackend::signInWithPassword(QString email, QString password)
{
    return signInWithPassword(std::move(email), std::move(password), QString());
}

QCoro::Task<AuthUser> AuthBackend::updatePassword(QString refreshToken, QString newPassword)
{
    return updatePassword(std::move(refreshToken), std::move(newPassword), QString());
}

QCoro::Task<AuthSession> AuthBackend::createUser(QString email, QString password, QString clientAddress)
{
    const QString address = normalizeEmail(email);
    if (!isValidEmail(address))
        throw error("invalid-email", QStringLiteral("O endereço de e-mail é inválido."));
    checkPassword(password);
    auto looking = d->apart([&] { return d->store->accountByEmail(address).has_value(); });
    if (co_await looking)
        throw error("email-already-in-use", QStringLiteral("Este e-mail já está em uso por outra conta."));
    AccountStore::Account account;
    auto hashing = d->hash(password, clientAddress);
    account.passwordHash = co_await hashing;
    const QDateTime now = d->clock.now();
    account.user.uid = newUid();
    account.user.email = address;
    account.user.providers = QStringList{providers::password};
    account.user.creationTime = now;
    auto opening = d->openSession(std::move(account), true);
    co_return co_await opening;
}

QCoro::Task<AuthSession> AuthBackend::signInWithPassword(QString email, QString password, QString clientAddress)
{
    const QString address = normalizeEmail(email);
    if (!isValidEmail(address))
        throw error("invalid-email", QStringLiteral("O endereço de e-mail é inválido."));
    const auto lockedOut = [] {
        return error("too-many-requests",
                     QStringLiteral("Muitas tentativas de login sem sucesso. Aguarde alguns minutos e tente novamente."));
    };
    auto checkingLock = d->locked(address, clientAddress);
    if (co_await checkingLock)
        throw lockedOut();
    // An address without an account, or without a password, has nothing to check: it is refused
    // without a hash (whose turn a sign-in to a real account may be waiting for), after as long
    // as a check takes, so that it looks like one.
    const auto withPassword = [this, &address] {
        return d->apart([this, &address] {
            std::optional<AccountStore::Account> account = d->store->accountByEmail(address);
            if (account && account->passwordHash.isEmpty())
                account.reset();
            return account;
        });
    };
    auto reading = withPassword();
    if (!co_await reading) {
        auto waiting = d->likeACheck();
        co_await waiting;
        auto exists = d->apart([&] { return d->store->accountByEmail(address).has_value(); });
        if (!co_await exists)
            throw userNotFound();
        throw error("invalid-credential", QStringLiteral("Esta conta não tem senha: entre com o Google."));
    }
    // The turn to hash comes first: an attempt refused for a crowded queue counts for nothing.
    auto taking = d->hashes.take(clientAddress);
    const PasswordHashQueue::Turn turn = co_await taking;
    auto checkingLockAgain = d->locked(address, clientAddress);
    if (co_await checkingLockAgain)
        throw lockedOut();
    // Read again: the password may have changed while the turn was awaited.
    auto readingAgain = withPassword();
    const std::optional<AccountStore::Account> account = co_await readingAgain;
    if (!account)
        throw error("invalid-credential", QStringLiteral("Esta conta não tem senha: entre com o Google."));
    // Counted before the (slow) check and cleared on success, so that attempts made all at once
    // count as much as attempts made one after the other.
    auto counting = d->recordFailure(address, clientAddress);
    co_await counting;
    QElapsedTimer timer;
    timer.start();
    // Checked within this attempt's turn (taken above).
    auto check = checkPasswordHash(account->passwordHash, password);
    const bool matches = co_await check;
    d->noteCheck(timer.nsecsElapsed());
    if (!matches)
        throw error("wrong-password", QStringLiteral("Senha incorreta."));
    auto clearing = d->recordSuccess(address, clientAddress);
    co_await clearing;
    // Read again: the account may have changed while the hash was being checked.
    auto readingCurrent = d->apart([&] { return d->store->accountByUid(account->user.uid); });
    std::optional<AccountStore::Account> current = co_await readingCurrent;
    if (!current)
        throw userNotFound();
    auto opening = d->openSession(std::move(*current), false);
    co_return co_await opening;
}

QCoro::Task<AuthSession> AuthBackend::signInWithGoogle(GoogleOAuth::BrowserOpener openBrowser)
{
    GoogleProfile profile = co_await d->google.signIn(std::move(openBrowser));
    auto opening = sessionForGoogleProfile(std::move(profile));
    co_return co_await opening;
}

QCoro::Task<AuthSession> AuthBackend::signInWithGoogle(GoogleAuthorization authorization)
{
    auto exchanging = d->google.exchange(std::move(authorization));
    GoogleProfile profile = co_await exchanging;
    auto opening = sessionForGoogleProfile(std::move(profile));
    co_return co_await opening;
}

QString AuthBackend::googleClientId() const
{
    return d->settings.googleClientId().trimmed();
}

QCoro::Task<AuthSession> AuthBackend::sessionForGoogleProfile(GoogleProfile profile)
{
    const QString address = normalizeEmail(profile.email);
    // Only an address the provider has verified may open (or create) an account here.
    if (!isValidEmail(address) || !profile.emailVerified)
        throw error("invalid-credential", QStringLiteral("A conta Google não tem um e-mail verificado."));
    auto reading = d->apart([&] { return d->store->accountByEmail(address); });
    std::optional<AccountStore::Account> account = co_await reading;
    const bool isNew = !account;
    if (isNew) {
        account.emplace();
        account->user.uid = newUid();
        account->user.email = address;
        account->user.creationTime = d->clock.now();
    } else if (!account->user.emailVerified) {
        // Whoever set the password never proved the address is theirs; the owner just did. The
        // password and its sessions go, so that nobody else keeps a way into this account.
        account->passwordHash.clear();
        account->user.providers.removeAll(providers::password);
        ++account->tokenGeneration;
        const AccountRevocation ended{account->user.uid, {}, {}};
        auto ending = d->apart([&, now = d->nowMs()] {
            d->store->transaction([&] {
                d->store->removeSessionsOf(account->user.uid);
                d->record(ended, now);
            });
        });
        co_await ending;
        d->revoke(ended);
        qCInfo(lcAuth) << "Senha de conta não verificada removida ao entrar com Google.";
    }
    account->user.emailVerified = true;
    if (!account->user.hasProvider(providers::google))
        account->user.providers.append(providers::google);
    if (account->user.displayName.isEmpty())
        account->user.displayName = profile.name;
    if (account->user.photoURL.isEmpty())
        account->user.photoURL = profile.picture;
    auto opening = d->openSession(std::move(*account), isNew);
    co_return co_await opening;
}

QCoro::Task<AuthUser> AuthBackend::sessionUser(QString refreshToken)
{
    auto resolving = d->resolve(refreshToken);
    co_return d->own((co_await resolving).account.user);
}

QCoro::Task<IdToken> AuthBackend::issueIdToken(QString refreshToken)
{
    auto resolving = d->resolve(refreshToken);
    const auto r = co_await resolving;
    const qint64 iat = d->nowMs() / 1000;
    const qint64 exp = iat + kIdTokenLifetimeMs / 1000;
    const QJsonObject payload{{QStringLiteral("iss"), QStringLiteral("vindral")},
                              {QStringLiteral("sub"), r.account.user.uid},
                              {QStringLiteral("uid"), r.account.user.uid},
                              {QStringLiteral("email"), r.account.user.email},
                              {QStringLiteral("email_verified"), r.account.user.emailVerified},
                              {QStringLiteral("auth_time"), r.session.signedInAtMs / 1000},
                              {QStringLiteral("gen"), r.account.tokenGeneration},
                              {QStringLiteral("sid"), r.session.sid},
                              {QStringLiteral("iat"), iat},
                              {QStringLiteral("exp"), exp}};
    co_return IdToken{d->signer->sign(payload), QDateTime::fromSecsSinceEpoch(exp, Qt::UTC)};
}

QCoro::Task<AuthUser> AuthBackend::updateProfile(QString refreshToken, std::optional<QString> displayName,
                                                 std::optional<QString> photoURL)
{
    auto resolving = d->resolve(refreshToken);
    auto r = co_await resolving;
    if (displayName)
        r.account.user.displayName = *displayName;
    if (photoURL)
        r.account.user.photoURL = *photoURL;
    auto writing = d->apart([&] { d->store->updateAccount(r.account); });
    co_await writing;
    co_return d->own(r.account.user);
}

QCoro::Task<AuthUser> AuthBackend::updatePassword(QString refreshToken, QString newPassword, QString clientAddress)
{
    checkPassword(newPassword);
    auto resolving = d->resolve(refreshToken);
    d->requireRecentLogin((co_await resolving).session);
    auto hashing = d->hash(newPassword, clientAddress);
    const QByteArray hash = co_await hashing;
    auto resolvingAgain = d->resolve(refreshToken); // again, after the wait
    auto r = co_await resolvingAgain;
    r.account.passwordHash = hash;
    if (!r.account.user.hasProvider(providers::password))
        r.account.user.providers.append(providers::password);
    const AccountRevocation ended{r.account.user.uid, r.session.sid, {}};
    auto writing = d->apart([&, now = d->nowMs()] {
        d->store->transaction([&] {
            d->store->updateAccount(r.account);
            d->store->removeSessionsOf(r.account.user.uid, secretHash(refreshToken));
            d->record(ended, now);
        });
    });
    co_await writing;
    // The other sessions are over: so is what they hold open.
    d->revoke(ended);
    co_return d->own(r.account.user);
}

QCoro::Task<> AuthBackend::deleteUser(QString refreshToken)
{
    auto resolving = d->resolve(refreshToken);
    const auto r = co_await resolving;
    d->requireRecentLogin(r.session);
    const AccountRevocation ended{r.account.user.uid, {}, {}};
    auto removing = d->apart([&, now = d->nowMs()] {
        d->store->transaction([&] {
            d->store->removeAccount(r.account.user.uid);
            d->record(ended, now);
        });
    });
    co_await removing;
    d->revoke(ended);
}

QCoro::Task<bool> AuthBackend::removeUser(QString uid)
{
    auto leitura = getUser(uid);
    const std::optional<AuthUser> conta = co_await leitura;
    if (!conta)
        co_return false;
    const AccountRevocation ended{uid, {}, {}};
    d->store->transaction([&] {
        d->store->removeAccount(uid);
        d->record(ended, d->nowMs());
    });
    d->revoke(ended);
    co_return true;
}

QCoro::Task<> AuthBackend::signOut(QString refreshToken)
{
    const QByteArray tokenHash = secretHash(refreshToken);
    auto ending = d->apart([&, now = d->nowMs()] {
        std::optional<AccountStore::Session> session;
        d->store->transaction([&] {
            session = d->store->session(tokenHash);
            d->store->removeSession(tokenHash);
            if (session && !session->sid.isEmpty())
                d->record(AccountRevocation{session->uid, {}, session->sid}, now);
        });
        return session;
    });
    const std::optional<AccountStore::Session> session = co_await ending;
    if (session && !session->sid.isEmpty())
        d->revoke(AccountRevocation{session->uid, {}, session->sid});
}

Identity AuthBackend::verifyIdToken(const QString &token) const
{
    return checkIdToken(token).identity;
}

VerifiedIdToken AuthBackend::checkIdToken(const QString &token) const
{
    const Private::TokenClaims c = d->claims(token);
    d->requireCurrent(c);
    return Private::verified(c);
}

QCoro::Task<VerifiedIdToken> AuthBackend::checkIdTokenAsync(QString token)
{
    const Private::TokenClaims c = d->claims(token);
    auto checking = d->apart([&] { d->requireCurrent(c); });
    co_await checking;
    co_return Private::verified(c);
}

QString AuthBackend::sessionOfToken(const QString &token) const
{
    try {
        return d->signer->verify(token).value(QStringLiteral("sid")).toString();
    } catch (const BackendError &) {
        return {};
    }
}

QCoro::Task<std::optional<AuthUser>> AuthBackend::getUser(QString uid)
{
    auto reading = d->apart([&] { return d->store->accountByUid(uid); });
    const auto account = co_await reading;
    co_return account ? std::optional<AuthUser>(account->user) : std::nullopt;
}

QCoro::Task<std::optional<AuthUser>> AuthBackend::getUserByEmail(QString email)
{
    auto reading = d->apart([&] { return d->store->accountByEmail(normalizeEmail(email)); });
    const auto account = co_await reading;
    co_return account ? std::optional<AuthUser>(account->user) : std::nullopt;
}

QCoro::Task<QHash<QString, QString>> AuthBackend::verifiedEmails(QStringList uids)
{
    auto reading = d->apart([&] { return d->store->verifiedEmails(uids); });
    co_return co_await reading;
}

QCoro::Task<bool> AuthBackend::takeEmailBudget(QString to, QString callerUid, QString address, EmailLimits limits)
{
    to = normalizeEmail(to);
    // The caller: an account, or the network of a caller without one (empty: this process).
    const QString caller = !callerUid.isEmpty() ? QStringLiteral("uid:") + callerUid
                           : address.isEmpty()  ? QString()
                                                : QStringLiteral("ip:") + address;
    const qint64 now = d->clock.now().toMSecsSinceEpoch();
    auto taking = d->apart([&] {
        const auto account = d->store->accountByEmail(to);
        // A caller signed in is the owner only as that account; one without an account, by the
        // network it asks from.
        const bool owner = address.isEmpty()
                           || (account && account->user.emailVerified
                               && (!callerUid.isEmpty() ? account->user.uid == callerUid
                                                        : d->store->signedInFrom(to, address, now - kKnownSourceMs)));
        QStringList budgets{QStringLiteral("to:") + to + QLatin1Char('\n') + caller,
                            (owner ? QStringLiteral("owner:") : QStringLiteral("inbox:")) + to};
        QList<int> bounds{limits.perAddress, limits.perInbox};
        if (!caller.isEmpty()) {
            budgets.append(caller);
            bounds.append(limits.perCaller);
        }
        return d->store->takeFromBudgets(budgets, bounds, now, EmailBudgetWindowMs);
    });
    co_return co_await taking;
}

QCoro::Task<QString> AuthBackend::generateEmailVerificationLink(QString email)
{
    auto making = d->createLink(email, kVerifyEmail, kVerifyEmailCodeLifetimeMs);
    co_return co_await making;
}

QCoro::Task<QString> AuthBackend::generatePasswordResetLink(QString email)
{
    auto making = d->createLink(email, kResetPassword, kPasswordResetCodeLifetimeMs);
    co_return co_await making;
}

QCoro::Task<AuthUser> AuthBackend::applyActionCode(QString code)
{
    const qint64 now = d->nowMs();
    auto applying = d->apart([&] {
        AuthUser user;
        d->store->transaction([&] {
            const auto found = d->validCode(code, kVerifyEmail, now);
            d->store->takeActionCode(secretHash(code));
            auto account = d->store->accountByUid(found.uid);
            if (!account)
                throw userNotFound();
            account->user.emailVerified = true;
            d->store->updateAccount(*account);
            user = account->user;
        });
        return user;
    });
    co_return co_await applying;
}

QCoro::Task<QString> AuthBackend::verifyPasswordResetCode(QString code)
{
    const qint64 now = d->nowMs();
    auto reading = d->apart([&] {
        const auto found = d->validCode(code, kResetPassword, now);
        const auto account = d->store->accountByUid(found.uid);
        if (!account)
            throw userNotFound();
        return account->user.email;
    });
    co_return co_await reading;
}

QCoro::Task<> AuthBackend::confirmPasswordReset(QString code, QString newPassword)
{
    checkPassword(newPassword);
    auto validating = d->apart([&, now = d->nowMs()] { d->validCode(code, kResetPassword, now); }); // before the costly hash
    co_await validating;
    auto hashing = d->hash(newPassword, QString());
    const QByteArray hash = co_await hashing;
    QString uid;
    const qint64 now = d->nowMs();
    auto writing = d->apart([&] { d->store->transaction([&] {
        const auto found = d->validCode(code, kResetPassword, now); // it may have been used meanwhile
        d->store->takeActionCode(secretHash(code));
        auto account = d->store->accountByUid(found.uid);
        if (!account)
            throw userNotFound();
        account->passwordHash = hash;
        if (!account->user.hasProvider(providers::password))
            account->user.providers.append(providers::password);
        ++account->tokenGeneration;
        d->store->updateAccount(*account);
        d->store->removeSessionsOf(account->user.uid);
        d->store->clearFailures(account->user.email);
        uid = account->user.uid;
        d->record(AccountRevocation{uid, {}, {}}, now);
    }); });
    co_await writing;
    d->revoke(AccountRevocation{uid, {}, {}});
}

int AuthBackend::subscribeRevocations(RevocationListener listener)
{
    const int id = ++d->nextSubscription;
    d->revocationListeners.emplace(id, std::move(listener));
    return id;
}

void AuthBackend::unsubscribeRevocations(int subscription)
{
    d->revocationListeners.erase(subscription);
}

const PasswordHashQueue &AuthBackend::hashQueue() const
{
    return d->hashes;
}

void AuthBackend::registerRoutes(LocalServer &server, const QUrl &linkBase)
{
    d->linkBase = linkBase.isValid() && !linkBase.isEmpty() ? linkBase : server.baseUrl();
    server.route("GET", kActionPath, [this](HttpRequest request) { return actionPage(std::move(request)); });
    server.route("POST", kActionPath, [this](HttpRequest request) { return submitNewPassword(std::move(request)); });
}

void AuthBackend::setActionPagePolicy(ActionPagePolicy policy)
{
    d->policy = std::move(policy);
}

QCoro::Task<HttpResponse> AuthBackend::actionPage(HttpRequest request)
{
    const QString mode = request.query.queryItemValue(QStringLiteral("mode"), QUrl::FullyDecoded);
    const QString code = request.query.queryItemValue(QStringLiteral("oobCode"), QUrl::FullyDecoded);
    const QString language = request.query.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded);
    const ActionPageTexts t = d->texts(language);
    try {
        if (mode == kVerifyEmail) {
            const AuthUser user = co_await applyActionCode(code);
            co_return HttpResponse::html(page(t, t.verifiedTitle, t.verifiedBody.arg(user.email.toHtmlEscaped())));
        }
        if (mode == kResetPassword)
            co_return resetForm(t, language, code, co_await verifyPasswordResetCode(code));
    } catch (const BackendError &e) {
        co_return errorPage(t, e);
    }
    co_return errorPage(t, error("invalid-action-code", QString()));
}

QCoro::Task<HttpResponse> AuthBackend::submitNewPassword(HttpRequest request)
{
    const QUrlQuery form = request.form();
    const QString mode = form.queryItemValue(QStringLiteral("mode"), QUrl::FullyDecoded);
    const QString code = form.queryItemValue(QStringLiteral("oobCode"), QUrl::FullyDecoded);
    const QString language = form.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded);
    // Stored as the application's sign-in sends it: without blanks at its ends.
    const QString password = form.queryItemValue(QStringLiteral("newPassword"), QUrl::FullyDecoded).trimmed();
    const ActionPageTexts t = d->texts(language);
    if (mode != kResetPassword)
        co_return errorPage(t, error("invalid-action-code", QString()));
    QString problem;
    try {
        // The application's own rule, before anything is used up.
        if (!d->acceptsPassword(password))
            throw error("weak-password", t.weakPassword);
        co_await confirmPasswordReset(code, password);
        co_return HttpResponse::html(page(t, t.changedTitle, t.changedBody));
    } catch (const BackendError &e) {
        if (e.code() != QLatin1String("weak-password"))
            co_return errorPage(t, e);
        problem = t.weakPassword;
    }
    // A weak password leaves the code unused: show the form again with the reason.
    try {
        co_return resetForm(t, language, code, co_await verifyPasswordResetCode(code), problem);
    } catch (const BackendError &e) {
        co_return errorPage(t, e);
    }
}

} // namespace vindral
