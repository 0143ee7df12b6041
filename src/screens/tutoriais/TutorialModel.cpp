/*
 * Maps a tutorial document to its per-language fields and picks the title or link for a language
 * code.
 */
#include "screens/tutoriais/TutorialModel.h"

#include "models/TextoDe.h"

namespace vindral {

TutorialModel TutorialModel::fromFirestore(const QVariantMap &d)
{
    TutorialModel t;
    t.tituloPt = textoDe(d.value(QStringLiteral("titulo_pt")));
    t.tituloEn = textoDe(d.value(QStringLiteral("titulo_en")));
    t.tituloEs = textoDe(d.value(QStringLiteral("titulo_es")));
    t.linkPt = textoDe(d.value(QStringLiteral("link_pt")));
    t.linkEn = textoDe(d.value(QStringLiteral("link_en")));
    t.linkEs = textoDe(d.value(QStringLiteral("link_es")));
    return t;
}

QString TutorialModel::getTitulo(const QString &idioma) const
{
    // Trimming serves only the test: "  " falls through to Portuguese, while " Intro " is returned
    // with its spaces. Codes match exactly, so "EN" or "en_US" also gets Portuguese.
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
