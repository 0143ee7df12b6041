/*
 * Computes the chart's scale, labels and SVG curves, and picks card colours and grid columns, from
 * its arguments alone; no state is kept between calls. The chart's values chain together:
 * topoDoGrafico finds the height in data units, passoDoEixo divides it into axis steps, and
 * caminhoDaCurva maps points into pixels against a top. Both series need the same top, or their
 * curves would not be comparable.
 */
#include "screens/admin_bi/BiMrrChartLogic.h"

#include "domain/bi/FigurasBi.h"

#include <QHash>

#include <algorithm>

namespace vindral {

namespace {

// How far a curve's control points reach towards the neighbouring points.
constexpr double Suavidade = 0.175;

// SVG needs a point as the decimal mark, which QString::number writes in every locale.
QString numero(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

QColor BiMrrChartLogic::cor(const QString &nome, bool dark)
{
    // The first colour of each pair is for the dark theme, the second for the light one. An
    // unknown name falls back to the same pair as "acento".
    static const QHash<QString, std::pair<QRgb, QRgb>> cores{
        {QStringLiteral("acento"), {0xFF00E5FF, 0xFF1565C0}},  {QStringLiteral("cinza"), {0xFF9E9E9E, 0xFF616161}},
        {QStringLiteral("azul"), {0xFF448AFF, 0xFF1565C0}},    {QStringLiteral("laranja"), {0xFFFF9800, 0xFFEF6C00}},
        {QStringLiteral("verde"), {0xFF00C853, 0xFF2E7D32}},   {QStringLiteral("vermelho"), {0xFFFF5252, 0xFFD32F2F}},
        {QStringLiteral("ambar"), {0xFFFFC107, 0xFFFF8F00}},
    };
    const auto par = cores.value(nome, {0xFF00E5FF, 0xFF1565C0});
    return QColor::fromRgba(dark ? par.first : par.second);
}

int BiMrrChartLogic::colunasDaGrade(double largura)
{
    return largura > 900 ? 4 : largura > 600 ? 2 : 1;
}

double BiMrrChartLogic::topoDoGrafico(const QList<QPointF> &mrr, const QList<QPointF> &custos)
{
    // Starting from 0 makes empty or wholly negative series end at the floor of 100. A peak of
    // 2000 gives 2600; a peak of 50 gives 65, raised to 100.
    double maior = 0;
    for (const QList<QPointF> *serie : {&mrr, &custos})
        for (const QPointF &p : *serie)
            maior = std::max(maior, p.y());
    return std::max(maior * 1.3, 100.0);
}

double BiMrrChartLogic::passoDoEixo(double topo)
{
    const double passo = topo / 5.0;
    return passo > 0 ? passo : 100.0;
}

QString BiMrrChartLogic::rotuloDoEixo(double valor)
{
    // The limit is tested before rounding. With a top of 2600 the step is 520, and the labels run
    // "520", "1.0k", "1.6k".
    if (valor >= 1000)
        return QString::number(valor / 1000.0, 'f', 1) + QLatin1Char('k');
    return QString::number(valor, 'f', 0);
}

QString BiMrrChartLogic::rotuloDoMes(const QString &rotulo, const QString &simulado)
{
    return rotulo == FigurasBi::RotuloSimulado ? simulado : rotulo;
}

QString BiMrrChartLogic::caminhoDaCurva(const QList<QPointF> &pontos, double largura, double altura, double topo, bool area)
{
    if (pontos.isEmpty() || largura <= 0 || altura <= 0 || topo <= 0)
        return {};
    // A single point divides by 1 instead of 0, which keeps its x finite.
    const double ultimoX = pontos.size() > 1 ? pontos.size() - 1 : 1;
    QList<QPointF> p;
    p.reserve(pontos.size());
    // Pixel y grows downwards, so the height is inverted: with altura 200 and topo 2600, a value
    // of 1300 lands at 100. Values outside 0 to topo are pinned to the box's edge.
    for (const QPointF &ponto : pontos)
        p << QPointF(ponto.x() / ultimoX * largura, altura - std::clamp(ponto.y() / topo, 0.0, 1.0) * altura);
    // A cubic curve stays within the hull of its four points, so holding the control points inside
    // the box keeps the line from dipping below zero or rising over the top between months.
    const auto dentro = [altura](QPointF c) { return QPointF(c.x(), std::clamp(c.y(), 0.0, altura)); };

    QString svg = QStringLiteral("M %1 %2").arg(numero(p.first().x()), numero(p.first().y()));
    // Each control point follows the direction between the neighbours on either side, which makes
    // adjoining segments meet smoothly; at the ends the point stands in for its absent neighbour.
    // For pixels (0,100), (100,50), (200,100), the first segment has c1 at (17.5,91.25) and c2 at
    // (65,50).
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        const QPointF antes = p.at(i > 0 ? i - 1 : i);
        const QPointF de = p.at(i);
        const QPointF para = p.at(i + 1);
        const QPointF depois = p.at(i + 2 < p.size() ? i + 2 : i + 1);
        const QPointF c1 = dentro(de + (para - antes) * Suavidade);
        const QPointF c2 = dentro(para - (depois - de) * Suavidade);
        svg += QStringLiteral(" C %1 %2 %3 %4 %5 %6")
                   .arg(numero(c1.x()), numero(c1.y()), numero(c2.x()), numero(c2.y()), numero(para.x()), numero(para.y()));
    }
    // Goes from the last point straight down to the bottom edge, along it to below the first
    // point, and closes there.
    if (area)
        svg += QStringLiteral(" L %1 %2 L %3 %2 Z").arg(numero(p.last().x()), numero(altura), numero(p.first().x()));
    return svg;
}

} // namespace vindral

#include "moc_BiMrrChartLogic.cpp"
