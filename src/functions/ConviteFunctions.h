#pragma once
// The backend functions behind project invitations. Users never write `mail` nor read other
// people's profiles: a project's owner or manager asks the backend instead.
//
// "enviarEmailDeObra" {tipo: "convite" | "carencia" | "revogacao", obraId, email, funcao (the
// function label, for "convite")}: builds the e-mail from the invitation templates with the
// project's stored name ("Obra" without one) and the caller's address as the inviter, and queues
// it in `mail` to the address as given. Answers {success: true}.
//
// "buscarUidPorEmail" {obraId, email}: the uid of the user document whose `email` is the address
// (trimmed, lower case), for the invitation's access grant. Answers {uid} (empty: no such user).
//
// Both answer "unauthenticated" to a signed-out caller, "permission-denied" to anyone but the
// project's owner or one of its managers, and "invalid-argument" to missing fields.

#include <QString>

namespace vindral {

class Backend;

namespace ConviteFunctions {

inline const QString EnviarEmailDeObra = QStringLiteral("enviarEmailDeObra");
inline const QString BuscarUidPorEmail = QStringLiteral("buscarUidPorEmail");

// Registers both functions once on the backend's registry.
void registerOn(Backend &backend);

} // namespace ConviteFunctions
} // namespace vindral
