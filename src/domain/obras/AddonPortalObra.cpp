#include "domain/obras/AddonPortalObra.h"

#include "domain/DocumentFields.h"
#include "domain/obras/Obra.h"

namespace vindral {

bool AddonPortalObra::cedido() const
{
    return addonOrigem == QLatin1String("cortesia") || addonOrigem == QLatin1String("cortesia_admin");
}

AddonPortalObra AddonPortalObra::fromDocument(const QString &id, const QVariantMap &dados)
{
    AddonPortalObra a;
    a.id = id;
    a.dono = Obra::fromDocument(id, dados).dono();
    a.addonOrigem = DocumentReader(dados).text(Chave::addonOrigem, a.addonOrigem);
    return a;
}

} // namespace vindral
