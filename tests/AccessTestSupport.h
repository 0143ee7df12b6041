#pragma once
// The callers and the shared project of the access-rule tables: project o1 of "dono", run with
// "eng", worked on by "rdo", followed by "cli"; "outro" is another signed-in user and "nobody" no
// one.

#include "backend/Identity.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vindral::test {

inline const QString kSuperAdmin = QStringLiteral("chefe@vindral.app");

inline Identity quem(const QString &nome)
{
    if (nome == QLatin1String("nobody"))
        return Identity();
    return Identity::user(nome, nome + QStringLiteral("@vindral.app"));
}

// The shared project's document, owned by `dono`, with `extra` keys on top.
inline QVariantMap projetoCompartilhado(const QString &dono = QStringLiteral("dono"), const QVariantMap &extra = {})
{
    const auto membro = [](const char *email, const char *funcao) { return QVariantMap{{"email", email}, {"funcao", funcao}}; };
    QVariantMap obra{
        {"usuario_id", dono},
        {"uid", dono},
        {"nome", "Casa"},
        {"membros", QVariantList{membro("eng@vindral.app", "Engenheiro (Admin)"), membro("rdo@vindral.app", "Equipe (RDO)"),
                                 membro("cli@vindral.app", "Cliente (Visualizador)")}},
        {"membros_emails", QVariantList{"eng@vindral.app", "rdo@vindral.app", "cli@vindral.app"}},
    };
    obra.insert(extra);
    return obra;
}

} // namespace vindral::test
