#pragma once
// The administration console's backend functions: "adminExcluirUsuario" removes a user for good,
// the sign-in account first (so that the user can no longer sign in), then the user document.
// Only the super administrator calls it, and never on their own account.

#include <QString>

namespace vindral {

class Backend;

namespace AdminFunctions {

inline const QString ExcluirUsuario = QStringLiteral("adminExcluirUsuario");

void registerOn(Backend &backend);

} // namespace AdminFunctions

} // namespace vindral
