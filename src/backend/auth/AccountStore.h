#pragma once
// The accounts: users with their password hashes, sessions, one-use action codes, the failed
// sign-in counters and the sources of successful sign-ins, in the file <data>/accounts.db or, for
// a team server on PostgreSQL, in its database (the same statements on both). Only the
// authentication backend uses it; secrets (session tokens, action codes) are kept as hashes
// only. Errors throw BackendError ("unavailable" while the database server is out of reach).

#include "backend/auth/AuthUser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vindral {

namespace docdb {
class ServerDatabase;
}

class StoreDatabase;

class AccountStore
{
public:
    struct Account
    {
        AuthUser user;
        QByteArray passwordHash; // argon2id string, empty for accounts without a password
        // Raised when every ID token issued so far must stop working (password reset, a
        // takeover of an unverified account); tokens carry the generation they were issued in.
        qint64 tokenGeneration = 0;
    };
    struct Session
    {
        QString uid;
        qint64 signedInAtMs = 0;
        // The session's public id, carried by the ID tokens it issues (empty for sessions made
        // before tokens named theirs).
        QString sid;
    };
    struct ActionCode
    {
        QString mode;
        QString uid;
        qint64 expiresAtMs = 0;
    };
    // Sessions of an account that ended, as the instances on one database tell each other:
    // every session of uid but keepSession, or only onlySession when set; `instance` names the
    // instance that ended them, `seq` numbers them in commit order.
    struct Revocation
    {
        qint64 seq = 0;
        QString uid;
        QString keepSession;
        QString onlySession;
        QString instance;
    };
    // The channel the database announces a recorded revocation on.
    static constexpr const char *kRevocationChannel = "auth_revocations";

    struct Failures
    {
        int count = 0;
        qint64 windowStartMs = 0;
        qint64 lockedUntilMs = 0;
    };

    explicit AccountStore(const QString &file);
    // The accounts in a database server (its tables made when missing), over that connection.
    explicit AccountStore(std::unique_ptr<docdb::ServerDatabase> server);
    ~AccountStore();
    AccountStore(const AccountStore &) = delete;
    AccountStore &operator=(const AccountStore &) = delete;

    // The database the accounts are in (StoreDatabase::apart runs their work off the caller's thread).
    StoreDatabase &database() const;

    // Runs fn inside one write transaction (BEGIN IMMEDIATE): all or nothing.
    void transaction(const std::function<void()> &fn);

    std::optional<Account> accountByEmail(const QString &email) const;
    std::optional<Account> accountByUid(const QString &uid) const;
    // The addresses of those of these accounts whose address is verified, by uid (at most 500
    // uids a call).
    QHash<QString, QString> verifiedEmails(const QStringList &uids) const;
    // Throws "email-already-in-use" when the address is taken.
    void insertAccount(const Account &account);
    void updateAccount(const Account &account);
    // The account with its sessions and action codes.
    void removeAccount(const QString &uid);

    void insertSession(const QByteArray &tokenHash, const QString &uid, qint64 signedInAtMs, const QString &sid);
    std::optional<Session> session(const QByteArray &tokenHash) const;
    void setSessionId(const QByteArray &tokenHash, const QString &sid);
    // Whether uid still has the session of this public id.
    bool hasSession(const QString &uid, const QString &sid) const;
    void removeSession(const QByteArray &tokenHash);
    // Every session of uid except `keep`.
    void removeSessionsOf(const QString &uid, const QByteArray &keep = {});

    // Counts one more account e-mail against each budget (a text naming it) when every one of
    // them holds fewer than its limit in the window before `nowMs`; whether it did. Shared by
    // every instance on the database.
    bool takeFromBudgets(const QStringList &budgets, const QList<int> &limits, qint64 nowMs, qint64 windowMs);

    // On a database server: the key of this name every instance on the database shares,
    // `offered` stored when there is none yet (race-free: one offer wins).
    QByteArray sharedKey(const QString &name, const QByteArray &offered);

    // On a database server (nothing otherwise), inside the caller's transaction: records ended
    // sessions (`seq` is given here) and announces them once committed, so that every instance
    // ends their connections, also one that heard no announcement (it reads what it missed).
    // Records older than `forgetBeforeMs` go: the ID tokens they could end have expired.
    void recordRevocation(const Revocation &revocation, qint64 nowMs, qint64 forgetBeforeMs);
    // The number of the last recorded revocation (0: none, or not on a database server).
    qint64 lastRevocation() const;
    // The revocations recorded after number `seq`, in order, read on `db` (a connection of the
    // same database of the caller's own). Throws BackendError "unavailable" when it fails.
    static std::vector<Revocation> revocationsAfter(docdb::ServerDatabase &db, qint64 seq);

    void insertActionCode(const QByteArray &codeHash, const ActionCode &code);
    std::optional<ActionCode> actionCode(const QByteArray &codeHash) const;
    // True when this call removed it (each code is taken once, even across processes).
    bool takeActionCode(const QByteArray &codeHash);
    void removeExpiredActionCodes(qint64 nowMs);

    // The failed sign-ins of an address from every source.
    Failures failures(const QString &email) const;
    void setFailures(const QString &email, const Failures &failures);
    void clearFailures(const QString &email);
    // The failed sign-ins of an address from one source (a network; empty: this process).
    Failures failuresFrom(const QString &email, const QString &source) const;
    void setFailuresFrom(const QString &email, const QString &source, const Failures &failures);
    void clearFailuresFrom(const QString &email, const QString &source);
    // Forgets counters whose window and lock have both passed.
    void pruneFailures(qint64 windowStartBeforeMs, qint64 nowMs);
    // The sources an address signed in from: whether it did from `source` since then, and the
    // record of a sign-in now (the address's records older than `forgetBeforeMs` go).
    bool signedInFrom(const QString &email, const QString &source, qint64 sinceMs) const;
    void rememberSignIn(const QString &email, const QString &source, qint64 atMs, qint64 forgetBeforeMs);

private:
    struct Db;
    std::unique_ptr<Db> d;
};

} // namespace vindral
