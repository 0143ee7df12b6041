#pragma once
// TutorialModel: one video tutorial of `tutoriais` (written outside the application): its title
// and its video link in Portuguese, English and Spanish.

#include <QString>
#include <QVariantMap>

namespace vindral {

struct TutorialModel
{
    QString tituloPt;
    QString tituloEn;
    QString tituloEs;
    QString linkPt;
    QString linkEn;
    QString linkEs;

    // A missing title or link reads as empty.
    static TutorialModel fromFirestore(const QVariantMap &dados);

    // The title for a language code: English or Spanish when not blank, else Portuguese (which
    // serves every other language).
    QString getTitulo(const QString &idioma) const;
    // The link for a language code, without falling back: a blank link makes the tutorial a
    // coming-soon one for that reader.
    QString getLink(const QString &idioma) const;
    bool emBreve(const QString &idioma) const { return getLink(idioma).trimmed().isEmpty(); }
};

} // namespace vindral
