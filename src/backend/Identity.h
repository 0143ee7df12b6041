#pragma once
// Who is asking: the signed-in user of a client, or the backend itself (functions, mail delivery).

#include <QString>

namespace vindral {

struct Identity
{
    QString uid; // empty when nobody is signed in
    QString email;
    bool emailVerified = false;
    bool isAdmin = false; // backend-internal code: access rules do not apply

    bool isSignedIn() const { return isAdmin || !uid.isEmpty(); }
    static Identity admin() { return Identity{QString(), QString(), true, true}; }
    static Identity anonymous() { return Identity{}; }
};

} // namespace vindral
