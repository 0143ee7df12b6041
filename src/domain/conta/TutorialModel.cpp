/*
 * Picks a tutorial's title or link by language code, with Portuguese as the default.
 */
#include "domain/conta/TutorialModel.h"


namespace vindral {

QString TutorialModel::getTitulo(const QString &idioma) const
{
    // Only the test trims: a title of blanks falls through to Portuguese, while " Intro " is
    // returned with its blanks.
    if (idioma == QLatin1String("en") && !tituloEn.trimmed().isEmpty())
        return tituloEn;
    if (idioma == QLatin1String("es") && !tituloEs.trimmed().isEmpty())
        return tituloEs;
    return tituloPt;
}

QString TutorialModel::getLink(const QString &idioma) const
{
    // Codes match exactly, so "en-US" gets the Portuguese link.
    if (idioma == QLatin1String("en"))
        return linkEn;
    if (idioma == QLatin1String("es"))
        return linkEs;
    return linkPt;
}

} // namespace vindral
