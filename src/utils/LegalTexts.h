#pragma once
// The two legal documents (terms of use, privacy policy) in five regional variants each, and the
// choice of variant from a locale. A document has a title, a header, an intro, a last-update line
// (privacy only) and numbered sections, each a title and a text.

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace vindral {

struct SecaoLegal
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString title;
    QString text;
};

struct DocumentoLegal
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString header MEMBER header CONSTANT)
    Q_PROPERTY(QString intro MEMBER intro CONSTANT)
    Q_PROPERTY(QString lastUpdate MEMBER lastUpdate CONSTANT)
    Q_PROPERTY(QList<vindral::SecaoLegal> sections MEMBER sections CONSTANT)

public:
    QString title;
    QString header;
    QString intro;
    // Empty where the document has no such line (the terms).
    QString lastUpdate;
    QList<SecaoLegal> sections;
};

class LegalTexts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The variant of a language and country: "pt" (Portugal), "br" (Brazil, also any other
    // language), "gb" (en with GB, AU or CA), "us" (any other English) or "es" (any Spanish).
    static QString variante(const QString &language, const QString &country);

    // For a locale name such as "pt_PT", "en_AU" or "es".
    Q_INVOKABLE static vindral::DocumentoLegal getTermosUso(const QString &locale);
    Q_INVOKABLE static vindral::DocumentoLegal getPoliticaPrivacidade(const QString &locale);
};

} // namespace vindral

Q_DECLARE_METATYPE(vindral::SecaoLegal)
Q_DECLARE_METATYPE(vindral::DocumentoLegal)
