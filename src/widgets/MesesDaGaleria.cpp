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

QVariantList fotosDoVisor(const QList<FotoGaleria> &fotos)
{
    QVariantList lista;
    lista.reserve(fotos.size());
    for (const FotoGaleria &f : fotos)
        lista.append(QVariant::fromValue(f));
    return lista;
}

} // namespace vindral
