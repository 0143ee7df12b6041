#pragma once
// AuthGateService: where a signed-in user with a verified address who accepted the terms goes:
// the reactivation screen for an account scheduled for deletion, the manager's home for project
// owners, engineers and team members, the client's project choice for clients. Reads with a short
// network time-out, then from the local cache; every failure ends on the manager's home. The
// destination replaces the whole navigation stack. Keeps no state between runs.

#include "backend/auth/AuthUser.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

namespace vindral {

class AppContext;

class Obra;

class AuthGateService
{
public:
    static constexpr qint64 RedeTimeoutMs = 2000;
    static constexpr qint64 CacheTimeoutMs = 3000;
    static constexpr qint64 SincronizacaoTimeoutMs = 2000;

    // The destinations.
    static inline const QString RotaDashboard = QStringLiteral("/dashboard");
    static inline const QString TelaClienteSelecaoObra = QStringLiteral("screens/area_cliente/ClienteSelecaoObraScreen.qml");
    static inline const QString TelaReativacao = QStringLiteral("screens/login/ReativacaoContaScreen.qml");
    // The property of the reactivation screen that receives the user document's fields.
    static inline const QString PropriedadeDadosUsuario = QStringLiteral("userData");

    enum class Papel { Nenhum, Cliente, Equipe, Gestor };

    // Runs the gate for `user` from the screen `pageId`; ends in one navigation, or none when
    // that screen is no longer shown.
    static QCoro::Task<> redirecionarUsuario(AppContext &app, int pageId, AuthUser user);

    // The role words of the gate, tested manager, team, client.
    static Papel papelDaFuncao(const QString &funcao);
    // The user's role over the projects whose `membros_emails` contains the address: manager or
    // team wins over client; a project listing the address without a `membros` entry counts as team.
    static Papel classificar(const QList<Obra> &obras, const QString &emailNormalizado);
};

} // namespace vindral
