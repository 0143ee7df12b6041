#pragma once
// What the console's figures read of a project carrying the client-portal add-on
// (`cliente_pode_baixar` true): its owner and how the add-on was obtained.

#include "domain/RecordCodec.h"

#include <QString>

namespace vindral {

struct AddonPortalObra
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(bool cliente_pode_baixar MEMBER clientePodeBaixar)
    Q_PROPERTY(QString addon_origem MEMBER addonOrigem)

public:
    static inline const QString OrigemDesconhecida = QStringLiteral("desconhecido");

    QString id;
    QString dono; // the project's owner, as access reads it: `usuario_id`, else `uid_proprietario`
    bool clientePodeBaixar = false;
    QString addonOrigem = OrigemDesconhecida;

    // Granted free ("cortesia" or "cortesia_admin") rather than sold.
    bool cedido() const;

    // The stored keys (records::decode) and the project's owner.
    static AddonPortalObra fromDocument(const QString &id, const docdb::Fields &dados);
};

} // namespace vindral
