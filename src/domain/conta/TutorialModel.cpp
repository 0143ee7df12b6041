#include "domain/conta/TutorialModel.h"

#include "domain/DocumentFields.h"

namespace vindral {

TutorialModel TutorialModel::fromDocument(const QString &id, const docdb::Fields &dados)
{
    TutorialModel t;
    const DocumentReader d(dados);
    t.id = id;
    t.tituloPt = d.text(Chave::tituloPt);
    t.tituloEn = d.text(Chave::tituloEn);
    t.tituloEs = d.text(Chave::tituloEs);
    t.linkPt = d.text(Chave::linkPt);
    t.linkEn = d.text(Chave::linkEn);
    t.linkEs = d.text(Chave::linkEs);
    return t;
}

QString TutorialModel::getTitulo(const QString &idioma) const
{
    if (idioma == QLatin1String("en") && !tituloEn.trimmed().isEmpty())
        return tituloEn;
    if (idioma == QLatin1String("es") && !tituloEs.trimmed().isEmpty())
        return tituloEs;
    return tituloPt;
}

QString TutorialModel::getLink(const QString &idioma) const
{
    if (idioma == QLatin1String("en"))
        return linkEn;
    if (idioma == QLatin1String("es"))
        return linkEs;
    return linkPt;
}

} // namespace vindral
