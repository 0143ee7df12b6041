#pragma once
// The month groups a gallery shows (GruposMensais.qml): a list model of GrupoMensal whose rows
// each hold the model of their photos (FotoGaleria). A new list of photos is grouped again; a
// group keeps its photos' model by position, so a page added at the end keeps the tiles shown.

#include "domain/album/FotoAlbum.h"
#include "models/RecordListModel.h"

namespace vindral {

class MesesDaGaleria
{
public:
    explicit MesesDaGaleria(QObject *dono);

    RecordListModel *modelo() const { return m_modelo; }
    // Groups `fotos` by month in the locale (FotoAlbum::agruparPorMes) and shows the groups.
    void mostrar(const QList<FotoGaleria> &fotos, const QLocale &locale, bool semDe, const QString &formatoCurto);

private:
    RecordListModel *m_modelo;
    QList<GrupoMensal> m_grupos;
    QList<RecordListModel *> m_fotos;
};

} // namespace vindral
