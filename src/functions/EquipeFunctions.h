#pragma once
// The backend function behind a guest's view of another manager's team. Whether a guest may edit
// the team follows the owner's list of allowed addresses, which sits on the owner's profile, and
// the profile is the owner's alone to read; the backend answers the one question instead.
//
// "teamEditRight" {ownerUid}: {podeEditar: true} for the owner and for a guest the team's access
// rule lets write (verified address on the owner's `emails_permitidos_equipe`, still working on
// one of the owner's projects); false otherwise, also for an owner that does not exist
// ("unauthenticated" signed out, "invalid-argument" without a uid). With the right comes the
// owner's sign-up country, `pais`, when the profile holds one.

#include <QString>

namespace vindral {

class Backend;

namespace EquipeFunctions {

inline const QString TeamEditRight = QStringLiteral("teamEditRight");

// Registers the function once on the backend's registry.
void registerOn(Backend &backend);

} // namespace EquipeFunctions
} // namespace vindral
