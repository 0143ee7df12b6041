#pragma once
// Who is calling the backend: a signed-in account, nobody, or the backend's own code (functions,
// mail delivery), which passes every access rule.

#include <QDateTime>
#include <QString>

namespace vindral {

struct Identity
{
    QString uid;
    QString email;
    bool emailVerified = false;
    bool isAdmin = false;
    // Where a team server's client connects from, as the server knows it (its peer, or the client
    // a listed balancer names); empty for a caller in this process.
    QString address;

    bool isSignedIn() const { return isAdmin || !uid.isEmpty(); }

    static Identity admin()
    {
        Identity id;
        id.isAdmin = true;
        return id;
    }
    static Identity anonymous() { return Identity{}; }
    static Identity user(QString uid, QString email = {}, bool emailVerified = true)
    {
        Identity id;
        id.uid = std::move(uid);
        id.email = std::move(email);
        id.emailVerified = emailVerified;
        return id;
    }
};

// A checked ID token: who it names, and until when it is valid.
struct VerifiedIdToken
{
    Identity identity;
    QDateTime expiresAt; // UTC
};

} // namespace vindral
