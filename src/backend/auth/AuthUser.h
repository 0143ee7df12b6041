#pragma once
// An account as the authentication backend shows it to a client: the signed-in user's record.

#include "backend/Identity.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vindral {

namespace providers {
inline const QString password = QStringLiteral("password");
inline const QString google = QStringLiteral("google.com");
} // namespace providers

struct AuthUser
{
    QString uid;   // 28 random letters and digits
    QString email; // trimmed and in lower case
    bool emailVerified = false;
    QString displayName;
    QString photoURL;
    QStringList providers; // providers::password, providers::google
    QDateTime creationTime;   // UTC
    QDateTime lastSignInTime; // UTC
    // Whether this account is the deployment's super administrator, as the backend that owns the
    // `super_admin_email` setting judges it (the address verified and equal to the setting in any
    // case). Set only on the signed-in account's own record: never on another user's.
    bool superAdmin = false;

    bool hasProvider(const QString &id) const { return providers.contains(id); }
    Identity identity() const { return Identity::user(uid, email, emailVerified); }
    friend bool operator==(const AuthUser &, const AuthUser &) = default;
};

} // namespace vindral
