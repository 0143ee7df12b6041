#pragma once
// The role of a project member, derived from the function label the manager chose when inviting
// ("Cliente (Visualizador)", "Engenheiro (Admin)", "Equipe (RDO)"). Every writer of an access
// grant uses this one derivation, so a member gets the same `papel` whichever path wrote it.

#include <QString>

namespace vindral {

class PapelMembro
{
public:
    static inline const QString Cliente = QStringLiteral("cliente");
    static inline const QString Gestor = QStringLiteral("gestor");
    static inline const QString Colaborador = QStringLiteral("colaborador");

    // Lower-case substring tests: a client word gives "cliente"; otherwise a management word
    // ("engenheiro", "engineer", "ingeniero", "admin", "sócio", "socio", "partner") gives
    // "gestor"; anything else "colaborador".
    static QString derivar(const QString &funcao);

    // The label names a client: it contains (in lower case) "cliente", "proprietário", "dono",
    // "client", "owner" or "propietario".
    static bool rotuloDeCliente(const QString &funcao);
    // The label names a manager: one of the management words above.
    static bool rotuloDeGestao(const QString &funcao);
};

} // namespace vindral
