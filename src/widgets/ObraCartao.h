#pragma once
// ObraCartao: what the two project cards of the home show, computed from the project's record
// (domain/obras/Obra) for the signed-in user, the catalogue's locale and the theme. A QML
// singleton of plain functions: the cards only draw what these answer.

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class Obra;

// What the wide card (ObraCardLargo) shows of a project.
struct FigurasObra
{
    Q_GADGET
    QML_VALUE_TYPE(figurasObra)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString endereco MEMBER endereco)
    Q_PROPERTY(QString capa MEMBER capa)
    Q_PROPERTY(double progresso MEMBER progresso)
    Q_PROPERTY(QString progressoTexto MEMBER progressoTexto)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusRotulo MEMBER statusRotulo)
    Q_PROPERTY(QColor statusCor MEMBER statusCor)
    Q_PROPERTY(bool coGestao MEMBER coGestao)
    Q_PROPERTY(QString valor MEMBER valor)
    Q_PROPERTY(QString areaTexto MEMBER areaTexto)
    Q_PROPERTY(int equipe MEMBER equipe)
    Q_PROPERTY(QString membrosTexto MEMBER membrosTexto)
    Q_PROPERTY(int escopoTotal MEMBER escopoTotal)
    Q_PROPERTY(QString escopoTexto MEMBER escopoTexto)
    Q_PROPERTY(QString escopoDica MEMBER escopoDica)
public:
    QString nome;
    QString endereco;
    // The thumbnail, else the full image; empty: no cover.
    QString capa;
    // A fraction, and as text ("45.6%").
    double progresso = 0.0;
    QString progressoTexto;
    // The stored or derived status key, its label in capitals and its colour.
    QString status;
    QString statusRotulo;
    QColor statusCor;
    bool coGestao = false;
    // The contract in the locale's currency, the area ("120 m²").
    QString valor;
    QString areaTexto;
    // The people, and as text ("4 Membros").
    int equipe = 0;
    QString membrosTexto;
    // The contracted items, as text ("3 svcs") and as the tooltip naming their categories.
    int escopoTotal = 0;
    QString escopoTexto;
    QString escopoDica;
    bool operator==(const FigurasObra &) const = default;
};

// What the grid card (ObraGridCard) shows of a project.
struct FigurasObraGrade
{
    Q_GADGET
    QML_VALUE_TYPE(figurasObraGrade)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString endereco MEMBER endereco)
    Q_PROPERTY(QString capa MEMBER capa)
    Q_PROPERTY(double progresso MEMBER progresso)
    Q_PROPERTY(QString percentual MEMBER percentual)
    Q_PROPERTY(bool coGestao MEMBER coGestao)
public:
    QString nome;
    QString endereco;
    QString capa;
    double progresso = 0.0;
    // The progress rounded to a whole percentage ("46%").
    QString percentual;
    bool coGestao = false;
    bool operator==(const FigurasObraGrade &) const = default;
};

class ObraCartao : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The wide card's figures.
    Q_INVOKABLE static vindral::FigurasObra figuras(const vindral::Obra &obra, const QString &uid,
                                                    const QString &localeName, bool temaEscuro);
    // The grid card's figures.
    Q_INVOKABLE static vindral::FigurasObraGrade figurasGrade(const vindral::Obra &obra, const QString &uid,
                                                              const QString &localeName);
    // The report figure of the wide card: the counted number once a count arrived, else the stored
    // `total_rdos`, else 0.
    Q_INVOKABLE static qint64 totalRdos(const vindral::Obra &obra, bool contagemCarregada, qint64 contagem);
    // The narrow layout's report figure ("3 Emitidos").
    Q_INVOKABLE static QString rdosEmitidosTexto(qint64 total, const QString &localeName);
    // The wide layout from this width on; below it the narrow one.
    Q_INVOKABLE static bool layoutLargo(qreal largura) { return largura >= 600; }

    // The fraction times 100 with one decimal and a point, then "%", in every language.
    static QString textoProgresso(double progresso);
    // The fraction times 100 rounded to a whole number, then "%".
    static QString textoPercentual(double progresso);
    // Another owner shares the project with the user: the owner (usuario_id, else
    // uid_proprietario) is named and is not the user (nobody signed in counts as another).
    static bool coGestao(const Obra &obra, const QString &uid);
    // The grid card's test: usuario_id alone, present and not the user.
    static bool coGestaoGrade(const Obra &obra, const QString &uid);

    // The contracted scope: the items of every category that is a list, and the categories with
    // at least one item, in the stored order.
    struct Escopo
    {
        int total = 0;
        QStringList grupos;
    };
    static Escopo escopo(const Obra &obra);
};

} // namespace vindral
