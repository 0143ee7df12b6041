#pragma once
// ObraCartao: what the two project cards of the home show, computed from the project document
// (models/Obra) for the signed-in user, the catalogue's locale and the theme. A QML singleton of
// plain functions: the cards only draw what these answer.

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class ObraCartao : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The wide card (ObraCardLargo): {nome, endereco, capa, progresso (fraction), progressoTexto
    // ("45.6%"), status (the stored or derived key), statusRotulo (in capitals), statusCor,
    // coGestao, valor (in the locale's currency), areaTexto ("120 m²"), equipe (number),
    // membrosTexto ("4 Membros"), escopoTotal, escopoTexto ("3 svcs"), escopoDica (the tooltip),
    // totalRdosArmazenado (-1 when absent)}.
    Q_INVOKABLE static QVariantMap figuras(const QVariantMap &obra, const QString &uid, const QString &localeName,
                                           bool temaEscuro);
    // The grid card (ObraGridCard): {nome, endereco, capa, progresso, percentual ("46%"), coGestao}.
    Q_INVOKABLE static QVariantMap figurasGrade(const QVariantMap &obra, const QString &uid, const QString &localeName);
    // The report figure of the wide card: the counted number once a count arrived, else the stored
    // `total_rdos`, else 0.
    Q_INVOKABLE static qint64 totalRdos(const QVariantMap &obra, bool contagemCarregada, qint64 contagem);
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
    static bool coGestao(const QVariantMap &obra, const QString &uid);
    // The grid card's test: usuario_id alone, present and not the user.
    static bool coGestaoGrade(const QVariantMap &obra, const QString &uid);

    // The contracted scope: the items of every category that is a list, and the categories with
    // at least one item, in the stored order.
    struct Escopo
    {
        int total = 0;
        QStringList grupos;
    };
    static Escopo escopo(const QVariantMap &obra);
};

} // namespace vindral
