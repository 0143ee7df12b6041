/*
 * Decodes the stored keys into the record, then fills dono from the same fields, because dono is
 * not among the declared properties.
 */
#include "domain/obras/AddonPortalObra.h"

#include "backend/ProjectRoles.h"

namespace vindral {

bool AddonPortalObra::cedido() const
{
    return addonOrigem == QLatin1String("cortesia") || addonOrigem == QLatin1String("cortesia_admin");
}

AddonPortalObra AddonPortalObra::fromDocument(const QString &id, const docdb::Fields &dados)
{
    AddonPortalObra a = records::decode<AddonPortalObra>(id, dados);
    a.dono = projectroles::ownerUid(dados);
    return a;
}

} // namespace vindral
