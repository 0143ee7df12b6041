#pragma once
// TutorialModel: one video tutorial of `tutoriais` (written outside the application): its module,
// its place in the module, and its title and video link in Portuguese, English and Spanish.

#include "domain/RecordCodec.h"

#include <QString>

namespace vindral {

struct TutorialModel
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString modulo MEMBER modulo)
    Q_PROPERTY(qint64 ordem MEMBER ordem)
    Q_PROPERTY(QString titulo_pt MEMBER tituloPt)
    Q_PROPERTY(QString titulo_en MEMBER tituloEn)
    Q_PROPERTY(QString titulo_es MEMBER tituloEs)
    Q_PROPERTY(QString link_pt MEMBER linkPt)
    Q_PROPERTY(QString link_en MEMBER linkEn)
    Q_PROPERTY(QString link_es MEMBER linkEs)

public:
    static inline const QString Colecao = QStringLiteral("tutoriais");

    QString id;
    // The module the tutorial belongs to, and its place there (what the list is chosen and
    // ordered by). Missing texts read as empty.
    QString modulo;
    qint64 ordem = 0;
    QString tituloPt;
    QString tituloEn;
    QString tituloEs;
    QString linkPt;
    QString linkEn;
    QString linkEs;

    // The title for a language code: English or Spanish when not blank, else Portuguese (which
    // serves every other language).
    QString getTitulo(const QString &idioma) const;
    // The link for a language code, without falling back: a blank link makes the tutorial a
    // coming-soon one for that reader.
    QString getLink(const QString &idioma) const;
    bool emBreve(const QString &idioma) const { return getLink(idioma).trimmed().isEmpty(); }
};

} // namespace vindral
