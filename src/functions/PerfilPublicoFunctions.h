#pragma once
// The backend function that shows a project's readers who runs the project. A profile
// (`usuarios/{uid}`) is its user's own, and its telephone and tax number stay so; the client area
// shows the owner's company name, name, logo and photo on the feed's posts and in the side menu,
// so the backend answers with those four keys alone.
//
// "perfilPublicoDoGestor" {obraId}: {razao_social, nome, logo_empresa_url, foto_url}, each only
// when the owner's profile holds it as text. The caller must have a role in the project, or be
// invited to it with a verified address (who may read the project); anyone else, and a project
// that does not exist, gets "permission-denied" ("unauthenticated", "invalid-argument").

#include "domain/conta/PerfilUsuario.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace vindral {

class Backend;

namespace PerfilPublicoFunctions {

inline const QString PerfilPublicoDoGestor = QStringLiteral("perfilPublicoDoGestor");
// The keys of the owner's profile the answer may carry.
inline const QStringList ChavesPublicas{QStringLiteral("razao_social"), QStringLiteral("nome"),
                                        QStringLiteral("logo_empresa_url"), QStringLiteral("foto_url")};

// The request of one project.
QVariant pedido(const QString &obraId);

// The caller's side, through `call` (the application's way of calling a backend function): the
// owner's public profile of the project, holding the keys the answer carries. Throws the call's
// BackendError.
QCoro::Task<PerfilUsuario> perfilDoGestor(std::function<QCoro::Task<QVariant>(QString, QVariant)> call, QString obraId);

void registerOn(Backend &backend);

} // namespace PerfilPublicoFunctions
} // namespace vindral
