#pragma once
// What a signed-in user is to a project, read from the project document alone: its owner, a
// manager, a team member, a client, or nothing. The one derivation shared by the access rules
// (which decide who may change a project) and the screens (the project hub, the status editor),
// so that a screen never offers what the rules refuse.
//
// The owner is `usuario_id`, or the older `uid_proprietario` when `usuario_id` is absent. Anyone
// else is classified by their entry in `membros` (the first map whose `uid` is the user's uid or
// whose `email`, trimmed and in small letters, is the user's address): the words of the entry's
// function label decide, management words first, then team words, then client words.

#include <QString>
#include "backend/docdb/Fields.h"

#include <optional>

namespace vindral {

enum class ProjectRole { None, Client, Team, Manager, Owner };

namespace projectroles {

// The owner's uid: `usuario_id`, else `uid_proprietario` (an empty text counts as absent).
QString ownerUid(const docdb::Fields &obra);

// The role a function label names ("Engenheiro (Admin)" a manager, "Team (Reports)" a team
// member, "Cliente (Lector)" a client); None for a label with none of the words.
ProjectRole roleOfFunction(const QString &funcao);

// The label holds (in small letters) a management word ("engenheiro", "admin", "sócio",
// "engineer", "ingeniero", "partner", "socio"), or a client word ("cliente", "proprietário",
// "dono", "client", "owner", "propietario").
bool namesManagement(const QString &funcao);
bool namesClient(const QString &funcao);

// The `papel` of the access grant (obras/{id}/membros/{uid}) of a member invited with this
// label: "cliente" for a client word, else "gestor" for a management word, else "colaborador".
QString grantRoleOf(const QString &funcao);

// The user's entry in the project's `membros`; none when no entry names them. An empty uid or
// e-mail matches nothing.
std::optional<docdb::Fields> memberEntry(const docdb::Fields &obra, const QString &uid, const QString &email);

// The user's role in the project. `email` is compared trimmed and in small letters; pass an empty
// text where the address cannot be trusted (an unverified account).
ProjectRole roleIn(const docdb::Fields &obra, const QString &uid, const QString &email);

// Whether the project's client may download and share its photos: `permissao_download_fotos`
// when the project has that key (true only for the flag true; null or any other value refuses),
// else the older `cliente_pode_baixar_fotos` read the same way, else refused. The rules of the
// album archive, the client's gallery and feed read it alike, so that no screen offers what the
// backend refuses; a project that never had the switch set counts as off, as the manager's
// settings show it.
bool clientMayDownloadPhotos(const docdb::Fields &obra);

// The owner and the managers run the project: its basic data, its stages and its status.
inline bool runsProject(ProjectRole role)
{
    return role == ProjectRole::Owner || role == ProjectRole::Manager;
}

} // namespace projectroles
} // namespace vindral
