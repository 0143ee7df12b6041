#pragma once
// The business-intelligence screen's layout arithmetic, for its QML: the colours of its cards,
// the metric grid's columns, and the chart's axis, month labels and curves.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class BiMrrChartLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The screen's colours in the current theme: "acento" (the console's accent), "cinza",
    // "azul", "laranja", "verde", "vermelho", "ambar".
    Q_INVOKABLE static QColor cor(const QString &nome, bool dark);
    // The metric grid's columns for a width: 4 above 900 px, 2 above 600 px, else 1.
    Q_INVOKABLE static int colunasDaGrade(double largura);

    // The chart's vertical top: the highest y of both series times 1.3, at least 100.
    Q_INVOKABLE static double topoDoGrafico(const QList<QPointF> &mrr, const QList<QPointF> &custos);
    // The step between the left axis's labels: top / 5, or 100 when that is not positive.
    Q_INVOKABLE static double passoDoEixo(double topo);
    // A left-axis label: 1000 or more in thousands with one decimal and "k" (1500: "1.5k"),
    // smaller values without decimals.
    Q_INVOKABLE static QString rotuloDoEixo(double valor);
    // A month label under the chart: a simulated month as `simulado` (the user's language's
    // word), the others as stored.
    Q_INVOKABLE static QString rotuloDoMes(const QString &rotulo, const QString &simulado);
    // The curve through the points as an SVG path in a box of `largura` x `altura` pixels, x from
    // 0 to the last point's index and y from 0 (bottom) to `topo` (top); closed down to the
    // bottom when `area` (the fill below the line).
    Q_INVOKABLE static QString caminhoDaCurva(const QList<QPointF> &pontos, double largura, double altura, double topo, bool area);
};

} // namespace vindral
