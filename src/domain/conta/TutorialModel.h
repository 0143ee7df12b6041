#pragma once
// TutorialModel: one video tutorial of `tutoriais` (written outside the application): its module,
// its place in the module, and its title and video link in Portuguese, English and Spanish.

#include "backend/docdb/Fields.h"

#include <QString>

namespace vindral {

struct TutorialModel
{
    static inline const QString Colecao = QStringLiteral("tutoriais");

    struct Chave
    {
        static inline const QString modulo = QStringLiteral("modulo");
        static inline const QString ordem = QStringLiteral("ordem");
        static inline const QString tituloPt = QStringLiteral("titulo_pt");
        static inline const QString tituloEn = QStringLiteral("titulo_en");
        static inline const QString tituloEs = QStringLiteral("titulo_es");
        static inline const QString linkPt = QStringLiteral("link_pt");
        static inline const QString linkEn = QStringLiteral("link_en");
        static inline const QString linkEs = QStringLiteral("link_es");
    };

    QString id;
    QString tituloPt;
    QString tituloEn;
    QString tituloEs;
    QString linkPt;
    QString linkEn;
    QString linkEs;

    // A missing title or link reads as empty.
    static TutorialModel fromDocument(const QString &id, const docdb::Fields &dados);

    // The title for a language code: English or Spanish when not blank, else Portuguese (which
    // serves every other language).
    QString getTitulo(const QString &idioma) const;
    // The link for a language code, without falling back: a blank link makes the tutorial a
    // coming-soon one for that reader.
    QString getLink(const QString &idioma) const;
    bool emBreve(const QString &idioma) const { return getLink(idioma).trimmed().isEmpty(); }
};

} // namespace vindral
