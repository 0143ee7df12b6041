#pragma once
// What the console's figures read of a project carrying the client-portal add-on
// (`cliente_pode_baixar` true): its owner and how the add-on was obtained.

#include <QString>
#include <QVariantMap>

namespace vindral {

struct AddonPortalObra
{
    struct Chave
    {
        static inline const QString clientePodeBaixar = QStringLiteral("cliente_pode_baixar");
        static inline const QString addonOrigem = QStringLiteral("addon_origem");
    };
    static inline const QString OrigemDesconhecida = QStringLiteral("desconhecido");

    QString id;
    QString dono; // `usuario_id`, else `uid_proprietario`; empty when neither
    QString addonOrigem = OrigemDesconhecida;

    // Granted free ("cortesia" or "cortesia_admin") rather than sold.
    bool cedido() const;

    static AddonPortalObra fromDocument(const QString &id, const QVariantMap &dados);
};

} // namespace vindral
