/*
 * Regroups the whole photo list on each call and gives the groups to one list model, together with
 * the photo models kept from earlier calls.
 */
#include "widgets/MesesDaGaleria.h"

namespace vindral {

MesesDaGaleria::MesesDaGaleria(QObject *dono)
    : m_modelo(RecordListModel::of<GrupoMensal>(dono))
{
}

void MesesDaGaleria::mostrar(const QList<FotoGaleria> &fotos, const QLocale &locale, bool semDe, const QString &formatoCurto)
{
    m_grupos = FotoAlbum::agruparPorMes(fotos, locale, semDe, formatoCurto);
    m_modelo->setRecordsWithLists(m_grupos, &GrupoMensal::fotos, &GrupoMensal::modelo, m_fotos);
}

} // namespace vindral
